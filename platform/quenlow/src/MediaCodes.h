#pragma once

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

// Codec numbers written into the 40-byte media header; 0 for a codec the
// header has no number for.
namespace MediaCodes {
uint16_t videoCodec(AVCodecID id);
uint16_t audioCodec(AVCodecID id);
// Audio codecs that the transport stream body can carry unchanged.
bool audioFitsTransportStream(AVCodecID id);
}
