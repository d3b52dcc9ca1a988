#pragma once

#include <atomic>
#include <cstdint>
#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
class StreamSource;

// A demuxer and video decoder over a local file or a stream source. Used by
// one thread at a time; the stop flag interrupts blocking reads.
class MediaInput
{
public:
    explicit MediaInput(const std::atomic<bool> *stop);
    ~MediaInput();
    MediaInput(const MediaInput &) = delete;
    MediaInput &operator=(const MediaInput &) = delete;

    // Returns 0 or a VIDORA4_* error code.
    unsigned openFile(const std::string &path);
    // frameRate: the stream header's, used while the stream tells none.
    unsigned openStream(StreamSource *source, double frameRate);

    enum class Step { Frame, End, Failed };
    // Decodes up to the next video frame (then frame() holds it).
    Step next();
    const AVFrame *frame() const { return m_frame; }
    int64_t frameStampMs() const;

    // Relative position 0..1; the next frame is the key frame at or before it.
    bool seek(double position);

    int width() const { return m_width; }
    int height() const { return m_height; }
    double frameRate() const { return m_frameRate; }
    int64_t durationMs() const { return m_durationMs; }
    int64_t totalFrames() const { return m_totalFrames; }
    // When the file says it was recorded (its creation time), in ms since
    // 1970 (UTC); INT64_MIN when it does not say.
    int64_t recordedStartMs() const { return m_recordedStartMs; }

private:
    unsigned openDecoder(bool lowDelay);
    AVCodecContext *makeDecoder(bool frameThreads) const;
    static int interrupted(void *self);
    static int readSource(void *source, uint8_t *buffer, int size);

    const std::atomic<bool> *m_stop;
    AVFormatContext *m_format = nullptr;
    AVIOContext *m_io = nullptr;
    AVCodecContext *m_decoder = nullptr;
    // A file's decoder keeps several frames in flight (frame threads), so
    // its first picture comes late. A second, slice-threaded decoder takes
    // the same packets until it has shown the first picture, which the main
    // decoder's first picture (the same one) then does not show again.
    AVCodecContext *m_firstDecoder = nullptr;
    bool m_skipMainFirst = false;
    int64_t m_firstPts = 0;
    AVPacket *m_packet = nullptr;
    AVFrame *m_frame = nullptr;
    int m_videoIndex = -1;
    bool m_draining = false;
    int64_t m_startPts = INT64_MIN;

    int m_width = 0;
    int m_height = 0;
    double m_frameRate = 0;
    int64_t m_durationMs = 0;
    int64_t m_totalFrames = 0;
    int64_t m_recordedStartMs = INT64_MIN;
};
