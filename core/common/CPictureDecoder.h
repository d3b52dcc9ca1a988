#pragma once

#include <cstddef>

// Decodes a picture held in memory, taking its format from the content (JPEG,
// PNG, BMP and the other kinds OpenCV reads), and tells its size and whether
// its pixels carry an alpha channel. The core links no Qt GUI module, so this
// is its one picture decoder: OpenCV's codecs in a module loaded on the
// first decode, so that starting a program does not load OpenCV.
class CPictureDecoder
{
public:
    struct Info
    {
        int width = 0;
        int height = 0;
        bool hasAlpha = false;  // grey + alpha or colour + alpha
        // Set, with the width and height, when the answer is false only
        // because the picture holds more than kMaxPixels.
        bool overPixelLimit = false;
    };

    // Nothing the platform accepts comes near this many pixels.
    static constexpr double kMaxPixels = 64.0 * 1024 * 1024;

    // False when the bytes are no picture the decoder knows, are cut short,
    // or hold one of over kMaxPixels (`Info::overPixelLimit`): one whose
    // header says so is not decoded at all.
    static bool decode(const char* data, std::size_t size, Info& info);
    // The same answer and Info at less cost: a JPEG (which has no alpha) is
    // decoded at an eighth of its size, which still reads and decodes every
    // coded unit, and its size is taken from its frame header; any other
    // picture is decoded whole.
    static bool check(const char* data, std::size_t size, Info& info);
};
