#pragma once

#include <string>

// Decodes picture files from their content (JPEG, PNG, BMP and the other
// formats OpenCV reads), for the places that must know a file really is a
// picture without loading a GUI module.
class CPictureDecoder
{
public:
    struct Info
    {
        int width = 0;
        int height = 0;
        bool hasAlpha = false;
    };

    // True when `bytes` decode as a picture; `info` then holds its size.
    static bool decode(const std::string& bytes, Info* info = nullptr);
    // The same for a file; false when it cannot be read.
    static bool decodeFile(const std::string& path, Info* info = nullptr);
};
