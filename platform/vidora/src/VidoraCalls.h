/*
 * One row per call holds its result type, name, parameter list and argument list, and each user
 * passes its own X that picks the parts it needs: the struct below takes the first three, the
 * engine's table only the name, and the loader's functions all four. A program's call thus enters
 * the loader, goes through a pointer in VidoraEngineTable and ends in the engine's function of the
 * same name. The arguments of a row must repeat its parameter names in the same order, since the
 * loader pastes them into the call as they stand. VidoraEngineTable carries no size or version, so
 * both libraries must be built from the same list.
 */
#pragma once

// The player calls that the loader library passes on to the engine, as one
// list: the engine's table of functions and the loader's forwarding functions
// are both made from it, so the two can never disagree.

#include "Vidora4.h"

// X(result, name, parameters, arguments)
#define VIDORA_FORWARDED_CALLS(X)                                                                                   \
    X(int, Vidora4_GetPort, (long* port), (port))                                                                  \
    X(int, Vidora4_FreePort, (long port), (port))                                                                  \
    X(int, Vidora4_OpenFile, (long port, const char* path), (port, path))                                         \
    X(int, Vidora4_CloseFile, (long port), (port))                                                                 \
    X(int, Vidora4_SetStreamOpenMode, (long port, unsigned long mode), (port, mode))                              \
    X(int, Vidora4_SetSecretKey, (long port, long keyType, const char* key, long keyBits),                        \
      (port, keyType, key, keyBits))                                                                                \
    X(int, Vidora4_OpenStream, (long port, unsigned char* header, unsigned long headerSize, unsigned long bufferSize), \
      (port, header, headerSize, bufferSize))                                                                       \
    X(int, Vidora4_InputData, (long port, unsigned char* data, unsigned long size), (port, data, size))           \
    X(int, Vidora4_ResetSourceBuffer, (long port), (port))                                                         \
    X(int, Vidora4_CloseStream, (long port), (port))                                                               \
    X(int, Vidora4_SetDisplayCallBack, (long port, VidoraDisplayCallBack callback), (port, callback))             \
    X(int, Vidora4_SetDisplayCallBackEx, (long port, VidoraDisplayCallBackEx callback, void* user),               \
      (port, callback, user))                                                                                       \
    X(int, Vidora4_SetDecCallBackMend, (long port, VidoraDecCallBack callback, void* user), (port, callback, user)) \
    X(int, Vidora4_RegisterDisCallBack, (long port, VidoraDisCallBack callback, void* user),                    \
      (port, callback, user))                                                                                       \
    X(int, Vidora4_SetCurrentFrameNum, (long port, unsigned long frame), (port, frame))                          \
    X(unsigned long, Vidora4_GetPlayedTimeEx, (long port), (port))                                                 \
    X(int, Vidora4_SetFileRefCallBack, (long port, VidoraFileRefCallBack callback, void* user),                   \
      (port, callback, user))                                                                                       \
    X(int, Vidora4_SetFileEndCallback, (long port, VidoraFileEndCallBack callback, void* user),                   \
      (port, callback, user))                                                                                       \
    X(int, Vidora4_Play, (long port, VidoraWindow window), (port, window))                                        \
    X(int, Vidora4_Stop, (long port), (port))                                                                      \
    X(int, Vidora4_Pause, (long port, unsigned pause), (port, pause))                                             \
    X(int, Vidora4_SetPlayPos, (long port, float position), (port, position))                                     \
    X(int, Vidora4_GetPictureSize, (long port, long* width, long* height), (port, width, height))                 \
    X(unsigned long, Vidora4_GetFileTime, (long port), (port))                                                     \
    X(unsigned long, Vidora4_GetCurrentFrameRate, (long port), (port))                                             \
    X(unsigned long, Vidora4_GetFileTotalFrames, (long port), (port))                                              \
    X(unsigned long, Vidora4_GetCurrentFrameNum, (long port), (port))                                              \
    X(int, Vidora4_ConvertToJpegFile, (char* buf, long size, long width, long height, long type, char* path),     \
      (buf, size, width, height, type, path))                                                                        \
    X(int, Vidora4_SetPlaySpeed, (long port, long speed), (port, speed))                                          \
    X(int, Vidora4_ReversePlay, (long port), (port))                                                               \
    X(int, Vidora4_OneByOne, (long port), (port))                                                                  \
    X(int, Vidora4_OneByOneBack, (long port), (port))                                                              \
    X(int, Vidora4_SetPlayedTimeEx, (long port, unsigned long ms), (port, ms))                                    \
    X(int, Vidora4_GetSystemTime, (long port, int32_t* time), (port, time))                                       \
    X(int, Vidora4_DisplayLostFrames, (long port, long mode, long step, int enable), (port, mode, step, enable))  \
    X(int, Vidora4_SetVolume, (long port, unsigned short volume), (port, volume))                                 \
    X(int, Vidora4_PlaySound, (long port), (port))                                                                 \
    X(int, Vidora4_StopSound, (), ())                                                                              \
    X(int, Vidora4_SetRefValue, (long port, const unsigned char* data, unsigned long length), (port, data, length)) \
    X(int, Vidora4_GetJPEG, (long port, unsigned char* buffer, unsigned long capacity, unsigned long* length),     \
      (port, buffer, capacity, length))                                                                             \
    X(int, Vidora4_GetBMP, (long port, unsigned char* buffer, unsigned long capacity, unsigned long* length),      \
      (port, buffer, capacity, length))                                                                             \
    X(int, Vidora4_GetCropJPEG, (long port, VidoraCropRequest* request), (port, request))                         \
    X(int, Vidora4_GetCropBMP, (long port, VidoraCropRequest* request), (port, request))                          \
    X(int, Vidora4_ConvertToJpeg, (char* buf, long size, long width, long height, long type, unsigned char* out,  \
                                   unsigned long capacity, unsigned long* length),                                 \
      (buf, size, width, height, type, out, capacity, length))                                                      \
    X(int, Vidora4_SetDisplayRegion, (long port, long region, const int32_t* rect, VidoraWindow window, int enable), \
      (port, region, rect, window, enable)) \
    X(int, Vidora4_SetDecCallBackExMend, (long port, VidoraDecCallBackEx callback, long reserved1, long reserved2,    \
                                          void* user),                                                             \
      (port, callback, reserved1, reserved2, user))                                                                 \
    X(int, Vidora4_SkipErrorData, (long port, int skip), (port, skip))                                            \
    X(int, Vidora4_SetDecodeEngineEx, (long port, unsigned long decodeEngine), (port, decodeEngine))              \
    X(int, Vidora4_SetRunTimeInfoCallBackEx, (long port, int type, VidoraRunTimeInfoCallBack callback, void* user), \
      (port, type, callback, user))                                                                                 \
    X(int, Vidora4_RegisterDrawFunEx, (long port, long region, VidoraDrawFunCallBack callback, void* user),       \
      (port, region, callback, user))                                                                               \
    X(int, Vidora4_SetCheckWatermarkCallBack, (long port, VidoraCheckWatermarkCallBack callback, void* user),     \
      (port, callback, user))                                                                                       \
    X(int, Vidora4_SetEncTypeChangeCallBack, (long port, VidoraEncTypeChangeCallBack callback, void* user),       \
      (port, callback, user))

// Turns a row into a function pointer member: Vidora4_Pause becomes `int(*Vidora4_Pause) (long
// port, unsigned pause);`. The parameters arrive in their own parentheses, which keep their commas
// from splitting the macro's arguments and then serve as the parentheses of the function type.
// That is why Vidora4_StopSound, which takes nothing, still needs an empty pair in its row. `args`
// goes unused because a declaration passes no values, but it must be accepted, as each row
// supplies four parts. The semicolon is in the macro because rows follow one another without a
// separator.
#define VIDORA_TABLE_MEMBER(Result, name, params, args) Result(*name) params;

// What the engine hands the loader: its own functions.
struct VidoraEngineTable
{
    // A row's place in the list is its slot in the table, and the loader reaches a function by
    // that offset alone. With 8-byte pointers GetPort is at 0 and FreePort at 8; a new row put
    // first would move FreePort to 16, and a loader built before the change, still reading offset
    // 8, would call GetPort instead. Rebuild both libraries after adding, removing or moving a
    // row. The engine must also define a global function of that name with exactly this signature,
    // or its table does not compile.
    VIDORA_FORWARDED_CALLS(VIDORA_TABLE_MEMBER)
    unsigned (*Vidora4_GetLastError)(long port);
    // This and GetLastError stay out of the list because the loader does more than pass them on:
    // it keeps a sink set before the engine is loaded, and it has its own error answer when
    // loading fails. They must remain last and in this order, as the engine names them by hand
    // after the listed functions. The loader calls this member once while loading, with null if no
    // sink was set, and afterwards on each change of the sink.
    void (*VidoraSetWindowSink)(VidoraWindowSink sink);
};

// The engine's one exported name, looked up by the loader.
#define VIDORA_ENGINE_ENTRY "vidoraEngineTable"
// extern "C" keeps the name unmangled, so that dlsym finds it by the string above; no compiler
// compares the two, and they must be renamed together. The visibility attribute exports it even if
// the library is built with hidden symbols. The loader casts the address it finds to a function
// type of its own, so a change of this signature has to be made there as well. The table returned
// belongs to the engine: it must not be freed, and it is valid only while the engine stays loaded.
extern "C" __attribute__((visibility("default"))) const VidoraEngineTable* vidoraEngineTable();
