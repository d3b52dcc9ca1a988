/*
 * Probes local videos through one player port and drives two stream workers, one that plays and
 * one that captures. A probe opens, plays and closes its file in one call, and takes its first
 * picture from a callback on the library's thread. A worker is stopped and waited for before it
 * gets a new task, then its stop flag is cleared, the task set and the thread started, in that
 * order. The workers report back through atomic counters and through frames queued to the
 * manager's thread, where a run number sorts out those of an ended capture.
 */
#include "CVideoManager.h"

#include "DownloadVideoStream.h"
#include "Tarnet.h"
#include "Vidora4.h"
#include "common/CoreLogModule.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <mutex>

namespace {

// The probe's first-frame request, read by the probe callback on the
// library's thread; written only under the probe mutex.
std::mutex g_firstFrameMutex;
bool g_firstFrameWanted = false;
std::string g_firstFramePath;

// Answers one request with one picture: the flag is cleared after the first conversion, so later
// frames of the same probe return at once. The mutex is held during the conversion, so the path
// can't change under it.
void probeCallback(long, char *buf, long size, long width, long height, long, long type, long)
{
    std::lock_guard<std::mutex> lock(g_firstFrameMutex);
    if (!g_firstFrameWanted)
        return;
    Vidora4_ConvertToJpegFile(buf, size, width, height, type, &g_firstFramePath[0]);
    g_firstFrameWanted = false;
}

} // namespace

CVideoManager *CVideoManager::getInstance()
{
    // Lives as long as the process; never deleted.
    static CVideoManager *const instance = new CVideoManager;
    return instance;
}

CVideoManager::CVideoManager()
{
    // Registered so that frames can travel in queued signals between threads.
    qRegisterMetaType<_VedioFrameInfo_>("VedioFrameInfo");
    // The first caller may be a worker thread (the check videos): the
    // manager and its workers belong to the application's thread.
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    m_captureWorker = new DownloadVideoStream(this);
    m_playWorker = new DownloadVideoStream(this);
}

CVideoManager::~CVideoManager()
{
    stopAll();
    if (m_probePort >= 0)
        Vidora4_FreePort(m_probePort);
}

// All probes share one port, so the mutex lets one call at a time through, the wait for the
// picture included. The port is taken by the first call and kept for the next ones. A failure
// after opening only clears result, so that the file is still closed at the end.
bool CVideoManager::getVideoPrama(std::string videoPath, std::string picPath, int *videoInfo, bool firstFrame)
{
    QMutexLocker locker(&m_probeMutex);
    if (m_probePort < 0) {
        Vidora4_GetPort(&m_probePort);
        if (m_probePort < 0) {
            TARNET_LOG(TARNET_ERROR, kModule, "init m_lVideoPramaPort failed");
            return false;
        }
    }
    // Paths are UTF-8, the local code page here.
    if (!Vidora4_OpenFile(m_probePort, videoPath.c_str())) {
        TARNET_LOG(TARNET_ERROR, kModule, "Vidora4_OpenFile failed, errorCode:%u", Vidora4_GetLastError(m_probePort));
        return false;
    }
    bool result = true;
    const QString picture = QString::fromStdString(picPath);
    if (!Vidora4_SetDisplayCallBack(m_probePort, &probeCallback)) {
        TARNET_LOG(TARNET_ERROR, kModule, "Vidora4_SetDisplayCallBack failed, errorCode:%u",
                   Vidora4_GetLastError(m_probePort));
        result = false;
    }
    // The wait below takes the file's existence as the sign that the frame was written, so a
    // picture left from an earlier probe would end it at once.
    if (result && !picPath.empty() && QFile::exists(picture))
        QFile::remove(picture);
    if (result) {
        {
            std::lock_guard<std::mutex> lock(g_firstFrameMutex);
            // The request must stand before the player starts, or the first frame could pass
            // unanswered.
            g_firstFrameWanted = firstFrame && !picPath.empty();
            g_firstFramePath = picPath;
        }
        if (!Vidora4_Play(m_probePort, 0)) {
            TARNET_LOG(TARNET_ERROR, kModule, "Vidora4_Play failed, errorCode:%u", Vidora4_GetLastError(m_probePort));
            result = false;
        }
    }
    if (result && firstFrame && !picPath.empty()) {
        QElapsedTimer waited;
        waited.start();
        // The first-frame mutex is free during this wait, because the callback needs it to write
        // the picture.
        while (!QFile::exists(picture) && waited.elapsed() < kFirstFrameWaitMs)
            QThread::msleep(20);
        if (!QFile::exists(picture)) {
            TARNET_LOG(TARNET_ERROR, kModule, "first frame of the video not written");
            result = false;
        }
    }
    if (result) {
        long width = 0;
        long height = 0;
        if (Vidora4_GetPictureSize(m_probePort, &width, &height)) {
            if (videoInfo) {
                // The other four numbers stay as the caller set them.
                videoInfo[3] = static_cast<int>(width);
                videoInfo[4] = static_cast<int>(height);
            }
        } else {
            TARNET_LOG(TARNET_ERROR, kModule, "Vidora4_GetPictureSize failed, errorCode:%u",
                       Vidora4_GetLastError(m_probePort));
            result = false;
        }
    }
    Vidora4_CloseFile(m_probePort);
    std::lock_guard<std::mutex> lock(g_firstFrameMutex);
    // Withdraws a request that no frame has answered, for instance after a timeout.
    g_firstFrameWanted = false;
    return result;
}

bool CVideoManager::playVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, HWND window, _PlayVideoLocation_ position)
{
    if (!m_playWorker) {
        TARNET_LOG(TARNET_ERROR, kModule, "play video resource init failed");
        return false;
    }
    // The previous video ends first: none of its frames is counted or
    // shown once this returns.
    m_playWorker->stopAndWait();
    // Copied, and the counts read, before video is moved into the worker's task.
    m_playingVideo = video;
    m_totalFrames.store(video.frameCount);
    m_frameRate.store(video.frameRate);
    // Counting starts at 1: the first addShownFrame returns 1, the second 2.
    m_shownFrames.store(1);
    m_playWorker->setStop(false);
    m_playWorker->setTask(std::move(dataSet), std::move(video), position, false, window, this);
    m_playWorker->start(QThread::InheritPriority);
    return true;
}

bool CVideoManager::captureVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position)
{
    if (!m_captureWorker)
        return false;
    m_captureWorker->stopAndWait();
    // No callback of the previous capture runs any more: what it decoded
    // and is still on its way is dropped on arrival.
    ++m_captureRun;
    m_captureWorker->setStop(false);
    m_captureWorker->setTask(std::move(dataSet), std::move(video), position, true, 0, this);
    m_decodedFrames.store(1);
    m_captureWorker->start(QThread::InheritPriority);
    return true;
}

void CVideoManager::pausePlay(bool pause)
{
    if (m_playWorker)
        m_playWorker->pause(pause);
}

void CVideoManager::jumpFramePlay(_PlayVideoLocation_ position)
{
    // Without a port the worker has nothing open to jump in.
    if (!m_playWorker || m_playWorker->port() < 0)
        return;
    // The old position's frames end before the count starts again.
    m_playWorker->stopAndWait();
    m_shownFrames.store(1);
    m_playWorker->jumpPlay(position);
}

void CVideoManager::stopPlay()
{
    if (m_playWorker)
        m_playWorker->stopAndWait();
}

void CVideoManager::stopAll()
{
    stopPlay();
    if (m_captureWorker)
        m_captureWorker->stopAndWait();
    // Frames queued before the stop now carry an old number and are dropped on arrival.
    ++m_captureRun;
}

void CVideoManager::emitVideoFrame(_VedioFrameInfo_ frame)
{
    // The number is read in the calling thread and compared again in the manager's thread. A frame
    // queued under run 4 is dropped if a new capture has raised the number to 5 by then.
    const unsigned run = m_captureRun.load();
    QMetaObject::invokeMethod(
        this,
        [this, run, frame = std::move(frame)] {
            if (run == m_captureRun.load())
                emit PraseVideoFrame(frame);
        },
        Qt::QueuedConnection);
}

bool CVideoManager::isPlaying() const
{
    return m_playWorker && m_playWorker->isRunning();
}
