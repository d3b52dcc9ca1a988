#pragma once

#include <cstdint>

struct MRK_MEDIA_INFO;
struct MRK_EDIT_PARAM;

constexpr unsigned kMergePathSize = 512;
constexpr unsigned kMaxMergeItems = 10;

// One input of a merge. Stream merges read `flag` as "delete after" and the
// offsets as byte offsets (end -1 = the file end); WAV merges read `flag` as
// the position mode (1 milliseconds, 2 hundredths of a second) and the
// offsets as positions in that unit.
struct MergeItem
{
    char path[kMergePathSize] = {};
    int flag = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
};

struct MergeItems
{
    std::uint32_t count = 0;
    MergeItem items[kMaxMergeItems];
};

// One way of joining pieces into a file (stream files, WAV files).
class IMergerProcess
{
public:
    virtual ~IMergerProcess() = default;
    virtual int Init(const char* workDirectory) = 0;
    virtual int Reset() = 0;
    virtual int Merge(const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items, const MRK_EDIT_PARAM* param,
        const char* outputPath) = 0;
    virtual int GetPercent(float* percent) = 0;
};
