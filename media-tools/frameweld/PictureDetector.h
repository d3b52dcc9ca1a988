#pragma once

#include <cstddef>
#include <cstdint>

// Finds a supported picture in a block of bytes by its signature and checks
// the structure of its headers, reading nothing past the end of the data.
class PictureDetector
{
public:
    struct Result
    {
        uint32_t type = 0;    // FWELD_PIC_*
        uint32_t width = 0;
        uint32_t height = 0;
        std::size_t offset = 0;  // where the picture starts
    };

    // Tries every start position from the first byte on; 0 with the result,
    // or FWELD_E_NO_PICTURE.
    static uint32_t detect(const uint8_t *data, std::size_t size, Result &result);

    // The structure checks, each over the bytes from a signature to the end.
    static bool checkJpeg(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height);
    static bool checkBmp(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height);
    static bool checkPng(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height);
    static bool checkGif(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height);
    static bool checkTiff(const uint8_t *p, std::size_t n, uint32_t &width, uint32_t &height);
};
