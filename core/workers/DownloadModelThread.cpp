/*
 * Runs one export from start to finish on a pool thread: fetch the package's address and
 * description, download, pack with 7za, move the archive to the chosen folder. work() goes through
 * the steps in order and returns an empty string for success or the message to show, which run()
 * turns into the single finish signal. The stop flag is tested before a step's own result, so an
 * export that was stopped is reported as stopped and not as failed. The packer's path and the
 * sequence counter are shared by all jobs of the process; the rest belongs to one job.
 */
#include "DownloadModelThread.h"

#include "CCurlDownload.h"
#include "CHttpClient.h"
#include "CPublicData.h"
#include "DataSetDefine.h"
#include "ModelDefine.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QSaveFile>

#include <atomic>

namespace {

const char kDownloadFailed[] = "模型包下载失败";
const char kStopped[] = "模型包导出已取消";
constexpr int kMaxNameBytes = 200;

// Guards g_packProgram, which jobs read on pool threads while setPackProgram() may replace it.
QMutex g_programMutex;
QString g_packProgram = QStringLiteral("7za");

// Shared by every job of the process: 1 to 94, then 1 again.
std::atomic<int> g_sequence{1};

int nextSequence()
{
    int current = g_sequence.load();
    // A failed exchange reloads current, so the loop retries with the fresh value and no two jobs
    // take the same step. The value before the step is returned: at 94 the caller gets 94 and the
    // counter goes back to 1.
    while (!g_sequence.compare_exchange_weak(current, current + 1 >= 95 ? 1 : current + 1)) {
    }
    return current;
}

QString packProgram()
{
    QMutexLocker lock(&g_programMutex);
    return g_packProgram;
}

// Moves a file; across file systems by copy and removal. An existing target
// is never overwritten.
bool moveFile(const QString& from, const QString& to)
{
    if (QFile::exists(to))
        return false;
    if (QFile::rename(from, to))
        return true;
    if (!QFile::copy(from, to))
        return false;
    // A short copy counts as a failure: the partial target goes and the source stays, so the
    // archive is not lost.
    if (QFileInfo(to).size() != QFileInfo(from).size()) {
        QFile::remove(to);
        return false;
    }
    QFile::remove(from);
    return true;
}

} // namespace

DownloadModelThread::DownloadModelThread(QObject* parent) : QObject(parent)
{
    // The pool deletes the job once run() returns, so nobody may keep a pointer to it after
    // starting it.
    setAutoDelete(true);
}

void DownloadModelThread::setParam(int taskId, long modelId, long versionId, int algType, std::string saveFolder)
{
    m_taskId = taskId;
    m_modelId = modelId;
    m_versionId = versionId;
    m_algType = algType;
    m_saveFolder = std::move(saveFolder);
}

void DownloadModelThread::setPackProgram(const QString& program)
{
    QMutexLocker lock(&g_programMutex);
    g_packProgram = program;
}

QString DownloadModelThread::platformWord(int platform)
{
    // A number without a word gives an empty string, so packageName() simply leaves that part out.
    switch (platform) {
    case 1: return QStringLiteral("Cloud");
    case 2: return QStringLiteral("IPCR2");
    case 3: return QStringLiteral("NVRR2");
    case 5: return QStringLiteral("IPCR6");
    case 7: return QStringLiteral("IPCM1");
    case 8: return QStringLiteral("ED-W3");
    case 9: return QStringLiteral("ED-L4");
    case 10: return QStringLiteral("NVRW8");
    case 11: return QStringLiteral("ED-N4");
    default: return QString();
    }
}

QString DownloadModelThread::kindWord(int modelType, int mixedSubKind)
{
    switch (modelType) {
    case MODEL_MULTI_CLASSIFY: return QStringLiteral("多标签分类");
    case MODEL_SINGLE_CLASSIFY: return QStringLiteral("单分类");
    case MODEL_DETECTION: return QStringLiteral("单检测");
    case MODEL_BLEND:
        // The sub-kind matters for mixed models only; 0, which work() passes when the data set is
        // not found, adds no word.
        switch (mixedSubKind) {
        case 1: return QStringLiteral("混合分类");
        case 2: return QStringLiteral("混合检测");
        case 3: return QStringLiteral("混合");
        default: return QString();
        }
    case MODEL_OCR: return QStringLiteral("OCR");
    case MODEL_IMAGE_CONTRAST: return QStringLiteral("图像比对");
    case MODEL_VIDEO_BEHAVIOR: return QStringLiteral("视频行为分析");
    case MODEL_VIDEO_CLASSIFY: return QStringLiteral("视频分类");
    default: return QString();
    }
}

QString DownloadModelThread::safeComponent(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        // Control characters, path separators and characters that Windows forbids in names each
        // become one underscore, so "a/b:c" turns into "a_b_c" and the name can't point into
        // another folder.
        const bool unsafe = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
        result += unsafe ? QLatin1Char('_') : c;
    }
    return result;
}

QString DownloadModelThread::packageName(const QString& stamp, int sequence, const std::string& modelName,
                                         int platform, const std::string& version, const QString& kind)
{
    QString name = stamp + QStringLiteral("%1").arg(sequence, 2, 10, QLatin1Char('0'))
                   + QString::fromStdString(modelName) + platformWord(platform) + QString::fromStdString(version)
                   + kind;
    name = safeComponent(name);
    // The limit is in UTF-8 bytes, not characters. Cutting from the end keeps the stamp and
    // sequence: 16 digits plus 90 three-byte characters are 286 bytes, so 29 characters go and 199
    // bytes remain.
    while (name.toUtf8().size() > kMaxNameBytes)
        name.chop(1);
    // The time stamp leads, so a name never starts with a switch character
    // ("-", "@") of the packer.
    return name;
}

bool DownloadModelThread::isPackageValid(const QString& path) const
{
    QFileInfo info(path);
    return info.isFile() && info.size() > kMinPackageBytes;
}

bool DownloadModelThread::packModel(const QString& folder, const QString& name, QString& archive) const
{
    archive = name + QStringLiteral(".zip");
    QProcess process;
    // With the job folder as working directory, the bare names given below are enough and the
    // archive holds both files without a folder path.
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(packProgram(), {QStringLiteral("a"), QStringLiteral("-tzip"), archive,
                                  QStringLiteral("1.json"), name});
    if (!process.waitForStarted(30000)) {
        TARNET_LOG(TARNET_ERROR, kModule, "pack: %s not started", packProgram().toUtf8().constData());
        return false;
    }
    // Polled so that a stop need not wait for a large package to be packed.
    while (!process.waitForFinished(100)) {
        // waitForFinished() also returns false for a process that has already ended; without this
        // test the loop could spin forever.
        if (process.state() == QProcess::NotRunning)
            break;
        if (stopped()) {
            process.kill();
            // Waits for the killed packer to be gone before work() removes the folder it was
            // writing in.
            process.waitForFinished(-1);
            return false;
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        TARNET_LOG(TARNET_ERROR, kModule, "pack: exit code %d", process.exitCode());
        return false;
    }
    // A missing file has size 0 too, so this rejects both an absent and an empty archive.
    return QFileInfo(QDir(folder).filePath(archive)).size() > 0;
}

void DownloadModelThread::run()
{
    const QString message = work();
    const bool ok = message.isEmpty();
    emit signalDownloadModelFinish(m_taskId, ok, ok ? QStringLiteral("导出成功") : message,
                                   ok ? m_packagePath : QString());
}

QString DownloadModelThread::work()
{
    TARNET_LOG(TARNET_INFO, kModule, "模型ID:%d,版本ID:%d,开始下载", int(m_modelId), int(m_versionId));
    CPublicData* store = CPublicData::getInstance();
    _ModelVerInfo_ version;
    store->getModelVerByID(int(m_modelId), int(m_versionId), &version);

    QByteArray description;
    std::string url;
    int result = -1;
    // Up to three tries in a row without a pause, ending at the first 0; the stop flag is looked
    // at after them.
    for (int attempt = 0; attempt < kInfoTries && result != 0; ++attempt)
        result = CHttpClient::getInstance()->GetModelDownloadInfoAPI(int(m_versionId), description, url);
    if (stopped())
        return QString::fromUtf8(kStopped);
    if (result != 0) {
        TARNET_LOG(TARNET_ERROR, kModule, "模型包信息获取失败");
        return QStringLiteral("模型包信息获取失败");
    }

    // A folder of its own: two exports never share "1.json".
    const QString base = QDir(QString::fromStdString(store->getModulePath())).filePath(QStringLiteral("modelPackage"));
    // Task ids start at 1 again in each process, so the milliseconds keep this folder apart from
    // one that an earlier run left behind.
    const QString folder = QDir(base).filePath(QStringLiteral("%1-%2").arg(m_taskId).arg(QDateTime::currentMSecsSinceEpoch()));
    if (!QDir().mkpath(folder)) {
        TARNET_LOG(TARNET_ERROR, kModule, "打开模型描述文件失败");
        return QStringLiteral("打开模型描述文件失败");
    }
    // QSaveFile puts the file under its final name only at commit(), so a failed write leaves no
    // half-written description for the packer.
    QSaveFile descriptionFile(QDir(folder).filePath(QStringLiteral("1.json")));
    if (!descriptionFile.open(QIODevice::WriteOnly) || descriptionFile.write(description) != description.size()
        || !descriptionFile.commit()) {
        TARNET_LOG(TARNET_ERROR, kModule, "打开模型描述文件失败");
        QDir(folder).removeRecursively();
        return QStringLiteral("打开模型描述文件失败");
    }

    int mixedSubKind = 0;
    if (version.modelType == MODEL_BLEND) {
        _DataSetVerInfo_ dataSet;
        if (store->getDataSetByID(version.dataSetID, &dataSet))
            mixedSubKind = dataSet.hybridType;
    }
    const QString name =
        packageName(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")), nextSequence(),
                    version.modelName, version.platform, version.version, kindWord(version.modelType, mixedSubKind));
    // The download has no extension and the archive is this name plus ".zip", so both fit in one
    // folder.
    const QString package = QDir(folder).filePath(name);

    CCurlDownload::Request request;
    request.url = url.find("://") == std::string::npos ? "http://" + url : url;
    request.caFile = store->getCaFile();
    request.lowSpeedLimit = 1000;
    request.lowSpeedTimeS = 20;
    // A raw pointer is enough here: m_stop shares ownership of the flag and outlives the transfer.
    request.cancel = m_stop.get();
    const CCurlDownload::Outcome outcome = CCurlDownload::toFile(request, package.toStdString());
    if (stopped()) {
        TARNET_LOG(TARNET_INFO, kModule, "模型包导出已取消");
        QDir(folder).removeRecursively();
        return QString::fromUtf8(kStopped);
    }
    // A transfer that ended well is not enough; the file must also be larger than
    // kMinPackageBytes, so 40960 bytes exactly still fails.
    if (!outcome.ok || !isPackageValid(package)) {
        TARNET_LOG(TARNET_ERROR, kModule, "模型包下载失败 curl:%d http:%ld bytes:%lld", outcome.curlCode,
                   outcome.httpStatus, outcome.bytes);
        QDir(folder).removeRecursively();
        return QString::fromUtf8(kDownloadFailed);
    }
    TARNET_LOG(TARNET_INFO, kModule, "模型包下载成功");

    // From here on the download is kept when a step fails: the user can
    // still take it from the program folder.
    QString archive;
    const bool packed = packModel(folder, name, archive);
    if (stopped()) {
        TARNET_LOG(TARNET_INFO, kModule, "模型包导出已取消");
        QDir(folder).removeRecursively();
        return QString::fromUtf8(kStopped);
    }
    if (!packed) {
        TARNET_LOG(TARNET_ERROR, kModule, "模型包打包失败, kept in %s", folder.toUtf8().constData());
        return QStringLiteral("模型包打包失败");
    }
    const QString target = QDir(QString::fromStdString(m_saveFolder)).filePath(archive);
    // An empty folder is refused first, since QDir would take it as the current directory. An
    // archive already there under the same name also ends here, with the package kept.
    if (m_saveFolder.empty() || !moveFile(QDir(folder).filePath(archive), target)) {
        TARNET_LOG(TARNET_ERROR, kModule, "模型包移动失败, kept in %s", folder.toUtf8().constData());
        return QStringLiteral("模型包移动失败");
    }
    // Only after the move may the folder go, as it holds the download and description that the
    // failures above keep.
    QDir(folder).removeRecursively();
    // Last look at the flag, for a stop that came during packing's end or the move. One that comes
    // later is handled by the manager, which deletes the archive by the path reported to it.
    if (stopped()) {
        QFile::remove(target);
        TARNET_LOG(TARNET_INFO, kModule, "模型包导出已取消");
        return QString::fromUtf8(kStopped);
    }
    m_packagePath = target;
    return QString();
}
