/*
 * Sets the common interface of the players: an implementer must supply the pure virtual
 * operations, while the last three have default bodies that ignore their arguments.
 */
#pragma once

#include "MRKEditSDK.h"

// What the play process drives every player through: the video player, the
// still-picture player and the sound player. The last three operations are
// optional; a player that does not override them answers 1.
class IPlay
{
public:
    // Virtual, so deleting a player through an IPlay pointer runs the destructor of the actual
    // player.
    virtual ~IPlay() = default;
    virtual int Init(const void* indexData, int indexLength) = 0;
    virtual int SetDecodeCallBack(int type, MRK_DataCallback callback, void* user) = 0;
    virtual int SetDisplayCallBack(int type, MRK_DataCallback callback, void* user) = 0;
    virtual int SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user) = 0;
    virtual int SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user) = 0;
    virtual int Play(const char* path, void* window) = 0;
    virtual int InputData(const void* data, int length, int kind) = 0;
    virtual int Pause(int pause) = 0;
    virtual int Stop() = 0;
    virtual int SetPlayPosition(const MRK_PLAY_POSITION& position) = 0;
    virtual int GetPlayPosition(MRK_PLAY_POSITION* position) = 0;
    virtual int SetPlaySpeed(int speed) = 0;
    virtual int ThrowFrame(int step) = 0;
    virtual int SetPlayParam(const MRK_PLAY_PARAM& param) = 0;
    virtual int ReversePlay(int backwards) = 0;
    virtual int GetPicture(const char* path, unsigned char** buffer, int* length, MRK_PICTURE_CROP* crop,
                           int type) = 0;
    // An override has to repeat the parameter list exactly; with a different one it becomes a
    // separate method, and calls through IPlay still land here and get 1. Marking it override lets
    // the compiler catch that.
    virtual int SetInfoCallBack(void* callback, void* user)
    {
        (void)callback;
        (void)user;
        return 1;
    }
    // The casts to void only keep the compiler from warning about unused parameters; neither the
    // rectangle nor the window is touched.
    virtual int SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable)
    {
        (void)region;
        (void)rect;
        (void)window;
        (void)enable;
        return 1;
    }
    virtual int SetSourceEncodeInfor(int reserved, const MRK_SOURCE_ENCODE_INFO* info)
    {
        (void)reserved;
        (void)info;
        return 1;
    }
};
