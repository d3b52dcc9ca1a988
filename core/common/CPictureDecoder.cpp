#include "CPictureDecoder.h"

#include "CPictureSize.h"

#include "Tarnet.h"

#include "ModuleBeside.h"

#include <mutex>

namespace {

using DecodeFunction = int (*)(const char*, std::size_t, int*, int*, int*);

struct CodecFunctions
{
    DecodeFunction decode = nullptr;
    DecodeFunction decodeReducedJpeg = nullptr;
};

// The codec module lies beside this library; loaded once, on first use.
const CodecFunctions& codecFunctions()
{
    static std::once_flag once;
    static CodecFunctions functions;
    std::call_once(once, [] {
        void* const module = openModuleBeside(reinterpret_cast<const void*>(&codecFunctions), "TalveroPictureCodec.so");
        if (module) {
            functions.decode = reinterpret_cast<DecodeFunction>(dlsym(module, "talveroDecodePicture"));
            functions.decodeReducedJpeg = reinterpret_cast<DecodeFunction>(dlsym(module, "talveroDecodeReducedJpeg"));
        }
        // The loader has already said why a module did not open.
        if (!functions.decode)
            TARNET_LOG(TARNET_ERROR, "TalveroCore", "picture codec unavailable: %s",
                       module ? "no talveroDecodePicture in TalveroPictureCodec.so"
                              : "TalveroPictureCodec.so did not load");
    });
    return functions;
}

// False, with the size in `info`, for a picture of more pixels than the
// decoder takes.
bool withinPixelLimit(int width, int height, CPictureDecoder::Info& info)
{
    if (double(width) * double(height) <= CPictureDecoder::kMaxPixels)
        return true;
    info.width = width;
    info.height = height;
    info.overPixelLimit = true;
    return false;
}

bool isJpeg(const char* data, std::size_t size)
{
    return size >= 3 && static_cast<unsigned char>(data[0]) == 0xFF && static_cast<unsigned char>(data[1]) == 0xD8
           && static_cast<unsigned char>(data[2]) == 0xFF;
}

} // namespace

bool CPictureDecoder::check(const char* data, std::size_t size, Info& info)
{
    info = Info();
    int width = 0;
    int height = 0;
    const DecodeFunction reduced = codecFunctions().decodeReducedJpeg;
    if (!reduced || !data || !isJpeg(data, size) || !CPictureSize::fromBytes(data, size, width, height))
        return decode(data, size, info);
    if (!withinPixelLimit(width, height, info))
        return false;
    int reducedWidth = 0;
    int reducedHeight = 0;
    int channels = 0;
    // A refusal, or a size other than an eighth of the header's (rounded
    // up), is settled by a whole decode: the answer is always a whole
    // decode's.
    if (!reduced(data, size, &reducedWidth, &reducedHeight, &channels) || reducedWidth != (width + 7) / 8
        || reducedHeight != (height + 7) / 8)
        return decode(data, size, info);
    info.width = width;
    info.height = height;
    info.hasAlpha = false;
    return true;
}

bool CPictureDecoder::decode(const char* data, std::size_t size, Info& info)
{
    info = Info();
    const DecodeFunction function = codecFunctions().decode;
    int width = 0;
    int height = 0;
    int channels = 0;
    // A few kilobytes can declare an enormous picture: refused by its header
    // before a pixel is decoded.
    if (data && CPictureSize::fromBytes(data, size, width, height) && !withinPixelLimit(width, height, info))
        return false;
    if (!function || !function(data, size, &width, &height, &channels))
        return false;
    if (!withinPixelLimit(width, height, info))
        return false;
    info.width = width;
    info.height = height;
    info.hasAlpha = channels == 2 || channels == 4;
    return true;
}
