/*
 * Plays sound by passing the player calls on to a CSoundEngine and its events back to the caller's
 * callbacks. Init creates the engine and registers OnData and OnEnd with it; Stop destroys it, so
 * Init has to come before another Play. The setters store the callback pairs under m_lock, and the
 * two static handlers read them under the same lock.
 */
#include "CPureSound.h"

#include "CSoundEngine.h"

#include <QDebug>

#include <new>

// Defined here, where CSoundEngine is a complete type, as the unique_ptr needs that to delete it.
CPureSound::CPureSound() = default;

CPureSound::~CPureSound()
{
    // Members are destroyed in reverse order, which would take m_lock and the callbacks away
    // before the engine. Ending the engine first keeps its handlers from using them too late.
    m_engine.reset();
}

int CPureSound::Init(const void*, int)
{
    // The old engine goes before the new one is made. If the allocation fails, m_engine stays null
    // and Play is refused.
    m_engine.reset();
    m_engine.reset(new (std::nothrow) CSoundEngine());
    if (!m_engine)
        return MRK_ERR_RESOURCE;
    m_engine->SetDataHandler(&CPureSound::OnData, this);
    m_engine->SetEndHandler(&CPureSound::OnEnd, this);
    return 0;
}

int CPureSound::SetDecodeCallBack(int type, MRK_DataCallback callback, void* user)
{
    // Both kinds share one slot: the later call wins, and a null set through either clears the
    // other's callback. A caller that switches kinds must clear first and set second.
    return SetDisplayCallBack(type, callback, user);
}

int CPureSound::SetDisplayCallBack(int, MRK_DataCallback callback, void* user)
{
    if (!m_engine)
        return MRK_ERR_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(m_lock);
    m_dataCallback = callback;
    m_dataUser = user;
    return 0;
}

int CPureSound::SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user)
{
    if (!m_engine)
        return MRK_ERR_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(m_lock);
    m_endCallback = callback;
    m_endUser = user;
    return 0;
}

int CPureSound::Play(const char* path, void*)
{
    if (!m_engine)
        return MRK_ERR_NOT_SUPPORTED;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Kept for the failure report of OnEnd. A std::string cannot be built from null, hence the
        // empty text.
        m_path = path ? path : "";
    }
    if (m_engine->Open(path) != 0 || m_engine->Play() != 0)
        return MRK_ERR_RESOURCE;
    return 0;
}

int CPureSound::Pause(int pause)
{
    if (!m_engine)
        return MRK_ERR_NOT_SUPPORTED;
    // Resuming is the engine's Play without a new Open.
    const int answer = pause != 0 ? m_engine->Pause() : m_engine->Play();
    return answer == 0 ? 0 : MRK_ERR_RESOURCE;
}

int CPureSound::Stop()
{
    if (!m_engine)
        return MRK_ERR_NOT_SUPPORTED;
    m_engine.reset();
    return 0;
}

int CPureSound::SetPlayPosition(const MRK_PLAY_POSITION& position)
{
    if (!m_engine)
        return MRK_ERR_NOT_SUPPORTED;
    // Type 1 seeks by playedTime; any other type passes frameNo, which counts pieces here.
    const std::uint32_t value = std::uint32_t(position.type == 1 ? position.playedTime : position.frameNo);
    return m_engine->Seek(position.type, value) == 0 ? 0 : MRK_ERR_NOT_SUPPORTED;
}

int CPureSound::GetPlayPosition(MRK_PLAY_POSITION* position)
{
    if (!m_engine)
        return MRK_ERR_ORDER;
    if (!position)
        return MRK_ERR_PARAM;
    m_engine->Position(&position->playedTime, &position->frameNo);
    return 0;
}

int CPureSound::SetPlayParam(const MRK_PLAY_PARAM& param)
{
    if (!m_engine)
        return 0;
    // A volume of 0 means no change, not silence; 80 becomes 0.8. The channel is applied either
    // way.
    if (param.volume != 0)
        m_engine->SetVolume(float(param.volume) / 100.0f);
    m_engine->SetChannel(param.channel);
    return 0;
}

int CPureSound::SetSourceEncodeInfor(int, const MRK_SOURCE_ENCODE_INFO* info)
{
    if (!info)
        return MRK_ERR_PARAM;
    // The channels field is a code, not a count: 0 gives one channel and 1 gives two. Without an
    // engine the format is not kept, so this belongs after Init.
    if (m_engine)
        m_engine->SetRawFormat(info->sampleRate, info->channels == 0 ? 1 : 2, info->bitsPerSample);
    return 0;
}

void CPureSound::OnData(void* self, const unsigned char* data, int length, int timeMs, int pieceNo)
{
    CPureSound* sound = static_cast<CPureSound*>(self);
    // The caller's function runs inside this lock, so once a setter has returned, the former
    // function is no longer running. In turn it must not call the setters of this player, which
    // take the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(sound->m_lock);
    if (!sound->m_dataCallback)
        return;
    MRK_FRAME_DATA frame{};
    frame.kind = 2;
    frame.data = const_cast<unsigned char*>(data);
    frame.dataLength = length;
    frame.timeStamp = timeMs;
    frame.frameNo = pieceNo;
    sound->m_dataCallback(&frame, sound->m_dataUser);
}

int CPureSound::SetInfoCallBack(void* callback, void* user)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_infoCallback = reinterpret_cast<MRK_RunTimeInfoCallback>(callback);
    m_infoUser = user;
    return 0;
}

// Runs on the feeder thread. Everything the callbacks need is copied first:
// a caller may replace or close this player from inside either of them.
// A failed output is said before the end, so that a caller woken by the end
// already knows why.
void CPureSound::OnEnd(void* self, int outputError)
{
    CPureSound* sound = static_cast<CPureSound*>(self);
    MRK_PlayEndCallback endCallback;
    void* endUser;
    MRK_RunTimeInfoCallback infoCallback;
    void* infoUser;
    std::string path;
    {
        std::lock_guard<std::mutex> lock(sound->m_lock);
        endCallback = sound->m_endCallback;
        endUser = sound->m_endUser;
        infoCallback = sound->m_infoCallback;
        infoUser = sound->m_infoUser;
        path = sound->m_path;
    }
    if (outputError != 0) {
        qDebug() << "CPureSound: the sound output failed, the play of" << path.c_str()
                 << "paused; sound library error" << outputError;
        if (infoCallback) {
            MRK_RUNTIME_INFO report{};
            report.kind = 2;
            report.code = MRK_ERR_RUN;
            // Points into the local copy, so the path is valid only until the callback returns.
            report.path = path.c_str();
            infoCallback(&report, infoUser);
        }
    }
    if (endCallback)
        endCallback(endUser);
}

// Sound has no index, no stream input, no speed, no frames to skip and no
// pictures.
int CPureSound::SetFileRefEndCallBack(MRK_FileRefEndCallback, void*)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPureSound::InputData(const void*, int, int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPureSound::SetPlaySpeed(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPureSound::ThrowFrame(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPureSound::ReversePlay(int)
{
    return MRK_ERR_NOT_SUPPORTED;
}

int CPureSound::GetPicture(const char*, unsigned char**, int*, MRK_PICTURE_CROP*, int)
{
    return MRK_ERR_NOT_SUPPORTED;
}
