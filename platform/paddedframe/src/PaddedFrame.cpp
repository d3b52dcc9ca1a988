/*
 * Keeps one FFmpeg frame and reuses it from picture to picture while format and size stay the
 * same. copyFrom and scale both call reset first, so the buffer fits the picture before anything
 * is written to it; copyTo, data and strides then read what the last of them left there.
 */
#include "PaddedFrame.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

PaddedFrame::~PaddedFrame()
{
    av_frame_free(&m_frame);
}

bool PaddedFrame::reset(int format, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // A reused frame keeps its old pixels, so the caller has to overwrite the whole picture. The
    // buffer must also be writable, that is, not shared with another reference.
    if (m_frame && m_frame->format == format && m_frame->width == width && m_frame->height == height
        && av_frame_is_writable(m_frame))
        return true;
    if (!m_frame && !(m_frame = av_frame_alloc()))
        return false;
    // Unreferencing puts format and size back to their defaults, so they are set after it, and
    // before av_frame_get_buffer, which computes the planes from them.
    av_frame_unref(m_frame);
    m_frame->format = format;
    m_frame->width = width;
    m_frame->height = height;
    // Alignment 0: FFmpeg's own for this processor, with its padding past
    // the last plane.
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        // Clears the format and size set above; otherwise the frame would describe a picture it
        // has no memory for.
        av_frame_unref(m_frame);
        return false;
    }
    return true;
}

bool PaddedFrame::copyFrom(const uint8_t *const planes[4], const int strides[4], int format, int width, int height)
{
    if (!reset(format, width, height))
        return false;
    const uint8_t *from[4] = {planes[0], planes[1], planes[2], planes[3]};
    av_image_copy(m_frame->data, m_frame->linesize, from, strides, static_cast<AVPixelFormat>(format), width, height);
    return true;
}

bool PaddedFrame::scale(SwsContext *scaler, const uint8_t *const source[4], const int sourceStrides[4],
                        int sourceHeight, int format, int width, int height)
{
    if (!scaler || !reset(format, width, height))
        return false;
    // sws_scale returns the number of rows it wrote; fewer than the full height counts as a
    // failure.
    return sws_scale(scaler, source, sourceStrides, 0, sourceHeight, m_frame->data, m_frame->linesize) == height;
}

void PaddedFrame::copyTo(uint8_t *const planes[4], const int strides[4]) const
{
    // After a failed reset the frame exists but its planes are null, so both are checked.
    if (!m_frame || !m_frame->data[0])
        return;
    uint8_t *target[4] = {planes[0], planes[1], planes[2], planes[3]};
    int targetStrides[4] = {strides[0], strides[1], strides[2], strides[3]};
    const uint8_t *from[4] = {m_frame->data[0], m_frame->data[1], m_frame->data[2], m_frame->data[3]};
    av_image_copy(target, targetStrides, from, m_frame->linesize, static_cast<AVPixelFormat>(m_frame->format),
                  m_frame->width, m_frame->height);
}

const uint8_t *const *PaddedFrame::data() const
{
    return m_frame ? m_frame->data : nullptr;
}

const int *PaddedFrame::strides() const
{
    return m_frame ? m_frame->linesize : nullptr;
}
