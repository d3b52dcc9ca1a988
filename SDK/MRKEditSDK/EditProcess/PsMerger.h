#pragma once

#include "IMergerProcess.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Joins byte ranges of stream files into a new stream file: the ranges are
// pushed, one after the other, into a repackaging job that writes the
// target with a media header built from the source's media information.
class PsMerger : public IMergerProcess
{
public:
    static constexpr int kBadArgument = int(0x80000004u);
    static constexpr int kFailed = int(0x80000008u);

    PsMerger();
    ~PsMerger() override;

    int Init(const char* workDirectory) override;
    int Reset() override;
    // Runs in the caller's thread; on a failure the target is removed and
    // the pieces stay as they are.
    int Merge(const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
        const char* outputPath) override;
    int GetPercent(float* percent) override;

    // The 40-byte media header for a merge of streams described by `info`:
    // system formats 8 and 9 become 5, 10 becomes 6, 13 becomes 10; false for
    // a format, video codec or audio codec the target cannot carry.
    static bool BuildHeader(const MRK_MEDIA_INFO& info, std::uint8_t header[40]);

private:
    bool Feed(const MergeItem& item, double fraction);

    std::uint64_t m_handle = 0;
    std::unique_ptr<unsigned char[]> m_buffer;
    std::atomic<float> m_progress{0.0f};
};
