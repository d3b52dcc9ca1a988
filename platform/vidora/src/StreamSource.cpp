/*
 * Carries stream bytes from a pushing thread to a reading one. push() fills the ring under the
 * mutex; read() waits for bytes, moves them to m_raw, lets preparePackets() align and decrypt them
 * into m_clear, and hands them out from there. The mutex guards the ring and the two flags, while
 * the buffers after the ring belong to the reader alone.
 */
#include "StreamSource.h"

#include "StreamHeader.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kPacket = StreamCipher::kPacketSize;
constexpr uint8_t kSync = 0x47;
constexpr std::size_t kPull = 64 * 1024;
} // namespace

StreamSource::StreamSource(std::size_t capacity, bool encrypted)
    : m_ring(capacity)
    , m_encrypted(encrypted)
{
}

bool StreamSource::setKey(const uint8_t *key, std::size_t size)
{
    return m_cipher.setKey(key, size);
}

bool StreamSource::push(const uint8_t *data, std::size_t size)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_ring.write(data, size))
            return false;
    }
    m_ready.notify_all();
    return true;
}

void StreamSource::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ring.clear();
    // The reader's buffers are not locked, so the reader clears m_raw itself when it sees this
    // flag.
    m_resetPending = true;
}

void StreamSource::abort()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_aborted = true;
    }
    m_ready.notify_all();
}

void StreamSource::rearm()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_aborted = false;
}

int StreamSource::read(uint8_t *out, int maxSize)
{
    // One pull may not complete a packet, so the loop goes on until there is clear data to give.
    while (m_clearPos >= m_clear.size()) {
        m_clear.clear();
        m_clearPos = 0;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_ready.wait(lock, [this] { return m_aborted || m_ring.size() > 0 || m_resetPending; });
            // Tested before the data, so an abort wins even when bytes are waiting; those stay in
            // the ring.
            if (m_aborted)
                return -1;
            if (m_resetPending) {
                m_resetPending = false;
                m_raw.clear();
                m_atStart = true;
                continue;
            }
            const std::size_t old = m_raw.size();
            // The cap bounds how long the copy holds the lock against push().
            m_raw.resize(old + std::min(kPull, m_ring.size()));
            m_raw.resize(old + m_ring.read(m_raw.data() + old, m_raw.size() - old));
        }
        // Runs after the lock is released, so decryption does not hold up push().
        preparePackets();
    }
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(maxSize), m_clear.size() - m_clearPos);
    std::memcpy(out, m_clear.data() + m_clearPos, size);
    m_clearPos += size;
    return static_cast<int>(size);
}

// Moves the whole packets of m_raw, decrypted, into m_clear. A feed may start
// with the media header (a range from byte 0) or, after a bad offset, inside a
// packet: both are skipped up to the next packet start.
bool StreamSource::preparePackets()
{
    if (m_atStart) {
        // The header may arrive in pieces; m_atStart stays set until it can be judged and removed
        // whole.
        if (m_raw.size() < 4)
            return false;
        if (std::memcmp(m_raw.data(), "QVZM", 4) == 0) {
            if (m_raw.size() < StreamHeader::kSize)
                return false;
            m_raw.erase(m_raw.begin(), m_raw.begin() + StreamHeader::kSize);
        }
        m_atStart = false;
    }
    std::size_t start = 0;
    // A sync byte counts when another follows one packet later, or when that position has not
    // arrived yet. This runs before decryption, so it relies on sync bytes being readable in the
    // raw feed.
    while (start < m_raw.size()
           && !(m_raw[start] == kSync && (start + kPacket >= m_raw.size() || m_raw[start + kPacket] == kSync)))
        ++start;
    if (start > 0)
        m_raw.erase(m_raw.begin(), m_raw.begin() + static_cast<std::ptrdiff_t>(start));
    // From two and a half packets, two are moved on and the half waits for the next pull.
    const std::size_t whole = m_raw.size() / kPacket * kPacket;
    if (whole == 0)
        return false;
    if (m_encrypted && m_cipher.hasKey())
        m_cipher.decryptPackets(m_raw.data(), whole);
    m_clear.assign(m_raw.begin(), m_raw.begin() + static_cast<std::ptrdiff_t>(whole));
    m_raw.erase(m_raw.begin(), m_raw.begin() + static_cast<std::ptrdiff_t>(whole));
    return true;
}
