/*
 * Publishes a folder tree as a new client version, on its own thread. run() ends a task the server
 * still reports, lists the files below m_root, settles their version and checksums, opens a task,
 * sends the files one by one and closes the task. Its id ties the requests together. Control
 * requests go through CUpdateRequest::send(), while file contents go through
 * CHttp::uploadFileEx(). setUploadPath() has to be called before the start, and each way out of
 * run() emits signalUploadFileResult once.
 */
#include "CUploadFileThread.h"

#include "CHttp.h"
#include "CUpdateConfig.h"
#include "CUpdateFileUtil.h"
#include "CUpdateRequest.h"
#include "CUpdateThread.h"
#include "CIniProfile.h"
#include "Tarnet.h"
#include "UpdaterLogModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

namespace {

const int kAttempts = 5;

// Gives an empty string when "data" is no object or the value is no string. Callers rely on that
// and take an empty uploadId to mean that there is no task.
QString dataText(const QJsonObject& reply, const char* key)
{
    const QJsonValue data = reply.value(QStringLiteral("data"));
    if (!data.isObject())
        return QString();
    const QJsonValue value = data.toObject().value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

QString requestUrl(const char* path)
{
    return CUpdateRequest::url(CUpdateRequest::Gateway::ClientService, QLatin1String(path));
}

CUpdateRequest::Headers requestHeaders()
{
    return CUpdateRequest::headers("application/json", true, true);
}

} // namespace

CUploadFileThread::CUploadFileThread(QObject* parent) : QThread(parent)
{
    registerUpdateTypes();
}

CUploadFileThread::~CUploadFileThread()
{
    if (isRunning())
        stopThread();
}

void CUploadFileThread::setUploadPath(const QString& folder)
{
    // The relative paths are cut at the root's length: make it absolute,
    // with "/" separators and no trailing "/".
    m_root = QDir::cleanPath(QDir(folder).absolutePath());
}

// The flag is looked at between files and attempts, not during a transfer. wait() therefore also
// covers the transfer in progress and the request by which stopped() closes the task.
void CUploadFileThread::stopThread()
{
    requestInterruption();
    quit();
    wait();
}

QString CUploadFileThread::publishVersion(const QString& root)
{
    // The file is read as an ini profile despite its suffix. The version in the published folder
    // comes first; the updater's own configuration is asked only when that is empty.
    const std::string file = QDir(root).filePath(QStringLiteral("VAVare.dll")).toStdString();
    QString version = QString::fromUtf8(CIniProfile::readString(file, "CLIENTCONFIG", "ClientVersion").c_str());
    if (version.isEmpty())
        version = CUpdateConfig::getInstance()->getPublishVersion();
    version = version.trimmed();
    const CUpdateThread::Version parsed = CUpdateThread::parseVersion(version);
    // parseVersion() gives all zeros for text it cannot read, so zeros are refused here, "V0.0.0"
    // included. Files published under such a version would not count as newer in
    // CUpdateThread::compareVersion(), and clients would pass them over.
    if (!version.startsWith(QLatin1Char('V')) || (parsed.major == 0 && parsed.minor == 0 && parsed.patch == 0
                                                   && parsed.build == 0))
        return QString();
    return version;
}

void CUploadFileThread::stopped(const QString& uploadId)
{
    TARNET_LOG(TARNET_ERROR, kModule, "stopUploadFile");
    // An empty id means that the stop came before a task was opened, so there is nothing to close
    // on the server. The failure is reported in both cases.
    if (!uploadId.isEmpty() && !finishUploadTask(uploadId))
        TARNET_LOG(TARNET_ERROR, kModule, "[finish upload task failed]");
    emit signalUploadFileResult(UPLOAD_FAILURE, QStringLiteral("手动停止上传文件任务"));
}

void CUploadFileThread::run()
{
    // Comes before a new task is opened, so that one left over from an earlier run is closed
    // first.
    stopLastUploadId();
    TARNET_LOG(TARNET_ERROR, kModule, "[start upload task]");
    QMap<QString, ClientFileInfo> files;
    // Without this test an empty root would list the current working folder, which is what QDir
    // takes an empty path to mean.
    if (!m_root.isEmpty())
        getLocalFileList(m_root, files);
    if (files.isEmpty()) {
        emit signalUploadFileResult(UPLOAD_FAILURE, QStringLiteral("文件列表为空"));
        return;
    }
    if (isInterruptionRequested()) {
        stopped(QString());
        return;
    }
    const QString version = publishVersion(m_root);
    if (version.isEmpty()) {
        TARNET_LOG(TARNET_ERROR, kModule, "no version to publish");
        emit signalUploadFileResult(UPLOAD_FAILURE,
                                    QStringLiteral("未找到发布版本号：请在发布文件夹的VAVare.dll中填写ClientVersion"));
        return;
    }
    for (ClientFileInfo& file : files) {
        file.version = version;
        // The reference writes into the map, so the values are there for the policy request.
        // CUpdateThread::downFile() compares the downloaded bytes with the md5 from the server's
        // list.
        file.md5 = CUpdateFileUtil::getFileMd5(file.localPath);
    }
    QString uploadId;
    if (!startUploadTask(uploadId)) {
        TARNET_LOG(TARNET_ERROR, kModule, "[start upload task failed]");
        emit signalUploadFileResult(UPLOAD_FAILURE, QStringLiteral("开启上传任务失败"));
        return;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "[start upload task success]taskid:%s", uploadId.toUtf8().constData());
    int failed = 0;
    int done = 0;
    const int total = files.size();
    for (const ClientFileInfo& file : files) {
        bool uploaded = false;
        // Each attempt asks for a new policy, since uploadFile() begins with that request. A stop
        // noticed inside uploadFile() comes back merely as false; the check at the top of the next
        // turn then closes the task and reports it.
        for (int attempt = 0; attempt < kAttempts && !uploaded; ++attempt) {
            if (isInterruptionRequested()) {
                stopped(uploadId);
                return;
            }
            uploaded = uploadFile(file, uploadId);
        }
        if (!uploaded) {
            // Unlike a download, a file that fails five times does not end the run. The others are
            // still sent, and the number of failures decides the final result.
            ++failed;
            TARNET_LOG(TARNET_ERROR, kModule, "[upload file failed]%s", file.filePath.toUtf8().constData());
        }
        ++done;
        TARNET_LOG(TARNET_ERROR, kModule, "[upload file process]%d/%d,failed:%d", done, total, failed);
    }
    // The task is closed even if files failed, so that it does not stay open on the server.
    if (!finishUploadTask(uploadId)) {
        TARNET_LOG(TARNET_ERROR, kModule, "[finish upload task failed]");
        emit signalUploadFileResult(UPLOAD_FAILURE, QStringLiteral("结束上传任务失败"));
        return;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "[finish upload task success]taskid:%s", uploadId.toUtf8().constData());
    if (failed == 0)
        emit signalUploadFileResult(UPLOAD_SUCCESS, QString());
    else
        emit signalUploadFileResult(UPLOAD_FAILURE, QStringLiteral("有%1个文件上传失败").arg(failed));
}

void CUploadFileThread::stopLastUploadId()
{
    const CUpdateRequest::Reply reply =
        CUpdateRequest::send("CUploadFileThread::stopLastUploadId", requestUrl("/client/auto/update/version/file/uploadId"),
                             requestHeaders(), QByteArray(), false);
    if (!reply.sent)
        return;
    // A reply that is no JSON object leaves reply.object empty, so last is empty too and no task
    // is closed.
    const QString last = dataText(reply.object, "uploadId");
    if (!last.isEmpty())
        finishUploadTask(last);
}

bool CUploadFileThread::startUploadTask(QString& uploadId)
{
    const CUpdateRequest::Reply reply =
        CUpdateRequest::send("CUploadFileThread::startUploadTask", requestUrl("/client/auto/update/version/startUpload"),
                             requestHeaders(), QByteArray(), false);
    uploadId = reply.sent ? dataText(reply.object, "uploadId") : QString();
    // The id decides: without one, the later requests would have no task to refer to.
    return !uploadId.isEmpty();
}

bool CUploadFileThread::GetUploadPolicy(const ClientFileInfo& file, const QString& uploadId, UploadPolicy& policy)
{
    QJsonObject body;
    body.insert(QStringLiteral("fileName"), file.fileName);
    body.insert(QStringLiteral("filePath"), file.filePath);
    body.insert(QStringLiteral("md5"), file.md5);
    body.insert(QStringLiteral("uploadId"), uploadId);
    body.insert(QStringLiteral("version"), file.version);
    const CUpdateRequest::Reply reply =
        CUpdateRequest::send("CUploadFileThread::GetUploadPolicy", requestUrl("/client/auto/update/version/file/policy"),
                             requestHeaders(), QJsonDocument(body).toJson(), true);
    if (!reply.sent)
        return false;
    // Fields that are missing become empty strings. policy is filled even when the reply refuses
    // the request, so the caller may use it only when this method returns true.
    auto field = [&reply](const char* key) { return dataText(reply.object, key).toUtf8().toStdString(); };
    policy.accessid = field("accessid");
    policy.callback = field("callback");
    policy.dir = field("dir");
    policy.filename = field("filename");
    policy.host = field("host");
    policy.key = field("key");
    policy.policy = field("policy");
    policy.signature = field("signature");
    return reply.ok();
}

bool CUploadFileThread::finishUploadTask(const QString& uploadId)
{
    QJsonObject body;
    body.insert(QStringLiteral("uploadId"), uploadId);
    const CUpdateRequest::Reply reply =
        CUpdateRequest::send("CUploadFileThread::finishUploadTask", requestUrl("/client/auto/update/version/endUpload"),
                             requestHeaders(), QJsonDocument(body).toJson(), true);
    return reply.ok();
}

bool CUploadFileThread::uploadFile(const ClientFileInfo& file, const QString& uploadId)
{
    UploadPolicy policy;
    if (!GetUploadPolicy(file, uploadId, policy)) {
        TARNET_LOG(TARNET_ERROR, kModule, "GetUploadPolicy failed");
        return false;
    }
    // The policy request may have taken several sends, so a stop is looked for again before the
    // file transfer begins.
    if (isInterruptionRequested()) {
        TARNET_LOG(TARNET_ERROR, kModule, "stopUploadFile");
        return false;
    }
    std::string response;
    const int code = CHttp::uploadFileEx(file.fileName.toUtf8().toStdString(),
                                         QFile::encodeName(file.localPath).toStdString(), policy, response);
    TARNET_LOG(TARNET_ERROR, kModule, "[response]:%s", response.c_str());
    // A finished transfer is not enough: the response must also be a JSON object with the code
    // "200", the same rule as for the control requests.
    if (code != 0 || !CUpdateRequest::judge(response).ok()) {
        TARNET_LOG(TARNET_ERROR, kModule, "uploadFileEx failed,filePath:%s", file.localPath.toUtf8().constData());
        return false;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "uploadFileEx success,filePath:%s", file.localPath.toUtf8().constData());
    return true;
}

void CUploadFileThread::getLocalFileList(const QString& folder, QMap<QString, ClientFileInfo>& files) const
{
    // Hidden entries are left out, because QDir lists them only when asked. The order here does
    // not set the upload order: the map sorts by filePath.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                             QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            // Linked folders are not entered, which prevents endless recursion through a link to a
            // parent folder. Links to files are taken like files.
            if (!entry.isSymLink())
                getLocalFileList(entry.absoluteFilePath(), files);
            continue;
        }
        ClientFileInfo file;
        file.localPath = entry.absoluteFilePath();
        file.fileName = entry.fileName();
        // Cutting at the root's length keeps the leading slash: with the root "/home/a/pub", 11
        // characters, "/home/a/pub/bin/x" becomes "/bin/x". The path is unique below the root, so
        // no entry overwrites another.
        file.filePath = file.localPath.mid(m_root.size());
        files.insert(file.filePath, file);
    }
}
