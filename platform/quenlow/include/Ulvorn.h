#pragma once

// Decoder library: opens a media file, decodes video frames to packed I420
// and turns a frame into a JPEG picture. Calls return non-zero on success.

#include "QuenlowExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Frame and picture formats.
enum { QZV_STD_FORMAT_I420 = 3 };
enum { QZV_STD_PICTURE_JPEG = 2 };

#pragma pack(push, 1)
typedef struct QZV_STD_FRAME_INFO {
    uint32_t nFormat;       //  0 QZV_STD_FORMAT_I420: Y, U, V planes without padding
    uint32_t nDataLen;      //  4
    uint8_t *pData;         //  8 owned by the decoder; valid until the next frame or destroy
    uint32_t nWidth;        // 16
    uint32_t nHeight;       // 20
    uint32_t nTimeStamp;    // 24 ms from the start of the stream
    uint32_t nColorRange;   // 28 1 = limited (video) range, 2 = full range
    uint32_t nFrameNum;     // 32
    uint32_t reserved[9];   // 36
} QZV_STD_FRAME_INFO;

typedef struct QZV_STD_CONVERT_INFO {
    uint32_t nFormat;       //  0 QZV_STD_FORMAT_I420
    uint32_t reserved0;     //  4
    const uint8_t *pData;   //  8
    uint32_t nColorRange;   // 16 as in QZV_STD_FRAME_INFO
    uint32_t nWidth;        // 20
    uint32_t nHeight;       // 24
    uint32_t reserved1;     // 28
} QZV_STD_CONVERT_INFO;
#pragma pack(pop)

// nProbeBytes: how many bytes the demuxer may read to find the streams.
QUENLOW_EXPORT int QZV_STD_CreateHandleByFilePath(uint32_t nProbeBytes, const char *pPath, void **pHandle);
// Decodes the next video frame into pFrame (cleared by the caller).
QUENLOW_EXPORT int QZV_STD_GetOneFrame(void *handle, QZV_STD_FRAME_INFO *pFrame);
// Encodes an I420 frame as a picture of type QZV_STD_PICTURE_JPEG into pOut.
QUENLOW_EXPORT int QZV_STD_ConvertToPicture(const QZV_STD_CONVERT_INFO *pInfo, int nPictureType,
                                            uint32_t nWidth, uint32_t nHeight,
                                            uint8_t *pOut, uint32_t nCapacity, uint32_t *pOutLen);
QUENLOW_EXPORT int QZV_STD_DestroyHandle(void *handle);

#ifdef __cplusplus
}
#endif
