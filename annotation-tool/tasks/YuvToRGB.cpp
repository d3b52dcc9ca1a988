#include "YuvToRGB.h"

#include <cstdint>
#include <mutex>

namespace {

struct ConversionTables
{
    std::int32_t luma[256];
    std::int32_t redFromV[256];
    std::int32_t greenFromV[256];
    std::int32_t greenFromU[256];
    std::int32_t blueFromU[256];
    std::uint8_t clipStore[1024];
    const std::uint8_t *clip; // indexable from -384 to 639

    ConversionTables()
    {
        for (int i = 0; i < 256; ++i) {
            luma[i] = 76309 * (i - 16);
            redFromV[i] = 104597 * (i - 128);
            greenFromV[i] = 53279 * (i - 128);
            greenFromU[i] = 25675 * (i - 128);
            blueFromU[i] = 132201 * (i - 128);
        }
        for (int i = -384; i < 640; ++i)
            clipStore[i + 384] = static_cast<std::uint8_t>(i < 0 ? 0 : (i > 255 ? 255 : i));
        clip = clipStore + 384;
    }
};

const ConversionTables &tables()
{
    static const ConversionTables instance; // built once, safely across threads
    return instance;
}

// One pixel from its luma sample and the block's chroma terms.
inline void putPixel(const ConversionTables &t, std::uint8_t y, std::int32_t r, std::int32_t g, std::int32_t b,
                     unsigned char *out)
{
    const std::int32_t luma = t.luma[y];
    out[0] = t.clip[(luma + r) >> 16];
    out[1] = t.clip[(luma - g) >> 16];
    out[2] = t.clip[(luma + b) >> 16];
}

} // namespace

std::size_t YuvToRGB::YV12Size(int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const std::size_t chromaWidth = (static_cast<std::size_t>(width) + 1) / 2;
    const std::size_t chromaHeight = (static_cast<std::size_t>(height) + 1) / 2;
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 2 * chromaWidth * chromaHeight;
}

bool YuvToRGB::Convert(const unsigned char *source, unsigned char *destination, int width, int height, int format,
                       std::size_t sourceSize)
{
    const ConversionTables &t = tables();
    if (format != kFormatYV12)
        return false;
    if (width <= 0 || height <= 0)
        return true;
    if (!source || !destination || sourceSize < YV12Size(width, height))
        return false;

    const std::size_t w = static_cast<std::size_t>(width);
    const std::size_t h = static_cast<std::size_t>(height);
    const std::size_t chromaWidth = (w + 1) / 2;
    const std::size_t chromaHeight = (h + 1) / 2;
    const unsigned char *planeY = source;
    const unsigned char *planeV = planeY + w * h;
    const unsigned char *planeU = planeV + chromaWidth * chromaHeight;
    const std::size_t rowBytes = 3 * w;

    for (std::size_t k = 0; k < chromaHeight; ++k) {
        const std::size_t row0 = 2 * k;
        const bool secondRow = row0 + 1 < h;
        const unsigned char *y0 = planeY + row0 * w;
        const unsigned char *y1 = secondRow ? y0 + w : y0;
        const unsigned char *v = planeV + k * chromaWidth;
        const unsigned char *u = planeU + k * chromaWidth;
        unsigned char *out0 = destination + row0 * rowBytes;
        unsigned char *out1 = out0 + rowBytes;
        const std::size_t pairs = w / 2;
        for (std::size_t j = 0; j < pairs; ++j) {
            const std::int32_t r = t.redFromV[v[j]];
            const std::int32_t g = t.greenFromV[v[j]] + t.greenFromU[u[j]];
            const std::int32_t b = t.blueFromU[u[j]];
            const std::size_t x = 2 * j;
            putPixel(t, y0[x], r, g, b, out0 + 3 * x);
            putPixel(t, y0[x + 1], r, g, b, out0 + 3 * x + 3);
            if (secondRow) {
                putPixel(t, y1[x], r, g, b, out1 + 3 * x);
                putPixel(t, y1[x + 1], r, g, b, out1 + 3 * x + 3);
            }
        }
        if (w % 2) {
            // The last column of an odd width has a block of its own.
            const std::size_t j = pairs;
            const std::int32_t r = t.redFromV[v[j]];
            const std::int32_t g = t.greenFromV[v[j]] + t.greenFromU[u[j]];
            const std::int32_t b = t.blueFromU[u[j]];
            putPixel(t, y0[w - 1], r, g, b, out0 + 3 * (w - 1));
            if (secondRow)
                putPixel(t, y1[w - 1], r, g, b, out1 + 3 * (w - 1));
        }
    }
    return true;
}

QImage YuvToRGB::ToImage(const unsigned char *source, std::size_t sourceSize, int width, int height,
                         QByteArray &buffer)
{
    if (!source || width <= 0 || height <= 0)
        return QImage();
    const int rowBytes = 3 * width;
    const qsizetype needed = static_cast<qsizetype>(rowBytes) * height;
    if (buffer.size() < needed)
        buffer.resize(needed);
    buffer.fill(0);
    if (!Convert(source, reinterpret_cast<unsigned char *>(buffer.data()), width, height, kFormatYV12, sourceSize))
        return QImage();
    return QImage(reinterpret_cast<const uchar *>(buffer.constData()), width, height, rowBytes,
                  QImage::Format_RGB888)
        .copy();
}
