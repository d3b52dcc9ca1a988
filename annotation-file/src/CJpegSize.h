#pragma once

#include <cstdint>
#include <iosfwd>

// Reads a picture's size from the baseline frame header (SOF0) of a JPEG
// file. Progressive and other frame kinds, and other formats, are not read.
class CJpegSize
{
public:
    // 0 with width and height set, or -1 with both 0. Messages go to
    // standard output.
    static int GetJPEGWidthHeight(const char *path, std::uint32_t &width, std::uint32_t &height);

    // The same from an open stream.
    static int fromStream(std::istream &stream, std::uint32_t &width, std::uint32_t &height);
};
