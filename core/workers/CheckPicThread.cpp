/*
 * Checks a model version against pictures, picture pairs, videos or a stored check set, in a
 * thread of its own. The setters store the input and a mode under m_mutex, and run picks the
 * matching loop from them. A loop takes one item at a time, uploads it in encrypted form, passes
 * its URL to verify and reports the outcome by signal. The lists are read again in each round, so
 * items added during a run are still reached. A cancel wakes a sleeping loop, and results that
 * come after it are not reported.
 */
#include "CheckPicThread.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "CVideoManager.h"
#include "DownloadPicThread.h"
#include "Tarnet.h"
#include "UploadDefine.h"
#include "common/CCryptoText.h"
#include "common/CPictureCheck.h"
#include "common/CoreLogModule.h"
#include "COutsideProgram.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace {

// Compared with the platform's message to recognise a model that is still loading, so it must
// match that text exactly. A changed character would turn the wait into a failure.
const char kLoadingText[] = "该模型正在加载中，请2分钟后再试";
const char kAutoMarkingText[] = "正在自动标注中";
const char kNetworkText[] = "请检查网络，稍后再试";
const char kUploadedText[] = "上传成功";
const char kUploadFailedText[] = "上传失败";
// Codes on which verify sleeps and asks again. startCheck repeats on the first two only.
const int kRetryCodes[] = {-408, 20044, 16908291, 16908295};
const int kAutoMarkingCode = 20064;
// While the platform answers with this code, the polling of a check set goes on even if the status
// is not 1.
const int kCheckSetPendingCode = 20130;
const int kKolvexRuns = 3;
// Appended to the full output name, extension included: checkvideo.mp4 has
// checkvideo.mp4-total.txt beside it.
const char* const kSideSuffixes[] = {"-total.txt", "-index.txt", "-jpeg.jpeg"};

bool isVideoModel(int kind)
{
    return kind == MODEL_VIDEO_BEHAVIOR || kind == MODEL_VIDEO_CLASSIFY;
}

// An empty file counts as read and gives empty bytes; false means only that the file could not be
// opened.
bool readFile(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}


} // namespace

CheckPicThread::CheckPicThread(QObject* parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("CheckPicThread"));
    // The result types are registered under their names without underscores, so that signals can
    // carry them to another thread through the event queue.
    qRegisterMetaType<_ContrastCheckResult_>("ContrastCheckResult");
    qRegisterMetaType<_CheckModelResult_>("CheckModelResult");
    qRegisterMetaType<_StartModelCheckResult_>("StartModelCheckResult");
    qRegisterMetaType<_CheckVideoUploadResult_>("CheckVideoUploadResult");
}

CheckPicThread::~CheckPicThread()
{
    // A QThread must not be destroyed while it runs. The cancel cuts a sleep short, but a request
    // already on its way is waited for.
    setCancel(true);
    wait();
}

// ---------------------------------------------------------------------------
// Setters (the facade's thread)

void CheckPicThread::setModelVer(_ModelVerInfo_& version)
{
    // Mode 1 only starts the check on the platform and sends no files, so the picture list is
    // emptied.
    QMutexLocker lock(&m_mutex);
    m_picList.clear();
    m_nextPicture = 0;
    m_modelVer = version;
    m_mode = 1;
}

void CheckPicThread::setCheckList(std::vector<std::string>& paths, _ModelVerInfo_& version)
{
    // Mode 2 checks the listed pictures. Clearing m_isCheckSet matters after a check set run,
    // because run looks at that flag before it looks at the model type.
    QMutexLocker lock(&m_mutex);
    m_picList = paths;
    m_nextPicture = 0;
    m_modelVer = version;
    m_mode = 2;
    m_isCheckSet = 0;
}

void CheckPicThread::setCheckVideoList(std::vector<std::string> paths, _ModelVerInfo_& version)
{
    // Mode 3 uploads all listed videos first and checks them afterwards.
    QMutexLocker lock(&m_mutex);
    m_mode = 3;
    m_picList = std::move(paths);
    m_nextPicture = 0;
    m_modelVer = version;
}

// Works differently for the two kinds of model. Videos become records without a URL, which
// checkVideoModel uploads when it reaches them; pictures are appended to the list that
// checkNormalModel walks through. notRunning matters for videos only: it starts a fresh list and
// sets mode 4, so that the next run goes straight to the checking loop.
void CheckPicThread::addCheckList(std::vector<std::string>& paths, bool notRunning)
{
    QMutexLocker lock(&m_mutex);
    if (isVideoModel(m_modelVer.modelType)) {
        if (notRunning) {
            m_mode = 4;
            m_videos.clear();
        }
        for (const std::string& path : paths) {
            _CheckVideoUploadResult_ record;
            // Numbers start at 1 and go on from the present list: with two records stored, the
            // next one gets 3.
            record.index = static_cast<int>(m_videos.size()) + 1;
            record.fileName = QFile(QString::fromStdString(path)).fileName().toStdString();
            record.localPath = path;
            record.stateText = "--";
            record.message = "--";
            m_videos.push_back(record);
        }
        return;
    }
    // Pictures checked before stay checked: the run goes on from the first
    // new one.
    m_picList.insert(m_picList.end(), paths.begin(), paths.end());
}

void CheckPicThread::setContrastCheckList(std::vector<_ContrastCheckPicture_>& pairs, _ModelVerInfo_& version)
{
    QMutexLocker lock(&m_mutex);
    // The stored background URLs belong to the previous list; without them the next run uploads
    // its backgrounds anew.
    m_bgUrls.clear();
    m_picList.clear();
    m_pairs = pairs;
    m_nextPair = 0;
    m_modelVer = version;
    m_mode = 2;
    m_isCheckSet = 0;
}

void CheckPicThread::addContrastCheckList(std::vector<_ContrastCheckPicture_>& pairs)
{
    // m_nextPair stays where it is, so a running loop reaches the new pairs after the old ones.
    QMutexLocker lock(&m_mutex);
    m_pairs.insert(m_pairs.end(), pairs.begin(), pairs.end());
}

// Removes the pairs of one task and keeps m_nextPair on the same pair as before. With tasks 1, 1,
// 2, 2 and m_nextPair at 3, clearing task 1 removes two pairs in front of it. The position becomes
// 1, which is again the second pair of task 2. Removed pairs at or behind the position don't move
// it.
void CheckPicThread::clearCheckTask(int taskNo)
{
    QMutexLocker lock(&m_mutex);
    std::vector<_ContrastCheckPicture_> kept;
    size_t next = m_nextPair;
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        if (m_pairs[i].taskNum != taskNo)
            kept.push_back(m_pairs[i]);
        else if (i < m_nextPair)
            --next;
    }
    m_pairs.swap(kept);
    m_nextPair = next;
}

void CheckPicThread::setCheckSetID(long checkSetId, _ModelVerInfo_& version)
{
    // The check set shares mode 2 with the pictures and pairs; m_isCheckSet tells them apart.
    QMutexLocker lock(&m_mutex);
    m_checkSetId = checkSetId;
    m_mode = 2;
    m_isCheckSet = 1;
    m_modelVer = version;
}

// The run doesn't clear the flag itself, so after a cancel it has to be set to false before the
// next start, or that run reports nothing.
void CheckPicThread::setCancel(bool cancel)
{
    {
        // The flag changes under the mutex that pause sleeps on. Otherwise the change could fall
        // between pause's look at the flag and its sleep, and the wake-up would be lost.
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_cancel.store(cancel);
    }
    if (cancel)
        m_wake.notify_all();
}

void CheckPicThread::setKolvexProgram(const QString& program)
{
    // An empty path makes the next run fill in the default below the work folder.
    QMutexLocker lock(&m_mutex);
    m_kolvexProgram = program;
}

void CheckPicThread::setRetryDelays(int startRetryMs, int retryMs)
{
    // The first delay is for startCheck; the second is for verify and for both kinds of result
    // polling.
    QMutexLocker lock(&m_mutex);
    m_startRetryMs = startRetryMs;
    m_retryMs = retryMs;
}

// ---------------------------------------------------------------------------
// Helpers

bool CheckPicThread::pause(int ms)
{
    // True means the full time has passed, false that the check was cancelled. wait_for returns
    // the flag's value at the end, hence the negation. If the flag is already set there is no
    // sleep, and a wake-up without a cancel goes back to sleep.
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    return !m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_cancel.load(); });
}

// Prefers the version held in the public cache and falls back to the one given to the setter when
// the cache doesn't have it.
_ModelVerInfo_ CheckPicThread::cachedVersion() const
{
    _ModelVerInfo_ version = m_modelVer;
    _ModelVerInfo_ cached;
    if (CPublicData::getInstance()->getModelVerByID(version.modelID, version.versionID, &cached))
        return cached;
    return version;
}

// Callers append names such as "picDecode/" directly, so the path has to end with a separator.
std::string CheckPicThread::workFolder() const
{
    return CPublicData::getInstance()->getModulePath();
}

void CheckPicThread::emitCheckResult(const _CheckModelResult_& record)
{
    if (!m_cancel.load())
        emit checkResult(record);
}

void CheckPicThread::emitContrastResult(const _ContrastCheckResult_& record)
{
    if (!m_cancel.load())
        emit checkContrastResult(record);
}

// Sends one request and repeats it for as long as the platform's answer asks for patience; there
// is no limit on the number of tries, only a cancel ends it early. fileUrls holds one URL, a
// background and a foreground joined by a comma, or nothing for a check set. File checks use type
// 0 with data set -1; a check set uses type 1 with its own number.
CheckPicThread::Verdict CheckPicThread::verify(_ModelVerInfo_& version, const std::string& fileUrls, int checkType,
                                               int dataSetId, QString& reply, std::string& jobId,
                                               std::string& message)
{
    CHttpClient* client = CHttpClient::getInstance();
    // The code and message are the last reply's that carried them: a
    // request lost on the way leaves both as they were, so a model still
    // loading is waited for through a dropped request.
    int code = 0;
    message.clear();
    for (;;) {
        if (m_cancel.load())
            return Verdict::Cancelled;
        // Emptied in each round, so that nothing from a failed try is reported with a later one.
        reply.clear();
        jobId.clear();
        if (client->VideoModelVerifyAPI(version, fileUrls, checkType, dataSetId, reply, code, jobId, message) == 0)
            return Verdict::Success;
        // Either sign is enough, the loading text or one of the listed codes. For example, 20044
        // leads to a pause and a new request, 20064 returns AutoMarking, and an unlisted code
        // without the loading text returns NoResult.
        bool retry = message == kLoadingText;
        for (int retryCode : kRetryCodes)
            retry = retry || code == retryCode;
        if (retry) {
            if (!pause(m_retryMs))
                return Verdict::Cancelled;
            continue;
        }
        return code == kAutoMarkingCode ? Verdict::AutoMarking : Verdict::NoResult;
    }
}

// Collects the partial replies of a video job and reports them in one record. A return of 0 ends
// the polling; after other returns a non-empty reply is kept and the job is asked again after the
// pause. Without a job number the record goes out with no replies in it. False means cancelled,
// and then nothing is reported.
bool CheckPicThread::pollVideoResult(const std::string& jobId, _CheckModelResult_& record)
{
    if (!jobId.empty()) {
        CHttpClient* client = CHttpClient::getInstance();
        QStringList replies;
        for (;;) {
            int code = 0;
            int status = 0;
            QString message;
            QString reply;
            if (client->VideoVerifyResultAPI(jobId, 0, code, status, message, reply) == 0)
                break;
            if (!reply.isEmpty())
                replies << reply;
            if (!pause(m_retryMs))
                return false;
        }
        record.resultList = replies;
    }
    emitCheckResult(record);
    return true;
}

// Takes the record by value, because it completes a copy before sending it. For videos success
// means only that a job was accepted, so the results are still polled for. Without a result the
// record is sent all the same, so the receiver learns that this file is finished.
void CheckPicThread::reportVerdict(Verdict verdict, const QString& reply, const std::string& jobId,
                                   _CheckModelResult_ record)
{
    switch (verdict) {
    case Verdict::Success:
        if (isVideoModel(record.modelType)) {
            pollVideoResult(jobId, record);
            return;
        }
        record.result = reply;
        emitCheckResult(record);
        return;
    case Verdict::AutoMarking:
        record.result = QString::fromUtf8(kAutoMarkingText);
        record.state = 1;
        emitCheckResult(record);
        TARNET_LOG(TARNET_ERROR, kModule, "正在自动标注中");
        return;
    case Verdict::NoResult:
        emitCheckResult(record);
        TARNET_LOG(TARNET_ERROR, kModule, "校验图片无结果");
        return;
    case Verdict::Cancelled:
        return;
    }
}

// ---------------------------------------------------------------------------
// Run

void CheckPicThread::run()
{
    // The settings are copied under the lock and the lock is released before the work starts. Held
    // through the requests, it would block the setters in the owner's thread.
    int mode = 1;
    int isCheckSet = 0;
    _ModelVerInfo_ version;
    {
        QMutexLocker lock(&m_mutex);
        mode = m_mode;
        isCheckSet = m_isCheckSet;
        version = m_modelVer;
        if (m_kolvexProgram.isEmpty())
            m_kolvexProgram = QString::fromStdString(workFolder()) + QStringLiteral("Kolvex/Kolvex");
    }
    switch (mode) {
    case 1:
        TARNET_LOG(TARNET_INFO, kModule, "启动校验, %d, %d, %s, %s", version.modelID, version.versionID,
                   version.modelName.c_str(), version.version.c_str());
        startCheck();
        break;
    case 2:
        TARNET_LOG(TARNET_INFO, kModule, "开始校验, %d, %d, %s, %s", version.modelID, version.versionID,
                   version.modelName.c_str(), version.version.c_str());
        // The check set is asked for first: it goes its own way even for an image contrast model.
        if (isCheckSet)
            checkSetCheckModel();
        else if (version.modelType == MODEL_IMAGE_CONTRAST)
            checkContrastModel();
        else
            checkNormalModel();
        break;
    case 3:
        uploadVideos();
        break;
    case 4:
        checkVideoModel();
        break;
    default:
        break;
    }
}

// Asks the platform to start the check, with no file URLs, and repeats the request while the model
// is loading or the code is -408 or 20044. Each other outcome is reported once, with started
// telling success from failure. A cancel ends it without a signal.
void CheckPicThread::startCheck()
{
    _ModelVerInfo_ version = cachedVersion();
    CHttpClient* client = CHttpClient::getInstance();
    _StartModelCheckResult_ result;
    result.modelID = version.modelID;
    result.versionID = version.versionID;
    for (;;) {
        if (m_cancel.load())
            return;
        QString reply;
        int code = 0;
        std::string jobId;
        std::string message;
        if (client->VideoModelVerifyAPI(version, std::string(), 0, -1, reply, code, jobId, message) == 0) {
            result.started = true;
            break;
        }
        if (code == -408 || code == 20044 || message == kLoadingText) {
            if (!pause(m_startRetryMs))
                return;
            continue;
        }
        // A refusal (auto marking) or any other failure, the network's
        // included, is not a started check.
        result.started = false;
        // A failure without a text from the platform is shown as a network problem.
        result.message = QString::fromStdString(message.empty() ? std::string(kNetworkText) : message);
        break;
    }
    // Done after a success and after a refusal alike, and before the signal goes out.
    client->refreshModelVer(version.modelID, version.versionID);
    if (!m_cancel.load())
        emit startModelCheckSuccess(result);
}

// Handles the picture at m_nextPicture in each round and moves on only when it is done. A failed
// upload leaves the position alone, so the next round tries the same picture again. The first and
// second failures are only logged; the third sends a record without a result, resets the count and
// moves on.
void CheckPicThread::checkNormalModel()
{
    _ModelVerInfo_ version = cachedVersion();
    int failures = 0;
    for (;;) {
        std::string path;
        {
            QMutexLocker lock(&m_mutex);
            // The size is read in each round, so pictures appended meanwhile are checked too. The
            // run ends once the list is used up.
            if (m_nextPicture >= m_picList.size())
                return;
            path = m_picList[m_nextPicture];
        }
        if (m_cancel.load())
            return;
        _CheckModelResult_ record;
        record.modelType = version.modelType;
        record.filePath = QString::fromStdString(path);
        std::string url;
        std::string message;
        bool done = true;
        if (!uploadCheckFile(path, url, message)) {
            ++failures;
            if (failures < 3) {
                TARNET_LOG(TARNET_ERROR, kModule, "上传校验图片失败%d次,%s", failures, message.c_str());
                done = false;
            } else {
                failures = 0;
                emitCheckResult(record);
                TARNET_LOG(TARNET_ERROR, kModule, "上传校验图片重试3次失败:%s", message.c_str());
            }
        } else {
            failures = 0;
            QString reply;
            std::string jobId;
            const Verdict verdict = verify(version, url, 0, -1, reply, jobId, message);
            if (verdict == Verdict::Cancelled)
                return;
            reportVerdict(verdict, reply, jobId, record);
        }
        if (done) {
            // Raised last: a run cancelled during verify leaves the position on this picture, and
            // a later run on the same list begins there.
            QMutexLocker lock(&m_mutex);
            ++m_nextPicture;
        }
    }
}

// Checks pairs in the order of the list. Background URLs are remembered by local path, so a
// background shared by many pairs is uploaded once. A failed background costs only this pair,
// while a failed foreground is tried again in the next rounds, up to three times in all.
void CheckPicThread::checkContrastModel()
{
    _ModelVerInfo_ version = cachedVersion();
    int failures = 0;
    for (;;) {
        _ContrastCheckPicture_ pair;
        size_t index = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (m_nextPair >= m_pairs.size())
                return;
            index = m_nextPair;
            pair = m_pairs[index];
        }
        if (m_cancel.load())
            return;
        _ContrastCheckResult_ record;
        record.taskNum = pair.taskNum;
        record.bgPicPath = pair.bgPicPath;
        record.fgPicPath = pair.fgPicPath;
        std::string message;
        std::string background;
        const auto known = m_bgUrls.find(pair.bgPicPath);
        bool done = true;
        if (known != m_bgUrls.end()) {
            background = known->second;
        } else {
            bool uploaded = false;
            // One try and three retries. A failed background isn't remembered, so the next pair
            // that uses it tries again.
            for (int attempt = 0; attempt < 4 && !uploaded; ++attempt) {
                if (m_cancel.load())
                    return;
                uploaded = uploadCheckFile(pair.bgPicPath, background, message);
            }
            if (uploaded)
                m_bgUrls[pair.bgPicPath] = background;
            else {
                emitContrastResult(record);
                TARNET_LOG(TARNET_ERROR, kModule, "上传背景图重试3次失败:%s", message.c_str());
                background.clear();
            }
        }
        if (!background.empty()) {
            std::string foreground;
            if (!uploadCheckFile(pair.fgPicPath, foreground, message)) {
                ++failures;
                if (failures < 3) {
                    TARNET_LOG(TARNET_ERROR, kModule, "上传前景图失败%d次,%s", failures, message.c_str());
                    // The next round takes the same pair and finds its background in the map, so
                    // only the foreground is uploaded again.
                    done = false;
                } else {
                    failures = 0;
                    emitContrastResult(record);
                    TARNET_LOG(TARNET_ERROR, kModule, "上传前景图重试3次失败:%s", message.c_str());
                }
            } else {
                failures = 0;
                QString reply;
                std::string jobId;
                // The order counts: background first, then foreground.
                const Verdict verdict = verify(version, background + "," + foreground, 0, -1, reply, jobId, message);
                if (verdict == Verdict::Cancelled)
                    return;
                if (verdict == Verdict::Success)
                    record.result = reply.toUtf8().toStdString();
                else if (verdict == Verdict::AutoMarking)
                    TARNET_LOG(TARNET_ERROR, kModule, "正在自动标注中");
                else
                    TARNET_LOG(TARNET_ERROR, kModule, "校验图片无结果");
                // Sent for the other verdicts too, then with no result filled in.
                emitContrastResult(record);
            }
        }
        if (done) {
            // The list was unlocked during the requests. If clearCheckTask removed this pair, the
            // position already names its successor, and raising it would skip that one.
            QMutexLocker lock(&m_mutex);
            // The pair may have been removed meanwhile; go on after it.
            if (m_nextPair == index && index < m_pairs.size() && m_pairs[index].taskNum == pair.taskNum
                && m_pairs[index].fgPicPath == pair.fgPicPath)
                ++m_nextPair;
        }
    }
}

// Has the platform check a whole stored set, so nothing is uploaded from here: one request starts
// the job and its number is then polled. Exactly one record is sent unless the check is cancelled.
// State 2 comes with a result, state 1 with a message.
void CheckPicThread::checkSetCheckModel()
{
    _ModelVerInfo_ version = cachedVersion();
    long checkSetId = 0;
    {
        QMutexLocker lock(&m_mutex);
        checkSetId = m_checkSetId;
    }
    _CheckModelResult_ record;
    record.modelType = version.modelType;
    record.isCheckSet = 1;
    QString reply;
    std::string jobId;
    std::string message;
    const Verdict verdict = verify(version, std::string(), 1, static_cast<int>(checkSetId), reply, jobId, message);
    switch (verdict) {
    case Verdict::Cancelled:
        return;
    case Verdict::AutoMarking:
        record.result = QString::fromUtf8(kAutoMarkingText);
        record.state = 1;
        emitCheckResult(record);
        TARNET_LOG(TARNET_ERROR, kModule, "正在自动标注中");
        return;
    case Verdict::NoResult:
        // Here the platform's own message becomes the result text, as there is no single file to
        // attach a failure to.
        record.result = QString::fromStdString(message);
        record.state = 1;
        emitCheckResult(record);
        TARNET_LOG(TARNET_ERROR, kModule, "校验图片无结果");
        return;
    case Verdict::Success:
        break;
    }
    // With no job number there is nothing to poll, so the record goes out as it is.
    if (jobId.empty()) {
        emitCheckResult(record);
        return;
    }
    CHttpClient* client = CHttpClient::getInstance();
    for (;;) {
        // Reset in each round, so an answer that sets neither value can't be mistaken for the
        // previous one.
        int code = 0;
        int status = 0;
        QString pollMessage;
        QString pollReply;
        client->VideoVerifyResultAPI(jobId, 1, code, status, pollMessage, pollReply);
        if (status == 2) {
            record.result = pollReply;
            record.state = 2;
            emitCheckResult(record);
            return;
        }
        // Status 1 or the pending code keeps the loop going. Status 0 with code 20130 waits and
        // asks again; status 0 with another code ends the check with the message.
        if (status != 1 && code != kCheckSetPendingCode) {
            record.result = pollMessage;
            record.state = 1;
            emitCheckResult(record);
            return;
        }
        if (!pause(m_retryMs))
            return;
    }
}

// ---------------------------------------------------------------------------
// Videos

void CheckPicThread::uploadVideos()
{
    {
        // Uploads the listed videos one after another, announces each of them, and then checks the
        // ones that arrived. A failed video is announced with its reason but not stored, so it
        // isn't checked. Videos added meanwhile by addCheckList go into m_videos without a URL and
        // are uploaded during the check.
        QMutexLocker lock(&m_mutex);
        m_videos.clear();
    }
    for (size_t i = 0;; ++i) {
        std::string path;
        {
            QMutexLocker lock(&m_mutex);
            if (i >= m_picList.size())
                break;
            path = m_picList[i];
        }
        if (m_cancel.load())
            return;
        _CheckVideoUploadResult_ record;
        record.index = static_cast<int>(i) + 1;
        record.fileName = QFile(QString::fromStdString(path)).fileName().toStdString();
        record.localPath = path;
        // The cover is numbered from 0, the record from 1: the first video has index 1 and
        // cover_0.jpeg. Each video of the run so keeps a cover of its own.
        record.coverPath = workFolder() + "picDecode/cover_" + std::to_string(i) + ".jpeg";
        int values[6] = {0, 0, 0, 0, 0, 0};
        std::string url;
        std::string message;
        if (upLoadVideoAPI(path, record.coverPath, values, url, message)) {
            record.videoUrl = url;
            record.stateText = kUploadedText;
            record.message = "--";
            record.sixthVideoValue = values[5];
            QMutexLocker lock(&m_mutex);
            m_videos.push_back(record);
        } else {
            record.stateText = kUploadFailedText;
            record.message = message;
        }
        // A cancel suppresses the announcement only; a finished upload stays stored.
        if (!m_cancel.load())
            emit signalUploadCheckVideoResult(record);
    }
    checkVideoModel();
}

// Goes through the stored videos from the first one, whether uploadVideos or addCheckList put them
// there. A record that has no URL yet is uploaded here, without a cover.
void CheckPicThread::checkVideoModel()
{
    _ModelVerInfo_ version = cachedVersion();
    for (size_t i = 0;; ++i) {
        _CheckVideoUploadResult_ video;
        {
            QMutexLocker lock(&m_mutex);
            if (i >= m_videos.size())
                return;
            video = m_videos[i];
        }
        if (m_cancel.load())
            return;
        _CheckModelResult_ record;
        record.modelType = version.modelType;
        record.filePath = QString::fromStdString(video.localPath);
        std::string url = video.videoUrl;
        std::string message;
        if (url.empty()) {
            int values[6] = {0, 0, 0, 0, 0, 0};
            if (upLoadVideoAPI(video.localPath, std::string(), values, url, message)) {
                QMutexLocker lock(&m_mutex);
                // The list was unlocked during the upload and may be shorter now. The stored URL
                // spares a later run the same upload.
                if (i < m_videos.size())
                    m_videos[i].videoUrl = url;
            }
        }
        QString reply;
        std::string jobId;
        const Verdict verdict = verify(version, url, 0, -1, reply, jobId, message);
        if (verdict == Verdict::Cancelled)
            return;
        reportVerdict(verdict, reply, jobId, record);
    }
}

// Reads up to six numbers separated by white space; missing or unreadable ones count as 0. The
// second is the length in milliseconds, the fourth the width and the fifth the height. A behavior
// video of exactly 6000 is refused and one of 6001 passes. The size limits are inclusive and not
// turned for upright videos: 352*288 passes, 288*352 doesn't.
bool CheckPicThread::judgeVideoLegal(int modelType, const std::string& totals, int* values, QString& message)
{
    std::istringstream pieces(totals);
    std::string piece;
    for (int i = 0; i < 6; ++i)
        values[i] = pieces >> piece ? std::atoi(piece.c_str()) : 0;
    if (modelType == MODEL_VIDEO_BEHAVIOR && values[1] <= 6000) {
        message = QStringLiteral("视频时长没有超过6s");
        TARNET_LOG(TARNET_ERROR, kModule, "视频时长过短，没有超过6s");
        return false;
    }
    if (modelType == MODEL_VIDEO_CLASSIFY && values[1] <= 500) {
        message = QStringLiteral("视频时长没有超过0.5s");
        TARNET_LOG(TARNET_ERROR, kModule, "视频时长过短，没有超过0.5s");
        return false;
    }
    if (values[3] < 352 || values[3] > 3264 || values[4] < 288 || values[4] > 2448) {
        message = QStringLiteral("视频分辨率应在352*288与3264*2448之间");
        TARNET_LOG(TARNET_ERROR, kModule, "视频分辨率不符合要求");
        return false;
    }
    return true;
}

// Has the external program write an encrypted copy of the video. Success is judged by the output
// file alone, not by the program's exit, which is why old output must be removed first. The
// program is run again if no file appears, three runs at most. The name is fixed apart from its
// extension, so the copy has to be uploaded before the next video is encoded.
bool CheckPicThread::encodeVideo(const std::string& source, const std::string& key, std::string& target)
{
    const std::string fileName = QFileInfo(QString::fromStdString(source)).fileName().toStdString();
    const size_t dot = fileName.rfind('.');
    // A name without an extension, or one for which localExtension gives .jpg, is stored as .mp4.
    const std::string extension = dot == std::string::npos ? ".mp4" : DownloadPicThread::localExtension(fileName);
    const std::string output = workFolder() + "uploadPicEncode/checkvideo"
                             + (extension == ".jpg" && dot != std::string::npos ? std::string(".mp4") : extension);
    // The previous video's files must not pass for this one's.
    QFile::remove(QString::fromStdString(output));
    for (const char* suffix : kSideSuffixes)
        QFile::remove(QString::fromStdString(output + suffix));
    QString program;
    {
        QMutexLocker lock(&m_mutex);
        program = m_kolvexProgram;
    }
    const QStringList arguments{QStringLiteral("3"), QString::fromStdString(key), QStringLiteral("2"),
                                QString::fromStdString(source), QString::fromStdString(output)};
    for (int run = 0; run < kKolvexRuns; ++run) {
        if (m_cancel.load())
            return false;
        // Spawned, not forked: see COutsideProgram. No time limit, as
        // before; a cancel ends the wait and the program.
        if (COutsideProgram::run(program, arguments, std::numeric_limits<int>::max(), nullptr, &m_cancel) ==
                COutsideProgram::TimedOut &&
            m_cancel.load())
            return false;
        if (QFile::exists(QString::fromStdString(output))) {
            target = output;
            return true;
        }
    }
    TARNET_LOG(TARNET_ERROR, kModule, "[check]视频加密失败,%s", source.c_str());
    return false;
}

// The steps depend on each other. The probe gives the picture size that the policy request needs,
// the policy gives the key for the encoding, and the encoding leaves the text file from which the
// video is judged. An unfit video is therefore noticed only after encoding, but before it is
// uploaded. Each failure returns false with its reason in message.
bool CheckPicThread::upLoadVideoAPI(const std::string& videoPath, const std::string& coverPath, int* values,
                                    std::string& url, std::string& message)
{
    int probed[6] = {};
    if (!CVideoManager::getInstance()->getVideoPrama(videoPath, std::string(), probed, false)) {
        message = "解析视频基本参数和封面失败";
        TARNET_LOG(TARNET_ERROR, kModule, "[check]解析视频基本参数和封面失败");
        return false;
    }
    _PolicyInfo_ videoPolicy;
    _PolicyInfo_ coverPolicy;
    int serviceFileId = 0;
    if (CHttpClient::getInstance()->GetUploadVideoPolicyAPI(0, "1.mp4", probed[3], probed[4], std::string(), 2,
                                                            serviceFileId, videoPolicy, coverPolicy)
        != 0) {
        message = "获取上传视频policy失败";
        TARNET_LOG(TARNET_ERROR, kModule, "[check]get Video Policy failed");
        return false;
    }
    std::string target;
    if (!encodeVideo(videoPath, videoPolicy.key, target)) {
        message = "视频加密失败";
        // The key stays out of the log.
        TARNET_LOG(TARNET_ERROR, kModule, "[check]加密视频失败,source:%s", videoPath.c_str());
        return false;
    }
    if (!coverPath.empty()) {
        // QFile::copy doesn't overwrite, so an old cover has to go first. A cover that can't be
        // copied doesn't stop the upload.
        QFile::remove(QString::fromStdString(coverPath));
        QFile::copy(QString::fromStdString(target + "-jpeg.jpeg"), QString::fromStdString(coverPath));
    }
    std::string totals;
    if (!readFile(target + "-total.txt", totals)) {
        message = "解析视频信息失败";
        TARNET_LOG(TARNET_ERROR, kModule, "[check]打开-total.txt失败");
        return false;
    }
    QString judged;
    // The type decides which minimum length applies in judgeVideoLegal.
    int modelType = MODEL_SINGLE_CLASSIFY;
    {
        QMutexLocker lock(&m_mutex);
        modelType = m_modelVer.modelType;
    }
    if (!judgeVideoLegal(modelType, totals, values, judged)) {
        message = judged.toStdString();
        TARNET_LOG(TARNET_ERROR, kModule, "[check]视频不符合要求");
        return false;
    }
    if (CHttpClient::getInstance()->UploadPicAPI("1.mp4", target, videoPolicy, url, QStringLiteral("[]")) != 0) {
        message = "上传视频失败";
        TARNET_LOG(TARNET_ERROR, kModule, "[check]上传视频失败");
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Pictures

bool CheckPicThread::uploadCheckFile(const std::string& path, std::string& url, std::string& message)
{
    // Chooses between the picture and the video upload by the model type. For a type not listed it
    // returns false and leaves message as it was; the caller treats that as a failed upload.
    int modelType = MODEL_SINGLE_CLASSIFY;
    {
        QMutexLocker lock(&m_mutex);
        modelType = m_modelVer.modelType;
    }
    switch (modelType) {
    case MODEL_MULTI_CLASSIFY:
    case MODEL_SINGLE_CLASSIFY:
    case MODEL_DETECTION:
    case MODEL_BLEND:
    case MODEL_OCR:
    case MODEL_IMAGE_CONTRAST:
        return upLoadCheckPicAPI(path, url, message);
    case MODEL_VIDEO_BEHAVIOR:
    case MODEL_VIDEO_CLASSIFY: {
        int values[6] = {0, 0, 0, 0, 0, 0};
        return upLoadVideoAPI(path, std::string(), values, url, message);
    }
    default:
        return false;
    }
}

// Checks the picture locally before any request is made, then gets a policy, writes an encrypted
// copy to the work folder and uploads that copy. Each failure fills message and returns false;
// whether to try again is left to the caller.
bool CheckPicThread::upLoadCheckPicAPI(const std::string& path, std::string& url, std::string& message)
{
    if (path.empty()) {
        message = "图片路径为空";
        TARNET_LOG(TARNET_ERROR, kModule, "%s", message.c_str());
        return false;
    }
    const QFileInfo info(QString::fromStdString(path));
    if (!info.exists()) {
        message = "图片不存在:" + path;
        TARNET_LOG(TARNET_ERROR, kModule, "%s", message.c_str());
        return false;
    }
    // A file of exactly the limit still passes.
    if (info.size() > kMaxPictureBytes) {
        message = "图片超过4M:" + path;
        return false;
    }
    std::string bytes;
    if (!CPictureCheck::isPicture(path) || !readFile(path, bytes)) {
        message = "图片加载失败:" + path;
        return false;
    }
    _PolicyInfo_ policy;
    if (CHttpClient::getInstance()->GetCheckPolicyAPI(policy) != 0) {
        message = "get CheckPolicy failed";
        return false;
    }
    // The first 16 bytes serve as the AES key, so a shorter one can't be used.
    if (policy.key.size() < 16) {
        message = "check policy key shorter than 16 bytes";
        return false;
    }
    const std::string fileName = info.fileName().toStdString();
    const std::string extension =
        fileName.find('.') == std::string::npos ? std::string(".jpg") : DownloadPicThread::localExtension(fileName);
    const std::string output = workFolder() + "uploadPicEncode/check" + extension;
    // The bytes are turned into base64 text, encrypted, and turned into base64 again. Each base64
    // step adds about a third: 3,000,000 bytes become about 4,000,000 and then about 5,330,000.
    // The prefix says jpg whatever the picture's real format is.
    const std::string text = "data:image/jpg;base64," + CCryptoText::base64Encode(bytes, true);
    std::string cipher;
    std::string error;
    if (!CCryptoText::aesEcbEncrypt(policy.key.substr(0, 16), text, cipher, error)) {
        TARNET_LOG(TARNET_ERROR, kModule, "aes_encrypt failed, %s", error.c_str());
        message = "open image file failed," + path;
        return false;
    }
    const std::string stored = CCryptoText::base64Encode(cipher, true);
    // QSaveFile writes to a temporary file and puts it in place on commit. After a failed or short
    // write, the fixed output name never holds half a picture.
    QSaveFile out(QString::fromStdString(output));
    if (!out.open(QIODevice::WriteOnly)
        || out.write(stored.data(), static_cast<qint64>(stored.size())) != static_cast<qint64>(stored.size())
        || !out.commit()) {
        message = "open image file failed," + path;
        return false;
    }
    // The platform gets the picture's own name with the content of the encrypted copy.
    if (CHttpClient::getInstance()->UploadPicAPI(fileName, output, policy, url, QStringLiteral("[]")) != 0) {
        message = "upload pic failed";
        TARNET_LOG(TARNET_ERROR, kModule, "[check]上传图片失败:%s", fileName.c_str());
        return false;
    }
    return true;
}
