#pragma once

#include "IProcess.h"

#include "MRKEditSDK.h"

#include <cstddef>
#include <memory>

class CCombinedFlow;
class IPlay;

// The play process of a handle: keeps the caller's data, end and index
// callbacks and the frame step for whatever player it runs, and forwards the
// view calls to that player: videos and fed streams, sounds, and the still
// picture player (which cannot start). With no player every forwarded call
// answers MRK_ERR_ORDER; play parameters given then still keep their file
// index for the next video.
class CMRKPlayProcess : public IProcess
{
public:
    enum MediaKind
    {
        kVideo = 0,
        kSound = 1,
        kPicture = 2
    };

    explicit CMRKPlayProcess(int slot);
    ~CMRKPlayProcess() override;

    int Reset() override;

    int Play(int kind, const char* path, void* window, int inspected, const MRK_SOURCE_ENCODE_INFO* encode);
    int SetDecodeCallBack(int type, MRK_DataCallback callback, void* user);
    int SetDisplayCallBack(int type, MRK_DataCallback callback, void* user);
    int SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user);
    int SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user);
    // The handle's run-time information callback, for players that report
    // failures while they run (the sound player's output).
    void SetInfoCallBack(MRK_RunTimeInfoCallback callback, void* user);
    int SetPlayParam(MRK_PLAY_PARAM param);
    int ThrowFrame(int step);
    int Stop();
    int InputData(const void* data, int length, int kind);
    int Pause(int pause);
    int SetPlayPosition(MRK_PLAY_POSITION position);
    int GetPlayPosition(MRK_PLAY_POSITION* position);
    int SetPlaySpeed(int speed);
    int ReversePlay(int backwards);
    int GetPicture(const char* path, unsigned char** buffer, int* length, MRK_PICTURE_CROP* crop, int type);
    int SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable);

    bool HasPlayer() const { return m_player != nullptr || m_mediaPlayer != nullptr; }

private:
    IPlay* Active() const;
    int CreatePlayer(int kind);
    int CreateMediaPlayer(int kind);
    // Hands a new player every callback and setting kept so far.
    void ApplySettings(IPlay& player);

    int m_slot;
    int m_kind = kVideo;
    MRK_DataCallback m_decodeCallback = nullptr;
    void* m_decodeUser = nullptr;
    MRK_DataCallback m_displayCallback = nullptr;
    void* m_displayUser = nullptr;
    MRK_PlayEndCallback m_endCallback = nullptr;
    void* m_endUser = nullptr;
    MRK_FileRefEndCallback m_indexCallback = nullptr;
    void* m_indexUser = nullptr;
    MRK_RunTimeInfoCallback m_infoCallback = nullptr;
    void* m_infoUser = nullptr;
    int m_frameStep = 0;
    // The file index of the next video, from the play parameters.
    unsigned char* m_index = nullptr;
    std::size_t m_indexLength = 0;
    std::size_t m_indexCapacity = 0;
    std::unique_ptr<CCombinedFlow> m_player;
    // The sound or still-picture player, in place of the video player.
    std::unique_ptr<IPlay> m_mediaPlayer;
};
