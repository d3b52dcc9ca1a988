#pragma once

// Stream repackaging library: rewrites a media file into the stream format of
// docs/stream-format.md (40-byte media header, MPEG transport stream body,
// optional AES-128 encryption) and hands the output back packet by packet.
// Every call returns 0 on success and a QUENLOW_E_* code otherwise.

#include "QuenlowExport.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
    QUENLOW_OK = 0,
    QUENLOW_E_PARAM = 1,     // null pointer or value out of range
    QUENLOW_E_HANDLE = 2,    // unknown or released handle
    QUENLOW_E_STATE = 3,     // call not allowed in the job's current state
    QUENLOW_E_KEY = 4,       // key of an unsupported length or type
    QUENLOW_E_SOURCE = 5,    // the source cannot be opened, read or has no video
    QUENLOW_E_MUX = 6,       // the target stream cannot be written
    QUENLOW_E_STOPPED = 7,   // the job was stopped before it finished
    QUENLOW_E_MEMORY = 8
};

// Target types of QUENLOW_CREATE_PARAM::nTargetType.
enum { QUENLOW_TARGET_STREAM = 2 };

// Packet data types (QUENLOW_DETAIL_DATA::nDataType).
enum { QUENLOW_DATA_HEADER = 1, QUENLOW_DATA_STREAM = 2 };

// Frame types (QUENLOW_DETAIL_DATA::nFrameType): what the bytes of a packet carry.
enum {
    QUENLOW_FRAME_NONE = 0,       // header, tables, trailing data
    QUENLOW_FRAME_VIDEO = 1,      // video frame that is not a key frame
    QUENLOW_FRAME_AUDIO = 2,
    QUENLOW_FRAME_VIDEO_KEY = 3   // key frame: a reader may start here
};

// Media fields of QUENLOW_ModifyMediaField.
enum { QUENLOW_FIELD_FRAME_RATE = 1 };  // reported frame rate; 0 keeps the source's

#pragma pack(push, 1)
typedef struct QUENLOW_CREATE_PARAM {
    const uint8_t *pMediaHeader;  // description of the source; may be null
    uint32_t nHeaderLen;          // 0 or 40
    uint32_t nTargetType;         // QUENLOW_TARGET_STREAM
    uint32_t nMaxPacketLen;       // largest packet handed to the callback; 0 = one per frame
    uint8_t reserved[20];
} QUENLOW_CREATE_PARAM;

typedef struct QUENLOW_DETAIL_DATA {
    const uint8_t *pData;   //  0
    uint32_t nDataLen;      //  8
    uint16_t nDataType;     // 12 QUENLOW_DATA_*
    uint16_t nFrameType;    // 14 QUENLOW_FRAME_*
    uint32_t nTimeStamp;    // 16 ms on the 90 kHz clock, wraps after 2^33 ticks
    uint32_t reserved1[3];  // 20
    uint32_t nFrameNum;     // 32 video frame number from 0 in stream order
    uint32_t reserved2[7];  // 36
    uint32_t nWidth;        // 64
    uint32_t nHeight;       // 68
    uint32_t nFrameRate;    // 72 frames per second, rounded
    uint32_t reserved3[5];  // 76
} QUENLOW_DETAIL_DATA;
#pragma pack(pop)

// Called on the job's thread for every output packet, in output order. The
// data stays valid only during the call.
typedef void (*QUENLOW_DETAIL_CALLBACK)(QUENLOW_DETAIL_DATA *pData, void *pUser);

QUENLOW_EXPORT int QUENLOW_Create(uint64_t *pHandle, const QUENLOW_CREATE_PARAM *pParam);
QUENLOW_EXPORT int QUENLOW_RegisterDetailDataCallBack(uint64_t handle, QUENLOW_DETAIL_CALLBACK callback, void *pUser);
// Key type: any value; the key must be 128 bits (16 bytes of text).
QUENLOW_EXPORT int QUENLOW_SetEncryptKey(uint64_t handle, int nKeyType, const char *pKey, int nKeyBits);
QUENLOW_EXPORT int QUENLOW_ModifyMediaField(uint64_t handle, int nField, double value);
// Starts the job on its own thread. With a null target, output comes only
// through the callback; with a target path the output is also written there.
QUENLOW_EXPORT int QUENLOW_Start(uint64_t handle, const char *pSourcePath, const char *pTargetPath);
// 0..100; 100 only once every packet has been delivered. Fails once the job failed.
QUENLOW_EXPORT int QUENLOW_GetTransPercent(uint64_t handle, int *pPercent);
// Ends the job; no callback runs after it returns.
QUENLOW_EXPORT int QUENLOW_Stop(uint64_t handle);
QUENLOW_EXPORT int QUENLOW_Release(uint64_t handle);

#ifdef __cplusplus
}
#endif
