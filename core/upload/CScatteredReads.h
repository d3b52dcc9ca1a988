#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Many small reads at scattered places of one open file (a package's
// thousands of local headers). The kernel is told of every place first, so
// the pages that are not in memory are all asked of the disk at once, which
// serves them in its own order; the reads that follow, one pread each, find
// them on their way instead of each waiting for a fetch of its own.
class CScatteredReads
{
public:
    struct Read
    {
        std::uint64_t at = 0;
        std::size_t size = 0;
        unsigned char *into = nullptr;
    };

    // Fills every read's `into` with its `size` bytes at `at` of `fd`; false
    // when any of them has fewer bytes there (or cannot be read).
    static bool readAll(int fd, const std::vector<Read> &reads);
};
