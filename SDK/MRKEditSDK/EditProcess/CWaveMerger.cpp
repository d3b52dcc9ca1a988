/*
 * Merge checks the request on the caller's thread, copies paths and ranges into m_inputs and
 * starts a worker. The worker reads the WAV headers, insists on one format, appends the ranges to
 * a single output through m_buffer and finally puts a header in front. Callers follow the job by
 * polling GetPercent, which reads atomics that the worker sets. While m_busy is set, Init and
 * Merge turn callers away, whereas Reset and the destructor wait for the worker.
 */
#include "CWaveMerger.h"

#include "CEditFile.h"
#include "Orvalis.h"

#include <cstdio>
#include <cstring>
#include <new>

CWaveMerger::~CWaveMerger()
{
    // The worker holds a bare pointer to this object, so it has to end before the members go.
    Reset();
}

int CWaveMerger::Init(const char* workDirectory)
{
    (void)workDirectory;
    if (m_busy)
        return kBusy;
    return Reset();
}

int CWaveMerger::Reset()
{
    // Nothing here tells the worker to stop, so a running merge is waited for up to its end. The
    // wait precedes the clearing below because the worker still uses m_inputs and m_buffer.
    if (m_worker != nullptr) {
        QZV_WaitForThreadEnd(m_worker);
        QZV_DestroyThread(m_worker);
        m_worker = nullptr;
    }
    for (Input& input : m_inputs)
        input = Input();
    m_count = 0;
    m_outputPath.clear();
    m_buffer.reset();
    m_progress = 0.0f;
    m_busy = 0;
    m_failed = 0;
    return 0;
}

int CWaveMerger::Merge(const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
    const char* outputPath)
{
    (void)mediaInfo;
    (void)param;
    if (m_busy)
        return kBusy;
    // The count bounds the loops over the fixed m_inputs array, and Run takes its format from
    // input 0, so 1 to 10 items pass.
    if (items == nullptr || outputPath == nullptr || items->count == 0 || items->count > kMaxMergeItems
        || outputPath[0] == '\0')
        return kBadArgument;
    // A path that fills its whole field without an end was cut short.
    for (std::uint32_t i = 0; i < items->count; ++i)
        if (strnlen(items->items[i].path, kMergePathSize) == kMergePathSize)
            return kBadArgument;
    // An earlier worker clears m_busy before its last writes. Without this wait, its late m_failed
    // or 1.0 could land on the new job.
    Reset();
    m_busy = 1;
    // The worker goes on after this call has returned, so it works from copies and the caller's
    // items need not stay alive.
    try {
        for (std::uint32_t i = 0; i < items->count; ++i) {
            const MergeItem& item = items->items[i];
            m_inputs[i].path = item.path;
            m_inputs[i].mode = item.flag;
            m_inputs[i].start = std::uint32_t(item.start);
            m_inputs[i].end = std::uint32_t(item.end);
        }
        m_outputPath = outputPath;
    } catch (const std::bad_alloc&) {
        Reset();
        return kCannotStart;
    }
    m_count = int(items->count);
    m_buffer.reset(new (std::nothrow) char[kWaveCopyBlock]);
    if (m_buffer == nullptr) {
        Reset();
        return kCannotStart;
    }
    m_worker = QZV_CreateThread(&CWaveMerger::WorkerEntry, this);
    if (m_worker == nullptr) {
        Reset();
        return kCannotStart;
    }
    return 0;
}

void CWaveMerger::WorkerEntry(void* self)
{
    CWaveMerger* merger = static_cast<CWaveMerger*>(self);
    const bool merged = merger->Run();
    merger->m_buffer.reset();
    // Free before the failure shows: whoever reads it may start the next
    // merge at once.
    merger->m_busy = 0;
    if (!merged)
        merger->m_failed = 1;
    merger->m_progress = 1.0f;
}

bool CWaveMerger::Run()
{
    // All headers are read and compared before the output is opened, so an unreadable input or a
    // second format leaves a file already at the output path untouched.
    for (int i = 0; i < m_count; ++i)
        if (ReadWaveHeader(m_inputs[i].path.c_str(), &m_inputs[i].header) != kWaveReadOk)
            return false;
    const WaveHeader& first = m_inputs[0].header;
    for (int i = 1; i < m_count; ++i) {
        const WaveHeader& header = m_inputs[i].header;
        if (header.Channels() != first.Channels() || header.SampleRate() != first.SampleRate()
            || header.ByteRate() != first.ByteRate() || header.BitsPerSample() != first.BitsPerSample())
            return false;
    }

    CEditFile output;
    if (output.Open(m_outputPath.c_str(), CEditFile::kCreate) != 0)
        return false;
    std::uint64_t length = 0;
    bool copied = true;
    for (int i = 0; i < m_count && copied; ++i) {
        const Input& input = m_inputs[i];
        CEditFile source;
        // 1 is kept for the end of the whole job, header included.
        copied = source.Open(input.path.c_str(), CEditFile::kRead) == 0
            && CopyWaveRange(source, input.header, input.mode, input.start, input.end, output, m_buffer.get(),
                kWaveCopyBlock, &length, [this, i](double fraction) {
                    // Each input has an equal share whatever its length: halfway through the third
                    // of four, this is 0.99 * 2.5 / 4, about 0.62.
                    m_progress = float(0.99 * (i + fraction) / m_count);
                });
    }
    // Closed first, because PrependWaveHeader works on the file by its path.
    output.Close();
    // The WAV header holds the length in 32 bits, with the RIFF size 36 more.
    if (copied && length <= 0xFFFFFFFFull - 36
        && PrependWaveHeader(first, m_outputPath.c_str(), std::uint32_t(length)) == 0)
        return true;
    // Reached after a failed copy, an oversized result or a failed header, when the file is at
    // best samples without a header.
    std::remove(m_outputPath.c_str());
    return false;
}

int CWaveMerger::GetPercent(float* percent)
{
    if (percent == nullptr)
        return kBadArgument;
    // The worker marks a failure before it sets the end's 1.0: a failure read
    // here is the end of the job, whatever progress was last stored.
    const bool failed = m_failed != 0;
    *percent = failed ? 1.0f : m_progress.load();
    return failed ? kJobFailed : 0;
}
