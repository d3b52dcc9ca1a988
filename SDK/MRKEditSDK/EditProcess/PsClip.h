#pragma once

#include "IClipProcess.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

class CPsStreamWriter;

// Cuts a stream file by its index table, without re-encoding. A fast clip
// reports the byte range between the index entries around start and end. A
// precise clip also makes a head piece (start up to the next entry, through
// the stream writer) and a tail piece (the last entry up to end, packet by
// packet) as temporary files in the work folder; the edit job then merges
// head, middle and tail.
class PsClip : public IClipProcess
{
public:
    static constexpr int kPlanFailed = int(0x800000ffu);
    static constexpr int kNoEntry = int(0x80000003u);
    static constexpr int kBadArgument = int(0x80000004u);

    PsClip();
    ~PsClip() override;

    int Init(const char* workDirectory) override;
    int Reset() override;
    int Start(const ClipDescriptor* clip, const char* outputPath, int sequence, int precise) override;
    // Below 1 until Start has ended.
    int GetPercent(float* percent) override;
    int GetResult(char** headName, std::int64_t* middleOffset, std::int64_t* middleLength,
        char** tailName) override;
    void SetAudioFormat(std::uint64_t) override {}

    // One 48-byte entry of an index table.
    struct Entry
    {
        std::int64_t offset = 0;
        std::uint32_t timeStamp = 0;
        std::uint32_t frameNo = 0;
    };

private:
    int FastClip(const ClipDescriptor& clip);
    int PreciseClip(const ClipDescriptor& clip);
    int PlanPieces(std::uint32_t frameInterval);
    bool BuildNames(const char* sourcePath);
    int TailPass(const char* sourcePath);
    std::uint32_t Key(const Entry& entry) const { return m_mode == 2 ? entry.frameNo : entry.timeStamp; }
    // The last entry at or before `position`; false when the first is after it.
    bool FindAtOrBefore(std::uint32_t position, std::size_t* index) const;
    // The first entry after `index` with a higher frame number; false when
    // there is none or it is the last entry of the table.
    bool FindNext(std::size_t index, std::size_t* next) const;

    std::atomic<float> m_progress{0.0f};
    std::atomic<std::uint32_t> m_done{0};
    std::atomic<std::uint32_t> m_total{0}; // written by the job, read by progress queries
    std::uint32_t m_lastPosition = 0;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    int m_mode = 0;
    const unsigned char* m_table = nullptr;
    std::size_t m_entryCount = 0;
    std::size_t m_s = 0, m_sNext = 0, m_e = 0, m_eNext = 0;
    std::string m_workDirectory;
    std::string m_headName;
    std::string m_tailName;
    std::int64_t m_middleOffset = 0;
    std::int64_t m_middleLength = 0;
    bool m_headNeeded = true;
    bool m_singlePiece = false;
    bool m_tailNeeded = false;
    int m_sequence = 0;
    int m_precise = 0;
    std::unique_ptr<CPsStreamWriter> m_writer;
};
