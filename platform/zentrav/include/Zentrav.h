#pragma once

// Format inspection and conversion library: reads the media information of
// a file and converts a file into a target format in the background. Every
// call that returns an int returns 0 on success and a ZENTRAV_E_* code
// otherwise.

#include <stdint.h>

#if defined(ZENTRAV_BUILDING)
#define ZENTRAV_EXPORT __attribute__((visibility("default")))
#else
#define ZENTRAV_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

enum {
    ZENTRAV_OK = 0,
    ZENTRAV_E_PARAM = 0x80000001,    // null pointer or value out of range
    ZENTRAV_E_SOURCE = 0x80000002,   // the source cannot be opened or holds no video
    ZENTRAV_E_STATE = 0x80000003,    // call not allowed now (no target, already running)
    ZENTRAV_E_CODEC = 0x80000004,    // an encoder or decoder is missing
    ZENTRAV_E_CONVERT = 0x80000005   // the conversion failed on the way
};

// System formats.
enum {
    ZENTRAV_FORMAT_NULL = 0,
    ZENTRAV_FORMAT_KORV = 1,
    ZENTRAV_FORMAT_MPEG2_PS = 2,
    ZENTRAV_FORMAT_MPEG2_TS = 3,
    ZENTRAV_FORMAT_RTP = 4,
    ZENTRAV_FORMAT_MP4 = 5,
    ZENTRAV_FORMAT_AVI = 7
};

// Video codecs.
enum {
    ZENTRAV_CODEC_V_KORV264 = 1,
    ZENTRAV_CODEC_V_MPEG2 = 2,
    ZENTRAV_CODEC_V_MPEG4 = 3,
    ZENTRAV_CODEC_V_MJPEG = 4,
    ZENTRAV_CODEC_V_H265 = 5,
    ZENTRAV_CODEC_V_SVAC = 6,
    ZENTRAV_CODEC_V_H264 = 0x100
};

// Audio codecs.
enum {
    ZENTRAV_CODEC_A_MP2 = 0x2000,
    ZENTRAV_CODEC_A_AAC = 0x2001,
    ZENTRAV_CODEC_A_PCM = 0x7001,
    ZENTRAV_CODEC_A_PCMU = 0x7110,
    ZENTRAV_CODEC_A_PCMA = 0x7111,
    ZENTRAV_CODEC_A_G722 = 0x7221,
    ZENTRAV_CODEC_A_G726 = 0x7262
};

#pragma pack(push, 1)
// 416 bytes, little-endian; zero-fill before use.
typedef struct ZENTRAV_MEDIA_INFO {
    uint32_t nSystemFormat;     //   0
    uint32_t nVideoStreamNum;   //   4
    uint32_t nAudioStreamNum;   //   8
    uint32_t nPrivateStreamNum; //  12
    uint32_t nVideoCodec;       //  16
    uint32_t nVideoTrackId;     //  20
    uint32_t nVideoBitRate;     //  24 bits per second; 0 in a target: the encoder's choice
    float fFrameRate;           //  28 0 in a target: the source's
    uint16_t nWidth;            //  32 0 in a target: the source's
    uint16_t nHeight;           //  34
    uint8_t reserved1[140];     //  36
    uint32_t nAudioCodec;       // 176
    uint32_t nAudioTrackId;     // 180
    uint16_t nChannels;         // 184
    uint16_t nBitsPerSample;    // 186
    uint32_t nSampleRate;       // 188
    uint32_t nAudioBitRate;     // 192
    uint8_t reserved2[140];     // 196
    uint32_t nPrivateDataType;  // 336
    uint8_t reserved3[64];      // 340
    uint32_t nHasBFrames;       // 404 1: the video stream holds B frames
    uint8_t reserved4[8];       // 408
} ZENTRAV_MEDIA_INFO;

// 72 bytes of 32-bit words; zero-fill before use. No word changes what this
// implementation does; they are kept for the callers that set them.
typedef struct ZENTRAV_EXTEND_INFO {
    uint32_t words[18];
} ZENTRAV_EXTEND_INFO;
#pragma pack(pop)

typedef void *ZENTRAV_HANDLE;

ZENTRAV_EXPORT ZENTRAV_HANDLE ZENTRAV_CreateHandle(void);
ZENTRAV_EXPORT int ZENTRAV_SetExtendInfo(ZENTRAV_HANDLE handle, const ZENTRAV_EXTEND_INFO *info);
ZENTRAV_EXPORT int ZENTRAV_GetFileInfo(ZENTRAV_HANDLE handle, const char *path, ZENTRAV_MEDIA_INFO *info);
ZENTRAV_EXPORT int ZENTRAV_SetTargetMediaInfo(ZENTRAV_HANDLE handle, const ZENTRAV_MEDIA_INFO *target);
// Starts converting `source` into `target` (an MP4 file) on a thread of the handle.
ZENTRAV_EXPORT int ZENTRAV_Start(ZENTRAV_HANDLE handle, const char *source, const char *target);
// The fraction done, exactly 1.0 once the target is complete. Returns
// ZENTRAV_E_CONVERT once the conversion has failed (the target is then removed).
ZENTRAV_EXPORT int ZENTRAV_GetProgress(ZENTRAV_HANDLE handle, float *progress);
// Ends a running conversion (its target is removed unless it completed) and waits for it.
ZENTRAV_EXPORT int ZENTRAV_Stop(ZENTRAV_HANDLE handle);
ZENTRAV_EXPORT void ZENTRAV_DestroyHandle(ZENTRAV_HANDLE handle);

#ifdef __cplusplus
}
#endif
