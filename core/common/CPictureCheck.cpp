/*
 * Accepts a picture file in two steps: its header must give a positive size, then the file's first
 * and last eight bytes are compared by kind. The caller's width and height are written only on
 * success.
 */
#include "CPictureCheck.h"

#include "CPictureSize.h"

#include <cstring>
#include <fstream>

bool CPictureCheck::isPicture(const std::string& path, int* width, int* height)
{
    int w = 0;
    int h = 0;
    if (!CPictureSize::read(path, w, h) || w <= 0 || h <= 0)
        return false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    char head[8] = {0};
    char tail[8] = {0};
    // With 16 bytes or more, head and tail never overlap.
    if (size < 16)
        return false;
    in.seekg(0);
    in.read(head, sizeof head);
    in.seekg(size - static_cast<std::streamoff>(sizeof tail));
    in.read(tail, sizeof tail);
    if (!in)
        return false;
    static const char kPng[] = "\x89PNG";
    static const char kPngEnd[] = "IEND\xAE\x42\x60\x82";
    // A PNG closes with the IEND chunk's type and checksum, exactly these eight bytes.
    if (std::memcmp(head, kPng, 4) == 0 && std::memcmp(tail, kPngEnd, 8) != 0)
        return false;
    if (static_cast<unsigned char>(head[0]) == 0xFF && static_cast<unsigned char>(head[1]) == 0xD8) {
        // The end-of-image marker, possibly followed by a little padding.
        bool ended = false;
        // The marker may start at tail[0] to tail[6], so at most six bytes may follow it.
        for (int i = 0; i + 1 < 8 && !ended; ++i)
            ended = static_cast<unsigned char>(tail[i]) == 0xFF && static_cast<unsigned char>(tail[i + 1]) == 0xD9;
        if (!ended)
            return false;
    }
    if (width)
        *width = w;
    if (height)
        *height = h;
    return true;
}
