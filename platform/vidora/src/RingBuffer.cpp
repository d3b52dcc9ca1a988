#include "RingBuffer.h"

#include <algorithm>
#include <cstring>

RingBuffer::RingBuffer(std::size_t capacity)
    : m_data(capacity)
{
}

bool RingBuffer::write(const uint8_t *data, std::size_t size)
{
    if (size > freeSpace())
        return false;
    std::size_t tail = (m_head + m_size) % m_data.size();
    const std::size_t first = std::min(size, m_data.size() - tail);
    std::memcpy(m_data.data() + tail, data, first);
    std::memcpy(m_data.data(), data + first, size - first);
    m_size += size;
    return true;
}

std::size_t RingBuffer::read(uint8_t *out, std::size_t maxSize)
{
    const std::size_t size = std::min(maxSize, m_size);
    const std::size_t first = std::min(size, m_data.size() - m_head);
    std::memcpy(out, m_data.data() + m_head, first);
    std::memcpy(out + first, m_data.data(), size - first);
    m_head = m_data.empty() ? 0 : (m_head + size) % m_data.size();
    m_size -= size;
    return size;
}

void RingBuffer::clear()
{
    m_head = 0;
    m_size = 0;
}
