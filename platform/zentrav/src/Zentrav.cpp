// The library's C entry points over one converter per handle.
#include "Zentrav.h"

#include "ZentravConverter.h"

#include <new>

namespace {

// Casts without a check: the handle must come from ZENTRAV_CreateHandle and not be destroyed yet.
// The entry points that call a converter method test for null before using the result.
ZentravConverter* converterOf(ZENTRAV_HANDLE handle)
{
    return static_cast<ZentravConverter*>(handle);
}

} // namespace

extern "C" {

ZENTRAV_HANDLE ZENTRAV_CreateHandle(void)
{
    // Failed allocation gives a null handle instead of an exception, which a C caller could not
    // catch.
    return new (std::nothrow) ZentravConverter;
}

int ZENTRAV_SetExtendInfo(ZENTRAV_HANDLE handle, const ZENTRAV_EXTEND_INFO* info)
{
    // The error codes exceed the range of int, so the cast makes them negative: 0x80000001 is
    // returned as -2147483647.
    return handle && info ? int(ZENTRAV_OK) : int(ZENTRAV_E_PARAM);
}

int ZENTRAV_GetFileInfo(ZENTRAV_HANDLE handle, const char* path, ZENTRAV_MEDIA_INFO* info)
{
    return handle ? converterOf(handle)->fileInfo(path, info) : int(ZENTRAV_E_PARAM);
}

int ZENTRAV_SetTargetMediaInfo(ZENTRAV_HANDLE handle, const ZENTRAV_MEDIA_INFO* target)
{
    return handle ? converterOf(handle)->setTarget(target) : int(ZENTRAV_E_PARAM);
}

int ZENTRAV_Start(ZENTRAV_HANDLE handle, const char* source, const char* target)
{
    return handle ? converterOf(handle)->start(source, target) : int(ZENTRAV_E_PARAM);
}

int ZENTRAV_GetProgress(ZENTRAV_HANDLE handle, float* progress)
{
    return handle ? converterOf(handle)->progress(progress) : int(ZENTRAV_E_PARAM);
}

int ZENTRAV_Stop(ZENTRAV_HANDLE handle)
{
    return handle ? converterOf(handle)->stop() : int(ZENTRAV_E_PARAM);
}

void ZENTRAV_DestroyHandle(ZENTRAV_HANDLE handle)
{
    // The converter's destructor stops and joins a running conversion, so this can block; a null
    // handle does nothing.
    delete converterOf(handle);
}

} // extern "C"
