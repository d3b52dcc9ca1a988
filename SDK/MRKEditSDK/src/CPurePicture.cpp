/*
 * Answers every player call for still pictures with a fixed code, reading no argument and keeping
 * no state.
 */
#include "CPurePicture.h"

int CPurePicture::Init(const void*, int)
{
    // Fails with a resource error rather than a refusal, so a caller that checks Init never takes
    // this player for a running one.
    return MRK_ERR_RESOURCE;
}

int CPurePicture::SetDecodeCallBack(int, MRK_DataCallback, void*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::SetDisplayCallBack(int, MRK_DataCallback, void*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::SetPlayEndCallBack(MRK_PlayEndCallback, void*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::SetFileRefEndCallBack(MRK_FileRefEndCallback, void*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::Play(const char*, void*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::InputData(const void*, int, int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::Pause(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::Stop()
{
    // CSDKHandle::Stop turns a nonzero answer into 0 when the inspected source has a picture
    // format.
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::SetPlayPosition(const MRK_PLAY_POSITION&)
{
    return MRK_ERR_NOT_SUPPORTED;
}

// A picture has one position, which nothing needs to describe.
int CPurePicture::GetPlayPosition(MRK_PLAY_POSITION*)
{
    // Reports success without writing to the record, so a caller has to initialise it beforehand;
    // null is accepted too.
    return 0;
}

int CPurePicture::SetPlaySpeed(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::ThrowFrame(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::SetPlayParam(const MRK_PLAY_PARAM&)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::ReversePlay(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPurePicture::GetPicture(const char*, unsigned char**, int*, MRK_PICTURE_CROP*, int)
{
    return MRK_ERR_NOT_SUPPORTED;
}
