/*
 * Keeps bytes in arrival order in a fixed block, tracking the oldest byte and the count, and
 * splits a copy in two where it crosses the end.
 */
#include "RingBuffer.h"

#include <algorithm>
#include <cstring>

RingBuffer::RingBuffer(std::size_t capacity)
    : m_data(new uint8_t[capacity > 0 ? capacity : 1])
    , m_capacity(capacity)
{
}

bool RingBuffer::write(const uint8_t *data, std::size_t size)
{
    if (size > freeSpace())
        return false;
    // Returning here also keeps a zero capacity away from the modulo below.
    if (size == 0)
        return true;
    // With capacity 10, head 7 and size 2, the tail is 9: writing 4 bytes puts one at 9 and three
    // at 0.
    std::size_t tail = (m_head + m_size) % m_capacity;
    const std::size_t first = std::min(size, m_capacity - tail);
    std::memcpy(m_data.get() + tail, data, first);
    std::memcpy(m_data.get(), data + first, size - first);
    m_size += size;
    return true;
}

std::size_t RingBuffer::read(uint8_t *out, std::size_t maxSize)
{
    const std::size_t size = std::min(maxSize, m_size);
    if (size == 0)
        return 0;
    const std::size_t first = std::min(size, m_capacity - m_head);
    std::memcpy(out, m_data.get() + m_head, first);
    std::memcpy(out + first, m_data.get(), size - first);
    m_head = (m_head + size) % m_capacity;
    m_size -= size;
    return size;
}

void RingBuffer::clear()
{
    m_head = 0;
    m_size = 0;
}
