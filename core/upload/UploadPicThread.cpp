/*
 * Runs one upload worker: it takes jobs from UploadPicMgr, has an outside program encrypt each
 * file into a temporary one, sends that to storage under a policy fetched for the job, and posts
 * the marks where the kind of job has them. Each job it completes or gives up on is reported once
 * to UploadPicProcessMgr; a job interrupted by a stop may go unreported. The job in hand lives in
 * members that the helpers read and write, so one object handles one job at a time. m_stop is
 * tested between steps, not inside them.
 */
#include "UploadPicThread.h"

#include "CHttpClient.h"
#include "CObjectStorageUpload.h"
#include "common/CBackgroundPriority.h"
#include "COutsideProgram.h"
#include "CPublicData.h"
#include "UploadPicMgr.h"
#include "UploadPicProcessMgr.h"
#include "UploadPicThreadLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <mutex>

namespace {

// Also the longest an idle worker sleeps before it notices a new job or a stop.
const unsigned long kIdleSleepMs = 100;
// Atomic because the setter may be called while workers read it.
std::atomic<int> g_programTimeoutMs{120000};

std::mutex& encryptorMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString& encryptorOverride()
{
    static QString path;
    return path;
}

} // namespace

// Looks up the address of this very function, which yields the file of the library that contains
// it, not of the program that loaded it.
QString UploadPicThread::libraryFolder()
{
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&UploadPicThread::libraryFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

UploadPicThread::UploadPicThread(QObject* parent) : QThread(parent) {}

// A QThread must not be destroyed while it runs, so this blocks until the step in hand ends and
// run() sees the flag.
UploadPicThread::~UploadPicThread()
{
    m_stop = true;
    wait();
}

void UploadPicThread::setProgramTimeoutMs(int ms)
{
    g_programTimeoutMs = ms;
}

void UploadPicThread::setEncryptorPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(encryptorMutex());
    encryptorOverride() = path;
}

// An empty override means the program delivered beside the library. The path is returned as a
// copy, since the override may change once the lock is released.
QString UploadPicThread::encryptorPath()
{
    {
        std::lock_guard<std::mutex> lock(encryptorMutex());
        if (!encryptorOverride().isEmpty())
            return encryptorOverride();
    }
    return libraryFolder() + QStringLiteral("/aes/aes");
}

// The kept connections belong to this function's scope and so last for the whole loop; created
// inside it, they would be dropped after each job.
void UploadPicThread::run()
{
    CBackgroundPriority::lowerCurrentThread();
    m_threadTag = QString::asprintf("[QThreadID:%p]", static_cast<void*>(QThread::currentThread()));
    // One connection to the storage host for all of this worker's files, not
    // a connection and a TLS handshake for each picture.
    const CObjectStorageUpload::KeptConnections keptConnections;
    UploadPicMgr* manager = UploadPicMgr::getInstance();
    while (!m_stop) {
        _UploadPicInfo_ job;
        if (!manager->popJob(job)) {
            if (m_stop)
                return;
            QThread::msleep(kIdleSleepMs);
            continue;
        }
        // A job popped just as the stop came is dropped without a report; the stop itself ends its
        // task's progress.
        if (m_stop)
            return;
        if (!processJob(job))
            return;
    }
}

// False only when a stop interrupted the upload, which ends the loop. A failed job that was
// reported returns true, and the worker goes on.
bool UploadPicThread::processJob(const _UploadPicInfo_& job)
{
    UploadPicProcessMgr* progress = UploadPicProcessMgr::getInstance();
    // The ids are cleared with each job, because the clean-up below deletes by them and would
    // otherwise hit an earlier job's stored file.
    m_job = job;
    m_markBody.clear();
    m_fileId.clear();
    m_videoId.clear();
    if (m_job.illegal == 1) {
        progress->addFailedPic(m_job);
        return true;
    }
    m_job.failReason = UPLOAD_FAIL_NONE;

    bool uploaded = false;
    std::string labelItemId;
    if (m_job.dataSetType == 11 || m_job.dataSetType == 12) {
        uploaded = uploadVideoFile(m_videoId);
        // A video stored but not registered is taken away again.
        if (!uploaded && !m_videoId.empty() && !m_stop)
            deleteUploadFile(m_job.dataSetId, std::string(), m_videoId);
    } else {
        uploadPic(m_job.dataSetId, m_job.fileName, m_job.filePath, m_fileId, labelItemId, uploaded);
    }
    if (!uploaded) {
        // uploadPic names the reason when the tag or the policy is missing; a failure without a
        // reason counts as a network one, which makes it eligible for a re-upload.
        if (m_job.failReason == UPLOAD_FAIL_NONE)
            m_job.failReason = UPLOAD_FAIL_NETWORK;
        if (m_stop)
            return false;
        progress->addFailedPic(m_job);
        return true;
    }

    bool posted = false;
    std::string errorText;
    // For the first group storing the file completes the job. The others also need their marks
    // accepted, and kinds not listed go to markPic.
    switch (m_job.uploadKind) {
    case UPLOAD_KIND_MATERIAL:
    case UPLOAD_KIND_CLASSIFY_PICTURE:
    case UPLOAD_KIND_BEHAVIOR_VIDEO:
    case UPLOAD_KIND_CLASSIFY_VIDEO:
    case UPLOAD_KIND_CONTRAST_PICTURE:
    case UPLOAD_KIND_MULTI_CLASSIFY:
        UPLOAD_INFO("素材图片上传成功，%s", CPublicData::getInstance()->utf8ToAnsi(m_job.fileName).c_str());
        posted = true;
        break;
    case UPLOAD_KIND_BEHAVIOR_MARK:
        posted = markVideoBehavior();
        break;
    case UPLOAD_KIND_CONTRAST_MARK:
        posted = markContrastPic();
        break;
    default:
        markPic(posted, errorText);
        break;
    }
    if (posted) {
        progress->addSuccessPic(m_job);
    } else {
        // A stored file whose marks were refused is taken away again. The reason set next is not
        // one that isRetryable accepts, so a re-upload leaves this job out.
        deleteUploadFile(m_job.dataSetId, std::string(), m_videoId.empty() ? m_fileId : m_videoId);
        m_job.failReason = UPLOAD_FAIL_MARK_POST;
        progress->addFailedPic(m_job);
    }
    return true;
}

// `labelItemId` is the first mark's tag for type 1, the scene id for type 10 and empty otherwise.
// One policy serves all tries. As encodeUploadPic itself sends up to 3 times, 2 tries would mean
// at most 6 sends.
bool UploadPicThread::uploadPic(int dataSetId, const std::string& fileName, const std::string& filePath,
                                std::string& fileId, std::string& labelItemId, bool& ok)
{
    ok = false;
    labelItemId.clear();
    if (m_job.dataSetType == 1) {
        if (m_job.marks.empty()) {
            UPLOAD_LOG("图片缺少分类标签信息");
            m_job.failReason = UPLOAD_FAIL_CLASSIFY_NO_TAG;
            return false;
        }
        labelItemId = m_job.marks.front().tagId;
    } else if (m_job.dataSetType == 10) {
        labelItemId = m_job.sceneId;
    }

    CHttpClient* client = CHttpClient::getInstance();
    _PolicyInfo_ policy;
    if (m_job.dataSetType == 1 || m_job.dataSetType == 10) {
        if (client->GetClassifyPolicyAPI(m_threadTag, dataSetId, fileName, labelItemId, m_job.imageType,
                                         m_job.width, m_job.height, policy) != 0) {
            UPLOAD_LOG("get ClassifyPolicy failed");
            m_job.failReason = UPLOAD_FAIL_NO_POLICY;
            return false;
        }
    } else if (client->GetDetectionPolicyAPI(m_threadTag, dataSetId, fileName, m_job.width, m_job.height, policy)
               != 0) {
        UPLOAD_LOG("get DetectionPolicy failed");
        m_job.failReason = UPLOAD_FAIL_NO_POLICY;
        return false;
    }

    for (int i = 0; i < m_tries; ++i) {
        if (m_stop) {
            ok = false;
            return false;
        }
        if (encodeUploadPic(filePath, fileName, policy, fileId)) {
            CPublicData::getInstance()->increaseDataSetFileNum(dataSetId);
            ok = true;
            break;
        }
        UPLOAD_LOG_AT(TARNET_WARN, "encodeUploadPicFailed:%d", i);
    }
    if (!ok)
        UPLOAD_LOG("upload pic failed after %d tries", m_tries);
    return ok;
}

QString UploadPicThread::temporaryPath(const std::string& extension) const
{
    return QString::fromStdString(CPublicData::getInstance()->getModulePath()) + QStringLiteral("uploadPicEncode/")
           + QString::number(m_serial) + QString::fromStdString(extension);
}

void UploadPicThread::removeTemporary(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        UPLOAD_LOG("removeTmpFileFailed:%s,[%s]", file.errorString().toUtf8().constData(),
                   path.toUtf8().constData());
}

bool UploadPicThread::encodeUploadPic(const std::string& sourcePath, const std::string& name, _PolicyInfo_ policy,
                                      std::string& fileId)
{
    // The last dot counts: a.b.png gives .png, and a name without a dot gets .jpg.
    const std::size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string(".jpg") : name.substr(dot);
    QString temporary = temporaryPath(extension);
    // A leftover must go first, because encryptFile takes an existing destination as success and
    // the old content would be sent as this picture. If it cannot be removed, the loop below moves
    // on to an unused number, which m_serial then keeps.
    removeTemporary(temporary);
    while (QFileInfo::exists(temporary)) {
        UploadPicMgr::getInstance()->getMaxNum(m_serial);
        UPLOAD_INFO("getMaxNum:%d", m_serial);
        temporary = temporaryPath(extension);
    }
    QDir().mkpath(QFileInfo(temporary).absolutePath());

    // Failures here are warnings: the callers try again, or log the error
    // of the picture or cover that could not be stored.
    if (!encryptFile(QString::fromStdString(sourcePath), temporary, policy.key)) {
        UPLOAD_LOG_AT(TARNET_WARN, "图片加密失败,%s", CPublicData::getInstance()->utf8ToAnsi(sourcePath).c_str());
        return false;
    }

    const std::string localTemporary = CPublicData::getInstance()->utf8ToAnsi(temporary.toStdString());
    int result = -1;
    // The same encrypted file is sent again until the call returns 0, three times at most.
    for (int i = 0; i < 3 && result != 0; ++i)
        result = CHttpClient::getInstance()->UploadPicAPI(name, localTemporary, policy, fileId, m_threadTag);
    // Removed before the result is looked at, so that success and failure both leave nothing
    // behind.
    removeTemporary(temporary);
    if (result != 0) {
        UPLOAD_LOG_AT(TARNET_WARN, "upload pic failed");
        return false;
    }
    return true;
}

bool UploadPicThread::encryptFile(const QString& source, const QString& destination, const std::string& key)
{
    const QStringList arguments{source, destination, QString::fromStdString(key)};
    const QString program = encryptorPath();
    // A program that hangs on each run costs three timeouts, 3 x 120000 ms or 6 minutes by
    // default, before the picture's try fails.
    for (int run = 0; run < 3; ++run) {
        mySystem(program, arguments);
        if (QFileInfo::exists(destination))
            return true;
    }
    return false;
}

bool UploadPicThread::mySystem(const QString& program, const QStringList& arguments)
{
    // Read once, so that the log names the limit that was applied even if the setting changes
    // meanwhile.
    const int timeoutMs = g_programTimeoutMs.load();
    QString reason;
    switch (COutsideProgram::run(program, arguments, timeoutMs, &reason)) {
    case COutsideProgram::Ended:
        return true;
    case COutsideProgram::NotStarted:
        TARNET_LOG(TARNET_ERROR, "TalveroCore", "shell命令执行失败");
        TARNET_LOG(TARNET_ERROR, "TalveroCore", "cannot start %s", reason.toUtf8().constData());
        return false;
    case COutsideProgram::TimedOut:
        // A stuck program must not hold the thread, the log-out or the exit.
        TARNET_LOG(TARNET_ERROR, "TalveroCore", "outside program did not end in %d ms, killed", timeoutMs);
        return false;
    }
    return false;
}
