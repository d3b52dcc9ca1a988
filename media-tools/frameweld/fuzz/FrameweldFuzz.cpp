// Feeds arbitrary bytes to Frameweld's exported functions as an outside
// caller hands it a picture: the type detection, the conversion with
// detection into both layouts, and the conversion with each picture type
// given (given types are trusted, so every decoder sees every input).
// Whatever the bytes, each call ends in one of its result codes and touches
// no memory outside what it owns, and a result it hands back is a whole
// picture in the layout asked for, within the library's bound, every byte of
// it readable.
//
// The codec library is built without the sanitizer, so its own writes past
// a result would go unseen: each conversion follows one of a larger picture
// on the same handle, whose result is covered with marks, and the marks
// behind the smaller result in the reused buffer must all be left.

#include "Frameweld.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The most pixels the library decodes a picture with.
constexpr uint64_t kMaxPicturePixels = uint64_t(64) * 1024 * 1024;

// Where the read bytes go, so that the reads are kept.
volatile uint8_t g_sink = 0;

constexpr uint8_t kMark = 0xA5;

void putLittleEndian(std::vector<uint8_t> &bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (8 * i));
}

// A 64 x 64 BMP of 24-bit pixels, larger than the narrow pictures whose
// rows are shorter than the scaler's blocks.
std::vector<uint8_t> largerPicture()
{
    constexpr uint32_t side = 64, header = 54, pixels = side * side * 3;
    std::vector<uint8_t> bmp(header + pixels);
    bmp[0] = 'B';
    bmp[1] = 'M';
    putLittleEndian(bmp, 2, header + pixels);
    putLittleEndian(bmp, 10, header);
    putLittleEndian(bmp, 14, 40);
    putLittleEndian(bmp, 18, side);
    putLittleEndian(bmp, 22, side);
    bmp[26] = 1;   // planes
    bmp[28] = 24;  // bits per pixel
    putLittleEndian(bmp, 34, pixels);
    for (uint32_t i = 0; i < pixels; ++i)
        bmp[header + i] = uint8_t(i * 7 + i / 192);
    return bmp;
}

const std::vector<uint8_t> &larger()
{
    static const std::vector<uint8_t> picture = largerPicture();
    return picture;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkResult(uint32_t code, const FWELD_PIC_DATA &out, const FWELD_PIC_INFO &info, uint32_t format)
{
    if (code != FWELD_OK) {
        check(code == FWELD_E_NO_PICTURE || code == FWELD_E_OUTPUT);
        return;
    }
    check(info.nFormat == format);
    check(info.nWidth > 0 && info.nWidth % 2 == 0 && info.nHeight > 0);
    check(uint64_t(info.nWidth) * info.nHeight <= kMaxPicturePixels);
    check(out.pData != nullptr && uint64_t(info.nWidth) * info.nHeight * 3 / 2 == out.nSize);
    // Every byte is read, so that a result longer than the memory behind it shows.
    uint8_t folded = 0;
    for (uint32_t i = 0; i < out.nSize; ++i)
        folded ^= out.pData[i];
    g_sink = folded;
}

// One conversion of the input, after the larger picture's on the same handle.
uint32_t convertWatched(FWELD_HANDLE handle, uint32_t type, const FWELD_PIC_DATA &in, uint32_t format,
                        FWELD_PIC_DATA &out, FWELD_PIC_INFO &info)
{
    const FWELD_PIC_DATA largerIn{const_cast<uint8_t *>(larger().data()), uint32_t(larger().size())};
    FWELD_PIC_DATA before{};
    FWELD_PIC_INFO beforeInfo{};
    check(FWELD_ConvertOnePicture(handle, FWELD_PIC_BMP, &largerIn, format, &before, &beforeInfo) == FWELD_OK);
    std::memset(before.pData, kMark, before.nSize);
    const uint32_t code = FWELD_ConvertOnePicture(handle, type, &in, format, &out, &info);
    // Only a result in the same buffer says the buffer is still there.
    if (code == FWELD_OK && out.pData == before.pData) {
        for (uint32_t i = out.nSize; i < before.nSize; ++i)
            check(before.pData[i] == kMark);
    }
    return code;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // The decoders describe every broken picture on standard error.
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size > UINT32_MAX)
        return 0;
    FWELD_HANDLE handle = FWELD_CreateHandle();
    check(handle != nullptr);
    const FWELD_PIC_DATA in{const_cast<uint8_t *>(data), uint32_t(size)};
    uint32_t type = 0;
    const uint32_t inspected = FWELD_Inspect(handle, &in, &type);
    check(inspected == FWELD_OK ? type >= FWELD_PIC_JPEG && type <= FWELD_PIC_GIF : inspected == FWELD_E_NO_PICTURE);

    const uint32_t formats[] = {FWELD_OUT_I420, FWELD_OUT_NV12};
    for (const uint32_t format : formats) {
        FWELD_PIC_DATA out{};
        FWELD_PIC_INFO info{};
        const uint32_t code = convertWatched(handle, FWELD_PIC_DETECT, in, format, out, info);
        // Detection fails the conversion as it fails the inspection.
        check(inspected == FWELD_OK || code == inspected);
        checkResult(code, out, info, format);
    }
    // One handle throughout: its decoder changes with the type, its buffer
    // only grows; the layouts alternate.
    for (uint32_t given = FWELD_PIC_JPEG; given <= FWELD_PIC_GIF; ++given) {
        const uint32_t format = formats[(given + size) % 2];
        FWELD_PIC_DATA out{};
        FWELD_PIC_INFO info{};
        const uint32_t code = convertWatched(handle, given, in, format, out, info);
        checkResult(code, out, info, format);
    }
    check(FWELD_DestroyHandle(handle) == FWELD_OK);
    return 0;
}
