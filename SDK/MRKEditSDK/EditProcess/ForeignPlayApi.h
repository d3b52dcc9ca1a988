#pragma once

// The entry points of another recorder maker's player library, loaded at run
// time to demultiplex that maker's files. Every call answers 1 on success
// and 0 on failure, unless said otherwise.

// A demultiplexed unit: `first` describes it (offset 0 int32 type, 1 = video
// frame; 8 int32 codec, 4 = H.264; 24 int32 frame interval in ms), `second`
// carries it (16 data pointer, 24 int32 length; the receiver sets the int32
// at 28 to 1).
typedef int (*PLAY_DemuxCallBack)(int port, const unsigned char* buffer, int length, const void* first,
                                  void* second, void* user);
typedef void (*PLAY_PortCallBack)(int port, void* user);
typedef void (*PLAY_TimeCallBack)(int port, unsigned startTime, unsigned endTime, void* user);

typedef int (*PLAY_GetFreePort_t)(int* port);
typedef int (*PLAY_ReleasePort_t)(int port);
typedef int (*PLAY_OpenFile_t)(int port, const char* path);
typedef int (*PLAY_CloseFile_t)(int port);
typedef int (*PLAY_Play_t)(int port, void* window);
typedef int (*PLAY_Stop_t)(int port);
typedef int (*PLAY_Fast_t)(int port);
typedef unsigned (*PLAY_GetFileTime_t)(int port);
typedef int (*PLAY_GetFileTotalFrames_t)(int port); // -1 when unknown
typedef int (*PLAY_GetPictureSize_t)(int port, int* width, int* height);
typedef int (*PLAY_SetDemuxCallBack_t)(int port, PLAY_DemuxCallBack callback, void* user);
typedef int (*PLAY_SetFileEndCallBack_t)(int port, PLAY_PortCallBack callback, void* user);
typedef int (*PLAY_SetAnalyzePositionCallback_t)(int port, PLAY_PortCallBack callback, void* user);
typedef int (*PLAY_SetFileInfoFrameCallback_t)(int port, PLAY_PortCallBack callback, void* user);
typedef int (*PLAY_SetFileTimeDoneCallBack_t)(int port, PLAY_TimeCallBack callback, void* user);
typedef int (*PLAY_SetFileRefCallBackEx_t)(int port, PLAY_PortCallBack callback, void* user);
typedef int (*PLAY_GetLastError_t)(int port);
typedef int (*PLAY_GetPlayPos_t)(int port);
