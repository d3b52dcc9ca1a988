/*
 * Carries one client update from the disk check to the installed files, on its own thread. run()
 * calls the steps in order and goes on only while their result is 0: selectUpdateFiles() fills
 * m_downloadList, startDownload() fetches those files into the download folder, and
 * startUpgradeClient() puts them over the client. Client files that were replaced are noted in
 * m_replaced, which rollBack() undoes when a later step fails or a stop is requested. The
 * updater's own files go into the other of two updater folders, and the stored tool path is
 * switched last. Progress leaves through signalUpdateProcess.
 */
#include "CUpdateThread.h"

#include "CHttp.h"
#include "CUpdateConfig.h"
#include "CUpdateFileUtil.h"
#include "CUpdateRequest.h"
#include "Tarnet.h"
#include "UpdaterLogModule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QMutexLocker>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

const qint64 kMinimumFreeMiB = 512;
const int kDownloadAttempts = 5;
const int kCopyAttempts = 5;
// The step methods return 0 for success. run() treats the other values alike: it rolls back and
// reports failure.
const int kResultDownload = 3;
const int kResultInstall = 8;
const int kResultStopped = 9;
const char kUpdaterFolder[] = "ClientUpdate";
const char kSpareUpdaterFolder[] = "ClientUpdateA";
const char kUpdaterProgram[] = "TalveroUpdate";

// f_bavail counts the blocks an ordinary user may still take, in units of f_frsize: 262144 blocks
// of 4096 bytes are 1 GiB. Both factors are widened first so that the product is computed in 64
// bits.
qint64 statvfsFreeBytes(const QString& folder)
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

// A missing key, a null and a number all come out as an empty string, so the callers' checks on
// the text cover those cases too.
QString jsonText(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

} // namespace

CUpdateThread::CUpdateThread(QObject* parent) : QThread(parent), m_freeSpaceProbe(&statvfsFreeBytes)
{
    registerUpdateTypes();
    QString folder = QString::fromUtf8(CUpdateConfig::getInstance()->getModulePath());
    // The folders below are built by appending "/...", and updateDownTool() takes the last part of
    // m_programFolder as a folder name. That part would be empty if a trailing slash stayed.
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    m_programFolder = folder;
    m_downloadFolder = folder + QStringLiteral("/updateFile");
    // The client is the parent of the updater's folder. The ".." stays in the text; stopProcess()
    // has to resolve it before comparing paths.
    m_clientFolder = folder + QStringLiteral("/..");
    m_backupFolder = folder + QStringLiteral("/backFile");
}

// A QThread must not be destroyed while it runs, and run() uses the members, so the destructor
// waits for it while they still exist.
CUpdateThread::~CUpdateThread()
{
    if (isRunning())
        stopThread();
}

// The interruption request only sets a flag, which the steps look at between files, between
// download attempts and during the start delay. wait() therefore lasts until the current transfer
// or copy is over and any rollback is done. Call it from another thread, since a thread cannot
// wait for itself.
void CUpdateThread::stopThread()
{
    requestInterruption();
    quit();
    wait();
}

void CUpdateThread::emitState(update_result state, int done, int total, const QString& name)
{
    emit signalUpdateProcess(state, done, total, name);
}

void CUpdateThread::run()
{
    emitState(UPDATE_CHECKING);
    // The delay is slept in slices of 50 ms, 40 of them for the default 2000, so that a stop
    // request is noticed within one slice.
    for (int waited = 0; waited < m_startDelayMs && !isInterruptionRequested(); waited += 50)
        msleep(50);
    // A failure here or in clearTempFolder() returns without rollBack(), because no client file
    // has been touched yet.
    if (!getDiskFree()) {
        emitState(UPDATE_FAILED);
        return;
    }
    if (!clearTempFolder()) {
        TARNET_LOG(TARNET_ERROR, kModule, "clearTempFolder failed");
        emitState(UPDATE_FAILED);
        return;
    }
    // What an earlier run of the same object left behind must not be installed or rolled back in
    // this one.
    m_downloadList.clear();
    m_selfUpdateList.clear();
    m_needUpdateSelf = false;
    m_replaced.clear();
    TARNET_LOG(TARNET_TRACE, kModule, "update start");
    stopClientProcess();

    int result = 0;
    if (!selectUpdateFiles()) {
        // Without the list nothing can be said about the client: a failure,
        // never a success that restarts an old client.
        TARNET_LOG(TARNET_ERROR, kModule, "the file list cannot be had");
        result = kResultDownload;
    } else if (!m_downloadList.isEmpty()) {
        // startDownload() and startUpgradeClient() both read the first list entry, so they may run
        // only with a list that is not empty. A list with nothing newer skips them, leaves result
        // at 0 and counts as success.
        result = startDownload();
        if (result == 0)
            result = startUpgradeClient();
    }
    // A stop that arrives after the last check inside a step still counts: the installed client
    // files are put back instead of success being reported.
    if (result == 0 && isInterruptionRequested())
        result = kResultStopped;
    if (result != 0) {
        // The backups live in the folder that clearTempFolder() empties, so the rollback has to
        // come first. After a failure the work folders keep their contents until the next run
        // clears them.
        rollBack();
        TARNET_LOG(TARNET_ERROR, kModule, "update failed");
        emitState(UPDATE_FAILED);
        return;
    }
    clearTempFolder();
    TARNET_LOG(TARNET_ERROR, kModule, "update success need updateSelf %d", m_needUpdateSelf ? 1 : 0);
    emitState(UPDATE_SUCCEEDED, 0, 0, QString());
}

bool CUpdateThread::getDiskFree()
{
    TARNET_LOG(TARNET_ERROR, kModule, "硬盘");
    // A missing probe and a negative answer both leave freeMiB at 0, so unknown space counts as
    // too little.
    const qint64 freeBytes = m_freeSpaceProbe ? m_freeSpaceProbe(m_programFolder) : -1;
    qint64 freeMiB = 0;
    if (freeBytes < 0) {
        TARNET_LOG(TARNET_ERROR, kModule, "获取 %s 剩余空间大小失败", m_programFolder.toUtf8().constData());
    } else {
        // The division rounds down: 536870912 bytes are 512 MiB and pass, one byte less gives 511
        // and fails.
        freeMiB = freeBytes / 1024 / 1024;
        TARNET_LOG(TARNET_ERROR, kModule, "%s freespace:%lldMB", m_programFolder.toUtf8().constData(),
                   static_cast<long long>(freeMiB));
    }
    if (freeMiB >= kMinimumFreeMiB)
        return true;
    TARNET_LOG(TARNET_ERROR, kModule, "%s 磁盘剩余空间不足", m_programFolder.toUtf8().constData());
    return false;
}

bool CUpdateThread::clearTempFolder()
{
    for (const QString& folder : {m_downloadFolder, m_backupFolder}) {
        bool cleared = false;
        // Each folder gets up to three tries. If one still cannot be cleared the run ends, so old
        // downloads and backups are not mixed with those of this run.
        for (int i = 0; i < 3 && !cleared; ++i)
            cleared = CUpdateFileUtil::clearPath(folder, "CUpdateThread::clearPath");
        if (!cleared) {
            TARNET_LOG(TARNET_ERROR, kModule, "clearTempFolder [%s] failed", folder.toUtf8().constData());
            return false;
        }
    }
    return true;
}

bool CUpdateThread::stopClientProcess()
{
    int result = -1;
    for (int i = 0; i < 5 && result != 0; ++i)
        result = stopProcess(QStringLiteral("TalveroCS"));
    if (result != 0)
        return false;
    // The second program is dealt with only once the first has been stopped or was not running.
    // Each gets up to five rounds.
    result = -1;
    for (int i = 0; i < 5 && result != 0; ++i)
        result = stopProcess(QStringLiteral("Marquell"));
    return result == 0;
}

int CUpdateThread::stopProcess(const QString& name)
{
    // The exe links under /proc hold resolved paths, so the client folder must have its ".." and
    // links resolved as well or the prefix below would not match. The result is empty when the
    // folder does not exist.
    const QString client = QFileInfo(m_clientFolder).canonicalFilePath();
    if (client.isEmpty())
        return -1;
    int result = 0;
    const uid_t me = ::getuid();
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : pids) {
        bool numeric = false;
        const pid_t pid = static_cast<pid_t>(entry.toInt(&numeric));
        // /proc also holds folders that are not processes, such as "sys"; their names are no
        // numbers. The updater itself lies below the client folder and must not stop itself.
        if (!numeric || pid == ::getpid())
            continue;
        const QByteArray procFolder = QByteArray("/proc/") + entry.toLatin1();
        struct stat owner;
        // A process may end between the listing and this call. It then has no folder any more and
        // is passed over.
        if (::stat(procFolder.constData(), &owner) != 0 || owner.st_uid != me)
            continue;
        char exe[4096];
        const ssize_t length = ::readlink((procFolder + "/exe").constData(), exe, sizeof(exe) - 1);
        if (length <= 0)
            continue;
        // readlink() writes no terminating zero, so the text is built from the returned length.
        // Linux adds " (deleted)", ten characters, when the program file was removed or replaced
        // while running; with it the name would not match.
        QString program = QString::fromUtf8(exe, static_cast<int>(length));
        if (program.endsWith(QLatin1String(" (deleted)")))
            program.chop(10);
        // The added slash keeps a sibling folder out: "/opt/client2/x" does not start with
        // "/opt/client/".
        if (QFileInfo(program).fileName() != name || !program.startsWith(client + QLatin1Char('/')))
            continue;
        // A polite request first, so that the annotation tool can save.
        ::kill(pid, SIGTERM);
        // Signal 0 sends nothing and only asks whether the process exists. 40 turns of 50 ms give
        // it about two seconds to end by itself.
        for (int i = 0; i < 40 && ::kill(pid, 0) == 0; ++i) {
            // A zombie keeps answering kill(0); its state says it is gone.
            QFile status(QString::fromLatin1(procFolder) + QStringLiteral("/stat"));
            // In /proc/<pid>/stat the state letter follows the closing parenthesis of the program
            // name, hence the search for ") Z ".
            if (status.open(QIODevice::ReadOnly) && status.readAll().contains(") Z "))
                break;
            msleep(50);
        }
        // ESRCH means that the process ended between the two calls, which is what was wanted. Any
        // other error is kept as the result, and the loop still goes on to the remaining
        // processes.
        if (::kill(pid, 0) == 0 && ::kill(pid, SIGKILL) != 0 && errno != ESRCH) {
            result = errno;
            TARNET_LOG(TARNET_ERROR, kModule, "TerminateProcess error code:%d", result);
            continue;
        }
        TARNET_LOG(TARNET_TRACE, kModule, "TerminateProcess sucess name:%s", name.toUtf8().constData());
    }
    return result;
}

bool CUpdateThread::getUpdaleFileList(QList<ClientFileInfo>& list)
{
    const QString url =
        CUpdateRequest::url(CUpdateRequest::Gateway::ClientService, QStringLiteral("/client/auto/update/version/file"));
    const CUpdateRequest::Reply reply = CUpdateRequest::send(
        "CUpdateThread::getUpdaleFileList", url, CUpdateRequest::headers("application/json", true, true),
        QByteArray(), false);
    // An answer that never came or is no object gives false, which selectUpdateFiles() passes on
    // and run() turns into a failed update.
    if (!reply.sent || !reply.isObject)
        return false;
    const QJsonValue data = reply.object.value(QStringLiteral("data"));
    if (data.isArray()) {
        for (const QJsonValue& element : data.toArray()) {
            const QJsonObject object = element.toObject();
            ClientFileInfo file;
            file.id = jsonText(object, "id");
            file.fileName = jsonText(object, "fileName");
            file.filePath = jsonText(object, "filePath");
            file.fileUrl = jsonText(object, "fileUrl");
            file.md5 = jsonText(object, "md5");
            file.version = jsonText(object, "version");
            list.append(file);
        }
    }
    // Entries may already have been added when this returns false, so the caller must not use the
    // list then. Code 200 without a "data" array gives true and an empty list, meaning nothing to
    // update.
    return reply.code == 200;
}

bool CUpdateThread::selectUpdateFiles()
{
    m_downloadList.clear();
    QList<ClientFileInfo> fetched;
    if (!getUpdaleFileList(fetched))
        return false;
    const QString installed = CUpdateConfig::getInstance()->getClientVersion();
    QList<ClientFileInfo> selected;
    QHash<QString, int> placeOfPath;
    for (const ClientFileInfo& file : fetched) {
        // Entries that are not newer are dropped before the checks below, so a bad path or
        // checksum in one of them does not refuse the list.
        if (!compareVersion(file.version, installed))
            continue;
        // The server's list decides where files land and what the client runs
        // next: a path that leaves the client folder or a checksum that cannot
        // be one refuses the whole list.
        const QString relative = CUpdateFileUtil::safeRelativePath(file.filePath);
        if (relative.isEmpty()) {
            TARNET_LOG(TARNET_ERROR, kModule, "refused file path in the list: %s", file.filePath.toUtf8().constData());
            return false;
        }
        if (!CUpdateFileUtil::isMd5Text(file.md5)) {
            TARNET_LOG(TARNET_ERROR, kModule, "refused md5 in the list: %s %s", file.filePath.toUtf8().constData(),
                       file.md5.toUtf8().constData());
            return false;
        }
        const QString scheme = file.fileUrl.section(QLatin1Char(':'), 0, 0).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
            TARNET_LOG(TARNET_ERROR, kModule, "refused file address in the list: %s", file.fileUrl.toUtf8().constData());
            return false;
        }
        // A path listed twice is fetched and installed once, as its later
        // entry says; installing it twice would also back up the bytes the
        // first entry just installed instead of the client's own.
        const auto same = placeOfPath.constFind(relative);
        if (same != placeOfPath.constEnd()) {
            TARNET_LOG(TARNET_ERROR, kModule, "file path listed again, the later entry counts: %s",
                       file.filePath.toUtf8().constData());
            // The later entry takes over the earlier one's place. Nothing is ever removed from
            // selected, so the stored indexes stay valid.
            selected[same.value()] = file;
        } else {
            placeOfPath.insert(relative, selected.size());
            selected.append(file);
        }
    }
    // Assigned only when the whole list has passed. A refused list leaves m_downloadList empty, as
    // cleared at the start.
    m_downloadList = selected;
    return true;
}

// "V1.2.3004" gives major 1, minor 2, patch 3 and build 4, while "V1.2.15" gives patch 15 and
// build 0. Text that does not start with "V" and a number stays all zero. If the third part is
// missing, the numbers read so far are kept.
CUpdateThread::Version CUpdateThread::parseVersion(const QString& text)
{
    Version version;
    const QByteArray bytes = text.toUtf8();
    char third[32] = {0};
    // The width 31 leaves room for the terminating zero in the 32 bytes of third.
    const int got = std::sscanf(bytes.constData(), "V%d.%d.%31s", &version.major, &version.minor, third);
    if (got < 3)
        return version;
    const size_t length = std::strlen(third);
    if (length < 4) {
        version.patch = std::atoi(third);
    } else {
        // The build number is read before the text is cut three characters from its end; the cut
        // then leaves the patch number alone in the buffer.
        version.build = std::atoi(third + length - 3);
        third[length - 3] = '\0';
        version.patch = std::atoi(third);
    }
    return version;
}

// True only if a is strictly newer, so equal versions are not installed again. The parts are
// compared as numbers: V1.10.0 is newer than V1.9.0, though it sorts before it as text.
bool CUpdateThread::compareVersion(const QString& a, const QString& b)
{
    const Version left = parseVersion(a);
    const Version right = parseVersion(b);
    if (left.major != right.major)
        return left.major > right.major;
    if (left.minor != right.minor)
        return left.minor > right.minor;
    if (left.patch != right.patch)
        return left.patch > right.patch;
    return left.build > right.build;
}

int CUpdateThread::startDownload()
{
    TARNET_LOG(TARNET_TRACE, kModule, "start download");
    // The lock ends with the method, which lets startUpgradeClient() take the same mutex
    // afterwards. The mutex is not recursive, so neither step may call the other while holding it.
    QMutexLocker lock(&m_stepMutex);
    int count = 0;
    const int total = m_downloadList.size();
    QString progress = m_downloadList.first().fileName;
    emitState(UPDATE_DOWNLOADING, count, total, progress);
    for (int i = 0; i < total; ++i) {
        if (isInterruptionRequested())
            return kResultStopped;
        ClientFileInfo& file = m_downloadList[i];
        bool done = false;
        // A file gets five attempts. If all fail the whole step ends, and since installing starts
        // only after this method has returned 0, the client files are still unchanged.
        for (int attempt = 1; attempt <= kDownloadAttempts && !done; ++attempt) {
            if (isInterruptionRequested())
                return kResultStopped;
            QString localPath;
            done = downFile(file, localPath);
            if (done) {
                file.localPath = localPath;
                TARNET_LOG(TARNET_TRACE, kModule, "download file=%s success", file.filePath.toUtf8().constData());
                // The signal pairs the count of finished files with the name of the file that
                // comes next. After the last one a closing text stands in its place.
                progress = i + 1 < total ? m_downloadList[i + 1].fileName : QStringLiteral("下载完成");
                ++count;
                emitState(UPDATE_DOWNLOADING, count, total, progress);
            } else {
                TARNET_LOG(TARNET_TRACE, kModule, "download file=%s failed count[%d]",
                           file.filePath.toUtf8().constData(), attempt);
            }
        }
        if (!done)
            return kResultDownload;
    }
    return 0;
}

bool CUpdateThread::downFile(const ClientFileInfo& file, QString& localPath)
{
    localPath = m_downloadFolder + CUpdateFileUtil::safeRelativePath(file.filePath);
    // The folder part of the path has to be there before the download opens its file in it.
    CUpdateFileUtil::checkPath(localPath.left(localPath.lastIndexOf(QLatin1Char('/'))), "CUpdateThread::checkPath");
    TARNET_LOG(TARNET_ERROR, kModule, "[download url]:%s", file.fileUrl.toUtf8().constData());
    if (!CHttp::downloadFile(file.fileUrl.toUtf8().toStdString(), QFile::encodeName(localPath).toStdString())) {
        TARNET_LOG(TARNET_ERROR, kModule, "[download file failed]:%s", localPath.toUtf8().constData());
        return false;
    }
    // A transfer that succeeded with the wrong bytes counts as a failed attempt, so
    // startDownload() fetches the file again and does not go on to install it. The comparison is
    // case-sensitive.
    if (CUpdateFileUtil::getFileMd5(localPath) == file.md5) {
        TARNET_LOG(TARNET_ERROR, kModule, "[download file success]:%s", localPath.toUtf8().constData());
        return true;
    }
    TARNET_LOG(TARNET_ERROR, kModule, "[download file failed]:%s", localPath.toUtf8().constData());
    return false;
}

bool CUpdateThread::isUpdateToolFile(const QString& filePath)
{
    // A plain substring test: "ClientUpdateA" contains "ClientUpdate", so paths in either updater
    // folder match.
    return filePath.contains(QLatin1String(kUpdaterFolder));
}

int CUpdateThread::startUpgradeClient()
{
    TARNET_LOG(TARNET_TRACE, kModule, "start upgrade");
    QMutexLocker lock(&m_stepMutex);
    int count = 0;
    const int total = m_downloadList.size();
    emitState(UPDATE_INSTALLING, 0, total, m_downloadList.first().fileName);
    for (const ClientFileInfo& file : m_downloadList) {
        if (isInterruptionRequested())
            return kResultStopped;
        const QString relative = CUpdateFileUtil::safeRelativePath(file.filePath);
        const QString source = m_downloadFolder + relative;
        const QString destination = m_clientFolder + relative;
        if (isUpdateToolFile(file.filePath)) {
            // The updater's own files are set aside until all client files are in place, because
            // they go into another folder and by another route.
            m_needUpdateSelf = true;
            m_selfUpdateList.append(file);
            continue;
        }
        ++count;
        emitState(UPDATE_INSTALLING, count, total, file.fileName);
        const int code = upgradeFile(source, destination, relative);
        if (code != 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "upgrade failed src %s , des %s", source.toUtf8().constData(),
                       destination.toUtf8().constData());
            return code;
        }
    }
    // count carries on from the client files: with five entries, two of them for the updater, this
    // loop reports 1 to 3 and updateDownTool() 4 and 5 of 5.
    if (m_needUpdateSelf && !m_selfUpdateList.isEmpty())
        return updateDownTool(count, total, m_selfUpdateList);
    return 0;
}

// Puts one downloaded file in place and returns 0 or kResultInstall. With a backupKey the old
// entry is saved first and the replacement is noted for rollBack(). With an empty key neither
// happens, which is how updateDownTool() fills the other updater folder.
int CUpdateThread::upgradeFile(const QString& source, const QString& destination, const QString& backupKey)
{
    if (!QFileInfo::exists(source)) {
        TARNET_LOG(TARNET_ERROR, kModule, "back file is not exists %s", source.toUtf8().constData());
        return kResultInstall;
    }
    // The mode has to be read before the file is replaced; installMode() needs the old one
    // afterwards.
    const int previousMode = CUpdateFileUtil::fileMode(destination);
    const QFileInfo target(destination);
    // QFileInfo looks through links, so a link to a file is accepted, while a folder of that name
    // is refused.
    if (target.exists() && !target.isFile()) {
        TARNET_LOG(TARNET_ERROR, kModule, "msg:remove file err,fileName = %s", destination.toUtf8().constData());
        return kResultInstall;
    }
    Replaced replaced;
    replaced.target = destination;
    if (!backupKey.isEmpty() && CUpdateFileUtil::entryExists(destination)) {
        // Keep what is being replaced as it is, a file or a link (packaged
        // libraries are links), so that a later failure can put it back.
        replaced.backup = m_backupFolder + backupKey;
        CUpdateFileUtil::checkPath(replaced.backup.left(replaced.backup.lastIndexOf(QLatin1Char('/'))),
                                   "CUpdateThread::checkPath");
        // The backup must be complete before the original is touched. If it fails, the destination
        // is still as it was.
        if (!CUpdateFileUtil::copyEntry(destination, replaced.backup, kCopyAttempts)) {
            TARNET_LOG(TARNET_ERROR, kModule, "msg:backup file err,fileName = %s", destination.toUtf8().constData());
            return kResultInstall;
        }
    }
    CUpdateFileUtil::checkPath(destination.left(destination.lastIndexOf(QLatin1Char('/'))),
                               "CUpdateThread::checkPath");
    const mode_t mode = CUpdateFileUtil::installMode(source, previousMode);
    if (!CUpdateFileUtil::replaceFile(source, destination, mode, kCopyAttempts)) {
        TARNET_LOG(TARNET_ERROR, kModule, "msg:copy file err,srcFilePath= %s,desFilePath=%s",
                   source.toUtf8().constData(), destination.toUtf8().constData());
        return kResultInstall;
    }
    // Noted only after the replacement has succeeded. An empty backup field tells rollBack() that
    // the file is new and has to be removed.
    if (!backupKey.isEmpty())
        m_replaced.push_back(replaced);
    return 0;
}

int CUpdateThread::updateDownTool(int count, int total, const QList<ClientFileInfo>& files)
{
    CUpdateConfig* config = CUpdateConfig::getInstance();
    const QString toolPath = config->getUpdateToolPath();
    const int slash = toolPath.lastIndexOf(QLatin1Char('/'));
    // "ClientUpdate/TalveroUpdate" gives "ClientUpdate", so the new files go to "ClientUpdateA";
    // with that path stored, the next update goes the other way.
    QString current = slash < 0 ? toolPath : toolPath.left(slash);
    // Only the two updater folders take part; any other stored path is taken
    // as the folder this updater runs from, so that no folder is ever copied
    // into itself or out of the client folder.
    if (current != QLatin1String(kUpdaterFolder) && current != QLatin1String(kSpareUpdaterFolder))
        current = QFileInfo(m_programFolder).fileName();
    const QString other =
        current == QLatin1String(kUpdaterFolder) ? QLatin1String(kSpareUpdaterFolder) : QLatin1String(kUpdaterFolder);
    const QString from = m_clientFolder + QLatin1Char('/') + current;
    const QString to = m_clientFolder + QLatin1Char('/') + other;
    TARNET_LOG(TARNET_ERROR, kModule, "copyDirectoryFiles from [%s] to [%s]", from.toUtf8().constData(),
               to.toUtf8().constData());
    // The current folder is copied over first because the list may name only some of the updater's
    // files. The downloaded ones must follow, or the copy would put the old versions back over
    // them.
    CUpdateFileUtil::copyDirectoryFiles(from, to, true, true);
    int code = 0;
    for (const ClientFileInfo& file : files) {
        if (isInterruptionRequested())
            return kResultStopped;
        const QString relative = CUpdateFileUtil::safeRelativePath(file.filePath);
        const QString below = file.filePath.mid(1);
        const int firstSlash = below.indexOf(QLatin1Char('/'));
        // The first folder name is cut off, so the file lands in the target folder whichever
        // updater folder the list names: "/ClientUpdate/lib/a.so" becomes "/lib/a.so" below it.
        QString tail = firstSlash < 0 ? below : below.mid(firstSlash);
        tail.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString destination = to + tail;
        const QString source = m_downloadFolder + relative;
        code = upgradeFile(source, destination, QString());
        ++count;
        emitState(UPDATE_INSTALLING, count, total, file.fileName);
        if (code != 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "upgrade failed src %s , des %s", source.toUtf8().constData(),
                       destination.toUtf8().constData());
            return code;
        }
    }
    // Switched only when all files are in. After a failure or a stop in the loop above, the stored
    // path still names the updater that was in use.
    config->setUpdateToolPath(other + QLatin1Char('/') + QLatin1String(kUpdaterProgram));
    return 0;
}

void CUpdateThread::rollBack()
{
    // Goes from the newest replacement to the oldest. An entry that cannot be restored is logged,
    // and the rest are still tried.
    for (auto it = m_replaced.rbegin(); it != m_replaced.rend(); ++it) {
        bool restored = false;
        // No backup means that the file was not there before the update, so it is removed. If it
        // is already gone, that counts as restored.
        if (it->backup.isEmpty())
            restored = QFile::remove(it->target) || !QFileInfo::exists(it->target);
        else
            restored = CUpdateFileUtil::copyEntry(it->backup, it->target, kCopyAttempts);
        if (restored)
            TARNET_LOG(TARNET_ERROR, kModule, "restored %s", it->target.toUtf8().constData());
        else
            TARNET_LOG(TARNET_ERROR, kModule, "could not restore %s", it->target.toUtf8().constData());
    }
    m_replaced.clear();
}
