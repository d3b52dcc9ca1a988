/*
 * Runs one clip at a time through an implementation that is replaced on every run. Run stores the
 * sound kind, has Init make the clip, passes on an audio format given earlier and starts the work.
 * The progress and result calls then go to that same clip.
 */
#include "CMRKClipProcess.h"

#include "CWaveClip.h"
#include "PsClip.h"

CMRKClipProcess::CMRKClipProcess(const char* workDirectory) : CEditStepProcess(workDirectory) {}

CMRKClipProcess::~CMRKClipProcess() = default;

// A clip that refuses its set-up is not kept.
int CMRKClipProcess::Init()
{
    return Replace<CWaveClip, PsClip>(true);
}

int CMRKClipProcess::Run(int soundKind, const ClipDescriptor* clip, const char* outputPath, int sequence,
                         int precise)
{
    // Stored before Init, which hands Replace no kind of its own.
    m_soundKind = soundKind;
    const int initialised = Init();
    if (initialised != 0)
        return initialised;
    if (m_audioFormatGiven) {
        // Sample rate in the low 32 bits, channels from bit 32, sample size from bit 48: 8000 Hz,
        // 1 channel and 16 bits give 0x0010000100001F40.
        const std::uint64_t packed = std::uint64_t(m_audioFormat.sampleRate)
            | (std::uint64_t(m_audioFormat.channels) << 32) | (std::uint64_t(m_audioFormat.bitsPerSample) << 48);
        Current().SetAudioFormat(packed);
    }
    return Current().Start(clip, outputPath, sequence, precise);
}

int CMRKClipProcess::GetPercent(float* percent)
{
    return Ask(MRK_ERR_ORDER, [&](IClipProcess& impl) { return impl.GetPercent(percent); });
}

int CMRKClipProcess::GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength,
                               char** tailName)
{
    return Ask(MRK_ERR_ORDER, [&](IClipProcess& impl) {
        return impl.GetResult(headName, middleOffset, middleLength, tailName);
    });
}

int CMRKClipProcess::SetEncodeInfo(const MRK_SOURCE_ENCODE_INFO* info)
{
    // Null leaves an earlier format in force and still answers 0. A new format is applied by the
    // next Run, not to a clip already started.
    if (info) {
        m_audioFormatGiven = true;
        m_audioFormat = *info;
    }
    return 0;
}
