#include "CScatteredReads.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads `size` bytes at `at`; false when fewer are there.
bool readAt(int fd, std::uint64_t at, std::size_t size, unsigned char *into)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, into + done, size - done, off_t(at + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

} // namespace

bool CScatteredReads::readAll(int fd, const std::vector<Read> &reads)
{
    // Only advice: where it is refused or does nothing, the reads below
    // fetch what they need themselves.
    for (const Read &read : reads)
        ::posix_fadvise(fd, off_t(read.at), off_t(read.size), POSIX_FADV_WILLNEED);
    for (const Read &read : reads) {
        if (!readAt(fd, read.at, read.size, read.into))
            return false;
    }
    return true;
}
