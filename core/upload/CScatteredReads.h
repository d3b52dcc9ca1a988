#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Many small reads at scattered places of one open file, made together:
// through one io_uring submission a batch where the kernel offers it, else
// one pread each. A read call costs far more than the copy of a few dozen
// bytes, so a package's thousands of local headers are read in a few calls.
class CScatteredReads
{
public:
    struct Read
    {
        std::uint64_t at = 0;
        std::size_t size = 0;
        unsigned char *into = nullptr;
    };

    CScatteredReads();
    ~CScatteredReads();
    CScatteredReads(const CScatteredReads &) = delete;
    CScatteredReads &operator=(const CScatteredReads &) = delete;

    // Fills every read's `into` with its `size` bytes at `at` of `fd`; false
    // when any of them has fewer bytes there (or cannot be read).
    bool readAll(int fd, const std::vector<Read> &reads);

private:
    struct Ring;
    bool readWithRing(int fd, const std::vector<Read> &reads, std::size_t first, std::size_t count, bool &ok);
    Ring *m_ring = nullptr;
};
