#pragma once

#include "IMergerProcess.h"
#include "WaveFile.h"

#include <atomic>
#include <memory>
#include <string>

// Joins time ranges of WAV files of one format into one WAV file, on its own
// worker thread, with one header in front.
class CWaveMerger : public IMergerProcess
{
public:
    static constexpr int kBadArgument = int(0x80000004u);
    static constexpr int kCannotStart = int(0x80000006u);
    static constexpr int kJobFailed = int(0x80000007u);
    static constexpr int kBusy = int(0x8000000eu);

    CWaveMerger() = default;
    ~CWaveMerger() override;

    int Init(const char* workDirectory) override;
    int Reset() override;
    // The media information and the edit parameter are not used.
    int Merge(const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
        const char* outputPath) override;
    // Writes the progress; once the merge has ended without its output,
    // answers kJobFailed (the progress is then 1).
    int GetPercent(float* percent) override;

private:
    struct Input
    {
        std::string path;
        int mode = 0;
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        WaveHeader header;
    };

    static void WorkerEntry(void* self);
    bool Run();

    Input m_inputs[kMaxMergeItems];
    int m_count = 0;
    std::string m_outputPath;
    std::unique_ptr<char[]> m_buffer;
    void* m_worker = nullptr;
    std::atomic<float> m_progress{0.0f};
    std::atomic<int> m_busy{0};
    std::atomic<int> m_failed{0};
};
