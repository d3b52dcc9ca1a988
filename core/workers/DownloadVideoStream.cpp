/*
 * Feeds a remote video to a Vidora4 port range by range, either to show it in a window or to save
 * some of its frames as JPEG files. After setTask() the thread's run() obtains or reuses the port,
 * and PlayStream() opens it with the file's header, then alternates downloadRange() and
 * feedChunk(). The port number and the stop flag are atomics shared with the controlling thread,
 * which may pause, stop or jump meanwhile. The port outlives single runs and is freed in the
 * destructor. Its callbacks report to the CVideoManager given as owner.
 */
#include "DownloadVideoStream.h"

#include "CCurlDownload.h"
#include "CPublicData.h"
#include "CVideoManager.h"
#include "Tarnet.h"
#include "Vidora4.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const char kFrameFolder[] = "VideoFramePic";

} // namespace

DownloadVideoStream::DownloadVideoStream(QObject *parent)
    : QThread(parent)
{
}

// The thread must have ended before the port is freed, since the feed loop uses the port number
// until it returns.
DownloadVideoStream::~DownloadVideoStream()
{
    stopAndWait();
    const long port = m_port.exchange(-1);
    if (port >= 0)
        Vidora4_FreePort(port);
}

// Call it only while the thread is not running: run() reads these members without a lock.
void DownloadVideoStream::setTask(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position,
                                  bool extraction, HWND window, CVideoManager *owner)
{
    m_dataSet = std::move(dataSet);
    m_video = std::move(video);
    m_position = position;
    m_extraction = extraction;
    m_window = extraction ? 0 : window;
    m_owner = owner;
}

void DownloadVideoStream::stopAndWait()
{
    // The flag goes first, so a feed whose input fails because the stream was closed sees the stop
    // instead of retrying. It also cancels a range in transfer, which keeps the wait short.
    m_stop.store(true);
    // Closing the stream ends the port's decode thread: no frame of this
    // video is reported once it returns, even while the feed still ends.
    stopStream();
    wait();
}

void DownloadVideoStream::pause(bool pause)
{
    const long port = m_port.load();
    if (port >= 0)
        Vidora4_Pause(port, pause ? 1 : 0);
}

// Restarts the thread at another offset on the same port. Before a first run has obtained a port
// there is nothing to move, and the call has no effect.
void DownloadVideoStream::jumpPlay(_PlayVideoLocation_ position)
{
    if (m_port.load() < 0)
        return;
    // The old run has to end before m_position changes, and start() does nothing on a thread still
    // running.
    stopAndWait();
    m_position = position;
    // stopAndWait() left the flag set; uncleared, the new run would give up at its first range.
    m_stop.store(false);
    m_pauseAfterJump.store(true);
    start(QThread::InheritPriority);
}

// Closes the stream but keeps the port, so a later run can open it again. Both the controlling
// thread and the feed loop call this.
void DownloadVideoStream::stopStream()
{
    const long port = m_port.load();
    if (port < 0)
        return;
    Vidora4_ResetSourceBuffer(port);
    Vidora4_Stop(port);
    Vidora4_CloseStream(port);
}

void DownloadVideoStream::run()
{
    long port = m_port.load();
    if (port < 0) {
        if (!Vidora4_GetPort(&port) || port < 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "init m_lVideoPramaPort failed");
            return;
        }
        // Published before playing starts, so that pause() and stopStream() on another thread can
        // reach the port.
        m_port.store(port);
    } else {
        // A run that fed its whole video leaves the stream open, so it is closed here before the
        // port is set up again.
        stopStream();
    }
    PlayStream();
}

void DownloadVideoStream::PlayStream()
{
    const long port = m_port.load();
    bool set = false;
    // Each mode installs its own callback and removes the other's, which an earlier run may have
    // left on the reused port.
    if (m_extraction) {
        clearVidepFrame();
        set = Vidora4_SetDecCallBackMend(port, &DownloadVideoStream::decodeCallback, m_owner);
        Vidora4_SetDisplayCallBackEx(port, nullptr, nullptr);
    } else {
        set = Vidora4_SetDisplayCallBackEx(port, &DownloadVideoStream::displayCallback, m_owner);
        Vidora4_SetDecCallBackMend(port, nullptr, nullptr);
    }
    if (!set)
        return;
    if (!Vidora4_SetStreamOpenMode(port, VIDORA4_STREAM_REALTIME))
        return;
    // The length is given in bits: a key of 16 characters passes 128.
    if (!Vidora4_SetSecretKey(port, 1, m_video.key.c_str(), static_cast<long>(m_video.key.size() * 8))) {
        TARNET_LOG(TARNET_ERROR, kModule, "Vidora4_SetSecretKey failed, errorCode:%u", Vidora4_GetLastError(port));
        return;
    }
    std::string header;
    // The header comes from the start of the file even when play begins further on, since the port
    // is opened with it. downloadRange() succeeds only with the exact length, so kHeaderBytes
    // bytes are there to read.
    if (!downloadRange(0, kHeaderBytes - 1, header))
        return;
    TARNET_LOG(TARNET_INFO, kModule, "download VideoStream header sucess");
    if (!Vidora4_OpenStream(port, reinterpret_cast<unsigned char *>(&header[0]), kHeaderBytes, kStreamBuffer)) {
        TARNET_LOG(TARNET_ERROR, kModule, "Vidora4_OpenStream failed, errorCode:%u", Vidora4_GetLastError(port));
        return;
    }
    TARNET_LOG(TARNET_INFO, kModule, "Vidora4_OpenStream sucess");
    if (!Vidora4_Play(port, static_cast<VidoraWindow>(m_window)))
        return;

    const int size = m_video.fileSize;
    // A negative offset plays from the start.
    int first = std::max(0, m_position.offset);
    int chunks = 0;
    std::string bytes;
    while (first < size) {
        if (m_stop.load()) {
            stopStream();
            return;
        }
        // Both ends are inclusive. If a chunk were 1000 bytes and the file 2500, the ranges would
        // be 0-999, 1000-1999 and 2000-2499; then `first` is 2500 and the loop ends.
        const int last = std::min(first + kChunkBytes - 1, size - 1);
        if (!downloadRange(first, last, bytes))
            return;
        if (!feedChunk(bytes))
            return;
        ++chunks;
        // The pause waits for some chunks so that the port has data from the new position. The
        // exchange is reached only at that count and clears the flag, so one jump pauses once.
        if (chunks == kPauseAfterChunks && m_pauseAfterJump.exchange(false))
            Vidora4_Pause(port, 1);
        TARNET_LOG(TARNET_INFO, kModule, "Vidora4_InputData success");
        first = last + 1;
    }
    // The stream stays open: the port plays out what it holds.
}

// One range, asked again after a pause while it fails; false when the run
// is stopped or the range failed too often in a row.
bool DownloadVideoStream::downloadRange(int first, int last, std::string &bytes)
{
    // The count starts anew with each range, so scattered failures over a long video do not add
    // up.
    for (int tries = 1;; ++tries) {
        if (m_stop.load())
            return false;
        if (downloadVideoStreamAPI(m_video.cloudUrl, first, last, bytes, &m_stop))
            return true;
        if (tries >= kRangeTries) {
            TARNET_LOG(TARNET_ERROR, kModule, "下载视频数据失败，放弃：bytes %d-%d", first, last);
            return false;
        }
        if (!sleepUnlessStopped(kRangeBackoffMs))
            return false;
    }
}

// Hands one chunk to the port; a chunk the port will not take is dropped
// after the tries. False only when the run is stopped.
bool DownloadVideoStream::feedChunk(const std::string &bytes)
{
    const long port = m_port.load();
    auto *data = reinterpret_cast<unsigned char *>(const_cast<char *>(bytes.data()));
    int tries = 0;
    // The port may refuse a chunk while its buffer is full, so the same bytes are offered again
    // after a short sleep.
    while (!Vidora4_InputData(port, data, static_cast<unsigned long>(bytes.size()))) {
        if (m_stop.load()) {
            stopStream();
            return false;
        }
        const unsigned error = Vidora4_GetLastError(port);
        ++tries;
        // Both kinds of error share one counter but have limits of their own. A full buffer is
        // logged at the first and the last try only, as it can repeat many times.
        if (error == VIDORA4_BUF_OVER) {
            if (tries == 1 || tries == kFullBufferTries)
                TARNET_LOG(TARNET_ERROR, kModule, "DownloadVideoStream::run() Vidora4_InputData() fail, VIDORA4_BUF_OVER,err,%u",
                           error);
            // True although the chunk is dropped: the feed goes on with the next one.
            if (tries >= kFullBufferTries)
                return true;
        } else {
            TARNET_LOG(TARNET_ERROR, kModule, "DownloadVideoStream::run() Vidora4_InputData() fail,err,%u", error);
            if (tries >= kOtherErrorTries)
                return true;
        }
        if (!sleepUnlessStopped(kInputRetryMs)) {
            stopStream();
            return false;
        }
    }
    return true;
}

bool DownloadVideoStream::sleepUnlessStopped(int ms)
{
    // Sleeps in steps of 10 ms so that a stop is noticed quickly. The time is rounded up to whole
    // steps: 25 ms takes three.
    for (int slept = 0; slept < ms; slept += 10) {
        if (m_stop.load())
            return false;
        QThread::msleep(10);
    }
    return !m_stop.load();
}

// Fetches the bytes `first` to `last`, both included, in one attempt. Anything but the exact
// length is a failure and leaves `output` empty, so a caller never feeds part of a range.
bool DownloadVideoStream::downloadVideoStreamAPI(const std::string &url, int first, int last, std::string &output,
                                                 const std::atomic<bool> *cancel)
{
    output.clear();
    if (first < 0 || last < first)
        return false;
    CCurlDownload::Request request;
    request.url = url;
    request.caFile = CPublicData::getInstance()->getCaFile();
    request.rangeFirst = first;
    request.rangeLast = last;
    // Capped at the range's own length: a server that ignores the range and sends the whole file
    // is not read to its end.
    request.maxBytes = static_cast<long long>(last - first + 1);
    request.lowSpeedLimit = 1000;
    request.lowSpeedTimeS = 3;
    request.cancel = cancel;
    const CCurlDownload::Outcome outcome = CCurlDownload::toMemory(request, output);
    const long long expected = static_cast<long long>(last) - first + 1;
    if (outcome.ok && static_cast<long long>(output.size()) == expected)
        return true;
    // A cancelled transfer is an ordinary stop and is not logged as an error.
    if (!outcome.cancelled)
        TARNET_LOG(TARNET_ERROR, kModule, "下载视频数据失败，errorCode：%d, http %ld, bytes %lld of %lld",
                   outcome.curlCode, outcome.httpStatus, static_cast<long long>(output.size()), expected);
    output.clear();
    return false;
}

QString DownloadVideoStream::frameFolder()
{
    return QDir(QString::fromStdString(CPublicData::getInstance()->getModulePath())).filePath(kFrameFolder);
}

void DownloadVideoStream::clearVidepFrame()
{
    const QString folder = frameFolder();
    // Frames of an earlier extraction go first, as the new ones are numbered from their own count
    // and would mix with them.
    if (QFileInfo::exists(folder))
        DeleteVideoFrameDirectory(folder);
    const std::string text = folder.toStdString();
    if (QDir().mkpath(folder))
        TARNET_LOG(TARNET_INFO, kModule, "新建目录：%s ,成功", text.c_str());
    else
        TARNET_LOG(TARNET_ERROR, kModule, "新建目录：%s ,失败", text.c_str());
}

// Deletes the content depth first, then the folder. A file that cannot be removed is logged and
// the rest still goes; rmdir() then fails on the non-empty folder, which is how the caller learns
// of it. A missing folder counts as deleted.
bool DownloadVideoStream::DeleteVideoFrameDirectory(const QString &folder)
{
    // QDir takes an empty path for the current directory, whose content must not be deleted.
    if (folder.isEmpty())
        return false;
    QDir dir(folder);
    if (!dir.exists())
        return true;
    // Hidden and system entries are included because any one left behind would make rmdir() fail.
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        // A link to a directory is removed as a link; following it would delete files outside this
        // folder.
        if (entry.isDir() && !entry.isSymLink()) {
            DeleteVideoFrameDirectory(entry.absoluteFilePath());
        } else if (!QFile::remove(entry.absoluteFilePath())) {
            const std::string name = entry.fileName().toStdString();
            TARNET_LOG(TARNET_INFO, kModule, "删除文件失败：%s", name.c_str());
        }
    }
    // Only the folder itself: its parents belong to the program.
    return dir.rmdir(dir.absolutePath());
}

void DownloadVideoStream::displayCallback(const VidoraDisplayInfo *info)
{
    auto *owner = info ? static_cast<CVideoManager *>(info->user) : nullptr;
    if (!owner)
        return;
    const int n = owner->addShownFrame();
    const int rate = owner->getFrameRate();
    // With a rate of 25 this holds for n = 1, 26, 51 and so on. The check for a positive rate also
    // guards the division.
    if (rate > 0 && (n - 1) % rate == 0)
        owner->emitOneSecond();
    // The end is announced before the last frame: with 1000 frames at a rate of 25, at n = 973.
    // Testing for equality keeps it from repeating on the frames that follow.
    if (n == owner->getTotalFrames() - rate - 2)
        owner->emitVideoOver();
}

void DownloadVideoStream::decodeCallback(long, char *buf, long size, const VidoraFrameInfo *info, void *user, void *)
{
    auto *owner = static_cast<CVideoManager *>(user);
    if (!info || !owner)
        return;
    // Counted before the filter below, so frame numbers include the frames that are not saved.
    const int n = owner->addDecodedFrame();
    // Keeps one frame in kFrameStep, beginning with the first: a step of 25 would save 1, 26, 51.
    // Frames in another pixel format are passed over.
    if (n % kFrameStep != 1 || info->type != VIDORA4_T_YV12)
        return;
    // The owner receives this relative path, while the file is written under the module path
    // joined to it.
    const std::string relative = std::string(kFrameFolder) + "/" + std::to_string(n) + ".jpeg";
    std::string path = QDir(QString::fromStdString(CPublicData::getInstance()->getModulePath()))
                           .filePath(QString::fromStdString(relative))
                           .toStdString();
    Vidora4_ConvertToJpegFile(buf, size, info->width, info->height, info->type, &path[0]);
    _VedioFrameInfo_ frame;
    frame.picPath = relative;
    frame.frameNo = n;
    owner->emitVideoFrame(frame);
}
