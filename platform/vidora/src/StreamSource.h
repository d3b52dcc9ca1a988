#pragma once

#include "RingBuffer.h"
#include "StreamCipher.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The input side of a stream port: the caller pushes body bytes without ever
// blocking, the demuxer pulls whole, decrypted transport packets.
class StreamSource
{
public:
    StreamSource(std::size_t capacity, bool encrypted);

    // Before the first read: the 16-byte AES key of an encrypted body.
    bool setKey(const uint8_t *key, std::size_t size);

    // Takes the whole range or nothing (false: not enough room).
    bool push(const uint8_t *data, std::size_t size);
    // Drops every byte not yet handed to the demuxer.
    void reset();
    // Wakes a waiting reader and makes reads end until rearm().
    void abort();
    void rearm();

    // Blocks until bytes are there; returns their count, or -1 once aborted.
    int read(uint8_t *out, int maxSize);

private:
    bool preparePackets();

    std::mutex m_mutex;
    std::condition_variable m_ready;
    RingBuffer m_ring;
    bool m_aborted = false;
    bool m_resetPending = false;

    // Reader side only.
    std::vector<uint8_t> m_raw;      // not yet a whole packet, or not yet in sync
    std::vector<uint8_t> m_clear;    // decrypted packets for the demuxer
    std::size_t m_clearPos = 0;
    bool m_atStart = true;
    bool m_encrypted;
    StreamCipher m_cipher;
};
