#pragma once

#include "IPlay.h"

#include <memory>
#include <mutex>
#include <string>

class CSoundEngine;

// The player of media kind 1: a WAV file, or a raw PCM file whose format the
// caller gave. Every 10 ms piece it plays reaches the data callback as an
// audio frame, on the engine's feeder thread. A sound output that fails while
// playing ends the play: the run-time callback (kind 2) says so, then the
// play-end callback runs as at the end of the file; playing on starts again
// at the piece the output refused.
class CPureSound : public IPlay
{
public:
    CPureSound();
    ~CPureSound() override;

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
    int SetSourceEncodeInfor(int reserved, const MRK_SOURCE_ENCODE_INFO* info) override;
    // The caller's run-time information callback (MRK_RunTimeInfoCallback).
    int SetInfoCallBack(void* callback, void* user) override;

private:
    static void OnData(void* self, const unsigned char* data, int length, int timeMs, int pieceNo);
    static void OnEnd(void* self, int outputError);

    std::unique_ptr<CSoundEngine> m_engine;
    // Guards the callback pairs; held while a data callback runs.
    std::mutex m_lock;
    MRK_DataCallback m_dataCallback = nullptr;
    void* m_dataUser = nullptr;
    MRK_PlayEndCallback m_endCallback = nullptr;
    void* m_endUser = nullptr;
    MRK_RunTimeInfoCallback m_infoCallback = nullptr;
    void* m_infoUser = nullptr;
    std::string m_path;
};
