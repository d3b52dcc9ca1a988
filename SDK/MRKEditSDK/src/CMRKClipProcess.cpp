#include "CMRKClipProcess.h"

#include "CWaveClip.h"
#include "PsClip.h"

#include <new>

CMRKClipProcess::CMRKClipProcess(const char* workDirectory) : m_workDirectory(workDirectory) {}

CMRKClipProcess::~CMRKClipProcess()
{
    Reset();
}

int CMRKClipProcess::Init()
{
    Reset();
    std::unique_ptr<IClipProcess> impl;
    if (m_soundKind)
        impl.reset(new (std::nothrow) CWaveClip());
    else
        impl.reset(new (std::nothrow) PsClip());
    if (!impl || impl->Init(m_workDirectory) != 0)
        return MRK_ERR_RESOURCE;
    std::lock_guard<std::mutex> lock(m_lock);
    m_impl = std::move(impl);
    return 0;
}

int CMRKClipProcess::Reset()
{
    std::unique_ptr<IClipProcess> old;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        old = std::move(m_impl);
    }
    // A WAV clip being destroyed waits for its worker, outside the lock.
    old.reset();
    return 0;
}

int CMRKClipProcess::Run(int soundKind, const ClipDescriptor* clip, const char* outputPath, int sequence,
                         int precise)
{
    m_soundKind = soundKind;
    const int initialised = Init();
    if (initialised != 0)
        return initialised;
    if (m_audioFormatGiven) {
        const std::uint64_t packed = std::uint64_t(m_audioFormat.sampleRate)
            | (std::uint64_t(m_audioFormat.channels) << 32) | (std::uint64_t(m_audioFormat.bitsPerSample) << 48);
        m_impl->SetAudioFormat(packed);
    }
    return m_impl->Start(clip, outputPath, sequence, precise);
}

int CMRKClipProcess::GetPercent(float* percent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_impl ? m_impl->GetPercent(percent) : MRK_ERR_ORDER;
}

int CMRKClipProcess::GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength,
                               char** tailName)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_impl ? m_impl->GetResult(headName, middleOffset, middleLength, tailName) : MRK_ERR_ORDER;
}

int CMRKClipProcess::SetEncodeInfo(const MRK_SOURCE_ENCODE_INFO* info)
{
    if (info) {
        m_audioFormatGiven = true;
        m_audioFormat = *info;
    }
    return 0;
}
