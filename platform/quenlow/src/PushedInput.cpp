/*
 * Queues bytes between a pushing thread and a reading one, with all state under one mutex and a
 * condition variable that wakes the reader. After finish() the reader still drains what is queued;
 * after abort() it gets nothing more.
 */
#include "PushedInput.h"

#include <algorithm>
#include <cstring>

bool PushedInput::push(const uint8_t *data, std::size_t size)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A piece is taken whole or not at all, so one larger than the capacity is refused even by an
    // empty queue.
    if (m_finished || m_aborted || m_queued + size > m_capacity)
        return false;
    // Empty pieces are not stored, which keeps m_queued above 0 exactly while m_pieces holds
    // something.
    if (size == 0)
        return true;
    m_pieces.emplace_back(data, data + size);
    m_queued += size;
    m_changed.notify_all();
    return true;
}

void PushedInput::finish()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished = true;
    m_changed.notify_all();
}

void PushedInput::abort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aborted = true;
    m_changed.notify_all();
}

bool PushedInput::finished() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

std::size_t PushedInput::read(uint8_t *out, std::size_t maxSize)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_aborted || m_queued > 0 || m_finished; });
    if (m_aborted)
        return 0;
    std::size_t done = 0;
    while (done < maxSize && !m_pieces.empty()) {
        std::vector<uint8_t> &front = m_pieces.front();
        const std::size_t n = std::min(maxSize - done, front.size() - m_frontUsed);
        std::memcpy(out + done, front.data() + m_frontUsed, n);
        done += n;
        m_frontUsed += n;
        if (m_frontUsed == front.size()) {
            m_pieces.pop_front();
            m_frontUsed = 0;
        }
    }
    m_queued -= done;
    return done;
}
