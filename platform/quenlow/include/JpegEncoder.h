#pragma once

#include "QuenlowExport.h"

#include <cstdint>
#include <vector>

// Encodes one packed I420 frame as a baseline JPEG picture.
class QUENLOW_EXPORT JpegEncoder
{
public:
    // fullRange: the frame's samples use the full 0..255 range rather than
    // the video range. Returns false when the frame cannot be encoded.
    static bool encode(const uint8_t *i420, int width, int height, bool fullRange, std::vector<uint8_t> &jpeg);
};
