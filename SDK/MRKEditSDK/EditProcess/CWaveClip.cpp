#include "CWaveClip.h"

#include "CEditFile.h"
#include "Orvalis.h"

#include <cstdio>
#include <memory>
#include <new>

CWaveClip::~CWaveClip()
{
    Reset();
}

int CWaveClip::Init(const char* workDirectory)
{
    (void)workDirectory;
    if (m_busy)
        return kBusy;
    return Reset();
}

int CWaveClip::Reset()
{
    if (m_worker != nullptr) {
        QZV_WaitForThreadEnd(m_worker);
        QZV_DestroyThread(m_worker);
        m_worker = nullptr;
    }
    m_sourcePath.clear();
    m_outputPath.clear();
    m_mode = 0;
    m_start = 0;
    m_end = 0;
    m_sourceHeader = WaveHeader();
    m_progress = 0.0f;
    m_busy = 0;
    m_failed = 0;
    return 0;
}

int CWaveClip::Start(const ClipDescriptor* clip, const char* outputPath, int sequence, int precise)
{
    (void)sequence;
    (void)precise;
    if (clip == nullptr || outputPath == nullptr || clip->sourcePath == nullptr)
        return kBadArgument;
    if (m_busy)
        return kBusy;
    // A finished earlier job is collected before the next one starts.
    Reset();
    m_busy = 1;
    try {
        m_sourcePath = clip->sourcePath;
        m_outputPath = outputPath;
    } catch (const std::bad_alloc&) {
        Reset();
        return kCannotStart;
    }
    m_mode = clip->mode;
    m_start = clip->start;
    m_end = clip->end;

    if (m_sourceIsWave) {
        if (ReadWaveHeader(m_sourcePath.c_str(), &m_sourceHeader) != kWaveReadOk) {
            Reset();
            return kCannotStart;
        }
    } else {
        // A raw source whose size cannot be taken keeps a zero header, and
        // the copy then finds nothing to cut.
        CEditFile source;
        if (source.Open(m_sourcePath.c_str(), CEditFile::kRead) == 0) {
            const std::uint32_t size = std::uint32_t(source.GetSize());
            m_sourceHeader = BuildWaveHeader(m_rawChannels, m_rawSampleRate,
                std::uint32_t(m_rawChannels * m_rawSampleRate * m_rawBits / 8), m_rawBits, size);
            m_sourceHeader.dataOffset = 0;
        }
    }

    m_worker = QZV_CreateThread(&CWaveClip::WorkerEntry, this);
    if (m_worker == nullptr) {
        Reset();
        return kCannotStart;
    }
    return 0;
}

void CWaveClip::WorkerEntry(void* self)
{
    CWaveClip* clip = static_cast<CWaveClip*>(self);
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[kWaveCopyBlock]);
    const bool copied = buffer != nullptr && clip->Copy(buffer.get());
    // Free before the failure shows: whoever reads it may start the next
    // clip at once.
    clip->m_busy = 0;
    if (!copied)
        clip->m_failed = 1;
    clip->m_progress = 1.0f;
}

bool CWaveClip::Copy(char* buffer)
{
    CEditFile source;
    CEditFile output;
    // What stands at an output path that does not open is not this job's to
    // remove.
    if (source.Open(m_sourcePath.c_str(), CEditFile::kRead) != 0
        || output.Open(m_outputPath.c_str(), CEditFile::kCreate) != 0)
        return false;
    std::uint64_t length = 0;
    // 1 is kept for the end of the whole job, header included.
    const bool copied = CopyWaveRange(source, m_sourceHeader, m_mode, m_start, m_end, output, buffer, kWaveCopyBlock,
        &length, [this](double fraction) { m_progress = float(0.99 * fraction); });
    source.Close();
    output.Close();
    // The WAV header holds the length in 32 bits, with the RIFF size 36 more.
    if (copied && length <= 0xFFFFFFFFull - 36
        && PrependWaveHeader(m_sourceHeader, m_outputPath.c_str(), std::uint32_t(length)) == 0)
        return true;
    // Never leave a headerless or partial file that looks like a result.
    std::remove(m_outputPath.c_str());
    return false;
}

int CWaveClip::GetPercent(float* percent)
{
    if (percent == nullptr)
        return kBadArgument;
    // The worker marks a failure before it sets the end's 1.0: a failure read
    // here is the end of the job, whatever progress was last stored.
    const bool failed = m_failed != 0;
    *percent = failed ? 1.0f : m_progress.load();
    return failed ? kJobFailed : 0;
}

int CWaveClip::GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength, char** tailName)
{
    (void)headName;
    (void)middleOffset;
    (void)middleLength;
    (void)tailName;
    return kNotSupported;
}

void CWaveClip::SetAudioFormat(std::uint64_t format)
{
    m_sourceIsWave = false;
    m_rawBits = std::uint16_t(format >> 48);
    m_rawChannels = ((format >> 32) & 0xFFFF) != 0 ? 2 : 1;
    m_rawSampleRate = std::uint32_t(format);
}
