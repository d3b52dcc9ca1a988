/*
 * Runs each start on a pool of one thread and brings its outcome back to the starter's own thread
 * through a QFutureWatcher. The upload overload only wraps the core's call and the answered signal
 * around the general start(), which keeps a future per job in m_starts so that waitForStarts() can
 * block until no job uses the core pointer any more.
 */
#include "hub/ZipUploadStarter.h"

#include "hub/CDataCenter.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

struct StartResult
{
    bool started = false;
    QString error;
};

} // namespace

ZipUploadStarter::ZipUploadStarter(QObject *parent) : QObject(parent)
{
    // A thread of its own: the shared pool may be busy with an upload's jobs.
    m_pool = new QThreadPool(this);
    // With one thread a second start queues behind the first, so two packages are not read at
    // once.
    m_pool->setMaxThreadCount(1);
    CDataCenter::instance()->addWorkThread(this);
}

ZipUploadStarter::~ZipUploadStarter()
{
    waitForStarts();
}

void ZipUploadStarter::start(const _DataSetVerInfo_ &dataSet, const QString &path)
{
    const std::string zipPath = path.toStdString();
    start([dataSet, zipPath](TalveroCore &core, std::string &error) {
        return core.uploadMaterialPic(dataSet, zipPath, error);
    }, [this, path](bool started, const QString &error) { emit answered(path, started, error); });
}

void ZipUploadStarter::start(Start start, Answer answer)
{
    TalveroCore *core = CDataCenter::instance()->getCore();
    if (!core) {
        answer(false, QString());
        return;
    }
    // Futures of finished jobs are dropped here, so the list does not grow with each upload.
    for (auto it = m_starts.begin(); it != m_starts.end();) {
        if (it->isFinished())
            it = m_starts.erase(it);
        else
            ++it;
    }
    const QFuture<StartResult> running = QtConcurrent::run(m_pool, [core, start = std::move(start)]() {
        StartResult result;
        std::string error;
        result.started = start(*core, error);
        result.error = QString::fromStdString(error);
        return result;
    });
    auto *watcher = new QFutureWatcher<StartResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, answer = std::move(answer)]() {
        watcher->deleteLater();
        const StartResult result = watcher->result();
        answer(result.started, result.error);
    });
    // Set only after the connection, so that even a job that has already finished reaches the
    // slot.
    watcher->setFuture(running);
    m_starts.append(QFuture<void>(running));
}

void ZipUploadStarter::waitForStarts()
{
    for (QFuture<void> &start : m_starts)
        start.waitForFinished();
    m_starts.clear();
}

bool ZipUploadStarter::isZipPackage(const QString &path)
{
    return path.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive);
}

QString ZipUploadStarter::notAPackageText()
{
    return QString::fromUtf8("请上传压缩包文件");
}
