#include "CScatteredReads.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <linux/io_uring.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Fewer reads than this are made one by one: setting up a ring costs about
// as much as a few dozen reads.
const std::size_t kFewReads = 32;
const unsigned kRingEntries = 256;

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

// A submission and a completion queue shared with the kernel.
struct CScatteredReads::Ring
{
    int fd = -1;
    unsigned entries = 0;
    void *sq = MAP_FAILED;
    std::size_t sqSize = 0;
    void *cq = MAP_FAILED;
    std::size_t cqSize = 0;
    void *sqeMap = MAP_FAILED;
    std::size_t sqeSize = 0;
    unsigned *sqTail = nullptr;
    unsigned *sqMask = nullptr;
    unsigned *sqArray = nullptr;
    unsigned *cqHead = nullptr;
    unsigned *cqTail = nullptr;
    unsigned *cqMask = nullptr;
    io_uring_sqe *sqes = nullptr;
    io_uring_cqe *cqes = nullptr;

    // False where the kernel has no io_uring or refuses it (a sandbox, a
    // setting that turns it off): the reads are then made one by one.
    bool open()
    {
        io_uring_params params;
        std::memset(&params, 0, sizeof(params));
        fd = int(::syscall(__NR_io_uring_setup, kRingEntries, &params));
        if (fd < 0)
            return false;
        entries = params.sq_entries;
        const bool single = params.features & IORING_FEAT_SINGLE_MMAP;
        sqSize = params.sq_off.array + params.sq_entries * sizeof(unsigned);
        cqSize = params.cq_off.cqes + params.cq_entries * sizeof(io_uring_cqe);
        if (single)
            sqSize = cqSize = sqSize > cqSize ? sqSize : cqSize;
        sq = ::mmap(nullptr, sqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, IORING_OFF_SQ_RING);
        if (sq == MAP_FAILED)
            return false;
        if (single) {
            cq = sq;
        } else {
            cq = ::mmap(nullptr, cqSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, IORING_OFF_CQ_RING);
            if (cq == MAP_FAILED)
                return false;
        }
        sqeSize = params.sq_entries * sizeof(io_uring_sqe);
        sqeMap = ::mmap(nullptr, sqeSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, IORING_OFF_SQES);
        if (sqeMap == MAP_FAILED)
            return false;
        char *sqBase = static_cast<char *>(sq);
        char *cqBase = static_cast<char *>(cq);
        sqTail = reinterpret_cast<unsigned *>(sqBase + params.sq_off.tail);
        sqMask = reinterpret_cast<unsigned *>(sqBase + params.sq_off.ring_mask);
        sqArray = reinterpret_cast<unsigned *>(sqBase + params.sq_off.array);
        cqHead = reinterpret_cast<unsigned *>(cqBase + params.cq_off.head);
        cqTail = reinterpret_cast<unsigned *>(cqBase + params.cq_off.tail);
        cqMask = reinterpret_cast<unsigned *>(cqBase + params.cq_off.ring_mask);
        sqes = static_cast<io_uring_sqe *>(sqeMap);
        cqes = reinterpret_cast<io_uring_cqe *>(cqBase + params.cq_off.cqes);
        return true;
    }

    int enter(unsigned submit, unsigned wait)
    {
        return int(::syscall(__NR_io_uring_enter, fd, submit, wait, wait ? IORING_ENTER_GETEVENTS : 0u, nullptr,
                             0));
    }

    ~Ring()
    {
        if (sqeMap != MAP_FAILED)
            ::munmap(sqeMap, sqeSize);
        if (cq != MAP_FAILED && cq != sq)
            ::munmap(cq, cqSize);
        if (sq != MAP_FAILED)
            ::munmap(sq, sqSize);
        if (fd >= 0)
            ::close(fd);
    }
};

CScatteredReads::CScatteredReads() = default;

CScatteredReads::~CScatteredReads()
{
    delete m_ring;
}

bool CScatteredReads::readAll(int fd, const std::vector<Read> &reads)
{
    std::size_t first = 0;
    if (reads.size() >= kFewReads && !m_ring) {
        m_ring = new Ring;
        if (!m_ring->open()) {
            delete m_ring;
            m_ring = nullptr;
        }
    }
    while (m_ring && reads.size() >= kFewReads && first < reads.size()) {
        const std::size_t count = std::min<std::size_t>(m_ring->entries, reads.size() - first);
        bool ok = true;
        if (!readWithRing(fd, reads, first, count, ok)) {
            // The ring refused the batch: it and the rest are read one by one.
            delete m_ring;
            m_ring = nullptr;
            break;
        }
        if (!ok)
            return false;
        first += count;
    }
    for (std::size_t i = first; i < reads.size(); ++i) {
        if (!readAt(fd, reads[i].at, reads[i].size, reads[i].into))
            return false;
    }
    return true;
}

// One batch through the ring; `ok` false when a read found fewer bytes than
// asked for. A read the ring could not make, or made in part, is finished
// with pread. False when the ring took none of the batch.
bool CScatteredReads::readWithRing(int fd, const std::vector<Read> &reads, std::size_t first, std::size_t count,
                                   bool &ok)
{
    Ring &ring = *m_ring;
    const unsigned start = *ring.sqTail;
    unsigned tail = start;
    const unsigned mask = *ring.sqMask;
    for (std::size_t i = 0; i < count; ++i) {
        const Read &read = reads[first + i];
        const unsigned slot = tail & mask;
        io_uring_sqe &sqe = ring.sqes[slot];
        std::memset(&sqe, 0, sizeof(sqe));
        sqe.opcode = IORING_OP_READ;
        sqe.fd = fd;
        sqe.addr = reinterpret_cast<std::uint64_t>(read.into);
        sqe.len = unsigned(read.size);
        sqe.off = read.at;
        sqe.user_data = i;
        ring.sqArray[slot] = slot;
        ++tail;
    }
    __atomic_store_n(ring.sqTail, tail, __ATOMIC_RELEASE);

    unsigned toSubmit = unsigned(count);
    unsigned toReap = unsigned(count);
    std::vector<long long> results(count, -1);
    while (toReap > 0) {
        const int entered = ring.enter(toSubmit, toReap);
        if (entered < 0) {
            // Once part of the batch is in the kernel's hands its reads end
            // in their own time: only waiting for them is safe.
            if (toSubmit == count && errno != EINTR && errno != EAGAIN && errno != EBUSY) {
                __atomic_store_n(ring.sqTail, start, __ATOMIC_RELEASE);
                return false;
            }
            continue;
        }
        toSubmit -= unsigned(entered) < toSubmit ? unsigned(entered) : toSubmit;
        unsigned head = *ring.cqHead;
        const unsigned available = __atomic_load_n(ring.cqTail, __ATOMIC_ACQUIRE);
        const unsigned cqMask = *ring.cqMask;
        for (; head != available && toReap > 0; ++head, --toReap) {
            const io_uring_cqe &cqe = ring.cqes[head & cqMask];
            if (cqe.user_data < count)
                results[std::size_t(cqe.user_data)] = cqe.res;
        }
        __atomic_store_n(ring.cqHead, head, __ATOMIC_RELEASE);
    }
    ok = true;
    for (std::size_t i = 0; i < count && ok; ++i) {
        const Read &read = reads[first + i];
        const long long got = results[i];
        if (got == static_cast<long long>(read.size))
            continue;
        // Nothing at that place: past the end of the file.
        if (got == 0) {
            ok = false;
            break;
        }
        const std::size_t done = got > 0 ? std::size_t(got) : 0;
        ok = readAt(fd, read.at + done, read.size - done, read.into + done);
    }
    return true;
}
