/*
 * Maps libavcodec codec ids to the numbers of the media header and tells which codecs the
 * repackager accepts for an MPEG transport stream. The two answers are independent: MJPEG has a
 * header number but does not fit the stream, while AC3 and EAC3 fit the stream but get number 0.
 */
#include "MediaCodes.h"

uint16_t MediaCodes::videoCodec(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264: return 0x100;
    case AV_CODEC_ID_HEVC: return 5;
    case AV_CODEC_ID_MJPEG: return 4;
    case AV_CODEC_ID_MPEG4: return 3;
    case AV_CODEC_ID_MPEG2VIDEO: return 2;
    case AV_CODEC_ID_MPEG1VIDEO: return 1;
    default: return 0;
    }
}

uint16_t MediaCodes::audioCodec(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3: return 0x2000;
    case AV_CODEC_ID_AAC: return 0x2001;
    case AV_CODEC_ID_PCM_S16LE: return 0x7001;
    case AV_CODEC_ID_PCM_MULAW: return 0x7110;
    case AV_CODEC_ID_PCM_ALAW: return 0x7111;
    case AV_CODEC_ID_ADPCM_G722: return 0x7221;
    default: return 0;
    }
}

bool MediaCodes::videoFitsTransportStream(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_H264:
    case AV_CODEC_ID_HEVC:
    case AV_CODEC_ID_MPEG4:
    case AV_CODEC_ID_MPEG2VIDEO:
    case AV_CODEC_ID_MPEG1VIDEO:
        return true;
    default:
        return false;
    }
}

// RepackWorker puts a dump_extra filter before the muxer for these codecs, so a reader that starts
// at a later key frame still finds the headers.
bool MediaCodes::videoNeedsInBandHeaders(AVCodecID id)
{
    // H.264 and HEVC get theirs from the muxer's own Annex B conversion.
    return id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_MPEG2VIDEO || id == AV_CODEC_ID_MPEG1VIDEO;
}

bool MediaCodes::audioFitsTransportStream(AVCodecID id)
{
    switch (id) {
    case AV_CODEC_ID_AAC:
    case AV_CODEC_ID_MP2:
    case AV_CODEC_ID_MP3:
    case AV_CODEC_ID_AC3:
    case AV_CODEC_ID_EAC3:
        return true;
    default:
        return false;
    }
}
