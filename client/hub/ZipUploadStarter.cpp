#include "data-set-management/ZipUploadStarter.h"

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
    m_pool->setMaxThreadCount(1);
    CDataCenter::instance()->addWorkThread(this);
}

ZipUploadStarter::~ZipUploadStarter()
{
    waitForStarts();
}

void ZipUploadStarter::start(const _DataSetVerInfo_ &dataSet, const QString &path)
{
    TalveroCore *core = CDataCenter::instance()->getCore();
    if (!core) {
        emit answered(path, false, QString());
        return;
    }
    for (auto it = m_starts.begin(); it != m_starts.end();) {
        if (it->isFinished())
            it = m_starts.erase(it);
        else
            ++it;
    }
    const std::string zipPath = path.toStdString();
    const QFuture<StartResult> start = QtConcurrent::run(m_pool, [core, dataSet, zipPath]() {
        StartResult result;
        std::string error;
        result.started = core->uploadMaterialPic(dataSet, zipPath, error);
        result.error = QString::fromStdString(error);
        return result;
    });
    auto *watcher = new QFutureWatcher<StartResult>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, path]() {
        watcher->deleteLater();
        const StartResult result = watcher->result();
        emit answered(path, result.started, result.error);
    });
    watcher->setFuture(start);
    m_starts.append(QFuture<void>(start));
}

void ZipUploadStarter::waitForStarts()
{
    for (QFuture<void> &start : m_starts)
        start.waitForFinished();
    m_starts.clear();
}
