#pragma once

#include "QuenlowExport.h"

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
}

// Codec numbers written into the 40-byte media header; 0 for a codec the
// header has no number for.
namespace MediaCodes {
QUENLOW_EXPORT uint16_t videoCodec(AVCodecID id);
QUENLOW_EXPORT uint16_t audioCodec(AVCodecID id);
// Codecs that the transport stream body can carry unchanged and a reader's
// demuxer recognises.
QUENLOW_EXPORT bool videoFitsTransportStream(AVCodecID id);
QUENLOW_EXPORT bool audioFitsTransportStream(AVCodecID id);
// Video whose stream headers may sit only in the container's codec data and
// must be repeated in the stream before every key frame.
QUENLOW_EXPORT bool videoNeedsInBandHeaders(AVCodecID id);
}
