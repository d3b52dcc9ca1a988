// The player library that programs link: every call goes on to the FFmpeg
// engine, which lies beside this library and is loaded on the first call.
// FFmpeg brings well over a hundred shared libraries with it; loading them
// when a program starts would cost every start (and the hand-over of a second
// client start) a large part of a second, though most runs play no video.
#include "Vidora4.h"
#include "VidoraCalls.h"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_sinkMutex;
VidoraWindowSink g_sink = nullptr;
bool g_engineReady = false;

const VidoraEngineTable* engine()
{
    static const VidoraEngineTable* const table = []() -> const VidoraEngineTable* {
        std::string path = "VidoraEngine.so";
        Dl_info info;
        if (dladdr(reinterpret_cast<void*>(&engine), &info) != 0 && info.dli_fname) {
            const std::string self(info.dli_fname);
            const std::size_t slash = self.rfind('/');
            if (slash != std::string::npos)
                path = self.substr(0, slash + 1) + path;
        }
        void* const opened = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        using Entry = const VidoraEngineTable* (*)();
        const auto entry = opened ? reinterpret_cast<Entry>(dlsym(opened, VIDORA_ENGINE_ENTRY)) : nullptr;
        if (!entry) {
            std::fprintf(stderr, "Vidora: the player engine cannot be loaded: %s\n", dlerror());
            return nullptr;
        }
        const VidoraEngineTable* const loaded = entry();
        // A sink installed before the engine was needed is handed on now.
        std::lock_guard<std::mutex> lock(g_sinkMutex);
        loaded->VidoraSetWindowSink(g_sink);
        g_engineReady = true;
        return loaded;
    }();
    return table;
}

} // namespace

// A call whose engine cannot be loaded fails as a call on a port that cannot
// decode (every answer 0; GetLastError below says why).
#define VIDORA_FORWARD(Result, name, params, args)                                                                   \
    Result name params                                                                                              \
    {                                                                                                               \
        using Answer = Result;                                                                                      \
        const VidoraEngineTable* const table = engine();                                                           \
        return table ? table->name args : Answer{};                                                                \
    }

VIDORA_FORWARDED_CALLS(VIDORA_FORWARD)

unsigned Vidora4_GetLastError(long port)
{
    const VidoraEngineTable* const table = engine();
    return table ? table->Vidora4_GetLastError(port) : unsigned(VIDORA4_DEC_ERROR);
}

void VidoraSetWindowSink(VidoraWindowSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = sink;
    if (g_engineReady)
        engine()->VidoraSetWindowSink(sink);
}
