#pragma once

#include "PaddedFrame.h"

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Decodes the video frames of a file one at a time into packed I420
// (Y, then U, then V, rows without padding).
class FrameDecoder
{
public:
    FrameDecoder() = default;
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder &) = delete;
    FrameDecoder &operator=(const FrameDecoder &) = delete;

    bool open(const std::string &path, uint32_t probeBytes);
    // Decodes the next frame; false at the end of the stream or on an error.
    bool nextFrame();

    const std::vector<uint8_t> &data() const { return m_data; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    bool fullRange() const { return m_fullRange; }
    int64_t timeStampMs() const { return m_timeStampMs; }
    uint32_t frameNumber() const { return m_frameNumber; }

private:
    bool receive();
    bool convert(const AVFrame *frame);

    AVFormatContext *m_input = nullptr;
    AVCodecContext *m_decoder = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scaler = nullptr;
    PaddedFrame m_scaled;
    int m_videoIndex = -1;
    bool m_draining = false;

    std::vector<uint8_t> m_data;
    int m_width = 0;
    int m_height = 0;
    bool m_fullRange = false;
    int64_t m_timeStampMs = 0;
    uint32_t m_frameNumber = 0;
    uint32_t m_framesDecoded = 0;
};
