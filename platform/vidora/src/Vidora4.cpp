#include "Vidora4.h"
#include "VidoraCalls.h"

#include "FrameConverter.h"
#include "JpegEncoder.h"
#include "PortTable.h"
#include "VidoraPort.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Errors of calls on an unknown port are kept here, so GetLastError on that
// number still answers.
std::atomic<unsigned> g_noPortError{VIDORA4_NOERROR};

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

template <typename Call>
unsigned long queryPort(long port, Call call)
{
    const std::shared_ptr<VidoraPort> p = PortTable::find(port);
    return p ? call(*p) : 0;
}

} // namespace

int Vidora4_GetPort(long *port)
{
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
    if (!PortTable::release(port)) {
        g_noPortError.store(VIDORA4_PARA_OVER);
        return 0;
    }
    return 1;
}

unsigned Vidora4_GetLastError(long port)
{
    const std::shared_ptr<VidoraPort> p = PortTable::find(port);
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
    if (!buf || !path || !*path || type != VIDORA4_T_YV12 || width <= 0 || height <= 0 || width > 16384
        || height > 16384 || static_cast<std::size_t>(size) < FrameConverter::yv12Size(width, height))
        return 0;
    // YV12 to the I420 order of the encoder: swap the chroma planes.
    const std::size_t luma = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::size_t chroma = static_cast<std::size_t>((width + 1) / 2) * static_cast<std::size_t>((height + 1) / 2);
    const auto *src = reinterpret_cast<const uint8_t *>(buf);
    std::vector<uint8_t> i420(luma + 2 * chroma);
    std::copy(src, src + luma, i420.begin());
    std::copy(src + luma + chroma, src + luma + 2 * chroma, i420.begin() + static_cast<std::ptrdiff_t>(luma));
    std::copy(src + luma, src + luma + chroma, i420.begin() + static_cast<std::ptrdiff_t>(luma + chroma));

    std::vector<uint8_t> jpeg;
    if (!JpegEncoder::encode(i420.data(), static_cast<int>(width), static_cast<int>(height), false, jpeg))
        return 0;
    std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file)
        return 0;
    const bool written = std::fwrite(jpeg.data(), 1, jpeg.size(), file.get()) == jpeg.size();
    return std::fclose(file.release()) == 0 && written ? 1 : 0;
}

void VidoraSetWindowSink(VidoraWindowSink sink)
{
    VidoraPort::setWindowSink(sink);
}

#define VIDORA_TABLE_ENTRY(Result, name, params, args) &::name,

const VidoraEngineTable* vidoraEngineTable()
{
    static const VidoraEngineTable table = {
        VIDORA_FORWARDED_CALLS(VIDORA_TABLE_ENTRY) &::Vidora4_GetLastError, &::VidoraSetWindowSink};
    return &table;
}
