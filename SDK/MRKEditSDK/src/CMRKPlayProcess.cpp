#include "CMRKPlayProcess.h"

CMRKPlayProcess::~CMRKPlayProcess()
{
    Reset();
}

int CMRKPlayProcess::Reset()
{
    return 0;
}

int CMRKPlayProcess::Play(int kind, const char* path, void* window, int inspected,
                          const MRK_SOURCE_ENCODE_INFO* encode)
{
    (void)path;
    (void)window;
    (void)inspected;
    (void)encode;
    if (kind != kVideo && kind != kSound && kind != kPicture)
        return MRK_ERR_PARAM;
    m_kind = kind;
    // No player of this kind can be made in this build.
    return MRK_ERR_RESOURCE;
}

int CMRKPlayProcess::SetDecodeCallBack(int type, MRK_DataCallback callback, void* user)
{
    (void)type;
    m_decodeCallback = callback;
    m_decodeUser = user;
    return 0;
}

int CMRKPlayProcess::SetDisplayCallBack(int type, MRK_DataCallback callback, void* user)
{
    (void)type;
    m_displayCallback = callback;
    m_displayUser = user;
    return 0;
}

int CMRKPlayProcess::SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user)
{
    m_endCallback = callback;
    m_endUser = user;
    return 0;
}

int CMRKPlayProcess::SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user)
{
    m_indexCallback = callback;
    m_indexUser = user;
    return 0;
}

int CMRKPlayProcess::SetPlayParam(MRK_PLAY_PARAM)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::ThrowFrame(int step)
{
    m_frameStep = step;
    return 0;
}

int CMRKPlayProcess::Stop()
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::InputData(const void*, int, int)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::Pause(int)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::SetPlayPosition(MRK_PLAY_POSITION)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::GetPlayPosition(MRK_PLAY_POSITION*)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::SetPlaySpeed(int)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::ReversePlay(int)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::GetPicture(const char*, unsigned char**, int*, MRK_PICTURE_CROP*, int)
{
    return MRK_ERR_ORDER;
}

int CMRKPlayProcess::SetDisplayRegion(int, MRK_DISPLAY_RECT*, void*, int)
{
    return MRK_ERR_ORDER;
}
