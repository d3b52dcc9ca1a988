#pragma once

#include <cstddef>
#include <string>

// Reads the pixel size of a picture file from its header (JPEG, PNG, BMP,
// GIF) without decoding it.
class CPictureSize
{
public:
    // False, with 0 × 0, when the file cannot be read or is none of those kinds.
    static bool read(const std::string& path, int& width, int& height);
    // The same from the first bytes of a picture already in memory.
    static bool fromBytes(const char* data, size_t size, int& width, int& height);
};
