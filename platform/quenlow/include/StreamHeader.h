#pragma once

#include "QuenlowExport.h"

#include <array>
#include <cstddef>
#include <cstdint>

// The 40-byte media header that opens every stream written by the repackager
// (see docs/stream-format.md). All fields are little-endian.
//
//  0  "QVZM"            magic
//  4  u16 version       0x0101
//  6  u16 0
//  8  u16 system format 3 = MPEG transport stream body
// 10  u16 video codec   0x100 H.264, 5 HEVC, 3 MPEG-4, 2 MPEG-2, 4 MJPEG
// 12  u16 audio codec   0 none, 0x2001 AAC, 0x2000 MPEG audio, ...
// 14  u8  channels      15 u8 bits per sample
// 16  u32 sample rate   20 u32 audio bit rate
// 24  u32 encryption    0 clear body, 1 AES-128-ECB per transport packet
// 28  u16 width         30 u16 height
// 32  u32 frame rate × 1000
// 36  u32 duration in milliseconds (0 when unknown)
class QUENLOW_EXPORT StreamHeader
{
public:
    static constexpr std::size_t kSize = 40;
    static constexpr uint16_t kVersion = 0x0101;

    enum SystemFormat : uint16_t { SystemProgramStream = 2, SystemTransportStream = 3 };
    enum Encryption : uint32_t { EncryptionNone = 0, EncryptionAes128TsPacket = 1 };

    uint16_t systemFormat = SystemTransportStream;
    uint16_t videoCodec = 0;
    uint16_t audioCodec = 0;
    uint8_t audioChannels = 0;
    uint8_t audioBitsPerSample = 0;
    uint32_t audioSampleRate = 0;
    uint32_t audioBitRate = 0;
    uint32_t encryption = EncryptionNone;
    uint16_t width = 0;
    uint16_t height = 0;
    uint32_t frameRateMilli = 0;
    uint32_t durationMs = 0;

    std::array<uint8_t, kSize> serialize() const;

    // Reads a header; false when the size, magic or version do not match.
    static bool parse(const uint8_t *data, std::size_t size, StreamHeader &header);
};
