/*
 * Finds a picture's pixel size by recognising its leading bytes and reading the size fields of
 * that format. A file is read up to the window's length and then takes the same path as bytes in
 * memory. Whatever the format, one final check turns a size that is not positive into 0 x 0 and
 * false.
 */
#include "CPictureSize.h"

#include <QFile>

#include <cstdint>

namespace {

// The header of a picture is near its start; JPEG files may carry large
// metadata blocks before the frame header, so allow a generous window.
const qint64 kHeaderWindow = 4 * 1024 * 1024;

uint32_t bigEndian16(const uint8_t* p) { return (uint32_t(p[0]) << 8) | p[1]; }
// Bytes 00 00 04 B0 give (0 << 16) | 0x04B0, which is 1200.
uint32_t bigEndian32(const uint8_t* p) { return (bigEndian16(p) << 16) | bigEndian16(p + 2); }
uint32_t littleEndian16(const uint8_t* p) { return (uint32_t(p[1]) << 8) | p[0]; }
int32_t littleEndian32(const uint8_t* p)
{
    return static_cast<int32_t>((uint32_t(littleEndian16(p + 2)) << 16) | littleEndian16(p));
}

// Walks the JPEG segments from marker to marker until a frame header gives the size.
bool jpegSize(const uint8_t* p, size_t n, int& width, int& height)
{
    // Skips the two-byte start-of-image marker, which has no length field.
    size_t i = 2;
    while (i + 4 <= n) {
        if (p[i] != 0xFF)
            return false;
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        const size_t length = bigEndian16(p + i + 2);
        // C4, C8 and CC lie in the range of the frame markers but do not start a frame.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                                 marker != 0xCC;
        if (frameHeader) {
            // The width's last byte is p[i + 8], so nine bytes must be present.
            if (i + 9 > n)
                return false;
            height = static_cast<int>(bigEndian16(p + i + 5));
            width = static_cast<int>(bigEndian16(p + i + 7));
            return width > 0 && height > 0;
        }
        if (length < 2)
            return false;
        // The length counts its own two bytes but not the marker: at i = 2 a length of 16 leads to
        // i = 20.
        i += 2 + length;
    }
    return false;
}

} // namespace

bool CPictureSize::read(const std::string& path, int& width, int& height)
{
    width = height = 0;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.read(kHeaderWindow);
    return fromBytes(bytes.constData(), static_cast<size_t>(bytes.size()), width, height);
}

bool CPictureSize::fromBytes(const char* data, size_t size, int& width, int& height)
{
    width = height = 0;
    const auto* p = reinterpret_cast<const uint8_t*>(data);
    const size_t n = data == nullptr ? 0 : size;

    if (n >= 24 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') {
        // Big-endian fields of the IHDR chunk; a value above INT32_MAX turns negative here and is
        // refused below.
        width = static_cast<int>(bigEndian32(p + 16));
        height = static_cast<int>(bigEndian32(p + 20));
    } else if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
        // The result can be ignored, since the check below judges the size itself.
        jpegSize(p, n, width, height);
    } else if (n >= 26 && p[0] == 'B' && p[1] == 'M') {
        width = littleEndian32(p + 18);
        const int32_t rows = littleEndian32(p + 22);
        // Negative: rows stored top-down. The most negative count has no
        // positive counterpart and names no picture.
        height = rows == INT32_MIN ? 0 : (rows < 0 ? -rows : rows);
    } else if (n >= 10 && p[0] == 'G' && p[1] == 'I' && p[2] == 'F') {
        width = static_cast<int>(littleEndian16(p + 6));
        height = static_cast<int>(littleEndian16(p + 8));
    }
    if (width <= 0 || height <= 0) {
        width = height = 0;
        return false;
    }
    return true;
}
