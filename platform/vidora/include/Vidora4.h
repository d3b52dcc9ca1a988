#pragma once

// Video player library: numbered ports, each playing one local file or one
// stream fed by the caller (docs/stream-format.md), over FFmpeg.
//
// Every call returns non-zero on success unless said otherwise; after a
// failure Vidora4_GetLastError(port) tells why. Callbacks run on the port's
// own decode thread. None runs once Vidora4_Stop, Vidora4_CloseFile,
// Vidora4_CloseStream or Vidora4_FreePort has returned, nor once the setter
// that clears it has returned.

#include "VidoraExport.h"

#include <cstdint>

// The native window of a widget (QWidget::winId()); 0 = none.
using VidoraWindow = std::uintptr_t;

enum : unsigned {
    VIDORA4_NOERROR = 0,
    VIDORA4_PARA_OVER = 1,       // bad argument or unknown port
    VIDORA4_ORDER_ERROR = 2,     // call not allowed in the port's state
    VIDORA4_OPEN_FILE_ERROR = 3, // the file cannot be opened or holds no video
    VIDORA4_DEC_ERROR = 4,       // no decoder for the video
    VIDORA4_ALLOC_MEMORY_ERROR = 5,
    VIDORA4_NO_FREE_PORT = 6,
    VIDORA4_HEADER_ERROR = 7,    // stream header of a wrong size, magic or version
    VIDORA4_KEY_ERROR = 8,       // key of an unsupported type or length
    VIDORA4_JPEG_ERROR = 9,      // the picture cannot be encoded or written
    VIDORA4_BUF_OVER = 11        // the stream buffer has less room than the data
};

// Picture types of the frame callbacks.
enum : long {
    VIDORA4_T_YV12 = 3  // planar 4:2:0, Y then V then U, rows without padding,
                        // chroma planes ceil(w/2) x ceil(h/2)
};

enum : unsigned long { VIDORA4_STREAM_REALTIME = 0, VIDORA4_STREAM_FILE = 1 };

// One shown frame (Vidora4_SetDisplayCallBackEx).
struct VidoraDisplayInfo
{
    long port;
    char *buf;
    long size;
    long width;
    long height;
    long stamp;      // ms from the start of the video
    long type;
    void *user;
    long frameNum;   // from 0 in display order of the open file or stream
};

// One decoded frame (Vidora4_SetDecCallBackMend); the layout is fixed: int 0
// width, int 1 height, int 2 time stamp in ms, int 3 type, int 4 frame rate,
// int 5 frame number.
struct VidoraFrameInfo
{
    int32_t width;
    int32_t height;
    int32_t stamp;
    int32_t type;
    int32_t frameRate;
    int32_t frameNum;
};

// One shown frame with its picture for a window (Vidora4_RegisterDisCallBack);
// the layout is fixed: display points at 32-bit BGRA rows (width x 4 bytes,
// no padding), valid only during the call.
struct VidoraFrameInfoEx
{
    int32_t width;
    int32_t height;
    int32_t stamp;     // ms from the start of the video
    int32_t type;      // below 10 video
    int32_t audio;     // 0 for video
    int32_t frameNum;
    uint8_t *display;
    int32_t value;     // 0 for video
    int32_t reserved;
};

typedef void (*VidoraDisplayCallBack)(long port, char *buf, long size, long width, long height, long stamp,
                                      long type, long reserved);
typedef void (*VidoraDisplayCallBackEx)(const VidoraDisplayInfo *info);
typedef void (*VidoraDecCallBack)(long port, char *buf, long size, const VidoraFrameInfo *info, void *user,
                                  void *reserved);
// frameTime: seven values of the frame's wall time (all 0 for files).
typedef void (*VidoraDisCallBack)(long port, char *buf, long size, const VidoraFrameInfoEx *info,
                                  const int32_t *frameTime, void *user);
// File index ready (after Vidora4_OpenFile) and end of file reached.
typedef void (*VidoraFileRefCallBack)(long port, void *user);
typedef void (*VidoraFileEndCallBack)(long port, void *user);

// Ports. A port is reused across many open/close cycles.
VIDORA_EXPORT int Vidora4_GetPort(long *port);
VIDORA_EXPORT int Vidora4_FreePort(long port);
VIDORA_EXPORT unsigned Vidora4_GetLastError(long port);

// Local files (UTF-8 path). The picture size is known once OpenFile returns.
VIDORA_EXPORT int Vidora4_OpenFile(long port, const char *path);
VIDORA_EXPORT int Vidora4_CloseFile(long port);

// Streams: the 40-byte header first, then the body in chunks of any size.
VIDORA_EXPORT int Vidora4_SetStreamOpenMode(long port, unsigned long mode);
// keyType 1: AES-128 with the first 16 bytes of the key text; bits = 8 x its length.
VIDORA_EXPORT int Vidora4_SetSecretKey(long port, long keyType, const char *key, long keyBits);
VIDORA_EXPORT int Vidora4_OpenStream(long port, unsigned char *header, unsigned long headerSize,
                                     unsigned long bufferSize);
// Never blocks: takes the whole chunk or fails with VIDORA4_BUF_OVER.
VIDORA_EXPORT int Vidora4_InputData(long port, unsigned char *data, unsigned long size);
VIDORA_EXPORT int Vidora4_ResetSourceBuffer(long port);
VIDORA_EXPORT int Vidora4_CloseStream(long port);

// Callbacks; a null callback clears.
VIDORA_EXPORT int Vidora4_SetDisplayCallBack(long port, VidoraDisplayCallBack callback);
VIDORA_EXPORT int Vidora4_SetDisplayCallBackEx(long port, VidoraDisplayCallBackEx callback, void *user);
VIDORA_EXPORT int Vidora4_SetDecCallBackMend(long port, VidoraDecCallBack callback, void *user);
VIDORA_EXPORT int Vidora4_RegisterDisCallBack(long port, VidoraDisCallBack callback, void *user);
VIDORA_EXPORT int Vidora4_SetFileRefCallBack(long port, VidoraFileRefCallBack callback, void *user);
VIDORA_EXPORT int Vidora4_SetFileEndCallback(long port, VidoraFileEndCallBack callback, void *user);

// Playback. Play returns at once. With a window or a display callback frames
// are shown paced by their time stamps; with only a decode callback the port
// decodes as fast as its input allows.
VIDORA_EXPORT int Vidora4_Play(long port, VidoraWindow window);
VIDORA_EXPORT int Vidora4_Stop(long port);
VIDORA_EXPORT int Vidora4_Pause(long port, unsigned pause);
// Relative position 0.0 (start) to 1.0 (end) of an open file.
VIDORA_EXPORT int Vidora4_SetPlayPos(long port, float position);
// Shows frame `frame` (from 0) of an open file, also while paused; playing
// goes on from there.
VIDORA_EXPORT int Vidora4_SetCurrentFrameNum(long port, unsigned long frame);
VIDORA_EXPORT unsigned long Vidora4_GetPlayedTimeEx(long port);      // ms of the last shown frame

// Facts of the open file or stream.
VIDORA_EXPORT int Vidora4_GetPictureSize(long port, long *width, long *height);
VIDORA_EXPORT unsigned long Vidora4_GetFileTime(long port);          // whole seconds
VIDORA_EXPORT unsigned long Vidora4_GetCurrentFrameRate(long port);  // frames per second, rounded
VIDORA_EXPORT unsigned long Vidora4_GetFileTotalFrames(long port);
VIDORA_EXPORT unsigned long Vidora4_GetCurrentFrameNum(long port);   // last shown frame

// Writes a frame of a callback as a JPEG file (UTF-8 path).
VIDORA_EXPORT int Vidora4_ConvertToJpegFile(char *buf, long size, long width, long height, long type, char *path);

// Where shown frames go when Play was given a window: a GUI program installs
// a sink (see VidoraWidgetSink) that draws into the window. The picture is
// 32-bit BGRA (QImage::Format_RGB32), valid only during the call.
typedef void (*VidoraWindowSink)(VidoraWindow window, const uint8_t *bgra, int width, int height, int stride);
VIDORA_EXPORT void VidoraSetWindowSink(VidoraWindowSink sink);
