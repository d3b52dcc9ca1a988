/*
 * Plays one source at a time through one of two pointers: m_player for video, m_mediaPlayer for
 * sound or pictures, never both. Play drops the old player, builds the new one and hands it the
 * settings kept here, so callbacks may be set before a player exists. The control calls go to
 * whichever player is there. A player stays after Stop, until the next Play or Reset.
 */
#include "CMRKPlayProcess.h"

#include "CCombinedFlow.h"
#include "CPurePicture.h"
#include "CPureSound.h"
#include "Orvalis.h"
#include "DataCallbackKinds.h"

#include <new>

namespace {
constexpr std::size_t kIndexAlignment = 64;
} // namespace

CMRKPlayProcess::CMRKPlayProcess(int slot) : m_slot(slot) {}

CMRKPlayProcess::~CMRKPlayProcess()
{
    // The video player was given the m_index pointer in Init, so it goes before the buffer is
    // freed.
    Reset();
    QZV_Aligned_Free(m_index);
}

// The sound or picture player when there is one, else the video player.
IPlay* CMRKPlayProcess::Active() const
{
    if (m_mediaPlayer)
        return m_mediaPlayer.get();
    return m_player.get();
}

int CMRKPlayProcess::Reset()
{
    m_player.reset();
    m_mediaPlayer.reset();
    return 0;
}

// Makes the player of the kind and gives it every setting kept so far.
int CMRKPlayProcess::CreatePlayer(int kind)
{
    // Comes before the check of the kind, so a Play with an unknown kind also ends the current
    // player.
    Reset();
    if (kind != kVideo && kind != kSound && kind != kPicture)
        return MRK_ERR_PARAM;
    if (kind != kVideo)
        return CreateMediaPlayer(kind);
    m_player.reset(new (std::nothrow) CCombinedFlow());
    if (!m_player)
        return MRK_ERR_RESOURCE;
    // Without a kept index the length is 0. The pointer may still be set then, since Stop clears
    // the length and keeps the buffer.
    const int initialised = m_player->Init(m_index, static_cast<int>(m_indexLength));
    if (initialised != 0) {
        Reset();
        return initialised;
    }
    ApplySettings(*m_player);
    return 0;
}

void CMRKPlayProcess::ApplySettings(IPlay& player)
{
    // The end and index callbacks are handed over even when null; the others, and the frame step,
    // only when they were set.
    player.SetPlayEndCallBack(m_endCallback, m_endUser);
    if (m_displayCallback)
        player.SetDisplayCallBack(kDataTypeDisplay, m_displayCallback, m_displayUser);
    if (m_decodeCallback)
        player.SetDecodeCallBack(kDataTypeDecoded, m_decodeCallback, m_decodeUser);
    if (m_frameStep != 0)
        player.ThrowFrame(m_frameStep);
    player.SetFileRefEndCallBack(m_indexCallback, m_indexUser);
    if (m_infoCallback)
        player.SetInfoCallBack(reinterpret_cast<void*>(m_infoCallback), m_infoUser);
}

// Fills m_mediaPlayer. CreatePlayer has already refused unknown kinds and sent video elsewhere, so
// whatever is not sound here is a picture.
int CMRKPlayProcess::CreateMediaPlayer(int kind)
{
    if (kind == kSound)
        m_mediaPlayer.reset(new (std::nothrow) CPureSound());
    else
        m_mediaPlayer.reset(new (std::nothrow) CPurePicture());
    if (!m_mediaPlayer)
        return MRK_ERR_RESOURCE;
    const int initialised = m_mediaPlayer->Init(nullptr, 0);
    if (initialised != 0)
        return initialised;
    ApplySettings(*m_mediaPlayer);
    return 0;
}

int CMRKPlayProcess::Play(int kind, const char* path, void* window, int inspected,
                          const MRK_SOURCE_ENCODE_INFO* encode)
{
    // Kept even when no player can be made; SetPlayParam reads it to decide whether an index is
    // stored.
    m_kind = kind;
    const int created = CreatePlayer(kind);
    if (created != 0)
        return created;
    if (m_mediaPlayer) {
        // The caller's format is used only for a sound that was not inspected, and must reach the
        // player before Play starts it.
        if (kind == kSound && !inspected && encode)
            m_mediaPlayer->SetSourceEncodeInfor(0, encode);
        return m_mediaPlayer->Play(path, window);
    }
    return m_player->Play(path, window);
}

int CMRKPlayProcess::SetDecodeCallBack(int type, MRK_DataCallback callback, void* user)
{
    // The answer of a sound or picture player is dropped, so the result is 0 unless a video player
    // says otherwise. The callback is kept whatever the answer. The type is not kept: later
    // players get the callback under kDataTypeDecoded.
    if (m_mediaPlayer)
        m_mediaPlayer->SetDecodeCallBack(type, callback, user);
    int answer = 0;
    if (m_player)
        answer = m_player->SetDecodeCallBack(type, callback, user);
    m_decodeCallback = callback;
    m_decodeUser = user;
    return answer;
}

int CMRKPlayProcess::SetDisplayCallBack(int type, MRK_DataCallback callback, void* user)
{
    // Works like SetDecodeCallBack; later players get the callback under kDataTypeDisplay.
    if (m_mediaPlayer)
        m_mediaPlayer->SetDisplayCallBack(type, callback, user);
    int answer = 0;
    if (m_player)
        answer = m_player->SetDisplayCallBack(type, callback, user);
    m_displayCallback = callback;
    m_displayUser = user;
    return answer;
}

int CMRKPlayProcess::SetPlayEndCallBack(MRK_PlayEndCallback callback, void* user)
{
    IPlay* player = Active();
    const int answer = player ? player->SetPlayEndCallBack(callback, user) : 0;
    // Kept only when accepted: after a refusal the next player still gets the earlier callback.
    // With no player the answer is 0, so the callback is stored for later.
    if (answer == 0) {
        m_endCallback = callback;
        m_endUser = user;
    }
    return answer;
}

void CMRKPlayProcess::SetInfoCallBack(MRK_RunTimeInfoCallback callback, void* user)
{
    m_infoCallback = callback;
    m_infoUser = user;
    // A null callback is passed on too, which takes the old one away from a running player.
    if (IPlay* player = Active())
        player->SetInfoCallBack(reinterpret_cast<void*>(callback), user);
}

int CMRKPlayProcess::SetFileRefEndCallBack(MRK_FileRefEndCallback callback, void* user)
{
    IPlay* player = Active();
    const int answer = player ? player->SetFileRefEndCallBack(callback, user) : 0;
    // The same rule as for the end callback: a refused one is not remembered.
    if (answer == 0) {
        m_indexCallback = callback;
        m_indexUser = user;
    }
    return answer;
}

int CMRKPlayProcess::SetPlayParam(MRK_PLAY_PARAM param)
{
    // A sound or picture player takes the parameters whole, and no index is stored from them.
    if (m_mediaPlayer)
        return m_mediaPlayer->SetPlayParam(param);
    // A video's file index is kept for the players made from now on.
    if (param.indexData && param.indexLength > 0 && m_kind == kVideo) {
        const std::size_t length = static_cast<std::size_t>(param.indexLength);
        // The buffer only grows. After an index of 4096 bytes, one of 1000 is copied into the same
        // buffer, while one of 8192 frees it and allocates anew. Pointer and capacity are cleared
        // together, so the block below sees that it must allocate.
        if (m_indexCapacity < length) {
            QZV_Aligned_Free(m_index);
            m_index = nullptr;
            m_indexCapacity = 0;
        }
        if (!m_index) {
            m_index = static_cast<unsigned char*>(QZV_Aligned_Malloc(length, kIndexAlignment));
            if (!m_index)
                return MRK_ERR_RESOURCE;
            m_indexCapacity = length;
        }
        // The index is copied, so the caller's memory is not needed for it after this call.
        QZV_MemoryCopy(m_index, param.indexData, length);
        m_indexLength = length;
    }
    // With no player the index above has already been stored when MRK_ERR_ORDER is returned.
    // m_kind starts as kVideo, so this also holds before the first Play.
    return m_player ? m_player->SetPlayParam(param) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::ThrowFrame(int step)
{
    if (m_mediaPlayer)
        return m_mediaPlayer->ThrowFrame(step);
    if (m_player)
        return m_player->ThrowFrame(step);
    // Reached only without a player. ApplySettings gives this step to each later player, whereas a
    // step sent to a live player is not stored here.
    m_frameStep = step;
    return 0;
}

int CMRKPlayProcess::Stop()
{
    if (m_mediaPlayer)
        return m_mediaPlayer->Stop();
    if (!m_player)
        return MRK_ERR_ORDER;
    // An index serves until the video is stopped: the next player starts without one unless
    // SetPlayParam brings a new one. The buffer stays for reuse.
    m_indexLength = 0;
    return m_player->Stop();
}

int CMRKPlayProcess::InputData(const void* data, int length, int kind)
{
    // The player is looked up on every call, because each Play replaces it.
    IPlay* player = Active();
    return player ? player->InputData(data, length, kind) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::Pause(int pause)
{
    IPlay* player = Active();
    return player ? player->Pause(pause) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::SetPlayPosition(MRK_PLAY_POSITION position)
{
    IPlay* player = Active();
    return player ? player->SetPlayPosition(position) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::GetPlayPosition(MRK_PLAY_POSITION* position)
{
    IPlay* player = Active();
    return player ? player->GetPlayPosition(position) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::SetPlaySpeed(int speed)
{
    IPlay* player = Active();
    return player ? player->SetPlaySpeed(speed) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::ReversePlay(int backwards)
{
    IPlay* player = Active();
    return player ? player->ReversePlay(backwards) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::GetPicture(const char* path, unsigned char** buffer, int* length, MRK_PICTURE_CROP* crop,
                                int type)
{
    IPlay* player = Active();
    return player ? player->GetPicture(path, buffer, length, crop, type) : MRK_ERR_ORDER;
}

int CMRKPlayProcess::SetDisplayRegion(int region, MRK_DISPLAY_RECT* rect, void* window, int enable)
{
    IPlay* player = Active();
    return player ? player->SetDisplayRegion(region, rect, window, enable) : MRK_ERR_ORDER;
}
