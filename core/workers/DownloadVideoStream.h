#pragma once

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"
#include "VideoDefine.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <string>

class CVideoManager;
struct VidoraDisplayInfo;
struct VidoraFrameInfo;

// Feeds one platform video into a player port: the stream header first, then
// the body in byte ranges from a key-frame offset. In play mode the port shows
// the video in the caller's window; in extraction mode every fifth decoded
// frame becomes "VideoFramePic/<n>.jpeg". The owner receives the counts and
// emits the signals.
class DownloadVideoStream : public QThread
{
    Q_OBJECT

public:
    static constexpr int kChunkBytes = 204800;
    static constexpr int kHeaderBytes = 40;
    static constexpr unsigned long kStreamBuffer = 8388608;
    static constexpr int kFullBufferTries = 200;
    static constexpr int kOtherErrorTries = 100;
    static constexpr int kInputRetryMs = 50;
    static constexpr int kRangeBackoffMs = 500;
    static constexpr int kRangeTries = 20;  // one range, in a row, before the run gives up
    static constexpr int kFrameStep = 5;
    static constexpr int kPauseAfterChunks = 3;

    explicit DownloadVideoStream(QObject *parent = nullptr);
    ~DownloadVideoStream() override;

    void setTask(_DataSetVerInfo_ dataSet, _VideoInfo_ video, _PlayVideoLocation_ position, bool extraction,
                 HWND window, CVideoManager *owner);
    void setStop(bool stop) { m_stop.store(stop); }
    // Sets the stop flag, closes the port's stream and waits for the run.
    void stopAndWait();

    void pause(bool pause);
    void jumpPlay(_PlayVideoLocation_ position);
    void stopStream();
    long port() const { return m_port.load(); }

    // Bytes first..last of the stream; only a 206 answer with exactly that
    // many bytes counts. `cancel` ends a transfer early.
    static bool downloadVideoStreamAPI(const std::string &url, int first, int last, std::string &output,
                                       const std::atomic<bool> *cancel = nullptr);

    // The extraction folder below the program folder, emptied.
    static void clearVidepFrame();
    static bool DeleteVideoFrameDirectory(const QString &folder);
    static QString frameFolder();

protected:
    void run() override;

private:
    void PlayStream();
    bool downloadRange(int first, int last, std::string &bytes);
    bool feedChunk(const std::string &bytes);
    bool sleepUnlessStopped(int ms);

    static void displayCallback(const VidoraDisplayInfo *info);
    static void decodeCallback(long port, char *buf, long size, const VidoraFrameInfo *info, void *user,
                               void *reserved);

    std::atomic<bool> m_stop{false};
    std::atomic<long> m_port{-1};
    bool m_extraction = false;
    _VideoInfo_ m_video;
    _PlayVideoLocation_ m_position;
    _DataSetVerInfo_ m_dataSet;
    std::atomic<bool> m_pauseAfterJump{false};
    HWND m_window = 0;
    CVideoManager *m_owner = nullptr;
};
