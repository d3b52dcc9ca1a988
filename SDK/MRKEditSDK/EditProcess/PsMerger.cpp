/*
 * Joins pieces of stream files by feeding their bytes, in item order, into one Quenlow job that
 * writes the output. Merge describes the media in a 40-byte header, creates and starts the job,
 * lets Feed push each piece through m_buffer, marks the end of the input and waits for 100
 * percent, all on the calling thread. Init has to come first, since Merge refuses to run without
 * the buffer. m_handle is 0 whenever no job exists, and Merge releases its job through Reset on
 * success and failure alike.
 */
#include "PsMerger.h"

#include "CEditFile.h"
#include "MRKEditSDK.h"
#include "Quenlow.h"
#include "QuenlowEditParam.h"
#include "LittleEndian.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

namespace {

constexpr std::uint32_t kMergeFeedBytes = 1024 * 1024;



// The numbers accepted here and those written to the header differ, so an unlisted one must not
// pass through: 10 becomes 6, yet 6 itself is refused.
bool MapSystemFormat(int format, std::uint16_t* mapped)
{
    switch (format) {
    case 1: case 2: case 3: case 4: case 5: case 7:
        *mapped = std::uint16_t(format);
        return true;
    case 8: case 9:
        *mapped = 5;
        return true;
    case 10:
        *mapped = 6;
        return true;
    case 13:
        *mapped = 10;
        return true;
    default:
        return false;
    }
}

bool IsMergeableAudio(int codec)
{
    for (int known : {0x2000, 0x2001, 0x7001, 0x7110, 0x7111, 0x7221})
        if (codec == known)
            return true;
    return false;
}

} // namespace

PsMerger::PsMerger() = default;

PsMerger::~PsMerger()
{
    Reset();
}

int PsMerger::Init(const char*)
{
    Reset();
    // Allocated once and reused by later merges, as Reset releases the job but keeps the buffer.
    m_buffer.reset(new (std::nothrow) unsigned char[kMergeFeedBytes]);
    return m_buffer ? 0 : int(MRK_ERR_RESOURCE);
}

int PsMerger::Reset()
{
    if (m_handle != 0) {
        QUENLOW_Stop(m_handle);
        QUENLOW_Release(m_handle);
    }
    m_handle = 0;
    return 0;
}

int PsMerger::GetPercent(float* percent)
{
    if (percent)
        *percent = m_progress;
    return 0;
}

// Describes the first video and the first audio track. Video is required, audio may be absent, and
// fields that are not filled stay zero from the memset, including bytes 12 to 23 when there is no
// audio. On false the contents must not be used.
bool PsMerger::BuildHeader(const MRK_MEDIA_INFO& info, std::uint8_t header[40])
{
    std::memset(header, 0, 40);
    std::uint16_t format = 0;
    if (!MapSystemFormat(info.systemFormat, &format) || info.videoCount == 0)
        return false;
    const int video = info.video[0].codec;
    if (!((video >= 1 && video <= 6) || video == 0x100))
        return false;
    if (info.audioCount != 0 && !IsMergeableAudio(info.audio[0].codec))
        return false;
    std::memcpy(header, "QVZM", 4);
    PutLe16(header + 4, 0x0101);
    PutLe16(header + 8, format);
    PutLe16(header + 10, std::uint32_t(video));
    if (info.audioCount != 0) {
        PutLe16(header + 12, std::uint32_t(info.audio[0].codec));
        header[14] = std::uint8_t(info.audio[0].channels);
        header[15] = std::uint8_t(info.audio[0].bitsPerSample);
        PutLe32(header + 16, std::uint32_t(info.audio[0].sampleRate));
        PutLe32(header + 20, std::uint32_t(info.audio[0].bitRate));
    }
    return true;
}

int PsMerger::Merge(const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
                    const char* outputPath)
{
    if (!mediaInfo || !items || !outputPath || !param || items->count > kMaxMergeItems || !m_buffer)
        return kBadArgument;
    std::uint8_t header[40];
    if (!BuildHeader(*mediaInfo, header))
        return kBadArgument;
    m_progress = 0.0f;
    QUENLOW_CREATE_PARAM create{};
    create.pMediaHeader = header;
    create.nHeaderLen = sizeof header;
    create.nTargetType = QUENLOW_TARGET_STREAM;
    if (QUENLOW_Create(&m_handle, &create) != QUENLOW_OK) {
        m_handle = 0;
        return kFailed;
    }
    // Values outside 500 to 16000 are replaced, not clamped: 499 becomes 2000, while 500 stays.
    const unsigned value3 = param->initValue3 < 500 || param->initValue3 > 16000 ? 2000 : param->initValue3;
    // The output is opened here before the library writes it, so that a
    // failure removes only a file this merge has opened: whatever stands at
    // a path that does not open stays.
    bool created = false;
    // Parameters go first, so a refused one leaves a file already at the output path untouched.
    if (ApplyQuenlowEditParam(m_handle, *param, value3)) {
        CEditFile output;
        created = output.Open(outputPath, CEditFile::kCreate) == 0;
    }
    bool ok = created && QUENLOW_Start(m_handle, nullptr, outputPath) == QUENLOW_OK;
    // A piece that cannot be fed fails the merge: a result with a gap would
    // look complete.
    for (std::uint32_t i = 0; ok && i < items->count; ++i)
        ok = Feed(items->items[i], double(i + 1) / items->count);
    // The call without data marks the end of the input, so it is made once every piece has been
    // taken.
    if (ok)
        ok = QUENLOW_InputData(m_handle, 0, nullptr, 0) == QUENLOW_OK;
    int percent = 0;
    // A failed query clears ok and so ends the wait; otherwise it lasts until the library reports
    // 100.
    while (ok && percent < 100) {
        ok = QUENLOW_GetTransPercent(m_handle, &percent) == QUENLOW_OK;
        if (ok && percent < 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The job is released before the output may be removed, so that the library is done with the
    // file by then.
    Reset();
    m_progress = 1.0f;
    if (!ok) {
        if (created)
            std::remove(outputPath);
        return kFailed;
    }
    return 0;
}

// Sends one piece in blocks of at most 1 MiB; 2.5 MiB go as 1, 1 and 0.5. The fraction is what the
// progress shows once the piece is through, such as 0.25 for the first of four.
bool PsMerger::Feed(const MergeItem& item, double fraction)
{
    CEditFile file;
    if (file.Open(item.path, CEditFile::kRead) != 0) {
        m_progress = float(fraction);
        return false;
    }
    const std::uint64_t size = file.GetSize();
    const std::int64_t end = item.end == -1 ? std::int64_t(size) : item.end;
    // A range past the end of the file is refused, not shortened: in a file of 5000 bytes, 1000 to
    // -1 feeds 4000 bytes and 1000 to 6000 fails. Equal start and end pass, and the loop is then
    // skipped, so no division by a zero length occurs.
    if (size == 0xFFFFFFFFu || item.start < 0 || end < item.start || std::uint64_t(end) > size
        || file.Seek(item.start, 0) != 0)
        return false;
    const std::uint64_t length = std::uint64_t(end - item.start);
    std::uint64_t remaining = length;
    while (remaining > 0) {
        const std::uint32_t wanted = remaining < kMergeFeedBytes ? std::uint32_t(remaining) : kMergeFeedBytes;
        std::uint32_t done = 0;
        // The range was checked against the file size, so a short read counts as a failure.
        if (file.Read(m_buffer.get(), wanted, &done) != 0 || done != wanted)
            return false;
        int answer;
        int percent = 0;
        // While the library is full, the same block is offered again after a short sleep, so no
        // bytes are dropped or reordered.
        while ((answer = QUENLOW_InputData(m_handle, 0, m_buffer.get(), done)) == QUENLOW_E_FULL) {
            // A job that has failed takes nothing more.
            if (QUENLOW_GetTransPercent(m_handle, &percent) != QUENLOW_OK)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (answer != QUENLOW_OK)
            return false;
        remaining -= done;
        // With a fraction of 0.5 and half of the piece still to go, this gives 0.25.
        m_progress = float(fraction * (1.0 - double(remaining) / double(length)));
    }
    m_progress = float(fraction);
    return true;
}
