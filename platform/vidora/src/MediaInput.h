#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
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
    AVCodecContext *makeDecoder(int threadType, int threads) const;
    bool startMainDecoder();
    void dropKept();
    Step firstPicture();
    int readVideoPacket();
    bool firstPacketShowsFirst();
    static int interrupted(void *self);
    static int readSource(void *source, uint8_t *buffer, int size);

    const std::atomic<bool> *m_stop;
    AVFormatContext *m_format = nullptr;
    AVIOContext *m_io = nullptr;
    AVCodecContext *m_decoder = nullptr;
    // A file's decoder keeps several frames in flight (frame threads) and
    // costs dozens of frame buffers and a context per thread to start, so
    // its first picture comes late. A file is therefore first decoded by a
    // one-thread decoder until it has shown the first picture; the packets
    // read meanwhile are kept, and the main decoder, made only then, takes
    // them from the start. Its first picture (the same one) is not shown
    // again. When the first packet is a key frame that no later one comes
    // before, that packet alone gives the picture: the first decoder does
    // not wait for the frames it would hold back for reordering.
    AVCodecContext *m_firstDecoder = nullptr;
    bool m_mainPending = false;   // the main decoder is still to be made
    std::deque<AVPacket *> m_kept; // packets the main decoder has yet to take
    std::size_t m_firstSent = 0;  // of them, those the first decoder took
    bool m_firstLooked = false;   // the packets after the first were looked at
    bool m_inputEnded = false;    // the demuxer has given its last packet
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
