#pragma once

#include <QByteArray>
#include <QImage>

#include <cstddef>

// Planar YV12 pictures of the video player to packed 24-bit RGB (red, green,
// blue), by the BT.601 equations for limited-range YCbCr in 16.16 fixed point
// with lookup tables. Where the processor has AVX2, whole runs of 16 columns
// compute the tables' products in vector registers instead, with the same
// result to the bit, as fast as libswscale.
class YuvToRGB
{
public:
    enum { kFormatYV12 = 2 };

    // The bytes a YV12 picture of the size takes: the Y plane, then the V and
    // the U plane of ceil(width / 2) x ceil(height / 2) samples each.
    static std::size_t YV12Size(int width, int height);

    // Converts `source` (YV12 of `width` x `height`, `sourceSize` bytes) into
    // `destination`, which holds rows of exactly 3 x width bytes one after
    // the other (3 x width x height bytes in all). Odd sizes are converted
    // whole, the last chroma sample serving the single row or column. False,
    // nothing written, for another format, a missing buffer or a source
    // shorter than YV12Size; a size of 0 or less converts nothing and is
    // true.
    static bool Convert(const unsigned char *source, unsigned char *destination, int width, int height, int format,
                        std::size_t sourceSize);

    // A decoded YV12 frame as an RGB888 picture of its own: converted into
    // `buffer` (grown when too small, never shrunk), wrapped with rows of
    // exactly 3 x width bytes, so widths that are no multiple of 4 are not
    // sheared, and copied. Null when the frame cannot be converted.
    static QImage ToImage(const unsigned char *source, std::size_t sourceSize, int width, int height,
                          QByteArray &buffer);

    YuvToRGB() = delete;
};
