#pragma once

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"
#include "VideoDefine.h"

#include <QMutex>
#include <QObject>

#include <atomic>
#include <string>

class DownloadVideoStream;

// The core's one entry to the video player: probes local videos for their
// picture size, plays a platform video into a window from a key frame,
// extracts every fifth frame of a platform video as a JPEG file, and pauses,
// jumps and stops the playing video. Playing and extracting run on two
// stream workers of their own and may run at the same time.
class CVideoManager : public QObject
{
    Q_OBJECT

public:
    static constexpr int kFirstFrameWaitMs = 10000;

    static CVideoManager *getInstance();

    // Fills the fourth (width) and fifth (height) of the six video numbers.
    // With firstFrame the first shown frame is also written as a JPEG file
    // at picPath (waited for at most kFirstFrameWaitMs).
    bool getVideoPrama(std::string videoPath, std::string picPath, int *videoInfo, bool firstFrame);

    bool playVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, HWND window, _PlayVideoLocation_ position);
    bool captureVideo(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position);
    void pausePlay(bool pause);
    void jumpFramePlay(_PlayVideoLocation_ position);
    void stopPlay();
    // Playing and extracting both end; no worker thread is left.
    void stopAll();
    bool isPlaying() const;

    // For the workers' callbacks (library threads). The add calls return the
    // count before it was raised.
    int getShownFrameCount() const { return m_shownFrames.load(); }
    int addShownFrame() { return m_shownFrames.fetch_add(1); }
    int getDecodedFrameCount() const { return m_decodedFrames.load(); }
    int addDecodedFrame() { return m_decodedFrames.fetch_add(1); }
    int getTotalFrames() const { return m_totalFrames.load(); }
    int getFrameRate() const { return m_frameRate.load(); }
    // Hands a frame of the running capture to the manager's thread, where it
    // is announced unless another capture started (or the capture was
    // stopped) meanwhile: a frame in flight never arrives as the next
    // video's.
    void emitVideoFrame(_VedioFrameInfo_ frame);
    void emitOneSecond() { emit VideoTimeAddOneSecond(); }
    void emitVideoOver() { emit signalVideoOver(); }

signals:
    void PraseVideoFrame(VedioFrameInfo frame);
    void VideoTimeAddOneSecond();
    void signalVideoOver();

private:
    CVideoManager();
    ~CVideoManager() override;

    DownloadVideoStream *m_captureWorker = nullptr;
    DownloadVideoStream *m_playWorker = nullptr;
    long m_probePort = -1;
    QMutex m_probeMutex;
    std::atomic<int> m_shownFrames{1};
    std::atomic<int> m_decodedFrames{1};
    // Raised, in the manager's thread, when a capture starts or stops; a
    // frame carries the value it was decoded under.
    std::atomic<unsigned> m_captureRun{0};
    _VideoInfo_ m_playingVideo;
    std::atomic<int> m_totalFrames{0};
    std::atomic<int> m_frameRate{0};
};
