/*
 * Carries out one conversion job, set up by SetJob and run by Run on the worker thread. A source
 * that is not of the stream kind goes to a CThirdCommTransform; stream video is played through a
 * Vidora4 port whose callbacks write each frame to the target file and move the progress on.
 * Decode sleeps meanwhile until the file end or a stop request wakes it. The target file, the end
 * flag and the callback each have a lock of their own.
 */
#include "CTransFormat.h"

#include "CThirdCommTransform.h"
#include "Vidora4.h"

#include <chrono>
#include <cstring>
#include <new>

namespace {

constexpr int kStreamKind = 1;

// Formats 6, 11 and 12 fall in the gaps, so Run answers kNoConverter for them.
bool DecodableFormat(int format)
{
    return (format >= 1 && format <= 5) || (format >= 7 && format <= 10) || format == 13;
}

} // namespace

CTransFormat::CTransFormat(std::string programFolder) : m_programFolder(std::move(programFolder)) {}

CTransFormat::~CTransFormat()
{
    // The stop request comes before the wake-up because Decode's wait tests it; the other way
    // round the wait could go back to sleep. The converter is released only after Wait, as Run
    // uses it.
    RequestStop();
    EndDecoding();
    Wait();
    m_foreign.reset();
    CloseTarget();
}

void CTransFormat::SetCallback(MRK_RunTimeInfoCallback callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_callbackLock);
    m_callback = callback;
    m_callbackUser = user;
}

int CTransFormat::SetJob(const MRK_TRANS_SOURCE* source, const MRK_EDIT_PARAM* param, int mode,
                         const char* targetPath, const char* workFolder)
{
    if (!source || !source->srcPath || !source->mediaInfo || !param || !targetPath || !workFolder || mode < 0
        || mode > 2)
        return kBadArgument;
    m_progress = 0.0f;
    m_failed = false;
    m_sourcePath = source->srcPath;
    m_targetPath = targetPath;
    m_info = *source->mediaInfo;
    m_param = *param;
    m_mode = mode;
    m_workFolder = workFolder;
    if (m_info.mediaKind != kStreamKind) {
        m_foreign.reset(new (std::nothrow) CThirdCommTransform(m_workFolder, m_programFolder));
        return m_foreign ? 0 : kNoConverter;
    }
    m_foreign.reset();
    if (m_info.videoCount > 0)
        return mode == 2 ? 0 : kNoConverter;
    // Sound alone has no converter here: refused now rather than left to run
    // without end.
    return m_info.audioCount > 0 ? kNoConverter : kBadArgument;
}

int CTransFormat::GetPercent(float* percent)
{
    if (!percent)
        return kBadArgument;
    // Tested before the foreign converter is asked, so that a failed job reads as finished and
    // polling ends.
    if (m_failed) {
        *percent = 1.0f;
        return 0;
    }
    if (m_foreign)
        return m_foreign->GetProgress(percent);
    float progress = m_progress;
    if (progress > 1.0f) {
        progress = 0.999f;
        m_progress = progress;
    }
    *percent = progress;
    return 0;
}

int CTransFormat::Run()
{
    int result = 0;
    if (m_sourcePath.empty() || m_targetPath.empty())
        result = kBadArgument;
    else if (m_info.mediaKind != kStreamKind && m_foreign)
        result = m_foreign->Convert(&m_info, m_sourcePath.c_str(), &m_param, m_mode, m_targetPath.c_str());
    else if (m_info.videoCount > 0 && DecodableFormat(m_info.systemFormat))
        result = Decode();
    else
        result = kNoConverter;
    if (result != 0) {
        MRK_RUNTIME_INFO report{};
        report.kind = 1;
        report.code = MRK_ERR_RUN;
        report.path = m_sourcePath.c_str();
        // The callback runs with this lock held, so it must not call SetCallback, which takes the
        // same mutex.
        std::lock_guard<std::mutex> lock(m_callbackLock);
        if (m_callback)
            m_callback(&report, m_callbackUser);
        m_progress = 1.0f;
        m_failed = true;
    }
    return result;
}

// Every decoded frame goes to the target as it comes; the wait ends at the
// file end, a stop request or a player that stops delivering.
int CTransFormat::Decode()
{
    m_playedMs = 0;
    m_lastStamp = 0;
    m_fileSeconds = 0;
    {
        std::lock_guard<std::mutex> lock(m_targetLock);
        if (!m_target)
            m_target = std::fopen(m_targetPath.c_str(), "wb+");
        if (!m_target)
            return kConvertFailed;
    }
    {
        std::lock_guard<std::mutex> lock(m_endLock);
        m_ended = false;
    }
    int result = 0;
    // Each step runs only if the one before answered 1, and both callbacks are in place before
    // playing starts, so no frame goes by unheard.
    if (Vidora4_GetPort(&m_port) != 1 || Vidora4_OpenFile(m_port, m_sourcePath.c_str()) != 1
        || Vidora4_SetDecCallBackMend(m_port, &CTransFormat::OnDecoded, this) != 1
        || Vidora4_SetFileEndCallback(m_port, &CTransFormat::OnFileEnd, this) != 1
        || Vidora4_Play(m_port, 0) != 1) {
        result = kConvertFailed;
    } else {
        m_fileSeconds = int(Vidora4_GetFileTime(m_port));
        std::unique_lock<std::mutex> lock(m_endLock);
        m_endSignal.wait(lock, [this] { return m_ended || IsStopRequested(); });
        // Woken without the file end means a stop request, which counts as a failed conversion.
        if (!m_ended)
            result = kConvertFailed;
    }
    if (m_port != -1) {
        Vidora4_Stop(m_port);
        Vidora4_CloseFile(m_port);
        Vidora4_FreePort(m_port);
        m_port = -1;
    }
    if (result != 0)
        CloseTarget();
    return result;
}

void CTransFormat::CloseTarget()
{
    // The lock keeps the file from closing between OnDecoded's test and its write; the null
    // pointer makes later frames drop and a second close do nothing.
    std::lock_guard<std::mutex> lock(m_targetLock);
    if (m_target)
        std::fclose(m_target);
    m_target = nullptr;
}

void CTransFormat::EndDecoding()
{
    // Taking the lock keeps the signal from falling between the waiter's test and its sleep, where
    // it would be lost.
    std::lock_guard<std::mutex> lock(m_endLock);
    m_endSignal.notify_all();
}

void CTransFormat::OnDecoded(long, char* buffer, long size, const VidoraFrameInfo* info, void* self, void*)
{
    CTransFormat* job = static_cast<CTransFormat*>(self);
    if (!buffer || !info || size <= 0)
        return;
    {
        std::lock_guard<std::mutex> lock(job->m_targetLock);
        if (!job->m_target)
            return;
        std::fwrite(buffer, 1, std::size_t(size), job->m_target);
        std::fflush(job->m_target);
    }
    if (job->m_fileSeconds != 0) {
        // The differences add up to the latest stamp: in a 2-second file, stamp 1500 gives 1500 /
        // 2000 = 0.75.
        job->m_playedMs += info->stamp - job->m_lastStamp;
        job->m_lastStamp = info->stamp;
        const float progress = float(job->m_playedMs) / (float(job->m_fileSeconds) * 1000.0f);
        // Exactly 1 means the end: until then the most is just below it.
        job->m_progress = progress >= 1.0f ? 0.999f : progress;
    }
}

void CTransFormat::OnFileEnd(long, void* self)
{
    CTransFormat* job = static_cast<CTransFormat*>(self);
    // Closed before the progress reads 1, so whoever sees the end finds the file complete.
    job->CloseTarget();
    job->m_progress = 1.0f;
    std::lock_guard<std::mutex> lock(job->m_endLock);
    job->m_ended = true;
    job->m_endSignal.notify_all();
}
