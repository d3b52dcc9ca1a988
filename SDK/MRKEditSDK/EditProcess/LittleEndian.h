#pragma once

#include <cstdint>

// The edit engine's own headers (WAV, the merged stream's head) store their
// numbers least significant byte first.
inline void PutLe16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = std::uint8_t(value);
    at[1] = std::uint8_t(value >> 8);
}

inline void PutLe32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = std::uint8_t(value >> (8 * i));
}
