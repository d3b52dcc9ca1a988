/*
 * Plays a file or a pushed stream through one port of the Vidora4 library and passes its frames
 * and events on to the caller's callbacks. Init gets the port and most other methods answer
 * MRK_ERR_ORDER while m_port is -1; callbacks are set after Init, then Play opens a file or,
 * without a path, InputData opens the stream once its header arrives. The library calls static
 * functions with this object as the user pointer, and these hand frames to Deliver. m_lock guards
 * the callback pointers, not the port. Release gives back the port and both picture buffers.
 */
#include "CCombinedFlow.h"

#include "CEditFile.h"
#include "Orvalis.h"
#include "Vidora4.h"
#include "DataCallbackKinds.h"

#include <cstring>

namespace {

// The library's stream buffer: room for a few seconds of a camera stream.
constexpr unsigned long kStreamBufferBytes = 0x200000;
constexpr int kStreamHeaderKind = 3;
constexpr int kPictureJpeg = 1;
constexpr int kPictureBmp = 2;
// Frames within this many ahead are reached by single steps.
constexpr unsigned kMaxSingleSteps = 5;
constexpr std::size_t kBufferAlignment = 64;

VidoraWindow NativeWindow(void* window)
{
    return reinterpret_cast<VidoraWindow>(window);
}

} // namespace

CCombinedFlow::~CCombinedFlow()
{
    Release();
}

// Starts from a clean state, so it can be called again on an object already in use. The index data
// is optional; when the library refuses it, the new port is given back and m_port returns to -1.
int CCombinedFlow::Init(const void* indexData, int indexLength)
{
    Release();
    long port = -1;
    if (!Vidora4_GetPort(&port) || port == -1)
        return MRK_ERR_RESOURCE;
    m_port = port;
    if (indexData && indexLength > 0
        && !Vidora4_SetRefValue(m_port, static_cast<const unsigned char*>(indexData),
                                static_cast<unsigned long>(indexLength))) {
        Release();
        return MRK_ERR_OPEN;
    }
    return 0;
}

// The order matters: playback stops first, then the source is closed with the call that matches
// how it was opened, and the port number is freed last. With m_port at -1 the library calls are
// skipped, so Init, Stop and the destructor can each call this regardless of state.
void CCombinedFlow::Release()
{
    if (m_port != -1) {
        Vidora4_Stop(m_port);
        Vidora4_StopSound();
        if (m_stream)
            Vidora4_CloseStream(m_port);
        else
            Vidora4_CloseFile(m_port);
        Vidora4_FreePort(m_port);
        m_port = -1;
        m_stream = false;
    }
    // No frame is delivered any more: the buffers can go.
    QZV_Aligned_Free(m_jpeg);
    m_jpeg = nullptr;
    m_jpegCapacity = 0;
    QZV_Aligned_Free(m_capture);
    m_capture = nullptr;
    m_captureCapacity = 0;
}

// Grows an aligned buffer to at least `needed` bytes; false without memory.
bool CCombinedFlow::Reserve(unsigned char*& buffer, std::size_t& capacity, std::size_t needed)
{
    if (buffer && capacity >= needed)
        return true;
    // The old buffer is freed before the new one is allocated, so its contents are not carried
    // over and pointers to it handed out earlier become invalid.
    QZV_Aligned_Free(buffer);
    // Zero until the allocation succeeds: a failed call leaves a null buffer with capacity 0, and
    // the next call tries again.
    capacity = 0;
    buffer = static_cast<unsigned char*>(QZV_Aligned_Malloc(needed, kBufferAlignment));
    if (!buffer)
        return false;
    capacity = needed;
    return true;
}

// Decode and display callbacks exclude each other: setting one unregisters the other in the
// library and then clears its pointer. The new pointer is stored before the library is told, so
// the first frame already finds it. The lock is dropped around the library calls, because Deliver
// takes the same lock, and a library call waiting for a running frame callback would otherwise
// never return.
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

// Mirrors SetDecodeCallBack, with the same order of storing, registering and clearing.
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
    // This type starts playback right here with a null window, without waiting for Play.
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
    // Registered even when the callback is null; OnFileEnd checks the pointer on each call.
    Vidora4_SetFileEndCallback(m_port, &CCombinedFlow::OnFileEnd, this);
    return 0;
}

// Needs no port, since it only stores the pointers. Play registers OnFileRef with the library, and
// that reads whatever is stored at the time.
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
        // The index callback is registered before the file is opened, so an index that is finished
        // early is still reported. The first call that fails ends the chain.
        if (!Vidora4_SetFileRefCallBack(m_port, &CCombinedFlow::OnFileRef, this) || !Vidora4_OpenFile(m_port, path)
            || !Vidora4_Play(m_port, NativeWindow(window)))
            return MRK_ERR_PLAYER;
        Vidora4_PlaySound(m_port);
    }
    // Without a path the player waits for the stream's header.
    m_stream = path == nullptr;
    // Kept because InputData, Pause and ReversePlay hand the same window to Vidora4_Play again
    // later.
    m_window = window;
    m_paused = false;
    return 0;
}

// Takes the stream piece by piece. A piece of the header kind opens the stream and starts playback
// in the window that Play stored, so Play with a null path comes first; other kinds are queued as
// data.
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
        if (!Vidora4_Play(m_port, NativeWindow(m_window)))
            return MRK_ERR_PLAYER;
        Vidora4_PlaySound(m_port);
        return 0;
    }
    if (Vidora4_InputData(m_port, bytes, static_cast<unsigned long>(length)))
        return 0;
    // A full library buffer is told apart from a real failure: on MRK_ERR_NOT_NOW the caller can
    // offer the same piece again after some of it has played.
    return Vidora4_GetLastError(m_port) == VIDORA4_BUF_OVER ? MRK_ERR_NOT_NOW : MRK_ERR_RUN;
}

int CCombinedFlow::Pause(int pause)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    // Vidora4_Play is tried only when the pause call is refused; the method fails only if both do.
    if (!Vidora4_Pause(m_port, pause ? 1u : 0u) && !Vidora4_Play(m_port, NativeWindow(m_window)))
        return MRK_ERR_PLAYER;
    // Set before AlignToStep, which does nothing unless this flag is true.
    m_paused = pause != 0;
    AlignToStep();
    return 0;
}

// Goes further than halting playback: the port and the buffers go too, so Init is needed before
// the next Play, and a picture pointer from GetPicture is no longer valid.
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
    // A count of 1 means frame 0 is on screen. A count of 0 also gives 0, which is why
    // SetPlayPosition looks at the count itself to tell "nothing shown" from "first frame".
    return shown > 0 ? static_cast<long>(shown - 1) : 0;
}

// Type 1 moves by time, type 2 by frame number; other types are refused.
int CCombinedFlow::SetPlayPosition(const MRK_PLAY_POSITION& position)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (position.type == 1) {
        // By time; the answer is 0 whatever the library says.
        if (position.playedTime >= 0)
            Vidora4_SetPlayedTimeEx(m_port, static_cast<unsigned long>(position.playedTime));
        return 0;
    }
    if (position.type != 2)
        return MRK_ERR_NOT_SUPPORTED;
    if (position.frameNo < 0)
        return MRK_ERR_PICTURE_DATA;
    // A few frames ahead are decoded on, one behind is a step back; anything
    // else (or nothing shown yet) is a seek.
    const bool shown = Vidora4_GetCurrentFrameNum(m_port) > 0;
    const long current = CurrentFrame();
    // Unsigned subtraction makes a target behind the current frame wrap to a huge number, so one
    // range test covers both directions. With frame 10 on screen, target 12 gives 2 and takes two
    // single steps, while target 8 gives 4294967294 and ends in a seek. Target 9 is caught by the
    // step back below, and target 10 gives 0 and seeks.
    const unsigned ahead = static_cast<unsigned>(position.frameNo) - static_cast<unsigned>(current);
    int answer = 0;
    if (shown && ahead >= 1 && ahead <= kMaxSingleSteps) {
        for (unsigned i = 0; i < ahead; ++i)
            answer = Vidora4_OneByOne(m_port);
    } else if (shown && current - position.frameNo == 1) {
        answer = Vidora4_OneByOneBack(m_port);
    } else {
        answer = Vidora4_SetCurrentFrameNum(m_port, static_cast<unsigned long>(position.frameNo));
    }
    return answer ? 0 : MRK_ERR_PICTURE_DATA;
}

int CCombinedFlow::GetPlayPosition(MRK_PLAY_POSITION* position)
{
    if (!position)
        return MRK_ERR_PARAM;
    if (m_port == -1)
        return MRK_ERR_ORDER;
    position->playedTime = static_cast<int>(Vidora4_GetPlayedTimeEx(m_port));
    position->frameNo = static_cast<int>(CurrentFrame());
    // Cleared first, because the answer of Vidora4_GetSystemTime is not checked: if it writes
    // nothing, the caller reads zeros and not old values.
    for (int& value : position->frameTime)
        value = 0;
    Vidora4_GetSystemTime(m_port, position->frameTime);
    return 0;
}

// Step 0 switches the frame step off, both in the library and for AlignToStep. The step is
// remembered only once the library has accepted it, and a player that is already paused is moved
// to a matching frame at once.
int CCombinedFlow::ThrowFrame(int step)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (!Vidora4_DisplayLostFrames(m_port, 1, step, step != 0 ? 1 : 0))
        return MRK_ERR_PLAYER;
    m_frameStep = step;
    AlignToStep();
    return 0;
}

int CCombinedFlow::SetPlayParam(const MRK_PLAY_PARAM& param)
{
    m_param = param;
    if (m_port != -1) {
        // Clamped to 0 to 100, then scaled to the library's 0 to 65535. A volume of 50 gives
        // 32767.5, cut to 32767; 150 counts as 100 and gives 65535, the largest value an unsigned
        // short holds.
        const int volume = param.volume < 0 ? 0 : (param.volume > 100 ? 100 : param.volume);
        Vidora4_SetVolume(m_port, static_cast<unsigned short>(volume * 65535.0 / 100.0));
    }
    return 0;
}

int CCombinedFlow::SetPlaySpeed(int speed)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    return Vidora4_SetPlaySpeed(m_port, speed) ? 0 : MRK_ERR_PLAYER;
}

int CCombinedFlow::ReversePlay(int backwards)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    // The library's answers are not passed on: a stream cannot play
    // backwards and simply goes on.
    if (backwards)
        Vidora4_ReversePlay(m_port);
    else
        Vidora4_Play(m_port, NativeWindow(m_window));
    // Either direction ends a pause, so AlignToStep stays idle until the next Pause.
    m_paused = false;
    return 0;
}

// The picture is returned in m_capture, which this object owns: the caller must not free it. The
// next call overwrites it, and a larger picture or Release frees it, so a caller who needs it
// longer makes a copy.
int CCombinedFlow::GetPicture(const char* path, unsigned char** buffer, int* length, MRK_PICTURE_CROP* crop, int type)
{
    if (m_port == -1)
        return MRK_ERR_ORDER;
    if (!buffer || !length)
        return MRK_ERR_PARAM;
    long width = 0;
    long height = 0;
    // The size of the current picture decides the buffer: 1920 by 1080 asks for 1920 * 1080 * 4 +
    // 1078 = 8295478 bytes. Without a valid size nothing is allocated.
    if (!Vidora4_GetPictureSize(m_port, &width, &height) || width <= 0 || height <= 0)
        return MRK_ERR_ORDER;
    // Room for a 32-bit BMP with a palette header: more than any capture.
    if (!Reserve(m_capture, m_captureCapacity, static_cast<std::size_t>(width) * height * 4 + 1078))
        return MRK_ERR_RESOURCE;
    unsigned long produced = 0;
    // Any other type captures nothing: produced stays 0, no file is written and the answer is 0
    // with a length of 0.
    if (type == kPictureJpeg || type == kPictureBmp) {
        int answer = 0;
        if (crop) {
            int rect[4];
            std::memcpy(rect, crop->rect, sizeof rect);
            VidoraCropRequest request{};
            request.buffer = m_capture;
            request.capacity = static_cast<int32_t>(m_captureCapacity);
            request.rect = rect;
            answer = type == kPictureJpeg ? Vidora4_GetCropJPEG(m_port, &request) : Vidora4_GetCropBMP(m_port, &request);
            // The crop's width and height are written back only after a successful capture; on
            // failure the caller's values stay as they were.
            if (answer == 1) {
                produced = static_cast<unsigned long>(request.length);
                crop->width = request.width;
                crop->height = request.height;
            }
        } else {
            answer = type == kPictureJpeg ? Vidora4_GetJPEG(m_port, m_capture, m_captureCapacity, &produced)
                                          : Vidora4_GetBMP(m_port, m_capture, m_captureCapacity, &produced);
        }
        if (answer != 1)
            return MRK_ERR_CAPTURE;
    }
    if (path && produced > 0) {
        CEditFile file;
        std::uint32_t written = 0;
        // A short write or a failed close counts as an error too. In that case buffer and length
        // are left untouched, although the picture was captured.
        if (file.Open(path, CEditFile::kCreate) != 0
            || file.Write(m_capture, static_cast<std::uint32_t>(produced), &written) != 0 || written != produced
            || file.Close() != 0)
            return MRK_ERR_RUN;
    }
    *buffer = m_capture;
    *length = static_cast<int>(produced);
    return 0;
}

int CCombinedFlow::SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable)
{
    if (!rect)
        return MRK_ERR_PARAM;
    if (m_port == -1)
        return MRK_ERR_ORDER;
    return Vidora4_SetDisplayRegion(m_port, region, rect->values, NativeWindow(window), enable) ? 0
                                                                                              : MRK_ERR_PLAYER;
}

// A paused player with a frame step shows only multiples of the step.
void CCombinedFlow::AlignToStep()
{
    // Pause and ThrowFrame both call this, since either one can complete the pair of conditions.
    if (!m_paused || m_frameStep <= 0)
        return;
    const long current = CurrentFrame();
    // Rounds down to a multiple of the step, with frames up to and including the step itself going
    // to 0. With step 5, frame 3 goes to 0 and frame 12 to 10, while frame 10 is already in place
    // and causes no seek.
    const long target = current < m_frameStep + 1 ? 0 : current - current % m_frameStep;
    if (target != current)
        Vidora4_SetCurrentFrameNum(m_port, static_cast<unsigned long>(target));
}

// Decoded-data frames carry a JPEG copy of the picture, made in a buffer
// that every frame reuses. Called with the lock held.
void CCombinedFlow::AttachJpeg(MRK_FRAME_DATA& frame)
{
    // The cast comes first so that the product is computed in std::size_t and not in int. Four
    // bytes per pixel leave ample room, as the YV12 source itself takes one and a half.
    const std::size_t needed = static_cast<std::size_t>(frame.width) * frame.height * 4;
    unsigned long produced = 0;
    // When any of these steps fails, the frame keeps its null jpeg pointer and zero length and is
    // still delivered, so receivers have to check for that.
    if (frame.kind == 1 && needed > 0 && Reserve(m_jpeg, m_jpegCapacity, needed)
        && Vidora4_ConvertToJpeg(reinterpret_cast<char*>(frame.data), frame.dataLength, frame.width, frame.height,
                                 VIDORA4_T_YV12, m_jpeg, m_jpegCapacity, &produced)) {
        frame.jpeg = m_jpeg;
        frame.jpegLength = static_cast<int>(produced);
    }
}

// The lock is held while the callbacks run. A setter on another thread therefore waits for the
// running callback, and once it has stored a new pointer the old one is not called again. The
// mutex is recursive so that a callback can call a setter on its own thread.
void CCombinedFlow::Deliver(MRK_FRAME_DATA& frame)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_decodeCallback) {
        AttachJpeg(frame);
        m_decodeCallback(&frame, m_decodeUser);
    }
    if (m_displayCallback)
        m_displayCallback(&frame, m_displayUser);
}

void CCombinedFlow::OnDisplay(long, char* buffer, long size, const VidoraFrameInfoEx* info, const int32_t* frameTime,
                              void* user)
{
    auto* self = static_cast<CCombinedFlow*>(user);
    if (!self || !info)
        return;
    // Starts zeroed, so fields that are not filled in read as 0 or null. The picture is not
    // copied: data points at the library's buffer, and a receiver that wants it after the callback
    // has to copy it.
    MRK_FRAME_DATA frame{};
    frame.kind = 1;
    frame.data = reinterpret_cast<unsigned char*>(buffer);
    frame.dataLength = static_cast<int>(size);
    frame.displayData = info->display;
    frame.frameValue = info->value;
    frame.timeStamp = info->stamp;
    frame.frameNo = info->frameNum;
    // The time is optional; without it the seven values stay 0.
    if (frameTime) {
        for (int i = 0; i < 7; ++i)
            frame.frameTime[i] = frameTime[i];
    }
    frame.width = static_cast<unsigned short>(info->width);
    frame.height = static_cast<unsigned short>(info->height);
    self->Deliver(frame);
}

// Builds the same kind of frame as OnDisplay, but displayData, frameValue and frameTime stay zero
// because they are not filled here.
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
    // Taken before the pointer is tested, so the callback and its user value belong together and
    // cannot be swapped between the test and the call.
    std::lock_guard<std::recursive_mutex> lock(self->m_lock);
    if (self->m_endCallback)
        self->m_endCallback(self->m_endUser);
}

// Reached only for files, since Play registers it just when there is a path. Locks in the same way
// as OnFileEnd.
void CCombinedFlow::OnFileRef(long, void* user)
{
    auto* self = static_cast<CCombinedFlow*>(user);
    std::lock_guard<std::recursive_mutex> lock(self->m_lock);
    if (self->m_indexCallback)
        self->m_indexCallback(self->m_indexUser);
}
