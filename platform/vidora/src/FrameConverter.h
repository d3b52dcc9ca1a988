#pragma once

#include "PaddedFrame.h"

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

// Turns decoded frames into the two layouts the port hands out: tight YV12
// for callbacks and BGRA for the window sink. Keeps its buffers between frames.
// swscale writes into padded frames of its own (it writes whole blocks past
// the rows of narrow pictures), which are then copied into the tight layouts.
class FrameConverter
{
public:
    FrameConverter() = default;
    ~FrameConverter();
    FrameConverter(const FrameConverter &) = delete;
    FrameConverter &operator=(const FrameConverter &) = delete;

    // Y, then V, then U; chroma planes ceil(w/2) x ceil(h/2).
    bool toYv12(const AVFrame *frame, std::vector<uint8_t> &out);
    bool toBgra(const AVFrame *frame, std::vector<uint8_t> &out);

    static std::size_t yv12Size(int width, int height);

private:
    SwsContext *m_yuvScaler = nullptr;
    SwsContext *m_rgbScaler = nullptr;
    PaddedFrame m_yuvFrame;
    PaddedFrame m_bgraFrame;
};
