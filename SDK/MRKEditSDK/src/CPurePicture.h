#pragma once

#include "IPlay.h"

// The player of media kind 2. Still pictures reach drawing window 0 through
// the handle itself, which hands the window the picture's path; this player
// has no picture decoder, so it cannot be started and refuses the rest.
class CPurePicture : public IPlay
{
public:
    int Init(const void* indexData, int indexLength) override;
    int SetDecodeCallBack(int type, MRK_DataCallback callback, void* user) override;
    int SetDisplayCallBack(int type, MRK_DataCallback callback, void* user) override;
    int SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user) override;
    int SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user) override;
    int Play(const char* path, void* window) override;
    int InputData(const void* data, int length, int kind) override;
    int Pause(int pause) override;
    int Stop() override;
    int SetPlayPosition(const MRK_PLAY_POSITION& position) override;
    int GetPlayPosition(MRK_PLAY_POSITION* position) override;
    int SetPlaySpeed(int speed) override;
    int ThrowFrame(int step) override;
    int SetPlayParam(const MRK_PLAY_PARAM& param) override;
    int ReversePlay(int backwards) override;
    int GetPicture(const char* path, unsigned char** buffer, int* length, MRK_PICTURE_CROP* crop,
                   int type) override;
};
