// The conversion library that programs link: every call goes on to the FFmpeg
// engine beside it ("ZentravEngine.so"), loaded on the first call, so that a
// program start does not pay for FFmpeg's shared libraries.
#include "Zentrav.h"

#include "ModuleBeside.h"

namespace {

void* engine()
{
    static void* const handle = openModuleBeside(reinterpret_cast<const void*>(&engine), "ZentravEngine.so");
    return handle;
}

template <typename Function>
Function resolve(const char* name)
{
    void* const handle = engine();
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

} // namespace

// Without its engine every call fails as one that finds no codec.
#define ZENTRAV_FORWARD(Result, failed, name, params, args)                                                         \
    Result name params                                                                                              \
    {                                                                                                               \
        using Function = Result(*) params;                                                                         \
        static const Function function = resolve<Function>(#name);                                                 \
        return function ? function args : failed;                                                                  \
    }

ZENTRAV_FORWARD(ZENTRAV_HANDLE, nullptr, ZENTRAV_CreateHandle, (void), ())
ZENTRAV_FORWARD(int, int(ZENTRAV_E_CODEC), ZENTRAV_SetExtendInfo, (ZENTRAV_HANDLE handle, const ZENTRAV_EXTEND_INFO* info),
                (handle, info))
ZENTRAV_FORWARD(int, int(ZENTRAV_E_CODEC), ZENTRAV_GetFileInfo,
                (ZENTRAV_HANDLE handle, const char* path, ZENTRAV_MEDIA_INFO* info), (handle, path, info))
ZENTRAV_FORWARD(int, int(ZENTRAV_E_CODEC), ZENTRAV_SetTargetMediaInfo,
                (ZENTRAV_HANDLE handle, const ZENTRAV_MEDIA_INFO* target), (handle, target))
ZENTRAV_FORWARD(int, int(ZENTRAV_E_CODEC), ZENTRAV_Start, (ZENTRAV_HANDLE handle, const char* source, const char* target),
                (handle, source, target))
ZENTRAV_FORWARD(int, int(ZENTRAV_E_CODEC), ZENTRAV_GetProgress, (ZENTRAV_HANDLE handle, float* progress),
                (handle, progress))
ZENTRAV_FORWARD(int, int(ZENTRAV_E_CODEC), ZENTRAV_Stop, (ZENTRAV_HANDLE handle), (handle))

void ZENTRAV_DestroyHandle(ZENTRAV_HANDLE handle)
{
    using Function = void (*)(ZENTRAV_HANDLE);
    static const Function function = resolve<Function>("ZENTRAV_DestroyHandle");
    if (function)
        function(handle);
}
