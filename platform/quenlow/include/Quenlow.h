#pragma once

// Stream repackaging library: rewrites a media file into the stream format of
// docs/stream-format.md (40-byte media header, MPEG transport stream body,
// optional AES-128 encryption) and hands the output back packet by packet.
// Every call returns 0 on success and a QUENLOW_E_* code otherwise.

#include "QuenlowExport.h"

#include <stddef.h>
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
    QUENLOW_E_MEMORY = 8,
    QUENLOW_E_FULL = 9       // pushed input: no room now, offer the piece again later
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
    uint32_t reserved2;     // 36
    uint32_t nWallHour;     // 40 wall time of the packet: the global time
    uint32_t nWallMinute;   // 44 (00:00:00 when none was set) plus the time
    uint32_t nWallSecond;   // 48 since the first packet; the hour wraps at 24
    uint32_t reserved4[3];  // 52
    uint32_t nWidth;        // 64
    uint32_t nHeight;       // 68
    uint32_t nFrameRate;    // 72 frames per second, rounded
    uint32_t reserved3[5];  // 76
} QUENLOW_DETAIL_DATA;
// The wall time at the first packet: year, month, day, hour, minute, second,
// millisecond.
typedef struct QUENLOW_GLOBAL_TIME {
    int32_t values[7];
    int32_t reserved;
} QUENLOW_GLOBAL_TIME;

// Two optional values (used when their flag is 1) and a third one, kept with
// the job; the stream copy does not depend on them.
typedef struct QUENLOW_INIT_PARAM {
    int32_t nFlagA;
    int32_t nValueA;
    int32_t nFlagB;
    int32_t nValueB;
    uint32_t nValue3;
} QUENLOW_INIT_PARAM;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(QUENLOW_DETAIL_DATA) == 96 && offsetof(QUENLOW_DETAIL_DATA, nWallHour) == 40
                  && offsetof(QUENLOW_DETAIL_DATA, nWallMinute) == 44
                  && offsetof(QUENLOW_DETAIL_DATA, nWallSecond) == 48,
              "QUENLOW_DETAIL_DATA layout");
static_assert(sizeof(QUENLOW_GLOBAL_TIME) == 32 && sizeof(QUENLOW_INIT_PARAM) == 20, "Quenlow record layouts");
#endif

// Called on the job's thread for every output packet, in output order. The
// data stays valid only during the call.
typedef void (*QUENLOW_DETAIL_CALLBACK)(QUENLOW_DETAIL_DATA *pData, void *pUser);

QUENLOW_EXPORT int QUENLOW_Create(uint64_t *pHandle, const QUENLOW_CREATE_PARAM *pParam);
QUENLOW_EXPORT int QUENLOW_RegisterDetailDataCallBack(uint64_t handle, QUENLOW_DETAIL_CALLBACK callback, void *pUser);
// Key type: any value; the key must be 128 bits (16 bytes of text).
QUENLOW_EXPORT int QUENLOW_SetEncryptKey(uint64_t handle, int nKeyType, const char *pKey, int nKeyBits);
QUENLOW_EXPORT int QUENLOW_ModifyMediaField(uint64_t handle, int nField, double value);
// Before Start: the wall time of the first packet (hour 0 to 23, minute and
// second 0 to 59 are checked; the other values are kept as given).
QUENLOW_EXPORT int QUENLOW_SetGlobalTime(uint64_t handle, const QUENLOW_GLOBAL_TIME *pTime);
QUENLOW_EXPORT int QUENLOW_SetInitParam(uint64_t handle, const QUENLOW_INIT_PARAM *pParam);
// Starts the job on its own thread. With a null target, output comes only
// through the callback; with a target path the output is also written there.
// With a null source the job reads what QUENLOW_InputData pushes: a stream
// file's bytes (its 40-byte media header, of system format 2 or 3, is
// skipped) or a bare transport stream.
QUENLOW_EXPORT int QUENLOW_Start(uint64_t handle, const char *pSourcePath, const char *pTargetPath);
// Pushes source bytes into a job started without a source; never waits:
// QUENLOW_E_FULL when the queue has no room for the piece now. A length of 0
// ends the input. QUENLOW_Stop also ends it and waits for the output to be
// finished. The kind is not used.
QUENLOW_EXPORT int QUENLOW_InputData(uint64_t handle, int nKind, const uint8_t *pData, uint32_t nLength);
// 0..100; 100 only once every packet has been delivered. Fails once the job failed.
QUENLOW_EXPORT int QUENLOW_GetTransPercent(uint64_t handle, int *pPercent);
// Ends the job; no callback runs after it returns.
QUENLOW_EXPORT int QUENLOW_Stop(uint64_t handle);
QUENLOW_EXPORT int QUENLOW_Release(uint64_t handle);

#ifdef __cplusplus
}
#endif
