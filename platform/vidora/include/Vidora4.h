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
// The five-argument form of the decode callback (Vidora4_SetDecCallBackExMend).
typedef void (*VidoraDecCallBackEx)(long port, char *buf, long size, const VidoraFrameInfo *info, void *user);
// frameTime: seven values of the frame's wall time (all 0 for files).
typedef void (*VidoraDisCallBack)(long port, char *buf, long size, const VidoraFrameInfoEx *info,
                                  const int32_t *frameTime, void *user);
// File index ready (after Vidora4_OpenFile) and end of file reached.
typedef void (*VidoraFileRefCallBack)(long port, void *user);
typedef void (*VidoraFileEndCallBack)(long port, void *user);
// Callbacks this player accepts for callers written against the full player
// but never calls: it has no run-time information, draws no overlays, checks
// no watermarks and plays no stream whose encoding changes.
typedef void (*VidoraRunTimeInfoCallBack)(long port, const void *info, void *user);
typedef void (*VidoraDrawFunCallBack)(long port, void *painter, void *user);
typedef void (*VidoraCheckWatermarkCallBack)(long port, const void *info, void *user);
typedef void (*VidoraEncTypeChangeCallBack)(long port, void *user);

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
// Like Vidora4_SetDecCallBackMend with the five-argument callback; both may be
// set, and each decoded frame then reaches both. The two reserved values are 0.
VIDORA_EXPORT int Vidora4_SetDecCallBackExMend(long port, VidoraDecCallBackEx callback, long reserved1,
                                               long reserved2, void *user);

// Accepted on a known port (null callbacks too) and without effect here: the
// engine skips damaged data always, has one decode engine, and never calls the
// callbacks of the four setters.
VIDORA_EXPORT int Vidora4_SkipErrorData(long port, int skip);
VIDORA_EXPORT int Vidora4_SetDecodeEngineEx(long port, unsigned long engine);
VIDORA_EXPORT int Vidora4_SetRunTimeInfoCallBackEx(long port, int type, VidoraRunTimeInfoCallBack callback,
                                                   void *user);
// region 0 or 1.
VIDORA_EXPORT int Vidora4_RegisterDrawFunEx(long port, long region, VidoraDrawFunCallBack callback, void *user);
VIDORA_EXPORT int Vidora4_SetCheckWatermarkCallBack(long port, VidoraCheckWatermarkCallBack callback, void *user);
VIDORA_EXPORT int Vidora4_SetEncTypeChangeCallBack(long port, VidoraEncTypeChangeCallBack callback, void *user);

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

// ---- Stepping, speed, direction, capture and display regions ----

// Speed: 0 normal; n > 0 plays 2^n times faster, n < 0 2^-n times slower
// (-4 to 4).
VIDORA_EXPORT int Vidora4_SetPlaySpeed(long port, long speed);
// Plays the open file backwards from the shown frame, paced like forwards;
// Vidora4_Play turns it forwards again. Stops on frame 0.
VIDORA_EXPORT int Vidora4_ReversePlay(long port);
// Pause and show the next or the previous frame of the open file; calls given
// in a row add up before the frames are shown.
VIDORA_EXPORT int Vidora4_OneByOne(long port);
VIDORA_EXPORT int Vidora4_OneByOneBack(long port);
// Shows the frame at `ms` from the start of the open file.
VIDORA_EXPORT int Vidora4_SetPlayedTimeEx(long port, unsigned long ms);
// Wall time of the shown frame: year, month, day, hour, minute, second,
// millisecond (local time), from the file's recorded creation time plus the
// frame's time stamp; 0 when the file records none.
VIDORA_EXPORT int Vidora4_GetSystemTime(long port, int32_t *time);
// With `enable`, plays only every `step`-th frame (mode 1: by frame number).
VIDORA_EXPORT int Vidora4_DisplayLostFrames(long port, long mode, long step, int enable);
// 0 (silence) to 65535: the volume of the port's sound.
VIDORA_EXPORT int Vidora4_SetVolume(long port, unsigned short volume);
// Plays the sound of the port's open file on the sound output, in step with
// its picture (paused, stopped and moved with it). One port plays sound at a
// time: the port given takes it over. A file or stream without sound plays
// silently.
VIDORA_EXPORT int Vidora4_PlaySound(long port);
// Ends the sound that is playing, whichever port has it.
VIDORA_EXPORT int Vidora4_StopSound();
// The file index kept from an earlier opening of the file; given before
// Vidora4_OpenFile. Kept by the port; the engine seeks with the container's
// own index, so an index of another file does no harm.
VIDORA_EXPORT int Vidora4_SetRefValue(long port, const unsigned char *data, unsigned long length);

// Captures of the shown frame (the last decoded one when nothing is shown):
// a JPEG or a 24-bit bottom-up BMP file image written into `buffer`. Answer
// exactly 1 on success; 0 with VIDORA4_ORDER_ERROR before the first frame or
// VIDORA4_PARA_OVER when the picture does not fit the capacity.
VIDORA_EXPORT int Vidora4_GetJPEG(long port, unsigned char *buffer, unsigned long capacity, unsigned long *length);
VIDORA_EXPORT int Vidora4_GetBMP(long port, unsigned char *buffer, unsigned long capacity, unsigned long *length);

// A capture of part of the shown frame. rect: left, top, right, bottom in
// picture pixels (right and bottom excluded), cut to the picture; an empty
// rectangle is refused.
struct VidoraCropRequest
{
    unsigned char *buffer;
    int32_t length;      // out
    int32_t capacity;
    int32_t width;       // out: the cropped picture
    int32_t height;      // out
    int32_t reserved[2];
    const int32_t *rect;
};
static_assert(sizeof(VidoraCropRequest) == 40, "VidoraCropRequest layout");
VIDORA_EXPORT int Vidora4_GetCropJPEG(long port, VidoraCropRequest *request);
VIDORA_EXPORT int Vidora4_GetCropBMP(long port, VidoraCropRequest *request);

// A frame of a callback (type VIDORA4_T_YV12) as a JPEG picture in `out`.
VIDORA_EXPORT int Vidora4_ConvertToJpeg(char *buf, long size, long width, long height, long type, unsigned char *out,
                                        unsigned long capacity, unsigned long *length);

// Shows part of each frame in another window through the window sink.
// rect: left, top, right, bottom as for crops; region 0 to 15; enable 0 ends
// the region.
VIDORA_EXPORT int Vidora4_SetDisplayRegion(long port, long region, const int32_t *rect, VidoraWindow window,
                                           int enable);
