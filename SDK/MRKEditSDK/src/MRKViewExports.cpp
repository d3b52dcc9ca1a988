// The 16 playback exports, each under the handle's media lock.
#include "CHandleTable.h"
#include "CMRKPlayProcess.h"
#include "CSDKHandle.h"

namespace {

// Calls that go straight to the play process.
template <typename Call>
MRK_ERROR OnPlayProcess(MRK_HANDLE handle, Call call)
{
    // The play process is fetched inside the callback, so looking it up and calling it fall under
    // a single hold of the lock. Fetching the pointer beforehand would leave a gap between the
    // two.
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) {
        CMRKPlayProcess* process = object.PlayProcess();
        // Without a play process the answer is MRK_ERR_ORDER and call never runs, so the lambdas
        // passed in can take a reference and need no null check of their own.
        return process ? call(*process) : MRK_ERR_ORDER;
    });
}

} // namespace

MRK_ERROR MRK_View_GetPicture(MRK_HANDLE handle, const char* path, unsigned char** buffer, int* length,
                              MRK_PICTURE_CROP* crop, int pictureType)
{
    // The arguments are handed on unchecked, null pointers included; what they may hold is for
    // GetPicture of the play process to decide.
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) {
        return process.GetPicture(path, buffer, length, crop, pictureType);
    });
}

MRK_ERROR MRK_View_GetPlayPosition(MRK_HANDLE handle, MRK_PLAY_POSITION* position)
{
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) { return process.GetPlayPosition(position); });
}

MRK_ERROR MRK_View_InputData(MRK_HANDLE handle, const void* data, int length, int dataKind)
{
    // This bypasses OnPlayProcess, so a missing play process is not turned into MRK_ERR_ORDER
    // here; the handle object gets the data either way and its result is returned.
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.InputData(data, length, dataKind); });
}

MRK_ERROR MRK_View_Pause(MRK_HANDLE handle, int pause)
{
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.Pause(pause); });
}

MRK_ERROR MRK_View_Play(MRK_HANDLE handle, const char* path, void* window)
{
    // Play must reach the handle object even when PlayProcess() would give null, so routing it
    // through OnPlayProcess would refuse such a call with MRK_ERR_ORDER.
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.Play(path, window); });
}

MRK_ERROR MRK_View_ReversePlay(MRK_HANDLE handle, int backwards)
{
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) { return process.ReversePlay(backwards); });
}

MRK_ERROR MRK_View_SetDataCallBack(MRK_HANDLE handle, int dataType, MRK_DataCallback callback, void* user)
{
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.SetDataCallBack(dataType, callback, user); });
}

MRK_ERROR MRK_View_SetDisplayRegion(MRK_HANDLE handle, int region, MRK_DISPLAY_RECT* rect, void* window, int enable)
{
    return CHandleTable::Instance().WithMedia(handle,
                    [&](CSDKHandle& object) { return object.SetDisplayRegion(region, rect, window, enable); });
}

MRK_ERROR MRK_View_SetFileRefEndCallBack(MRK_HANDLE handle, MRK_FileRefEndCallback callback, void* user)
{
    return OnPlayProcess(handle,
                         [&](CMRKPlayProcess& process) { return process.SetFileRefEndCallBack(callback, user); });
}

MRK_ERROR MRK_View_SetPlayEndCallBack(MRK_HANDLE handle, MRK_PlayEndCallback callback, void* user)
{
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) { return process.SetPlayEndCallBack(callback, user); });
}

MRK_ERROR MRK_View_SetPlayParam(MRK_HANDLE handle, MRK_PLAY_PARAM param)
{
    // param arrives by value, so the reference captured here is to this call's own copy, not to
    // the caller's record.
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) { return process.SetPlayParam(param); });
}

MRK_ERROR MRK_View_SetPlayPosition(MRK_HANDLE handle, MRK_PLAY_POSITION position)
{
    // Setting the position goes through the handle object, while MRK_View_GetPlayPosition asks the
    // play process directly, so only the getter gives MRK_ERR_ORDER from this layer.
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.SetPlayPosition(position); });
}

MRK_ERROR MRK_View_SetPlaySpeed(MRK_HANDLE handle, int speed)
{
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) { return process.SetPlaySpeed(speed); });
}

MRK_ERROR MRK_View_SetSourceEncodeInfor(MRK_HANDLE handle, MRK_SOURCE_ENCODE_INFO info)
{
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.SetSourceEncodeInfor(info); });
}

MRK_ERROR MRK_View_Stop(MRK_HANDLE handle)
{
    return CHandleTable::Instance().WithMedia(handle, [](CSDKHandle& object) { return object.Stop(); });
}

MRK_ERROR MRK_View_ThrowFrame(MRK_HANDLE handle, int step)
{
    return OnPlayProcess(handle, [&](CMRKPlayProcess& process) { return process.ThrowFrame(step); });
}
