/*
 * Copies or converts a decoded frame into a caller's vector, resized to fit exactly and with no
 * padding between rows. Planar 4:2:0 input going to YV12 is copied straight across; other input
 * passes through a cached swscale context and a padded frame first. On a false return the vector
 * is already resized but does not hold the picture.
 */
#include "FrameConverter.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

FrameConverter::~FrameConverter()
{
    sws_freeContext(m_yuvScaler);
    sws_freeContext(m_rgbScaler);
}

std::size_t FrameConverter::yv12Size(int width, int height)
{
    // Odd sizes round up: 5x3 has chroma planes of 3x2, so 15 + 2 * 6 = 27 bytes.
    const std::size_t cw = static_cast<std::size_t>((width + 1) / 2);
    const std::size_t ch = static_cast<std::size_t>((height + 1) / 2);
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 2 * cw * ch;
}

bool FrameConverter::toYv12(const AVFrame *frame, std::vector<uint8_t> &out)
{
    const int w = frame->width;
    const int h = frame->height;
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    out.resize(yv12Size(w, h));
    uint8_t *y = out.data();
    uint8_t *v = y + static_cast<std::size_t>(w) * h;
    uint8_t *u = v + static_cast<std::size_t>(cw) * ch;

    const auto format = static_cast<AVPixelFormat>(frame->format);
    // The planes already have the wanted layout; rows are copied one by one because linesize may
    // be larger than the row.
    if (format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) {
        for (int row = 0; row < h; ++row)
            std::memcpy(y + static_cast<std::size_t>(row) * w, frame->data[0] + row * frame->linesize[0], w);
        for (int row = 0; row < ch; ++row) {
            std::memcpy(u + static_cast<std::size_t>(row) * cw, frame->data[1] + row * frame->linesize[1], cw);
            std::memcpy(v + static_cast<std::size_t>(row) * cw, frame->data[2] + row * frame->linesize[2], cw);
        }
        return true;
    }
    // Reuses the context while size and format stay the same, otherwise frees it and makes
    // another, so the result must replace the member.
    m_yuvScaler = sws_getCachedContext(m_yuvScaler, w, h, format, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                       nullptr, nullptr);
    if (!m_yuvScaler)
        return false;
    if (!m_yuvFrame.scale(m_yuvScaler, frame->data, frame->linesize, h, AV_PIX_FMT_YUV420P, w, h))
        return false;
    // swscale orders the planes Y, U, V while V comes before U in the output; the pointers, not
    // the data, make the swap.
    uint8_t *const planes[4] = {y, u, v, nullptr};
    const int strides[4] = {w, cw, cw, 0};
    m_yuvFrame.copyTo(planes, strides);
    return true;
}

bool FrameConverter::toBgra(const AVFrame *frame, std::vector<uint8_t> &out)
{
    const int w = frame->width;
    const int h = frame->height;
    out.resize(static_cast<std::size_t>(w) * h * 4);
    m_rgbScaler = sws_getCachedContext(m_rgbScaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                       AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_rgbScaler)
        return false;
    if (!m_bgraFrame.scale(m_rgbScaler, frame->data, frame->linesize, h, AV_PIX_FMT_BGRA, w, h))
        return false;
    uint8_t *const planes[4] = {out.data(), nullptr, nullptr, nullptr};
    // One packed plane: a 5-pixel row takes 20 bytes and the next starts right after it.
    const int strides[4] = {w * 4, 0, 0, 0};
    m_bgraFrame.copyTo(planes, strides);
    return true;
}
