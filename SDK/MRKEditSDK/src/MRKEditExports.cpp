// The 6 edit exports, each under the handle's media lock.
#include "CHandleTable.h"
#include "CSDKHandle.h"

MRK_ERROR MRK_Edit_Clip(MRK_HANDLE handle, MRK_CLIP_PARAM* clip, MRK_EDIT_PARAM* edit, const char* outPath)
{
    // The pointers are handed on as they come, and the handle's answer becomes the export's
    // result.
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.EditClip(clip, edit, outPath); });
}

MRK_ERROR MRK_Edit_FastClipSlice(MRK_HANDLE handle, const char* srcPath, const char* outFolder,
                                 MRK_SLICE_CLIP_PARAM* slice)
{
    return CHandleTable::Instance().WithMedia(handle,
                    [&](CSDKHandle& object) { return object.EditFastClipSlice(srcPath, outFolder, slice); });
}

MRK_ERROR MRK_Edit_GetPercent(MRK_HANDLE handle, int jobKind, float* percent)
{
    // A progress query takes the same media lock as the calls that start jobs, so long work
    // belongs on a worker thread and not inside those calls.
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.GetPercent(jobKind, percent); });
}

MRK_ERROR MRK_Edit_GetSourceMediaInfor(MRK_HANDLE handle, MRK_MEDIA_INFO_REQ* request)
{
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.GetSourceMediaInfor(request); });
}

MRK_ERROR MRK_Edit_Merger(MRK_HANDLE handle, MRK_MERGE_LIST* list, MRK_EDIT_PARAM* edit, const char* outPath)
{
    return CHandleTable::Instance().WithMedia(handle, [&](CSDKHandle& object) { return object.EditMerger(list, edit, outPath); });
}

MRK_ERROR MRK_Edit_TransFormat(MRK_HANDLE handle, MRK_TRANS_SOURCE* source, MRK_EDIT_PARAM* edit, int targetKind,
                               const char* outPath)
{
    // The conversion runs on the worker thread of CTransFormat, so a failure there is told through
    // the run-time callback, not by this answer.
    return CHandleTable::Instance().WithMedia(handle,
                    [&](CSDKHandle& object) { return object.TransFormat(source, edit, targetKind, outPath); });
}
