#pragma once

#include "IPlay.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

struct VidoraFrameInfo;
struct VidoraFrameInfoEx;

// The player of a video file or of a stream fed by the caller: one port of the
// video player library, whose frames it hands on as MRK_FRAME_DATA records.
//
// The lock guards the callback pairs only; it is never held across a call
// into the library, because the library holds its own callback lock while a
// frame is delivered and a registration or a stop waits for that delivery.
class CCombinedFlow : public IPlay
{
public:
    CCombinedFlow() = default;
    ~CCombinedFlow() override;
    CCombinedFlow(const CCombinedFlow&) = delete;
    CCombinedFlow& operator=(const CCombinedFlow&) = delete;

    // Takes a port; a file index kept from an earlier opening is handed on.
    int Init(const void* indexData = nullptr, int indexLength = 0) override;
    int SetDecodeCallBack(int type, MRK_DataCallback callback, void* user) override;
    int SetDisplayCallBack(int type, MRK_DataCallback callback, void* user) override;
    int SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user) override;
    int SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user) override;
    int Play(const char* path, void* window) override;
    int InputData(const void* data, int length, int kind) override;
    int Pause(int pause) override;
    int Stop() override;
    int SetPlayPosition(const MRK_PLAY_POSITION& position) override;
    int GetPlayPosition(MRK_PLAY_POSITION* position) override;
    int ThrowFrame(int step) override;
    int SetPlayParam(const MRK_PLAY_PARAM& param) override;
    int SetPlaySpeed(int speed) override;
    int ReversePlay(int backwards) override;
    // The picture stays in the player's buffer until the next capture or
    // the player's release.
    int GetPicture(const char* path, unsigned char** buffer, int* length, MRK_PICTURE_CROP* crop, int type) override;
    int SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable) override;

private:
    void Release();
    void AlignToStep();
    long CurrentFrame() const;
    void Deliver(MRK_FRAME_DATA& frame);
    void AttachJpeg(MRK_FRAME_DATA& frame);
    static bool Reserve(unsigned char*& buffer, std::size_t& capacity, std::size_t needed);

    static void OnDisplay(long port, char* buffer, long size, const VidoraFrameInfoEx* info, const int32_t* frameTime,
                          void* user);
    static void OnDecoded(long port, char* buffer, long size, const VidoraFrameInfo* info, void* user, void* reserved);
    static void OnFileEnd(long port, void* user);
    static void OnFileRef(long port, void* user);

    long m_port = -1;
    bool m_stream = false;
    void* m_window = nullptr;
    bool m_paused = false;
    int m_frameStep = 0;
    MRK_PLAY_PARAM m_param{};
    // Both 64-byte aligned and only ever grown: the JPEG copy of the frame
    // being delivered (frame thread, under the lock) and the last capture.
    unsigned char* m_jpeg = nullptr;
    std::size_t m_jpegCapacity = 0;
    unsigned char* m_capture = nullptr;
    std::size_t m_captureCapacity = 0;

    std::recursive_mutex m_lock;
    MRK_DataCallback m_decodeCallback = nullptr;
    void* m_decodeUser = nullptr;
    MRK_DataCallback m_displayCallback = nullptr;
    void* m_displayUser = nullptr;
    MRK_PlayEndCallback m_endCallback = nullptr;
    void* m_endUser = nullptr;
    MRK_FileRefEndCallback m_indexCallback = nullptr;
    void* m_indexUser = nullptr;
};
