/*
 * Runs one job of the repackaging library at a time, identified by m_handle, where 0 means none.
 * Start either polls a file-to-file job to its end or leaves the job open, and Input then pushes
 * pieces until the end mark closes it. RepackFile joins the two by reading a file in 1 MiB pieces.
 * Progress is atomic, so another thread may poll it.
 */
#include "CStreamRepacker.h"

#include "CEditFile.h"
#include "MRKEditSDK.h"
#include "Quenlow.h"
#include "QuenlowEditParam.h"

#include <chrono>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <thread>

namespace {

constexpr std::uint32_t kRepackFeedBytes = 1024 * 1024;

long long FileSize(const char* path)
{
    struct stat status{};
    return stat(path, &status) == 0 ? static_cast<long long>(status.st_size) : -1;
}

} // namespace

CStreamRepacker::~CStreamRepacker()
{
    Close();
}

void CStreamRepacker::Close()
{
    if (m_handle != 0) {
        QUENLOW_Stop(m_handle);
        QUENLOW_Release(m_handle);
    }
    m_handle = 0;
}

int CStreamRepacker::Start(int videoCodec, const char* sourcePath, const char* targetPath,
                           const MRK_EDIT_PARAM& param, int systemFormat)
{
    Close();
    m_progress = 0.0f;
    // The remaining bytes are zero. Format and codec are stored low byte first: codec 256 becomes
    // 0x00, 0x01 at offsets 10 and 11.
    std::uint8_t header[40] = {'Q', 'V', 'Z', 'M', 0x01, 0x01};
    header[8] = std::uint8_t(systemFormat);
    header[9] = std::uint8_t(systemFormat >> 8);
    header[10] = std::uint8_t(videoCodec);
    header[11] = std::uint8_t(videoCodec >> 8);
    QUENLOW_CREATE_PARAM create{};
    create.pMediaHeader = header;
    create.nHeaderLen = sizeof header;
    create.nTargetType = QUENLOW_TARGET_STREAM;
    if (QUENLOW_Create(&m_handle, &create) != QUENLOW_OK) {
        m_handle = 0;
        return kStartFailed;
    }
    if (!ApplyQuenlowEditParam(m_handle, param, 2000) || QUENLOW_Start(m_handle, sourcePath, targetPath) != QUENLOW_OK) {
        Close();
        return kStartFailed;
    }
    if (!sourcePath)
        return 0;
    int percent = 0;
    bool failed = false;
    // Blocks the caller, asking every 2 ms, until the job reports 100 percent or the query fails.
    while (!failed && percent < 100) {
        failed = QUENLOW_GetTransPercent(m_handle, &percent) != QUENLOW_OK;
        m_progress = float(percent) / 100.0f;
        if (!failed && percent < 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Close();
    m_progress = failed ? 0.0f : 1.0f;
    return failed ? kStartFailed : 0;
}

void CStreamRepacker::Input(const unsigned char* data, int length, float progress)
{
    // The empty input tells the library that no more data follows, and must come before Close
    // releases the handle. Later pieces are then ignored.
    if (!data && length == -1) {
        if (m_handle != 0)
            QUENLOW_InputData(m_handle, 0, nullptr, 0);
        Close();
        m_progress = 1.0f;
        return;
    }
    if (m_handle == 0 || !data || length <= 0)
        return;
    int percent = 0;
    // A full queue means the same piece is offered again after 2 ms. The percent is not used; the
    // query only ends the wait when the job has failed.
    while (QUENLOW_InputData(m_handle, 0, data, std::uint32_t(length)) == QUENLOW_E_FULL
           && QUENLOW_GetTransPercent(m_handle, &percent) == QUENLOW_OK)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    m_progress = progress;
}

int CStreamRepacker::RepackFile(int videoCodec, const char* sourcePath, const char* targetPath,
                                const MRK_EDIT_PARAM& param, int systemFormat)
{
    CEditFile source;
    if (source.Open(sourcePath, CEditFile::kRead) != 0)
        return MRK_ERR_OPEN;
    const std::uint64_t size = source.GetSize();
    if (!m_buffer)
        m_buffer.reset(new (std::nothrow) unsigned char[kRepackFeedBytes]);
    if (!m_buffer)
        return MRK_ERR_RESOURCE;
    const int started = Start(videoCodec, nullptr, targetPath, param, systemFormat);
    if (started != 0)
        return started;
    std::uint64_t handed = 0;
    std::uint32_t done = 0;
    while (source.Read(m_buffer.get(), kRepackFeedBytes, &done) == 0 && done > 0) {
        handed += done;
        // A file of 2.5 MiB reports 0.4, 0.8 and 1.0; without a usable size it stays at 0.5.
        Input(m_buffer.get(), int(done), size == 0xFFFFFFFFu ? 0.5f : float(double(handed) / double(size)));
    }
    source.Close();
    m_buffer.reset();
    Input(nullptr, -1, 1.0f);
    // A missing target gives -1 and so also counts as too short.
    return FileSize(targetPath) > 40 ? 0 : int(MRK_ERR_TOO_SHORT);
}
