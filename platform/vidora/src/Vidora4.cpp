/*
 * Each player call here is a thin wrapper: the port number is looked up in PortTable, the work is
 * done by the VidoraPort found there, and the outcome comes back as 1 or 0, or as a plain number
 * for the queries. Captures go through capturePicture, which copies the encoded bytes into the
 * caller's buffer, while the two ConvertToJpeg calls work on a frame passed in and need no port.
 * All ports share two pieces of state: the error kept for unknown port numbers, and the single
 * sound, guarded by soundMutex. A port comes from GetPort and goes back through FreePort, which
 * first ends its sound.
 */
#include "Vidora4.h"
#include "VidoraCalls.h"

#include "FrameConverter.h"
#include "PictureEncoder.h"
#include "PortTable.h"
#include "VideoSound.h"
#include "VidoraPort.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Errors of calls on an unknown port are kept here, so GetLastError on that
// number still answers.
std::atomic<unsigned> g_noPortError{VIDORA4_NOERROR};

// The one sound playing. Never destroyed at exit: the sound output it plays
// on may already be gone by then.
std::mutex &soundMutex()
{
    // The mutex lives on the heap and is not deleted, so a thread still making sound calls while
    // the program exits does not lock a destroyed object. The first call creates it, and C++ makes
    // that initialisation thread-safe.
    static std::mutex *mutex = new std::mutex;
    return *mutex;
}
// Owned here and null when nothing plays; read or change it only with soundMutex held. A raw
// pointer runs no destructor at exit, which a unique_ptr would.
VideoSound *g_sound = nullptr;

// Ends the sound playing (of `port` only, unless -1); call with the lock held.
void stopSound(long port)
{
    // With the sound of port 2 playing, stopSound(3) leaves it alone, while stopSound(2) and
    // stopSound(-1) both end it. When nothing plays, the call does nothing.
    if (g_sound && (port == -1 || g_sound->portId() == port)) {
        delete g_sound;
        g_sound = nullptr;
    }
}

// Runs `call` on the port and turns its bool into the 1 or 0 of the public calls. The shared_ptr
// is held until `call` returns, so the port object outlives the call even if another thread frees
// the same number meanwhile. An error on a known port is left to the port itself; only an unknown
// number is recorded here.
template <typename Call>
int onPort(long port, Call call)
{
    const std::shared_ptr<VidoraPort> p = PortTable::find(port);
    if (!p) {
        g_noPortError.store(VIDORA4_PARA_OVER);
        return 0;
    }
    return call(*p) ? 1 : 0;
}

// The counterpart of onPort for calls that answer with a number. An unknown port gives 0, the same
// answer as a genuine zero, and leaves g_noPortError as it was.
template <typename Call>
unsigned long queryPort(long port, Call call)
{
    const std::shared_ptr<VidoraPort> p = PortTable::find(port);
    return p ? call(*p) : 0;
}

// A frame of a callback as a JPEG picture; false for a bad size or type.
bool callbackFrameToJpeg(const char *buf, long size, long width, long height, long type, std::vector<uint8_t> &jpeg)
{
    // The order of the tests matters: a negative size is refused before the cast to size_t would
    // turn it into a huge number that passes the comparison, and width and height are known to lie
    // in 1 to 16384 before they reach yv12Size and the casts to int. A buffer larger than the
    // frame needs is accepted.
    if (!buf || type != VIDORA4_T_YV12 || width <= 0 || height <= 0 || width > 16384 || height > 16384
        || size < 0 || static_cast<std::size_t>(size) < FrameConverter::yv12Size(width, height))
        return false;
    return PictureEncoder::yv12ToJpeg(reinterpret_cast<const uint8_t *>(buf), static_cast<int>(width),
                                      static_cast<int>(height), jpeg);
}

// A capture into the caller's buffer; `width` and `height` take the size.
int capturePicture(long port, VidoraPort::PictureType type, const int32_t *rect, unsigned char *buffer,
                   unsigned long capacity, unsigned long *length, int *width, int *height)
{
    return onPort(port, [&](VidoraPort &p) {
        if (!buffer || !length)
            return p.fail(VIDORA4_PARA_OVER);
        std::vector<uint8_t> picture;
        int w = 0;
        int h = 0;
        if (!p.capture(type, rect, picture, &w, &h))
            return false;
        // The picture is encoded into a vector first because its size is not known beforehand. One
        // of 50000 bytes for a capacity of 40000 fails here, before anything is written: the
        // buffer, the length and the sizes change only on success, so the caller does not learn
        // the size needed.
        if (picture.size() > capacity)
            return p.fail(VIDORA4_PARA_OVER);
        std::copy(picture.begin(), picture.end(), buffer);
        *length = static_cast<unsigned long>(picture.size());
        if (width)
            *width = w;
        if (height)
            *height = h;
        return true;
    });
}

int captureCrop(long port, VidoraPort::PictureType type, VidoraCropRequest *request)
{
    // A negative capacity has to be refused here, since the cast to unsigned long below would make
    // -1 the largest possible capacity and defeat the size test in capturePicture. A null buffer
    // is left for capturePicture to refuse.
    if (!request || !request->rect || request->capacity < 0) {
        g_noPortError.store(VIDORA4_PARA_OVER);
        return 0;
    }
    unsigned long length = 0;
    int width = 0;
    int height = 0;
    if (!capturePicture(port, type, request->rect, request->buffer, static_cast<unsigned long>(request->capacity),
                        &length, &width, &height))
        return 0;
    // The results pass through locals because the request holds int32_t fields, while
    // capturePicture writes an unsigned long and ints. It also keeps a failed capture from
    // touching the request.
    request->length = static_cast<int32_t>(length);
    request->width = width;
    request->height = height;
    return 1;
}

} // namespace

int Vidora4_GetPort(long *port)
{
    // Tested before allocating, so that no port is taken whose number the caller could not
    // receive.
    if (!port)
        return 0;
    const long allocated = PortTable::allocate();
    if (allocated < 0) {
        g_noPortError.store(VIDORA4_NO_FREE_PORT);
        return 0;
    }
    *port = allocated;
    return 1;
}

int Vidora4_FreePort(long port)
{
    {
        // The sound is ended before the port leaves the table, and even if the release then fails.
        // The inner block gives the lock back before the release, so sound calls on other ports do
        // not wait for it.
        std::lock_guard<std::mutex> lock(soundMutex());
        stopSound(port);
    }
    if (!PortTable::release(port)) {
        g_noPortError.store(VIDORA4_PARA_OVER);
        return 0;
    }
    return 1;
}

unsigned Vidora4_GetLastError(long port)
{
    const std::shared_ptr<VidoraPort> p = PortTable::find(port);
    // All unknown numbers share one error, so this may answer with the failure of a call on a
    // different number. It is also where a failed GetPort can be read, as that call has no port to
    // keep it.
    return p ? p->lastError() : g_noPortError.load();
}

int Vidora4_OpenFile(long port, const char *path)
{
    return onPort(port, [&](VidoraPort &p) { return p.openFile(path); });
}

int Vidora4_CloseFile(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.closeFile(); });
}

int Vidora4_SetStreamOpenMode(long port, unsigned long mode)
{
    return onPort(port, [&](VidoraPort &p) { return p.setStreamOpenMode(mode); });
}

int Vidora4_SetSecretKey(long port, long keyType, const char *key, long keyBits)
{
    return onPort(port, [&](VidoraPort &p) { return p.setSecretKey(keyType, key, keyBits); });
}

int Vidora4_OpenStream(long port, unsigned char *header, unsigned long headerSize, unsigned long bufferSize)
{
    return onPort(port, [&](VidoraPort &p) { return p.openStream(header, headerSize, bufferSize); });
}

int Vidora4_InputData(long port, unsigned char *data, unsigned long size)
{
    return onPort(port, [&](VidoraPort &p) { return p.inputData(data, size); });
}

int Vidora4_ResetSourceBuffer(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.resetSourceBuffer(); });
}

int Vidora4_CloseStream(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.closeStream(); });
}

int Vidora4_SetDisplayCallBack(long port, VidoraDisplayCallBack callback)
{
    return onPort(port, [&](VidoraPort &p) { return p.setDisplayCallBack(callback); });
}

int Vidora4_SetDisplayCallBackEx(long port, VidoraDisplayCallBackEx callback, void *user)
{
    return onPort(port, [&](VidoraPort &p) { return p.setDisplayCallBackEx(callback, user); });
}

int Vidora4_SetDecCallBackMend(long port, VidoraDecCallBack callback, void *user)
{
    return onPort(port, [&](VidoraPort &p) { return p.setDecCallBack(callback, user); });
}

int Vidora4_SetDecCallBackExMend(long port, VidoraDecCallBackEx callback, long /*reserved1*/, long /*reserved2*/,
                                 void *user)
{
    return onPort(port, [&](VidoraPort &p) { return p.setDecCallBackEx(callback, user); });
}

int Vidora4_SkipErrorData(long port, int /*skip*/)
{
    return onPort(port, [](VidoraPort &) { return true; });
}

int Vidora4_SetDecodeEngineEx(long port, unsigned long /*engine*/)
{
    return onPort(port, [](VidoraPort &) { return true; });
}

int Vidora4_SetRunTimeInfoCallBackEx(long port, int /*type*/, VidoraRunTimeInfoCallBack /*callback*/, void * /*user*/)
{
    return onPort(port, [](VidoraPort &) { return true; });
}

int Vidora4_RegisterDrawFunEx(long port, long region, VidoraDrawFunCallBack /*callback*/, void * /*user*/)
{
    // The region is the one argument checked: 0 and 1 succeed, while 2 fails with
    // VIDORA4_PARA_OVER on the port.
    return onPort(port, [&](VidoraPort &p) { return region == 0 || region == 1 ? true : p.fail(VIDORA4_PARA_OVER); });
}

int Vidora4_SetCheckWatermarkCallBack(long port, VidoraCheckWatermarkCallBack /*callback*/, void * /*user*/)
{
    return onPort(port, [](VidoraPort &) { return true; });
}

int Vidora4_SetEncTypeChangeCallBack(long port, VidoraEncTypeChangeCallBack /*callback*/, void * /*user*/)
{
    return onPort(port, [](VidoraPort &) { return true; });
}

int Vidora4_RegisterDisCallBack(long port, VidoraDisCallBack callback, void *user)
{
    return onPort(port, [&](VidoraPort &p) { return p.setDisCallBack(callback, user); });
}

int Vidora4_SetCurrentFrameNum(long port, unsigned long frame)
{
    return onPort(port, [&](VidoraPort &p) { return p.setCurrentFrameNum(frame); });
}

unsigned long Vidora4_GetPlayedTimeEx(long port)
{
    return queryPort(port, [](VidoraPort &p) { return p.playedTimeMs(); });
}

int Vidora4_SetFileRefCallBack(long port, VidoraFileRefCallBack callback, void *user)
{
    return onPort(port, [&](VidoraPort &p) { return p.setFileRefCallBack(callback, user); });
}

int Vidora4_SetFileEndCallback(long port, VidoraFileEndCallBack callback, void *user)
{
    return onPort(port, [&](VidoraPort &p) { return p.setFileEndCallBack(callback, user); });
}

int Vidora4_Play(long port, VidoraWindow window)
{
    return onPort(port, [&](VidoraPort &p) { return p.play(window); });
}

int Vidora4_Stop(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.stop(); });
}

int Vidora4_Pause(long port, unsigned pause)
{
    return onPort(port, [&](VidoraPort &p) { return p.pause(pause != 0); });
}

int Vidora4_SetPlayPos(long port, float position)
{
    return onPort(port, [&](VidoraPort &p) { return p.setPlayPos(position); });
}

int Vidora4_GetPictureSize(long port, long *width, long *height)
{
    return onPort(port, [&](VidoraPort &p) { return p.pictureSize(width, height); });
}

unsigned long Vidora4_GetFileTime(long port)
{
    return queryPort(port, [](VidoraPort &p) { return p.fileTimeSeconds(); });
}

unsigned long Vidora4_GetCurrentFrameRate(long port)
{
    return queryPort(port, [](VidoraPort &p) { return p.frameRate(); });
}

unsigned long Vidora4_GetFileTotalFrames(long port)
{
    return queryPort(port, [](VidoraPort &p) { return p.totalFrames(); });
}

unsigned long Vidora4_GetCurrentFrameNum(long port)
{
    return queryPort(port, [](VidoraPort &p) { return p.currentFrameNum(); });
}

int Vidora4_ConvertToJpegFile(char *buf, long size, long width, long height, long type, char *path)
{
    std::vector<uint8_t> jpeg;
    // The frame is checked and encoded before the file is opened, because "wb" empties an existing
    // file; a bad frame therefore leaves the old file intact.
    if (!path || !*path || !callbackFrameToJpeg(buf, size, width, height, type, jpeg))
        return 0;
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file)
        return 0;
    const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file.get()) == jpeg.size();
    // Buffered bytes may reach the disk only when the file is closed, so a full disk can show up
    // in fclose alone and its result counts too. release() stops the unique_ptr from closing a
    // second time, and fclose stands first so that it runs even after a short write.
    return std::fclose(file.release()) == 0 && written ? 1 : 0;
}

void VidoraSetWindowSink(VidoraWindowSink sink)
{
    VidoraPort::setWindowSink(sink);
}

int Vidora4_SetPlaySpeed(long port, long speed)
{
    return onPort(port, [&](VidoraPort &p) { return p.setPlaySpeed(speed); });
}

int Vidora4_ReversePlay(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.reversePlay(); });
}

int Vidora4_OneByOne(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.stepFrames(1); });
}

int Vidora4_OneByOneBack(long port)
{
    return onPort(port, [](VidoraPort &p) { return p.stepFrames(-1); });
}

int Vidora4_SetPlayedTimeEx(long port, unsigned long ms)
{
    return onPort(port, [&](VidoraPort &p) { return p.setPlayedTime(ms); });
}

int Vidora4_GetSystemTime(long port, int32_t *time)
{
    return onPort(port, [&](VidoraPort &p) { return p.systemTime(time); });
}

int Vidora4_DisplayLostFrames(long port, long mode, long step, int enable)
{
    return onPort(port, [&](VidoraPort &p) { return p.setThrowStep(mode, step, enable != 0); });
}

int Vidora4_SetVolume(long port, unsigned short volume)
{
    return onPort(port, [&](VidoraPort &p) { return p.setVolume(volume); });
}

int Vidora4_SetRefValue(long port, const unsigned char *data, unsigned long length)
{
    return onPort(port, [&](VidoraPort &p) { return p.setRefValue(data, length); });
}

int Vidora4_GetJPEG(long port, unsigned char *buffer, unsigned long capacity, unsigned long *length)
{
    return capturePicture(port, VidoraPort::PictureType::Jpeg, nullptr, buffer, capacity, length, nullptr, nullptr);
}

int Vidora4_GetBMP(long port, unsigned char *buffer, unsigned long capacity, unsigned long *length)
{
    return capturePicture(port, VidoraPort::PictureType::Bmp, nullptr, buffer, capacity, length, nullptr, nullptr);
}

int Vidora4_GetCropJPEG(long port, VidoraCropRequest *request)
{
    return captureCrop(port, VidoraPort::PictureType::Jpeg, request);
}

int Vidora4_GetCropBMP(long port, VidoraCropRequest *request)
{
    return captureCrop(port, VidoraPort::PictureType::Bmp, request);
}

int Vidora4_ConvertToJpeg(char *buf, long size, long width, long height, long type, unsigned char *out,
                          unsigned long capacity, unsigned long *length)
{
    std::vector<uint8_t> jpeg;
    // The capacity can be compared only after encoding, so this test comes last. On any failure
    // `out` and `length` stay untouched.
    if (!out || !length || !callbackFrameToJpeg(buf, size, width, height, type, jpeg) || jpeg.size() > capacity)
        return 0;
    std::copy(jpeg.begin(), jpeg.end(), out);
    *length = static_cast<unsigned long>(jpeg.size());
    return 1;
}

int Vidora4_SetDisplayRegion(long port, long region, const int32_t *rect, VidoraWindow window, int enable)
{
    return onPort(port, [&](VidoraPort &p) { return p.setDisplayRegion(region, rect, window, enable != 0); });
}

int Vidora4_PlaySound(long port)
{
    const std::shared_ptr<VidoraPort> p = PortTable::find(port);
    if (!p) {
        g_noPortError.store(VIDORA4_PARA_OVER);
        return 0;
    }
    // The lock is held from stopping the old sound to storing the new one. Otherwise two calls at
    // once could both store a sound, and the first would play on with nothing pointing to it.
    std::lock_guard<std::mutex> lock(soundMutex());
    stopSound(-1);
    const std::string path = p->filePath();
    // A port with an empty file path still answers 1: the previous sound has ended and no new one
    // starts. The sound takes the port as a weak_ptr, so it does not keep a freed port alive.
    if (!path.empty())
        g_sound = new VideoSound(p, port, path);
    return 1;
}

int Vidora4_StopSound()
{
    std::lock_guard<std::mutex> lock(soundMutex());
    stopSound(-1);
    return 1;
}

// The row of Vidora4_Play becomes `&::Vidora4_Play,`. The comma belongs to the macro because the
// list puts nothing between its rows, and it is also why the two functions named by hand below can
// follow directly.
#define VIDORA_TABLE_ENTRY(Result, name, params, args) &::name,

const VidoraEngineTable* vidoraEngineTable()
{
    // Filled by position, so the order must be that of the struct's members: the list first, then
    // GetLastError, then the sink. Being static, the table stays valid after the return.
    static const VidoraEngineTable table = {
        VIDORA_FORWARDED_CALLS(VIDORA_TABLE_ENTRY) &::Vidora4_GetLastError, &::VidoraSetWindowSink};
    return &table;
}
