#pragma once

#include <string>

// Tells whether a file holds a whole picture of a kind the suite reads (JPEG,
// PNG, BMP, GIF): a readable header with a size above 0 x 0, and for JPEG and
// PNG the end marker, so that a file cut short is not taken for a picture.
// It reads the header and the last bytes only and links no image library,
// which keeps the core quick to load.
class CPictureCheck
{
public:
    static bool isPicture(const std::string& path, int* width = nullptr, int* height = nullptr);
};
