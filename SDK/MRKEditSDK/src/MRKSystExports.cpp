// The four handle exports.
#include "CHandleTable.h"
#include "CSDKHandle.h"

MRK_HANDLE MRK_Syst_CreateHandle(const char* workFolder, int reserved)
{
    // Nothing is checked here; both arguments go to the handle table, which makes the handle.
    return CHandleTable::Instance().Create(workFolder, reserved);
}

MRK_ERROR MRK_Syst_DestroyHandle(MRK_HANDLE handle)
{
    return CHandleTable::Instance().Destroy(handle);
}

MRK_ERROR MRK_Syst_GetSDKVersion(MRK_SDK_VERSION* version)
{
    if (!version)
        return MRK_ERR_PARAM;
    // Needs no handle and takes no lock: the number is fixed, and the three further words are
    // cleared so the caller reads no leftovers.
    version->version = 0x01000000u;
    version->zero[0] = 0;
    version->zero[1] = 0;
    version->zero[2] = 0;
    return 0;
}

MRK_ERROR MRK_Syst_SetRunTimeInfoCB(MRK_HANDLE handle, MRK_RunTimeInfoCallback callback, void* user)
{
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) {
        return object.SetRunTimeInfoCB(callback, user);
    });
}
