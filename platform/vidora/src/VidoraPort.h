#pragma once

#include "Vidora4.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameConverter;
class MediaInput;
class StreamSource;
struct AVFrame;

// One player port: an open file or stream, its decode thread and callbacks.
//
// Locks: m_mutex guards the source and the thread handle and is never held
// while joining the thread or calling back; m_callbackMutex (recursive, so a
// callback may change callbacks) is held while a callback runs, so clearing a
// callback waits for a running one; m_clockMutex guards pause, pacing and
// the frame asked for; m_captureMutex guards the frame kept for captures.
class VidoraPort
{
public:
    explicit VidoraPort(long id);
    ~VidoraPort();
    VidoraPort(const VidoraPort &) = delete;
    VidoraPort &operator=(const VidoraPort &) = delete;

    bool openFile(const char *path);
    bool closeFile();
    bool setStreamOpenMode(unsigned long mode);
    bool setSecretKey(long keyType, const char *key, long keyBits);
    bool openStream(const unsigned char *header, unsigned long headerSize, unsigned long bufferSize);
    bool inputData(const unsigned char *data, unsigned long size);
    bool resetSourceBuffer();
    bool closeStream();

    bool setDisplayCallBack(VidoraDisplayCallBack callback);
    bool setDisplayCallBackEx(VidoraDisplayCallBackEx callback, void *user);
    bool setDecCallBack(VidoraDecCallBack callback, void *user);
    bool setDecCallBackEx(VidoraDecCallBackEx callback, void *user);
    bool setDisCallBack(VidoraDisCallBack callback, void *user);
    bool setFileRefCallBack(VidoraFileRefCallBack callback, void *user);
    bool setFileEndCallBack(VidoraFileEndCallBack callback, void *user);

    bool play(VidoraWindow window);
    bool reversePlay();
    bool stop();
    bool pause(bool paused);
    bool setPlayPos(float position);
    bool setCurrentFrameNum(unsigned long frame);
    unsigned long playedTimeMs() const { return m_playedMs.load(); }
    bool setPlayedTime(unsigned long ms);
    bool stepFrames(long delta);
    bool setPlaySpeed(long speed);
    bool setThrowStep(long mode, long step, bool enable);
    bool setVolume(unsigned short volume);
    unsigned short volume() const { return static_cast<unsigned short>(m_volume.load()); }
    // True while frames are played on: not paused, not stopped.
    bool playingForSound();
    // 1 when frames go to a window or display callback, and so are paced and
    // counted in the played time; 0 when they are only decoded; -1 until the
    // first frame since Play tells.
    int showsFrames() const { return m_showing.load(); }
    // The open file's path; empty for a stream or nothing open.
    std::string filePath();
    bool setRefValue(const unsigned char *data, unsigned long length);
    bool systemTime(int32_t *time);

    enum class PictureType { Jpeg, Bmp };
    // rect: left, top, right, bottom, or null for the whole picture.
    bool capture(PictureType type, const int32_t *rect, std::vector<uint8_t> &picture, int *width, int *height);
    bool setDisplayRegion(long region, const int32_t *rect, VidoraWindow window, bool enable);

    bool pictureSize(long *width, long *height);
    unsigned long fileTimeSeconds();
    unsigned long frameRate();
    unsigned long totalFrames();
    // The frames shown so far; once a frame is asked for, those up to it;
    // during a seek not yet carried out, the frame it goes to.
    unsigned long currentFrameNum();

    unsigned lastError() const { return m_lastError.load(); }
    bool fail(unsigned error);

    static void setWindowSink(VidoraWindowSink sink);

private:
    struct Callbacks
    {
        VidoraDisplayCallBack display = nullptr;
        VidoraDisplayCallBackEx displayEx = nullptr;
        void *displayUser = nullptr;
        VidoraDisCallBack dis = nullptr;
        void *disUser = nullptr;
        VidoraDecCallBack decode = nullptr;
        void *decodeUser = nullptr;
        VidoraDecCallBackEx decodeEx = nullptr;
        void *decodeExUser = nullptr;
        VidoraFileRefCallBack fileRef = nullptr;
        void *fileRefUser = nullptr;
        VidoraFileEndCallBack fileEnd = nullptr;
        void *fileEndUser = nullptr;
    };
    using Clock = std::chrono::steady_clock;

    enum class Direction { Keep, Forward, Backward };
    struct Region
    {
        bool enabled = false;
        int32_t rect[4] = {};
        VidoraWindow window = 0;
    };
    static constexpr int kRegionCount = 16;

    bool start(const VidoraWindow *window, Direction direction, bool resume);
    bool playOn(std::unique_lock<std::mutex> &lock);
    void armThread();
    void run();
    bool playThrough(VidoraWindow window, const std::shared_ptr<StreamSource> &stream);
    void showRegions(const uint8_t *bgra, int width, int height);
    void keepForCapture(const AVFrame *frame);
    void wallTime(int64_t stampMs, int32_t *time) const;
    bool deliver(MediaInput &input, const AVFrame *frame, VidoraWindow window, long frameNum, bool paced = true);
    bool showFrame(MediaInput &input, VidoraWindow window, long target, bool paced = false);
    bool showDecoded(MediaInput &input, VidoraWindow window, long target, bool paced);
    bool holdAtStart();
    bool waitForShowTime(int64_t stampMs);
    bool waitWhilePaused();
    void stopThread(std::unique_lock<std::mutex> &lock);
    void joinThread(std::unique_lock<std::mutex> &lock);

    const long m_id;
    std::atomic<unsigned> m_lastError{VIDORA4_NOERROR};

    std::mutex m_mutex;
    std::unique_ptr<MediaInput> m_file;
    std::string m_path;
    std::shared_ptr<StreamSource> m_stream;
    std::string m_key;
    long m_streamWidth = 0;
    long m_streamHeight = 0;
    double m_streamRate = 0;
    int64_t m_streamDurationMs = 0;
    std::vector<uint8_t> m_refValue;
    VidoraWindow m_window = 0;
    bool m_played = false;  // Play was called on what is open
    // The decode thread: m_running (written under m_mutex) while it plays and
    // takes the seeks and frames asked for; after its loop it may still call
    // the end callback, and then either plays again (m_playAgain, a Play given
    // meanwhile) or sets m_threadDone and only returns.
    std::thread m_thread;
    std::thread::id m_threadId;  // kept while another caller joins it
    bool m_joining = false;
    std::condition_variable m_threadGone;
    bool m_playAgain = false;
    bool m_threadDone = false;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};

    std::recursive_mutex m_callbackMutex;
    Callbacks m_callbacks;
    std::array<Region, kRegionCount> m_regions;

    std::mutex m_clockMutex;
    std::condition_variable m_clockChanged;
    bool m_paused = false;
    bool m_rebase = true;
    double m_seekTo = -1;
    unsigned long m_seekToFrame = 0;  // the frame of m_seekTo
    long m_seekFrame = -1;
    long m_stepBase = -1;    // the frame asked for last, until play goes on
    bool m_reverse = false;
    int m_speed = 0;
    Clock::time_point m_base;
    int64_t m_baseStamp = 0;

    std::atomic<unsigned long> m_shownFrame{0};
    std::atomic<unsigned long> m_playedMs{0};
    std::atomic<int> m_showing{-1};
    std::atomic<int64_t> m_recordedStartMs{INT64_MIN};
    std::atomic<long> m_throwStep{0};
    std::atomic<unsigned> m_volume{65535};
    // Decode thread only (or, under m_mutex, while m_running is clear): the
    // number of the frame the input holds, -1 before frame 0, kUnknownFrame when unknown.
    static constexpr long kUnknownFrame = -2;
    long m_decodedFrame = -1;

    std::unique_ptr<FrameConverter> m_converter;  // decode thread only
    std::vector<uint8_t> m_yv12;
    std::vector<uint8_t> m_bgra;

    std::mutex m_captureMutex;
    AVFrame *m_captured = nullptr;
    std::unique_ptr<FrameConverter> m_captureConverter;
};
