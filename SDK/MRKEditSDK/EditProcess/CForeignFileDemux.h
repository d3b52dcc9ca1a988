/*
 * Declares a demultiplexer whose state is shared between the caller, who starts and closes it, and
 * the static callbacks that the player library calls with the object as user pointer. The object
 * must therefore stay at its address, and alive, until Close has stopped the port.
 */
#pragma once

#include "ForeignPlayApi.h"
#include "IThirdCommProcess.h"
#include "MRKEditSDK.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CDllLoader;

// Demultiplexes another recorder maker's file through that maker's player
// library, ThirdCommp/Foreign/libfgnplay.so below the program folder, and
// hands on its H.264 video frames.
class CForeignFileDemux : public IThirdCommProcess
{
public:
    static constexpr const char* kLibraryPath = "ThirdCommp/Foreign/libfgnplay.so";

    explicit CForeignFileDemux(std::string programFolder);
    // Defined in the source file, where CDllLoader is complete, as the unique_ptr to it requires.
    ~CForeignFileDemux() override;

    // The work folder is ignored; the library is found through the program folder given to the
    // constructor.
    int Init(const char* workFolder) override;
    int Reset() override;
    // Not needed by the conversion; answers MRK_ERR_NOT_SUPPORTED.
    int GetFileInfo(const char* sourcePath, MRK_MEDIA_INFO* info) override;
    // Without a callback, frames are dropped and not counted.
    int SetDataCallBack(ThirdCommDataCallback callback, void* user) override;
    int Start(const char* sourcePath, const char* targetPath, const MRK_MEDIA_INFO* info) override;
    int Close() override;

private:
    bool LoadEntryPoints();
    int OpenFile(const char* path, bool withIndex);
    static void OnIndex(int port, void* self);
    static void OnTime(int port, unsigned start, unsigned end, void* self);
    static void OnEnd(int port, void* self);
    static void OnNothing(int port, void* self);
    static int OnDemux(int port, const unsigned char* buffer, int length, const void* first, void* second,
                       void* self);

    std::string m_programFolder;
    std::unique_ptr<CDllLoader> m_loader;
    // -1 means that no port is held.
    int m_port = -1;
    // Both stay at 0xFFFFFFFF until OnTime delivers the file's times.
    std::atomic<unsigned> m_startTime{0xFFFFFFFFu};
    std::atomic<unsigned> m_endTime{0xFFFFFFFFu};
    // A copy, so the caller's structure need not outlive Start.
    MRK_MEDIA_INFO m_info{};
    ThirdCommDataCallback m_callback = nullptr;
    void* m_user = nullptr;
    std::atomic<bool> m_indexBuilt{false};
    std::atomic<int> m_totalFrames{0};
    std::uint64_t m_delivered = 0;
    // Frames estimated from the file time; -1 until OnDemux works it out.
    std::int64_t m_expected = -1;
    // -1 before any video, 256 for H.264, 0 for another codec.
    std::atomic<int> m_codecSeen{-1};

    // These point into the library held by m_loader and are valid only while it stays loaded.
    PLAY_GetFreePort_t m_getFreePort = nullptr;
    PLAY_ReleasePort_t m_releasePort = nullptr;
    PLAY_OpenFile_t m_openFile = nullptr;
    PLAY_CloseFile_t m_closeFile = nullptr;
    PLAY_Play_t m_play = nullptr;
    PLAY_Stop_t m_stop = nullptr;
    PLAY_Fast_t m_fast = nullptr;
    PLAY_GetFileTime_t m_getFileTime = nullptr;
    PLAY_GetFileTotalFrames_t m_getFileTotalFrames = nullptr;
    PLAY_GetPictureSize_t m_getPictureSize = nullptr;
    PLAY_SetDemuxCallBack_t m_setDemuxCallBack = nullptr;
    PLAY_SetFileEndCallBack_t m_setFileEndCallBack = nullptr;
    PLAY_SetAnalyzePositionCallback_t m_setAnalyzePositionCallback = nullptr;
    PLAY_SetFileInfoFrameCallback_t m_setFileInfoFrameCallback = nullptr;
    PLAY_SetFileTimeDoneCallBack_t m_setFileTimeDoneCallBack = nullptr;
    PLAY_SetFileRefCallBackEx_t m_setFileRefCallBackEx = nullptr;
    PLAY_GetLastError_t m_getLastError = nullptr;
    PLAY_GetPlayPos_t m_getPlayPos = nullptr;
};
