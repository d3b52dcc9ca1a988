#include "CCombinedFlow.h"

#include "Vidora4.h"

#include <cmath>

namespace {

// The library's stream buffer: room for a few seconds of a camera stream.
constexpr unsigned long kStreamBufferBytes = 0x200000;
constexpr int kStreamHeaderKind = 3;
constexpr int kDataTypeDisplay = 1;
constexpr int kDataTypeDecoded = 2;
constexpr int kDataTypeDisplayOnly = 3;

VidoraWindow NativeWindow(void* window)
{
    return reinterpret_cast<VidoraWindow>(window);
}

} // namespace

CCombinedFlow::~CCombinedFlow()
{
    Release();
}

int CCombinedFlow::Init()
{
    Release();
    long port = -1;
    if (!Vidora4_GetPort(&port) || port == -1)
        return MRK_ERR_RESOURCE;
    m_port = port;
    return 0;
}

void CCombinedFlow::Release()
{
    if (m_port == -1)
        return;
    Vidora4_Stop(m_port);
    if (m_stream)
        Vidora4_CloseStream(m_port);
    else
        Vidora4_CloseFile(m_port);
    Vidora4_FreePort(m_port);
    m_port = -1;
    m_stream = false;
}

int CCombinedFlow::SetDecodeCallBack(int type, MRK_DataCallback callback, void* user)
{
    if (type != kDataTypeDecoded)
        return MRK_ERR_PARAM;
    if (m_port == -1)
        return MRK_ERR_ORDER;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_decodeCallback = callback;
        m_decodeUser = user;
    }
    if (!Vidora4_RegisterDisCallBack(m_port, nullptr, nullptr)
        || !Vidora4_SetDecCallBackMend(m_port, callback ? &CCombinedFlow::OnDecoded : nullptr, this))
        return MRK_ERR_ORDER;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_displayCallback = nullptr;
    m_displayUser = nullptr;
    return 0;
}

int CCombinedFlow::SetDisplayCallBack(int type, MRK_DataCallback callback, void* user)
{
    if (type != kDataTypeDisplay && type != kDataTypeDisplayOnly)
        return MRK_ERR_PARAM;
    if (m_port == -1)
        return MRK_ERR_ORDER;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_displayCallback = callback;
        m_displayUser = user;
    }
    if (!Vidora4_SetDecCallBackMend(m_port, nullptr, nullptr)
        || !Vidora4_RegisterDisCallBack(m_port, callback ? &CCombinedFlow::OnDisplay : nullptr, this))
        return MRK_ERR_ORDER;
    if (type == kDataTypeDisplayOnly)
        Vidora4_Play(m_port, 0);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_decodeCallback = nullptr;
    m_decodeUser = nullptr;
    return 0;
}

int CCombinedFlow::SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_endCallback = callback;
        m_endUser = user;
    }
    Vidora4_SetFileEndCallback(m_port, &CCombinedFlow::OnFileEnd, this);
    return 0;
}

int CCombinedFlow::SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_indexCallback = callback;
    m_indexUser = user;
    return 0;
}

int CCombinedFlow::Play(const char* path, void* window)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (path) {
        if (!Vidora4_SetFileRefCallBack(m_port, &CCombinedFlow::OnFileRef, this) || !Vidora4_OpenFile(m_port, path)
            || !Vidora4_Play(m_port, NativeWindow(window)))
            return MRK_ERR_PLAYER;
    }
    // Without a path the player waits for the stream's header.
    m_stream = path == nullptr;
    m_window = window;
    m_paused = false;
    return 0;
}

int CCombinedFlow::InputData(const void* data, int length, int kind)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (!data || length <= 0)
        return MRK_ERR_PARAM;
    auto* bytes = static_cast<unsigned char*>(const_cast<void*>(data));
    if (kind == kStreamHeaderKind) {
        if (!Vidora4_OpenStream(m_port, bytes, static_cast<unsigned long>(length), kStreamBufferBytes))
            return MRK_ERR_RUN;
        m_stream = true;
        return Vidora4_Play(m_port, NativeWindow(m_window)) ? 0 : MRK_ERR_PLAYER;
    }
    if (Vidora4_InputData(m_port, bytes, static_cast<unsigned long>(length)))
        return 0;
    return Vidora4_GetLastError(m_port) == VIDORA4_BUF_OVER ? MRK_ERR_NOT_NOW : MRK_ERR_RUN;
}

int CCombinedFlow::Pause(int pause)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (!Vidora4_Pause(m_port, pause ? 1u : 0u) && !Vidora4_Play(m_port, NativeWindow(m_window)))
        return MRK_ERR_PLAYER;
    m_paused = pause != 0;
    AlignToStep();
    return 0;
}

int CCombinedFlow::Stop()
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (!Vidora4_Stop(m_port))
        return MRK_ERR_PLAYER;
    Release();
    return 0;
}

long CCombinedFlow::CurrentFrame() const
{
    // The library counts the frames shown; the one on screen is the last.
    const unsigned long shown = Vidora4_GetCurrentFrameNum(m_port);
    return shown > 0 ? static_cast<long>(shown - 1) : 0;
}

int CCombinedFlow::SetPlayPosition(const MRK_PLAY_POSITION& position)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (position.type == 1) {
        // By time: the frame shown at that time; the answer is 0 whatever
        // the library says.
        if (position.playedTime >= 0) {
            const double rate = static_cast<double>(Vidora4_GetCurrentFrameRate(m_port));
            const double frame = std::floor(position.playedTime * (rate > 0 ? rate : 25.0) / 1000.0);
            Vidora4_SetCurrentFrameNum(m_port, static_cast<unsigned long>(frame));
        }
        return 0;
    }
    if (position.type != 2)
        return MRK_ERR_NOT_SUPPORTED;
    if (position.frameNo < 0 || !Vidora4_SetCurrentFrameNum(m_port, static_cast<unsigned long>(position.frameNo)))
        return MRK_ERR_PICTURE_DATA;
    return 0;
}

int CCombinedFlow::GetPlayPosition(MRK_PLAY_POSITION* position)
{
    if (!position)
        return MRK_ERR_PARAM;
    if (m_port == -1)
        return MRK_ERR_ORDER;
    position->playedTime = static_cast<int>(Vidora4_GetPlayedTimeEx(m_port));
    position->frameNo = static_cast<int>(CurrentFrame());
    for (int& value : position->frameTime)
        value = 0;
    return 0;
}

int CCombinedFlow::ThrowFrame(int step)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    m_frameStep = step;
    AlignToStep();
    return 0;
}

int CCombinedFlow::SetPlayParam(const MRK_PLAY_PARAM& param)
{
    // Kept; this player plays no sound, so the volume has nothing to act on.
    m_param = param;
    return 0;
}

// A paused player with a frame step shows only multiples of the step.
void CCombinedFlow::AlignToStep()
{
    if (!m_paused || m_frameStep <= 0)
        return;
    const long current = CurrentFrame();
    const long target = current < m_frameStep + 1 ? 0 : current - current % m_frameStep;
    if (target != current)
        Vidora4_SetCurrentFrameNum(m_port, static_cast<unsigned long>(target));
}

void CCombinedFlow::Deliver(MRK_FRAME_DATA& frame)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_decodeCallback)
        m_decodeCallback(&frame, m_decodeUser);
    if (m_displayCallback)
        m_displayCallback(&frame, m_displayUser);
}

void CCombinedFlow::OnDisplay(long, char* buffer, long size, const VidoraFrameInfoEx* info, const int32_t* frameTime,
                              void* user)
{
    auto* self = static_cast<CCombinedFlow*>(user);
    if (!self || !info)
        return;
    MRK_FRAME_DATA frame{};
    frame.kind = 1;
    frame.data = reinterpret_cast<unsigned char*>(buffer);
    frame.dataLength = static_cast<int>(size);
    frame.displayData = info->display;
    frame.frameValue = info->value;
    frame.timeStamp = info->stamp;
    frame.frameNo = info->frameNum;
    if (frameTime) {
        for (int i = 0; i < 7; ++i)
            frame.frameTime[i] = frameTime[i];
    }
    frame.width = static_cast<unsigned short>(info->width);
    frame.height = static_cast<unsigned short>(info->height);
    self->Deliver(frame);
}

void CCombinedFlow::OnDecoded(long, char* buffer, long size, const VidoraFrameInfo* info, void* user, void*)
{
    auto* self = static_cast<CCombinedFlow*>(user);
    if (!self || !info)
        return;
    MRK_FRAME_DATA frame{};
    frame.kind = 1;
    frame.data = reinterpret_cast<unsigned char*>(buffer);
    frame.dataLength = static_cast<int>(size);
    frame.timeStamp = info->stamp;
    frame.frameNo = info->frameNum;
    frame.width = static_cast<unsigned short>(info->width);
    frame.height = static_cast<unsigned short>(info->height);
    self->Deliver(frame);
}

void CCombinedFlow::OnFileEnd(long, void* user)
{
    auto* self = static_cast<CCombinedFlow*>(user);
    std::lock_guard<std::recursive_mutex> lock(self->m_lock);
    if (self->m_endCallback)
        self->m_endCallback(self->m_endUser);
}

void CCombinedFlow::OnFileRef(long, void* user)
{
    auto* self = static_cast<CCombinedFlow*>(user);
    std::lock_guard<std::recursive_mutex> lock(self->m_lock);
    if (self->m_indexCallback)
        self->m_indexCallback(self->m_indexUser);
}
