#pragma once

#include "CBaseThread.h"
#include "MRKEditSDK.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

class CThirdCommTransform;
struct VidoraFrameInfo;

// The conversion job behind MRK_Edit_TransFormat, on its worker thread: a
// video of the stream format is decoded into a file of raw frames (mode 2);
// other recorders' files and other containers become stream files. A failure
// is reported through the run-time callback (kind 1, MRK_ERR_RUN, the source
// path) and ends the progress at 1.
class CTransFormat : public CBaseThread
{
public:
    static constexpr int kBadArgument = int(0x80000011u);
    static constexpr int kNoConverter = int(0x80000012u);
    static constexpr int kConvertFailed = int(0x80000013u);

    explicit CTransFormat(std::string programFolder);
    ~CTransFormat() override;

    int SetJob(const MRK_TRANS_SOURCE* source, const MRK_EDIT_PARAM* param, int mode, const char* targetPath,
               const char* workFolder);
    int GetPercent(float* percent);
    void SetCallback(MRK_RunTimeInfoCallback callback, void* user);

protected:
    int Run() override;

private:
    int Decode();
    void CloseTarget();
    void EndDecoding();
    static void OnDecoded(long port, char* buffer, long size, const VidoraFrameInfo* info, void* self, void*);
    static void OnFileEnd(long port, void* self);

    std::string m_programFolder;
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_failed{false};
    long m_port = -1;
    int m_lastStamp = 0;
    long long m_playedMs = 0;
    int m_fileSeconds = 0;
    std::mutex m_targetLock; // the target file, between the decoder and the worker
    std::FILE* m_target = nullptr;
    std::mutex m_endLock;
    std::condition_variable m_endSignal;
    bool m_ended = false;
    MRK_MEDIA_INFO m_info{};
    MRK_EDIT_PARAM m_param{};
    int m_mode = 0;
    std::string m_sourcePath;
    std::string m_targetPath;
    const char* m_workFolder = nullptr;
    std::unique_ptr<CThirdCommTransform> m_foreign;
    std::mutex m_callbackLock;
    MRK_RunTimeInfoCallback m_callback = nullptr;
    void* m_callbackUser = nullptr;
};
