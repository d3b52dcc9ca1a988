// The video road of an upload thread: inspection (and conversion when the
// stream holds B frames), encryption with Kolvex and its side files, the
// duration and resolution checks, the cover and video uploads and the
// registration of the key-frame index.
#include "UploadPicThread.h"

#include "CHttpClient.h"
#include "CPublicData.h"
#include "UploadPicMgr.h"
#include "UploadPicThreadLog.h"
#include "Zentrav.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

namespace {

const int kProgressPollMs = 1000;
// A conversion whose progress does not move for this long has stalled.
const int kConversionStallMs = 120000;

// Guards the path below, which all upload threads share. A static inside a function is built on
// first use, and C++ makes that safe between threads.
std::mutex& videoEncryptorMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Empty means that the default path applies. Hold videoEncryptorMutex while using the reference.
QString& videoEncryptorOverride()
{
    static QString path;
    return path;
}

// The name carries its own tab, so showMediaInfo can append it as it is. An unknown value gives an
// empty string and the log line merely lacks the name; the two codec functions below work the same
// way.
const char* formatName(uint32_t format)
{
    switch (format) {
    case ZENTRAV_FORMAT_NULL: return "ZENTRAV_FORMAT_NULL\t";
    case ZENTRAV_FORMAT_KORV: return "ZENTRAV_FORMAT_KORV\t";
    case ZENTRAV_FORMAT_MPEG2_PS: return "ZENTRAV_FORMAT_MPEG2_PS\t";
    case ZENTRAV_FORMAT_MPEG2_TS: return "ZENTRAV_FORMAT_MPEG2_TS\t";
    case ZENTRAV_FORMAT_RTP: return "ZENTRAV_FORMAT_RTP\t";
    case ZENTRAV_FORMAT_MP4: return "ZENTRAV_FORMAT_MP4\t";
    case ZENTRAV_FORMAT_AVI: return "ZENTRAV_FORMAT_AVI\t";
    default: return "";
    }
}

const char* videoCodecName(uint32_t codec)
{
    switch (codec) {
    case ZENTRAV_CODEC_V_H264: return "ZENTRAV_CODEC_V_H264\t";
    case ZENTRAV_CODEC_V_KORV264: return "ZENTRAV_CODEC_V_KORV264\t";
    case ZENTRAV_CODEC_V_MPEG2: return "ZENTRAV_CODEC_V_MPEG2\t";
    case ZENTRAV_CODEC_V_MPEG4: return "ZENTRAV_CODEC_V_MPEG4\t";
    case ZENTRAV_CODEC_V_MJPEG: return "ZENTRAV_CODEC_V_MJPEG\t";
    case ZENTRAV_CODEC_V_H265: return "ZENTRAV_CODEC_V_H265\t";
    case ZENTRAV_CODEC_V_SVAC: return "ZENTRAV_CODEC_V_SVAC\t";
    default: return "";
    }
}

const char* audioCodecName(uint32_t codec)
{
    switch (codec) {
    case ZENTRAV_CODEC_A_MP2: return "ZENTRAV_CODEC_A_MP2\t";
    case ZENTRAV_CODEC_A_AAC: return "ZENTRAV_CODEC_A_AAC\t";
    case ZENTRAV_CODEC_A_PCM: return "ZENTRAV_CODEC_A_PCM\t";
    case ZENTRAV_CODEC_A_PCMU: return "ZENTRAV_CODEC_A_PCMU\t";
    case ZENTRAV_CODEC_A_PCMA: return "ZENTRAV_CODEC_A_PCMA\t";
    case ZENTRAV_CODEC_A_G722: return "ZENTRAV_CODEC_A_G722\t";
    case ZENTRAV_CODEC_A_G726: return "ZENTRAV_CODEC_A_G726\t";
    default: return "";
    }
}

// False means only that the file could not be opened. An empty file gives true and an empty text,
// so callers check for that themselves. Text mode turns "\r\n" into "\n", on which the joining of
// the index lines relies.
bool readText(const QString& path, std::string& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    text = file.readAll().toStdString();
    return true;
}

// The source with "_trans" before its last ".".
std::string convertedPathOf(const std::string& source)
{
    const std::size_t slash = source.find_last_of('/');
    const std::size_t dot = source.rfind('.');
    // A dot in a folder name is no extension: "/a.b/clip" becomes "/a.b/clip_trans", while
    // "/a/clip.mp4" becomes "/a/clip_trans.mp4".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return source + "_trans";
    return source.substr(0, dot) + "_trans" + source.substr(dot);
}

// Destroys the library handle on every way out.
struct HandleGuard
{
    // Null when the creation failed; the destructor then has nothing to destroy.
    ZENTRAV_HANDLE handle;
    ~HandleGuard()
    {
        if (handle)
            ZENTRAV_DestroyHandle(handle);
    }
};

} // namespace

// Applies from the next encryption on, for every thread; an empty path brings the default back.
void UploadPicThread::setVideoEncryptorPath(const QString& path)
{
    std::lock_guard<std::mutex> lock(videoEncryptorMutex());
    videoEncryptorOverride() = path;
}

QString UploadPicThread::videoEncryptorPath()
{
    {
        // The return value is copied while the lock is still held, so a setter on another thread
        // cannot change the string during the copy.
        std::lock_guard<std::mutex> lock(videoEncryptorMutex());
        if (!videoEncryptorOverride().isEmpty())
            return videoEncryptorOverride();
    }
    return libraryFolder() + QStringLiteral("/Kolvex/Kolvex");
}

// Takes the job's video from inspection to registration; each step needs the result of the one
// before. False with an empty videoId means that no video id was obtained; false with a filled one
// means that the video is stored but its key-frame index was not registered.
bool UploadPicThread::uploadVideoFile(std::string& videoId)
{
    CPublicData* data = CPublicData::getInstance();
    CHttpClient* client = CHttpClient::getInstance();
    videoId.clear();
    std::string labelItemId;
    // Data sets of type 12 need a tag: the first mark's tagId goes along with the policy request.
    // For other types labelItemId stays empty.
    if (m_job.dataSetType == 12) {
        if (m_job.marks.empty()) {
            UPLOAD_LOG("视频缺少分类标签信息. %s", data->utf8ToAnsi(m_job.fileName).c_str());
            m_job.failReason = UPLOAD_FAIL_VIDEO_CLASSIFY_NO_TAG;
            return false;
        }
        labelItemId = m_job.marks.front().tagId;
    }
    // Must run before the encryption, because a conversion points m_job.filePath at the converted
    // file. It sets the fail reason itself.
    if (!judgeVideoContainBFrame())
        return false;

    // Only the last extension is replaced: "trip.one.mp4" gives "trip.one.jpeg", and a name
    // without a dot just gets ".jpeg" added.
    const std::size_t dot = m_job.fileName.rfind('.');
    const std::string coverName =
        (dot == std::string::npos ? m_job.fileName : m_job.fileName.substr(0, dot)) + ".jpeg";

    // One key serves every video of the account on this thread.
    const std::string account = data->getAccount();
    // For a new account operator[] inserts an empty string, which the next line treats as no key
    // yet.
    std::string key = m_videoKeys[account];
    if (key.empty()) {
        _PolicyInfo_ videoPolicy;
        _PolicyInfo_ coverPolicy;
        int serviceFileId = 0;
        // This request serves only to get the key, so it names a made-up file and size. The real
        // size is known only from the encryption's totals, and the encryption needs the key first;
        // the policies used for storing are requested further down.
        if (client->GetUploadVideoPolicyAPI(m_job.dataSetId, "1.mp4", 1920, 1080, std::string(), 1, serviceFileId,
                                            videoPolicy, coverPolicy)
            != 0) {
            UPLOAD_LOG("get Video Policy failed");
            m_job.failReason = UPLOAD_FAIL_NO_POLICY;
            return false;
        }
        // An empty key is not kept, so the next video of the account asks again.
        if (videoPolicy.key.empty()) {
            UPLOAD_LOG("get Video encode key failed");
            m_job.failReason = UPLOAD_FAIL_NO_POLICY;
            return false;
        }
        key = videoPolicy.key;
        m_videoKeys[account] = key;
    }

    std::string output;
    if (!encodeVideo(m_job.filePath, key, output)) {
        // The key stays out of the log.
        UPLOAD_LOG("加密视频失败,source:%s, target:%s", data->utf8ToAnsi(m_job.filePath).c_str(),
                   data->utf8ToAnsi(output).c_str());
        m_job.failReason = UPLOAD_FAIL_VIDEO_ENCRYPT;
        return false;
    }
    const QString out = QString::fromStdString(output);
    std::string index;
    if (!readText(out + QStringLiteral("-index.txt"), index)) {
        UPLOAD_LOG("打开视频-index.txt文件失败");
        m_job.failReason = UPLOAD_FAIL_VIDEO_ENCRYPT;
        return false;
    }
    // The index goes to the platform as one line: "0\n120\n240\n" becomes "0,120,240,", and the
    // step below drops the last comma.
    for (char& c : index) {
        if (c == '\n')
            c = ',';
    }
    if (!index.empty() && index.back() == ',')
        index.pop_back();
    std::string totals;
    if (!readText(out + QStringLiteral("-total.txt"), totals)) {
        UPLOAD_LOG("打开视频-total.txt文件失败");
        m_job.failReason = UPLOAD_FAIL_VIDEO_ENCRYPT;
        return false;
    }
    if (totals.empty()) {
        UPLOAD_LOG("视频-total.txt信息为空");
        m_job.failReason = UPLOAD_FAIL_VIDEO_ENCRYPT;
        return false;
    }
    if (index.empty()) {
        UPLOAD_LOG("视频-index.txt信息为空");
        m_job.failReason = UPLOAD_FAIL_VIDEO_ENCRYPT;
        return false;
    }
    // Filled from the totals by judgeVideoLegal; facts[3] and facts[4] are the width and height
    // that the policy request needs.
    int facts[6] = {0, 0, 0, 0, 0, 0};
    int reason = UPLOAD_FAIL_NONE;
    if (!judgeVideoLegal(totals, facts, reason)) {
        m_job.failReason = reason;
        m_job.illegal = 1;  // a re-upload would fail the same way
        return false;
    }

    _PolicyInfo_ videoPolicy;
    _PolicyInfo_ coverPolicy;
    int serviceFileId = 0;
    if (client->GetUploadVideoPolicyAPI(m_job.dataSetId, m_job.fileName, facts[3], facts[4], labelItemId, 1,
                                        serviceFileId, videoPolicy, coverPolicy)
        != 0) {
        UPLOAD_LOG("get Video Policy failed");
        m_job.failReason = UPLOAD_FAIL_NO_POLICY;
        return false;
    }
    std::string coverId;
    // The cover is the picture the encryption left beside its output. It goes up before the video,
    // so a failed cover ends the job with no video stored.
    if (!encodeUploadPic(output + "-jpeg.jpeg", coverName, coverPolicy, coverId)) {
        UPLOAD_LOG("上传视频封面失败");
        return false;
    }
    std::string storedId;
    if (client->UploadPicAPI(m_job.fileName, data->utf8ToAnsi(output), videoPolicy, storedId, QStringLiteral("[]"))
        != 0) {
        UPLOAD_LOG("上传视频失败");
        return false;
    }
    // Set before the registration, so that the caller has the id of the stored video even if the
    // registration fails.
    videoId = storedId;
    data->increaseDataSetFileNum(m_job.dataSetId);

    // Starting at -1 makes the loop run at least once. Only the registration is repeated; the
    // stored video is not sent again.
    int registered = -1;
    for (int i = 0; i < m_tries && registered != 0; ++i)
        registered = client->UploadVideoInfoAPI(m_job.dataSetId, videoId, index, totals);
    if (registered != 0) {
        UPLOAD_LOG("上传视频帧信息失败");
        m_job.failReason = UPLOAD_FAIL_VIDEO_FRAME_INFO;
        return false;
    }
    return true;
}

// Encrypts sourcePath into a temporary file. outputPath is set before the program runs, so the
// caller can log it after a failure too; the side files are named by adding to this path.
bool UploadPicThread::encodeVideo(const std::string& sourcePath, const std::string& key, std::string& outputPath)
{
    const std::size_t dot = m_job.fileName.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string(".mp4") : m_job.fileName.substr(dot);
    QString output = temporaryPath(extension);
    removeTemporary(output);
    // Reached when the old file could not be removed. The loop relies on getMaxNum giving m_serial
    // a value that leads temporaryPath to a free name.
    while (QFileInfo::exists(output)) {
        UploadPicMgr::getInstance()->getMaxNum(m_serial);
        UPLOAD_INFO("getMaxNum:%d", m_serial);
        output = temporaryPath(extension);
    }
    outputPath = output.toStdString();
    // Side files of an earlier run must not pass for this one's.
    const QStringList sideFiles{output + QStringLiteral("-index.txt"), output + QStringLiteral("-total.txt"),
                                output + QStringLiteral("-jpeg.jpeg")};
    for (const QString& side : sideFiles)
        QFile::remove(side);

    const QString program = videoEncryptorPath();
    // Each list item reaches the program as one argument, so a source path with blanks needs no
    // quotes.
    const QStringList arguments{QStringLiteral("3"), QString::fromStdString(key), QStringLiteral("2"),
                                QString::fromStdString(sourcePath), output};
    UPLOAD_INFO("视频加密命令,%s 3 <key> 2 %s %s", program.toUtf8().constData(),
                CPublicData::getInstance()->utf8ToAnsi(sourcePath).c_str(), outputPath.c_str());
    // Kolvex ends with code 0 whatever happened and may leave the output
    // behind a failed run: the totals, written only at the end, decide.
    const auto finished = [&] {
        return QFileInfo::exists(output) && QFileInfo::exists(sideFiles[1]);
    };
    // The result of mySystem is not looked at, since the files decide. The loop ends as soon as
    // both exist, and a stop seen before a run leaves the rest of the runs out; without the files
    // that counts as a failed encryption.
    for (int run = 0; run < 3 && !finished(); ++run) {
        if (m_stop)
            break;
        mySystem(program, arguments);
    }
    if (!finished()) {
        UPLOAD_LOG("视频加密失败");
        return false;
    }
    UPLOAD_INFO("视频加密成功");
    return true;
}

// Splits the blank-separated totals into six numbers and checks duration and size. "0 12000 0 1280
// 720 0" gives facts[1] = 12000 ms and 1280 x 720, which passes. failReason is written only on
// refusal.
bool UploadPicThread::judgeVideoLegal(const std::string& totals, int* facts, int& failReason)
{
    for (int i = 0; i < 6; ++i)
        facts[i] = 0;
    std::size_t start = 0;
    // Fields that are missing stay 0 and text without a leading number becomes 0, so cut-off
    // totals are refused by the checks below. Two blanks in a row count as an empty field and
    // shift the ones after it.
    for (int n = 0; n < 6 && start <= totals.size(); ++n) {
        const std::size_t blank = totals.find(' ', start);
        const std::string piece = totals.substr(start, blank == std::string::npos ? std::string::npos : blank - start);
        facts[n] = std::atoi(piece.c_str());
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    // The limit itself is refused: 500 ms fails, 501 ms passes.
    if (facts[1] <= 500) {
        failReason = UPLOAD_FAIL_VIDEO_TOO_SHORT;
        UPLOAD_LOG("视频时长过短，没有超过0.5s");
        return false;
    }
    // The bounds are inclusive and apply to width and height separately: 352 x 288 and 1080 x 1920
    // pass, but 288 x 352 fails on its width.
    if (facts[3] < 352 || facts[3] > 3264 || facts[4] < 288 || facts[4] > 2448) {
        failReason = UPLOAD_FAIL_VIDEO_RESOLUTION;
        UPLOAD_LOG("视频分辨率不符合要求");
        return false;
    }
    return true;
}

// True means that the file at m_job.filePath can be encrypted: either it has no B frames and is
// H.264 or H.265, or it was converted and m_job.filePath now names the new file. On false the path
// is unchanged and m_job.failReason is set.
bool UploadPicThread::judgeVideoContainBFrame()
{
    const std::string source = m_job.filePath;
    const std::string converted = convertedPathOf(source);
    // The library gets its paths in the local encoding, while Qt and the job use the UTF-8 form,
    // so both are kept.
    const std::string localSource = CPublicData::getInstance()->utf8ToAnsi(source);
    const std::string localConverted = CPublicData::getInstance()->utf8ToAnsi(converted);

    HandleGuard guard{ZENTRAV_CreateHandle()};
    if (!guard.handle) {
        UPLOAD_LOG("createhandle failed!");
        m_job.failReason = UPLOAD_FAIL_VIDEO_INFO;
        return false;
    }
    ZENTRAV_EXTEND_INFO extend;
    std::memset(&extend, 0, sizeof(extend));
    extend.words[6] = 5;
    ZENTRAV_SetExtendInfo(guard.handle, &extend);
    ZENTRAV_MEDIA_INFO info;
    std::memset(&info, 0, sizeof(info));
    int code = ZENTRAV_GetFileInfo(guard.handle, localSource.c_str(), &info);
    if (code != 0) {
        UPLOAD_LOG("ZENTRAV_GetFileInfo failed!errorCode is %x", unsigned(code));
        m_job.failReason = UPLOAD_FAIL_VIDEO_INFO;
        return false;
    }
    UPLOAD_INFO("[%s]源目标信息", localSource.c_str());
    showMediaInfo(&info);

    // The codec check applies only to files that are not converted; a stream with B frames skips
    // it, because the conversion puts out H.264.
    if (info.nHasBFrames != 1) {
        if (info.nVideoCodec == ZENTRAV_CODEC_V_H264 || info.nVideoCodec == ZENTRAV_CODEC_V_H265)
            return true;
        m_job.failReason = UPLOAD_FAIL_VIDEO_CODEC;
        UPLOAD_LOG("视频格式不支持");
        return false;
    }

    // Cleared again so that the setting made for the inspection does not carry over into the
    // conversion.
    std::memset(&extend, 0, sizeof(extend));
    extend.words[2] = 2;
    ZENTRAV_SetExtendInfo(guard.handle, &extend);
    ZENTRAV_MEDIA_INFO target;
    // Fields not set below reach the library as 0, among them width, height and frame rate.
    std::memset(&target, 0, sizeof(target));
    target.nSystemFormat = ZENTRAV_FORMAT_MPEG2_PS;
    target.nVideoStreamNum = 1;
    target.nAudioStreamNum = 1;
    target.nVideoCodec = ZENTRAV_CODEC_V_H264;
    target.nAudioCodec = ZENTRAV_CODEC_A_AAC;
    target.nChannels = 1;
    target.nBitsPerSample = 16;
    target.nSampleRate = 32000;
    target.nAudioBitRate = 64000;
    UPLOAD_INFO("目标视频信息");
    showMediaInfo(&target);
    code = ZENTRAV_SetTargetMediaInfo(guard.handle, &target);
    if (code != 0) {
        UPLOAD_LOG("ZENTRAV_SetTargetMediaInfo failed!errorCode is %x", unsigned(code));
        m_job.failReason = UPLOAD_FAIL_VIDEO_INFO;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    // The call starts the conversion, and the loop below follows it by polling. On failure the
    // guard still destroys the handle.
    code = ZENTRAV_Start(guard.handle, localSource.c_str(), localConverted.c_str());
    if (code != 0) {
        UPLOAD_LOG("ZENTRAV_Start failed!errorCode is %x", unsigned(code));
        m_job.failReason = UPLOAD_FAIL_VIDEO_CONVERT;
        return false;
    }
    UPLOAD_INFO("running...");
    // The wait ends on completion, on a failed or stalled conversion, and
    // when the thread is stopped, so neither the log-out nor the exit hangs.
    float progress = 0.0f;
    // No real progress equals -1, so the first reading counts as a move and restarts the stall
    // clock.
    float lastProgress = -1.0f;
    QElapsedTimer sinceMove;
    sinceMove.start();
    for (;;) {
        const int state = ZENTRAV_GetProgress(guard.handle, &progress);
        UPLOAD_INFO("fProgress = [%f]", double(progress));
        // Tested before the stop flag, so a conversion that is already complete is kept even if a
        // stop arrived meanwhile.
        if (state == 0 && progress == 1.0f)
            break;
        if (progress != lastProgress) {
            lastProgress = progress;
            sinceMove.restart();
        }
        // An error state ends the wait at once, whatever the progress; unmoved progress ends it
        // after more than 120 seconds.
        if (state != 0 || m_stop || sinceMove.elapsed() > kConversionStallMs) {
            UPLOAD_LOG("conversion failed or stalled at [%f]", double(progress));
            // The conversion is told to end before its partial output is removed; the source is
            // left alone.
            ZENTRAV_Stop(guard.handle);
            QFile::remove(QString::fromStdString(converted));
            m_job.failReason = UPLOAD_FAIL_VIDEO_CONVERT;
            return false;
        }
        // The second between two polls is slept in 50 ms slices, so a stop is noticed after one
        // slice instead of up to twenty.
        for (int slept = 0; slept < kProgressPollMs && !m_stop; slept += 50)
            QThread::msleep(50);
    }
    UPLOAD_INFO("finish...");
    // Changed only after success, so a failed job still points at its source. m_job.fileName keeps
    // the original name, under which the video is uploaded.
    m_job.filePath = converted;
    code = ZENTRAV_Stop(guard.handle);
    // Only logged, because the conversion had already reported completion.
    if (code != 0)
        UPLOAD_LOG("ZENTRAV_Stop failed!errorCode is %x", unsigned(code));
    UPLOAD_INFO("total time [%d ms] \r\n", int(clock.elapsed()));
    return true;
}

// Expects a non-null pointer to a ZENTRAV_MEDIA_INFO. The void pointer keeps the library's types
// out of the class header.
void UploadPicThread::showMediaInfo(const void* mediaInfo)
{
    const ZENTRAV_MEDIA_INFO& info = *static_cast<const ZENTRAV_MEDIA_INFO*>(mediaInfo);
    char buffer[128];
    std::string text = "overRall Info:";
    text += formatName(info.nSystemFormat);
    // snprintf cuts a text that is too long for the buffer and still ends it with a zero, so the
    // worst case is a shortened log line.
    std::snprintf(buffer, sizeof(buffer), "%dAStreamCount\t%dVStreamCount\t%dPStreamCount\t",
                  int(info.nAudioStreamNum), int(info.nVideoStreamNum), int(info.nPrivateStreamNum));
    text += buffer;
    text += "video info: ";
    text += videoCodecName(info.nVideoCodec);
    std::snprintf(buffer, sizeof(buffer), "FrameRate:%f\tBitRate:%d\twidth:%d\theight:%d\ttrackid:%d\t\n",
                  double(info.fFrameRate), int(info.nVideoBitRate), int(info.nWidth), int(info.nHeight),
                  int(info.nVideoTrackId));
    text += buffer;
    text += "audio info: ";
    text += audioCodecName(info.nAudioCodec);
    std::snprintf(buffer, sizeof(buffer), "bitRate:%d\tbitsPerSample:%d\tsampleRate:%d\tchannel:%d\ttrackid:%d\t\n",
                  int(info.nAudioBitRate), int(info.nBitsPerSample), int(info.nSampleRate), int(info.nChannels),
                  int(info.nAudioTrackId));
    text += buffer;
    std::snprintf(buffer, sizeof(buffer), "privateDataType %d\n", int(info.nPrivateDataType));
    text += buffer;
    // Passed through "%s" so that the text is never read as a format.
    UPLOAD_INFO("%s", text.c_str());
}
