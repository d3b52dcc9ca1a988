/*
 * Converts the stream header to and from a fixed byte layout with little-endian numbers. The
 * helpers move single bytes by shifting, so neither the host's byte order nor struct padding
 * affects the result. serialize and parse repeat the same offsets and must be changed together.
 */
#include "StreamHeader.h"

#include <cstring>

namespace {

// 0x1234 is stored as the bytes 34 12.
void put16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

const char kMagic[4] = {'Q', 'V', 'Z', 'M'};

} // namespace

std::array<uint8_t, StreamHeader::kSize> StreamHeader::serialize() const
{
    // Zero-filled, so bytes 6 and 7, which no field covers, go out as 0; parse does not look at
    // them.
    std::array<uint8_t, kSize> out{};
    std::memcpy(out.data(), kMagic, 4);
    put16(&out[4], kVersion);
    put16(&out[8], systemFormat);
    put16(&out[10], videoCodec);
    put16(&out[12], audioCodec);
    out[14] = audioChannels;
    out[15] = audioBitsPerSample;
    put32(&out[16], audioSampleRate);
    put32(&out[20], audioBitRate);
    put32(&out[24], encryption);
    put16(&out[28], width);
    put16(&out[30], height);
    put32(&out[32], frameRateMilli);
    put32(&out[36], durationMs);
    return out;
}

bool StreamHeader::parse(const uint8_t *data, std::size_t size, StreamHeader &header)
{
    // The size test comes first because the later tests already read the data. A refusal leaves
    // the caller's header as it was.
    if (!data || size < kSize || std::memcmp(data, kMagic, 4) != 0 || get16(data + 4) != kVersion)
        return false;
    StreamHeader h;
    h.systemFormat = get16(data + 8);
    h.videoCodec = get16(data + 10);
    h.audioCodec = get16(data + 12);
    h.audioChannels = data[14];
    h.audioBitsPerSample = data[15];
    h.audioSampleRate = get32(data + 16);
    h.audioBitRate = get32(data + 20);
    h.encryption = get32(data + 24);
    h.width = get16(data + 28);
    h.height = get16(data + 30);
    h.frameRateMilli = get32(data + 32);
    h.durationMs = get32(data + 36);
    header = h;
    return true;
}
