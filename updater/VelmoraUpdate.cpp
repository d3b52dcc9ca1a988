/*
 * Signs in to the platform, asks it for the client's download address, and starts the worker
 * threads, whose signals it re-emits as its own. Init does the first two in order and leaves the
 * address for getDownloadAddr. The token from the login is kept in the shared CUpdateConfig, where
 * logOutPlatform looks for it and clears it. The start methods ignore a call while their thread is
 * still running.
 */
#include "VelmoraUpdate.h"

#include "CCompareFileThread.h"
#include "CUpdateConfig.h"
#include "CUpdateFileUtil.h"
#include "CUpdateRequest.h"
#include "CUpdateThread.h"
#include "CUploadFileThread.h"
#include "Tarnet.h"
#include "TarnetFlush.h"
#include "UpdaterLogModule.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace {

// Limits each of the two loops in Init separately, so one Init sends at most 10 requests: 5 logins
// and 5 queries.
const int kCalls = 5;

} // namespace

VelmoraUpdate::VelmoraUpdate(QObject* parent) : QObject(parent)
{
    // Comes first so that both enumerations are known to Qt before a worker can send one across
    // threads. The connections below go from signal to signal, so no slot is needed to relay them.
    registerUpdateTypes();
    m_updateThread = new CUpdateThread(this);
    connect(m_updateThread, &CUpdateThread::signalUpdateProcess, this, &VelmoraUpdate::signalUpdateProcess);
    m_uploadThread = new CUploadFileThread(this);
    connect(m_uploadThread, &CUploadFileThread::signalUploadFileResult, this, &VelmoraUpdate::signalUploadFileResult);
    m_compareThread = new CCompareFileThread(this);
    connect(m_compareThread, &CCompareFileThread::signalCheckFileResult, this, &VelmoraUpdate::signalCheckFileResult);
}

VelmoraUpdate::~VelmoraUpdate() = default;

// A failure is only logged: no signal follows and m_downloadAddr keeps its old value, so the
// caller has to look at getDownloadAddr afterwards. Nothing locks that member, so read it from
// another thread only once Init has returned.
void VelmoraUpdate::Init()
{
    emit signalUpdateProcess(UPDATE_CONNECTING, 0, 0, QString());
    CUpdateConfig* config = CUpdateConfig::getInstance();
    const std::string accessKey = config->getAccessKey().toStdString();
    const std::string secretKey = config->getSecretKey().toStdString();
    bool loggedIn = false;
    for (int i = 0; i < kCalls && !loggedIn; ++i)
        loggedIn = loginPlatformAKSK(accessKey, secretKey);
    if (!loggedIn) {
        TARNET_LOG(TARNET_ERROR, kModule, "login failed, try %d", kCalls);
        return;
    }
    QString address;
    for (int i = 0; i < kCalls; ++i) {
        // Success depends on the reply's status, not on the address. An accepted reply without one
        // ends the loop too.
        if (getClientVerInfo(address)) {
            m_downloadAddr = address;
            return;
        }
    }
    TARNET_LOG(TARNET_ERROR, kModule, "getClientVerInfo failed, try %d", kCalls);
}

void VelmoraUpdate::startUpdateClient()
{
    if (m_updateThread && !m_updateThread->isRunning())
        m_updateThread->start(QThread::InheritPriority);
}

QString VelmoraUpdate::getDownloadAddr() const
{
    return m_downloadAddr;
}

void VelmoraUpdate::startUploadFiles(const QString& folder)
{
    // Reported through the same signal as the upload's own outcome, so listeners handle both in
    // one place. It is emitted before this call returns.
    if (folder.isEmpty()) {
        emit signalUploadFileResult(UPLOAD_FAILURE, QStringLiteral("文件夹路径为空"));
        return;
    }
    if (m_uploadThread && !m_uploadThread->isRunning()) {
        // Set before the start and only while the thread is idle, so a running upload keeps the
        // folder it began with.
        m_uploadThread->setUploadPath(folder);
        m_uploadThread->start(QThread::InheritPriority);
    }
}

void VelmoraUpdate::stopUploadFiles()
{
    if (m_uploadThread && m_uploadThread->isRunning())
        m_uploadThread->stopThread();
}

void VelmoraUpdate::startCompareFiles(const QString& oldFolder, const QString& newFolder, const QString& exportFolder)
{
    if (m_compareThread && !m_compareThread->isRunning()) {
        m_compareThread->setPaths(oldFolder, newFolder, exportFolder);
        m_compareThread->start(QThread::InheritPriority);
    }
}

// The token is stored only when the reply is ok, so a failed login leaves the previous one in
// place. If an accepted reply holds no token string, an empty token is stored.
bool VelmoraUpdate::loginPlatformAKSK(const std::string& accessKey, const std::string& secretKey)
{
    QJsonObject body;
    body.insert(QStringLiteral("ak"), QString::fromStdString(accessKey));
    body.insert(QStringLiteral("sk"), QString::fromStdString(secretKey));
    const CUpdateRequest::Reply reply = CUpdateRequest::send(
        "VelmoraUpdate::loginPlatformAKSK", CUpdateRequest::url(CUpdateRequest::Gateway::User, QStringLiteral("/user/token")),
        CUpdateRequest::headers("application/json", false, false), QJsonDocument(body).toJson(), true);
    if (!reply.sent)
        return false;
    QString token;
    const QJsonValue data = reply.object.value(QStringLiteral("data"));
    if (data.isObject()) {
        const QJsonValue value = data.toObject().value(QStringLiteral("token"));
        if (value.isString())
            token = value.toString();
    }
    if (reply.ok()) {
        CUpdateConfig::getInstance()->setToken(token);
        TARNET_LOG(TARNET_ERROR, kModule, "loginAKSK success");
        return true;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "loginAKSK failed");
    return false;
}

void VelmoraUpdate::logOutPlatform()
{
    // An empty token counts as logged out, so no request is sent. The token is cleared only after
    // the platform accepts the log-out, which lets a failed one be tried again.
    if (CUpdateConfig::getInstance()->getToken().isEmpty())
        return;
    const CUpdateRequest::Reply reply = CUpdateRequest::send(
        "VelmoraUpdate::logOutPlatform", CUpdateRequest::url(CUpdateRequest::Gateway::User, QStringLiteral("/user/logOut")),
        CUpdateRequest::headers("", true, true), QByteArray(), true);
    if (!reply.sent)
        return;
    if (reply.ok()) {
        TARNET_LOG(TARNET_ERROR, kModule, "logOut success");
        CUpdateConfig::getInstance()->setToken(QString());
    } else {
        TARNET_LOG(TARNET_ERROR, kModule, "logOut failed");
    }
}

bool VelmoraUpdate::getClientVerInfo(QString& downloadAddr)
{
    const CUpdateRequest::Reply reply = CUpdateRequest::send(
        "VelmoraUpdate::getClientVerInfo",
        CUpdateRequest::url(CUpdateRequest::Gateway::ClientService, QStringLiteral("/client/auto/update/version/query")),
        CUpdateRequest::headers("application/json", true, true), QByteArray(), false);
    if (!reply.sent)
        return false;
    // The version document is itself JSON packed in a string, either as data.versionInfo or as
    // data directly, hence the second parse. This runs before the status check, so downloadAddr
    // can change even when false is returned.
    if (reply.isObject) {
        const QJsonValue data = reply.object.value(QStringLiteral("data"));
        if (data.isObject()) {
            const QJsonValue info = data.toObject().value(QStringLiteral("versionInfo"));
            parseVersionInfo(info.isString() ? info.toString() : QString(), downloadAddr);
        } else if (data.isString()) {
            parseVersionInfo(data.toString(), downloadAddr);
        }
    }
    if (reply.ok()) {
        TARNET_LOG(TARNET_ERROR, kModule, "getClientVerInfo success");
        return true;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "getClientVerInfo failed");
    return false;
}

// Text that does not parse, or has no LatestVersion object, leaves downloadAddr untouched. If that
// object is there but its address is missing or not a string, downloadAddr is emptied.
void VelmoraUpdate::parseVersionInfo(const QString& document, QString& downloadAddr)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(document.toUtf8(), &error);
    if (parsed.isNull() || error.error != QJsonParseError::NoError || !parsed.isObject())
        return;
    const QJsonValue latest = parsed.object().value(QStringLiteral("LatestVersion"));
    if (!latest.isObject())
        return;
    const QJsonValue address = latest.toObject().value(QStringLiteral("DownloadClientYYAddr"));
    downloadAddr = address.isString() ? address.toString() : QString();
}

int VelmoraUpdate::uploadClientVerInfo(const QString& filePath, QString& message)
{
    if (filePath.isEmpty()) {
        message = QStringLiteral("文件路径为空");
        return UPLOAD_FAILURE;
    }
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        message = QStringLiteral("读取文件失败");
        return UPLOAD_FAILURE;
    }
    // The whole file becomes one string value under "version"; QJsonDocument does the escaping. It
    // is closed before the request, so it is not held open while the platform answers.
    const QString text = CUpdateConfig::decodeText(file.readAll());
    file.close();
    QJsonObject body;
    body.insert(QStringLiteral("version"), text);
    const CUpdateRequest::Reply reply = CUpdateRequest::send(
        "VelmoraUpdate::uploadClientVerInfo",
        CUpdateRequest::url(CUpdateRequest::Gateway::ClientService, QStringLiteral("/client/auto/update/version/insert")),
        CUpdateRequest::headers("application/json;charset=UTF-8", true, true), QJsonDocument(body).toJson(), true);
    if (reply.ok()) {
        message = QStringLiteral("上传客户端版本信息成功");
        return UPLOAD_SUCCESS;
    }
    message = QStringLiteral("上传客户端版本信息失败");
    return UPLOAD_FAILURE;
}

void VelmoraUpdate::synchroLog()
{
    if (!m_updateThread || !m_updateThread->getNeedUpdateSelf())
        return;
    const QString toolPath = CUpdateConfig::getInstance()->getUpdateToolPath();
    // For "ClientUpdate/tool.exe" the slash is at 12, so toolFolder is "ClientUpdate" and other
    // "ClientUpdateA". The logs then go from the second folder to the first. Any toolFolder but
    // exactly "ClientUpdate" makes "ClientUpdate" the source.
    const int slash = toolPath.lastIndexOf(QLatin1Char('/'));
    const QString toolFolder = slash < 0 ? toolPath : toolPath.left(slash);
    const QString other =
        toolFolder == QLatin1String("ClientUpdate") ? QStringLiteral("ClientUpdateA") : QStringLiteral("ClientUpdate");
    QString base = QString::fromUtf8(CUpdateConfig::getInstance()->getModulePath());
    // The module path must end with a separator for ".." to count as a path step of its own.
    base += QStringLiteral("..");
    const QString source = base + QLatin1Char('/') + other + QStringLiteral("/log");
    const QString target = base + QLatin1Char('/') + toolFolder + QStringLiteral("/log");
    TARNET_LOG(TARNET_ERROR, kModule, "copyDirectoryFiles from [%s] to [%s]", source.toUtf8().constData(),
               target.toUtf8().constData());
    // The copy takes this run's lines with it, the last ones too.
    tarnetFlush();
    copyDirectoryFiles(source, target, true);
}

bool VelmoraUpdate::copyDirectoryFiles(const QString& from, const QString& to, bool cover)
{
    return CUpdateFileUtil::copyDirectoryFiles(from, to, cover, false);
}
