// The player library that programs link: every call goes on to the FFmpeg
// engine, which lies beside this library and is loaded on the first call.
// FFmpeg brings well over a hundred shared libraries with it; loading them
// when a program starts would cost every start (and the hand-over of a second
// client start) a large part of a second, though most runs play no video.
#include "Vidora4.h"
#include "ModuleBeside.h"
#include "VidoraCalls.h"

#include <mutex>

namespace {

std::mutex g_sinkMutex;
VidoraWindowSink g_sink = nullptr;
bool g_engineReady = false;

const VidoraEngineTable* engine()
{
    static const VidoraEngineTable* const table = []() -> const VidoraEngineTable* {
        void* const opened = openModuleBeside(reinterpret_cast<const void*>(&engine), "VidoraEngine.so");
        using Entry = const VidoraEngineTable* (*)();
        const auto entry = opened ? reinterpret_cast<Entry>(dlsym(opened, VIDORA_ENGINE_ENTRY)) : nullptr;
        if (!entry)
            return nullptr;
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
