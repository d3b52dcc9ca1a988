#pragma once

#include "IClipProcess.h"
#include "WaveFile.h"

#include <atomic>
#include <string>

// Cuts a time range out of a WAV file, or out of a raw PCM file whose format
// the caller gives, on its own worker thread, and writes it as a WAV file.
class CWaveClip : public IClipProcess
{
public:
    static constexpr int kNotSupported = int(0x80000001u);
    static constexpr int kBadArgument = int(0x80000004u);
    static constexpr int kCannotStart = int(0x80000006u);
    static constexpr int kJobFailed = int(0x80000007u);
    static constexpr int kBusy = int(0x8000000eu);

    CWaveClip() = default;
    ~CWaveClip() override;

    int Init(const char* workDirectory) override;
    int Reset() override;
    int Start(const ClipDescriptor* clip, const char* outputPath, int sequence, int precise) override;
    // Writes the progress; once the job has ended without its output,
    // answers kJobFailed (the progress is then 1).
    int GetPercent(float* percent) override;
    int GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength,
        char** tailName) override;
    void SetAudioFormat(std::uint64_t format) override;

private:
    static void WorkerEntry(void* self);
    bool Copy(char* buffer);

    std::string m_sourcePath;
    std::string m_outputPath;
    int m_mode = 0;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    WaveHeader m_sourceHeader;
    void* m_worker = nullptr;
    std::atomic<float> m_progress{0.0f};
    std::atomic<int> m_busy{0};
    std::atomic<int> m_failed{0};
    bool m_sourceIsWave = true;
    std::uint32_t m_rawSampleRate = 0;
    std::uint16_t m_rawChannels = 0;
    std::uint16_t m_rawBits = 0;
};
