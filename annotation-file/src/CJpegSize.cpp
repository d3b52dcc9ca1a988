/*
 * Walks the marker segments at the start of a JPEG stream until it meets the baseline frame
 * header, then takes height and width from it. Other segments are skipped by their stored length,
 * so each step must leave the stream exactly on the next marker. The path version only opens the
 * file and passes it on.
 */
#include "CJpegSize.h"

#include <cstdio>
#include <fstream>
#include <istream>

namespace {

bool readByte(std::istream &stream, std::uint8_t &byte)
{
    const auto c = stream.get();
    // Compared before narrowing: a data byte 0xFF arrives as 255 and stays distinct from the
    // end-of-file value.
    if (c == std::char_traits<char>::eof())
        return false;
    byte = static_cast<std::uint8_t>(c);
    return true;
}

bool readBigEndian16(std::istream &stream, std::uint16_t &value)
{
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    if (!readByte(stream, high) || !readByte(stream, low))
        return false;
    // The high byte comes first: 0x02 and 0x80 give 640.
    value = static_cast<std::uint16_t>(high << 8 | low);
    return true;
}

// Skips a segment's body after its two length bytes. A length below 2 would
// step backwards and loop over the same marker for ever; it is malformed.
bool skipSegment(std::istream &stream, std::uint16_t length)
{
    if (length < 2)
        return false;
    // The length counts its own two bytes, already read. A stream that ends early skips fewer
    // bytes, which the count reveals.
    stream.ignore(length - 2);
    return stream.gcount() == length - 2;
}

} // namespace

int CJpegSize::GetJPEGWidthHeight(const char *path, std::uint32_t &width, std::uint32_t &height)
{
    width = 0;
    height = 0;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open()) {
        std::printf("[GetJPEGWidthHeight]:can't open file:%s\n", path);
        return -1;
    }
    return fromStream(file, width, height);
}

int CJpegSize::fromStream(std::istream &stream, std::uint32_t &width, std::uint32_t &height)
{
    width = 0;
    height = 0;
    bool malformed = false;
    for (;;) {
        std::uint8_t prefix = 0;
        std::uint8_t marker = 0;
        if (!readByte(stream, prefix) || prefix != 0xFF || !readByte(stream, marker)) {
            malformed = true;
            break;
        }
        if (marker == 0xC0) {
            // Segment length (2 bytes) and sample precision (1 byte), then
            // height and width.
            std::uint16_t frameHeight = 0;
            std::uint16_t frameWidth = 0;
            stream.ignore(3);
            if (stream.gcount() != 3 || !readBigEndian16(stream, frameHeight)
                || !readBigEndian16(stream, frameWidth)) {
                malformed = true;
                break;
            }
            height = frameHeight;
            width = frameWidth;
            return 0;
        }
        // The start-of-image marker has no length field, so reading one would lose the position.
        if (marker == 0xD8)
            continue;
        // No frame header is looked for past these markers; the search ends as not found, not as
        // malformed.
        if (marker == 0x00 || marker == 0xD9 || marker == 0xDA)
            break;
        std::uint16_t length = 0;
        if (!readBigEndian16(stream, length)) {
            malformed = true;
            break;
        }
        // Affects only the message. A progressive header, 0xC2, is reported as unknown and skipped
        // like the rest.
        const bool known = marker == 0xC4 || marker == 0xDB || marker == 0xDC || marker == 0xDD
                           || marker == 0xFE || (marker >= 0xE0 && marker <= 0xEF);
        if (!known)
            std::printf("[GetJPEGWidthHeight]:unknown id: 0x%x ;  length=%hd\n", marker,
                        static_cast<short>(length));
        if (!skipSegment(stream, length)) {
            malformed = true;
            break;
        }
    }
    std::printf(malformed ? "[GetJPEGWidthHeight]:jpeg format error!\n"
                          : "[GetJPEGWidthHeight]:can't find SOF0!\n");
    return -1;
}
