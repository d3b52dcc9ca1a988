#pragma once

#include <cstdint>

struct AVFrame;
struct SwsContext;

// A picture in memory allocated as FFmpeg allocates its own frames, for
// swscale to read and write. Its vector code reads and writes whole blocks
// of pixels: past the end of a row narrower than a block, and past the end
// of the last plane. Rows one after another at alignment 1 (our packed
// I420, YV12 and BGRA) leave no room for that, so those layouts are copied
// into a padded frame before swscale reads them, and out of one after it
// wrote; swscale never sees our own buffers.
class PaddedFrame
{
public:
    PaddedFrame() = default;
    ~PaddedFrame();
    PaddedFrame(const PaddedFrame &) = delete;
    PaddedFrame &operator=(const PaddedFrame &) = delete;

    // The frame as `format` (an AVPixelFormat) at `width` x `height`; the
    // memory is kept when the frame already was that. False without memory.
    bool reset(int format, int width, int height);

    // reset(), then the picture whose planes start at `planes`, rows
    // `strides` bytes apart, copied in.
    bool copyFrom(const uint8_t *const planes[4], const int strides[4], int format, int width, int height);

    // reset() to `scaler`'s output (`format`, `width` x `height`), then the
    // whole source, `sourceHeight` rows, converted into the frame.
    bool scale(SwsContext *scaler, const uint8_t *const source[4], const int sourceStrides[4], int sourceHeight,
               int format, int width, int height);

    // The picture copied out into planes of ours: each plane's rows at
    // `planes`, `strides` bytes apart, no byte past a row's pixels written.
    void copyTo(uint8_t *const planes[4], const int strides[4]) const;

    const uint8_t *const *data() const;
    const int *strides() const;

private:
    AVFrame *m_frame = nullptr;
};
