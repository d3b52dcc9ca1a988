#pragma once

#include <cstdint>

// Measures the open piece of a slice clip and says when the next key frame
// starts a new one. A piece is measured from its own start: in time mode the
// milliseconds since its first key frame, in size mode the stream bytes
// written into it. A new piece starts at the first key frame after the
// amount has passed the limit; an amount equal to the limit keeps the piece
// going.
class SlicePieceMeter
{
public:
    enum Mode { kTime = 1, kSize = 2 };

    // `limit` in ms (time mode) or bytes (size mode).
    SlicePieceMeter(int mode, std::uint64_t limit) : m_mode(mode), m_limit(limit) {}

    // A piece begins at the key frame stamped `keyStampMs`.
    void StartPiece(std::uint32_t keyStampMs)
    {
        m_startMs = keyStampMs;
        m_bytes = 0;
    }
    // Stream bytes written into the open piece.
    void Count(std::uint32_t bytes) { m_bytes += bytes; }
    // Whether a key frame stamped `keyStampMs` ends the open piece. A stamp
    // that goes back (the 90 kHz clock wrapping) counts as past the limit.
    bool Passed(std::uint32_t keyStampMs) const
    {
        const std::uint64_t amount = m_mode == kTime ? std::uint64_t(std::uint32_t(keyStampMs - m_startMs)) : m_bytes;
        return amount > m_limit;
    }

private:
    int m_mode;
    std::uint64_t m_limit;
    std::uint32_t m_startMs = 0;
    std::uint64_t m_bytes = 0;
};
