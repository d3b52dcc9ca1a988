/*
 * Turns raw pictures held in memory into JPEG or 24-bit BMP bytes. A BGRA picture bound for JPEG
 * is copied into a padded frame, converted by the scaler into a second one, laid out as tight I420
 * planes and passed to the JPEG encoder. YV12 input already has that sampling, so its planes are
 * merely reordered, and the BMP is written by hand, header first. The functions share no state,
 * and they return false when an argument or a step fails.
 */
#include "PictureEncoder.h"

#include "JpegEncoder.h"
#include "PaddedFrame.h"

#include <algorithm>
#include <memory>

extern "C" {
#include <libswscale/swscale.h>
}

namespace {

// Keeps the size arithmetic in range: at 16384 x 16384 a BMP has 49152 * 16384 = 805306368 pixel
// bytes, which still fits its 32-bit size fields.
constexpr int kMaxSide = 16384;

bool validSize(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide;
}

// Stores the lowest byte first, so 40 in four bytes becomes 28 00 00 00 in hex. The caller must
// have sized the vector to hold at + bytes.
void putLe(std::vector<uint8_t> &out, std::size_t at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

struct ScalerFreer
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

} // namespace

bool PictureEncoder::bgraToJpeg(const uint8_t *bgra, int width, int height, int stride, std::vector<uint8_t> &jpeg)
{
    // The size test comes first, so width * 4 cannot overflow. A stride above width * 4 is fine,
    // which lets a caller pass part of a larger picture.
    if (!bgra || !validSize(width, height) || stride < width * 4)
        return false;
    // Chroma sides round up so that an odd last column or row keeps its colour: 5 x 3 gives 3 x 2
    // planes, and 15 + 2 * 6 = 27 bytes in all.
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    std::vector<uint8_t> i420(static_cast<std::size_t>(width) * height + 2u * static_cast<std::size_t>(cw) * ch);
    std::unique_ptr<SwsContext, ScalerFreer> scaler(sws_getContext(width, height, AV_PIX_FMT_BGRA, width, height,
                                                                   AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr,
                                                                   nullptr, nullptr));
    if (!scaler)
        return false;
    // The scaler reads and writes whole blocks past the rows of narrow
    // pictures: it reads a padded copy of the caller's rows and writes a
    // padded frame, which is then laid out without padding.
    const uint8_t *const src[4] = {bgra, nullptr, nullptr, nullptr};
    const int srcStride[4] = {stride, 0, 0, 0};
    PaddedFrame source;
    PaddedFrame scaled;
    if (!source.copyFrom(src, srcStride, AV_PIX_FMT_BGRA, width, height)
        || !scaled.scale(scaler.get(), source.data(), source.strides(), height, AV_PIX_FMT_YUV420P, width, height))
        return false;
    uint8_t *y = i420.data();
    uint8_t *const dst[4] = {y, y + static_cast<std::size_t>(width) * height,
                             y + static_cast<std::size_t>(width) * height + static_cast<std::size_t>(cw) * ch, nullptr};
    const int dstStride[4] = {width, cw, cw, 0};
    scaled.copyTo(dst, dstStride);
    return JpegEncoder::encode(i420.data(), width, height, false, jpeg);
}

bool PictureEncoder::bgraToBmp(const uint8_t *bgra, int width, int height, int stride, std::vector<uint8_t> &bmp)
{
    if (!bgra || !validSize(width, height) || stride < width * 4)
        return false;
    constexpr std::size_t kHeader = 54;
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t pixels = rowBytes * static_cast<std::size_t>(height);
    // The zero fill also supplies the row padding and the header fields not set below.
    bmp.assign(kHeader + pixels, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLe(bmp, 2, static_cast<uint32_t>(kHeader + pixels), 4);
    putLe(bmp, 10, kHeader, 4);
    putLe(bmp, 14, 40, 4);
    putLe(bmp, 18, static_cast<uint32_t>(width), 4);
    putLe(bmp, 22, static_cast<uint32_t>(height), 4);  // positive: rows bottom-up
    putLe(bmp, 26, 1, 2);
    putLe(bmp, 28, 24, 2);
    putLe(bmp, 34, static_cast<uint32_t>(pixels), 4);
    putLe(bmp, 38, 2835, 4);  // 72 dpi
    putLe(bmp, 42, 2835, 4);
    for (int row = 0; row < height; ++row) {
        const uint8_t *in = bgra + static_cast<std::ptrdiff_t>(row) * stride;
        // The top row goes last to match the positive height: with three rows, row 0 lands in slot
        // 2.
        uint8_t *out = bmp.data() + kHeader + rowBytes * static_cast<std::size_t>(height - 1 - row);
        for (int x = 0; x < width; ++x) {
            // Both formats order the bytes blue, green, red, so only the alpha byte is left out.
            out[3 * x] = in[4 * x];
            out[3 * x + 1] = in[4 * x + 1];
            out[3 * x + 2] = in[4 * x + 2];
        }
    }
    return true;
}

bool PictureEncoder::yv12ToJpeg(const uint8_t *yv12, int width, int height, std::vector<uint8_t> &jpeg)
{
    if (!yv12 || !validSize(width, height))
        return false;
    // YV12 to the I420 order of the encoder: swap the chroma planes.
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>((height + 1) / 2);
    std::vector<uint8_t> i420(luma + 2 * chroma);
    std::copy(yv12, yv12 + luma, i420.begin());
    // For 5 x 3, luma is 15 and chroma 6: input bytes 21 to 26 move to 15, then 15 to 20 move to
    // 21.
    std::copy(yv12 + luma + chroma, yv12 + luma + 2 * chroma, i420.begin() + static_cast<std::ptrdiff_t>(luma));
    std::copy(yv12 + luma, yv12 + luma + chroma, i420.begin() + static_cast<std::ptrdiff_t>(luma + chroma));
    return JpegEncoder::encode(i420.data(), width, height, false, jpeg);
}
