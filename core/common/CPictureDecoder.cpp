#include "CPictureDecoder.h"

#include "Tarnet.h"

#include "ModuleBeside.h"

#include <mutex>

namespace {

// Nothing the platform accepts comes near this; callers that fear a
// decompression bomb read the header size first (CPictureSize).
const double kMaxPixels = 64.0 * 1024 * 1024;

using DecodeFunction = int (*)(const char*, std::size_t, int*, int*, int*);

// The codec module lies beside this library; loaded once, on first use.
DecodeFunction decodeFunction()
{
    static std::once_flag once;
    static DecodeFunction function = nullptr;
    std::call_once(once, [] {
        void* const module = openModuleBeside(reinterpret_cast<const void*>(&decodeFunction), "TalveroPictureCodec.so");
        if (module)
            function = reinterpret_cast<DecodeFunction>(dlsym(module, "talveroDecodePicture"));
        // The loader has already said why a module did not open.
        if (!function)
            TARNET_LOG(TARNET_ERROR, "TalveroCore", "picture codec unavailable: %s",
                       module ? "no talveroDecodePicture in TalveroPictureCodec.so"
                              : "TalveroPictureCodec.so did not load");
    });
    return function;
}

} // namespace

bool CPictureDecoder::decode(const char* data, std::size_t size, Info& info)
{
    const DecodeFunction function = decodeFunction();
    int width = 0;
    int height = 0;
    int channels = 0;
    if (!function || !function(data, size, &width, &height, &channels))
        return false;
    if (double(width) * double(height) > kMaxPixels)
        return false;
    info.width = width;
    info.height = height;
    info.hasAlpha = channels == 2 || channels == 4;
    return true;
}
