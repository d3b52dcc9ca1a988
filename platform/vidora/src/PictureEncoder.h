#pragma once

#include <cstdint>
#include <vector>

// The picture files the port hands out: JPEG and 24-bit BMP images of a
// 32-bit BGRA picture (or of a part of one, given by its first pixel and the
// row stride), and JPEG images of the YV12 frames of the callbacks.
class PictureEncoder
{
public:
    static bool bgraToJpeg(const uint8_t *bgra, int width, int height, int stride, std::vector<uint8_t> &jpeg);
    static bool bgraToBmp(const uint8_t *bgra, int width, int height, int stride, std::vector<uint8_t> &bmp);
    static bool yv12ToJpeg(const uint8_t *yv12, int width, int height, std::vector<uint8_t> &jpeg);
};
