#pragma once

// Frameweld: recognises a compressed picture held in memory (JPEG, BMP, PNG,
// TIFF or GIF), decodes it and hands it back as a raw 4:2:0 frame, planar
// I420 or semi-planar NV12. Results are 0 or one of the FWELD_E_* codes.

#include <stdint.h>

#if defined(FRAMEWELD_BUILDING)
#define FWELD_API __attribute__((visibility("default")))
#else
#define FWELD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void *FWELD_HANDLE;

#define FWELD_OK 0u
#define FWELD_E_HANDLE 0x80000000u       // null, forged or destroyed handle
#define FWELD_E_MEMORY 0x80000001u       // inside the steps only
#define FWELD_E_UNSUPPORTED 0x80000002u  // picture type or output format out of range
#define FWELD_E_PARAM 0x80000004u        // a required pointer is null
#define FWELD_E_STRUCTURE 0x80000005u    // inside the steps only
#define FWELD_E_NO_PICTURE 0x80000006u   // nothing recognised, or decoding failed
#define FWELD_E_OUTPUT 0x80000007u       // the output layout could not be made

// Picture types.
enum {
    FWELD_PIC_DETECT = 0,
    FWELD_PIC_JPEG = 1,
    FWELD_PIC_BMP = 2,
    FWELD_PIC_PNG = 3,
    FWELD_PIC_TIFF = 4,
    FWELD_PIC_GIF = 5
};

// Output formats; both take width × height × 3 / 2 bytes.
enum {
    FWELD_OUT_I420 = 16,  // Y plane, then U, then V; rows packed
    FWELD_OUT_NV12 = 17   // Y plane, then interleaved U and V
};

typedef struct FWELD_PIC_DATA {
    uint8_t *pData;
    uint32_t nSize;
} FWELD_PIC_DATA;

typedef struct FWELD_PIC_INFO {
    uint32_t nFormat;
    uint32_t nWidth;
    uint32_t nHeight;
} FWELD_PIC_INFO;

// A handle, or null when all 4,096 handles are in use or memory runs out.
FWELD_API FWELD_HANDLE FWELD_CreateHandle(void);
FWELD_API uint32_t FWELD_DestroyHandle(FWELD_HANDLE handle);
// Detects the picture type (1 to 5) of the input.
FWELD_API uint32_t FWELD_Inspect(FWELD_HANDLE handle, const FWELD_PIC_DATA *pInput, uint32_t *pPicType);
// Converts one picture. The result points into the handle's own buffer: it
// stays valid until the next conversion on the handle or until the handle is
// destroyed, and is never freed by the caller.
FWELD_API uint32_t FWELD_ConvertOnePicture(FWELD_HANDLE handle, uint32_t nPicType, const FWELD_PIC_DATA *pInput,
                                           uint32_t nOutFormat, FWELD_PIC_DATA *pOutput, FWELD_PIC_INFO *pInfo);

#ifdef __cplusplus
}
#endif
