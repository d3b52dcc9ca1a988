#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// A fixed-size byte ring. Not locked: its owner serialises the calls.
class RingBuffer
{
public:
    explicit RingBuffer(std::size_t capacity);

    std::size_t capacity() const { return m_capacity; }
    std::size_t size() const { return m_size; }
    std::size_t freeSpace() const { return m_capacity - m_size; }

    // Appends the whole range; false (nothing written) when it does not fit.
    bool write(const uint8_t *data, std::size_t size);
    // Moves up to maxSize of the oldest bytes out; returns how many.
    std::size_t read(uint8_t *out, std::size_t maxSize);
    void clear();

private:
    // Not zero-filled: a large buffer's pages are only touched as data
    // arrives, so opening a stream stays quick.
    std::unique_ptr<uint8_t[]> m_data;
    std::size_t m_capacity;
    std::size_t m_head = 0;  // oldest byte
    std::size_t m_size = 0;
};
