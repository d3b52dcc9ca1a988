#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The bytes a caller pushes into a job, queued for the job's reader. Taking
// bytes in never waits: a piece that does not fit is refused and the caller
// offers it again later. The reader waits for bytes, the end of the input or
// a stop.
class PushedInput
{
public:
    explicit PushedInput(std::size_t capacity) : m_capacity(capacity) {}

    // False when the piece does not fit now, or the input has ended.
    bool push(const uint8_t *data, std::size_t size);
    // No more bytes will come.
    void finish();
    // The reader gives up: pending and later reads answer 0 at once.
    void abort();
    // Up to maxSize bytes, waiting for some; 0 at the end of the input.
    std::size_t read(uint8_t *out, std::size_t maxSize);
    bool finished() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<uint8_t>> m_pieces;
    std::size_t m_frontUsed = 0;
    std::size_t m_queued = 0;
    std::size_t m_capacity;
    bool m_finished = false;
    bool m_aborted = false;
};
