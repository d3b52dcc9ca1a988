/*
 * Takes one Vidora port through opening, playing, stopping and closing a file, with a play state
 * that decides which calls go through. The callbacks are copied into a record first. Opening
 * registers most of them on the port, and starting play registers the run-time one, so the record
 * must be set before the file is opened. The first open obtains the port, and closing replaces it
 * with a new one for the next file.
 */
#include "CPlayControl.h"

#include <QDebug>
#include <QDir>
#include <QFile>

// Stores an empty record, so that RegisterCallbacks and PlayNotSync can dereference m_pCallbacks
// without a check.
CPlayControl::CPlayControl()
{
    const PlayCallbackInfo none;
    SetCallbackParam(&none);
}

CPlayControl::~CPlayControl()
{
    Release();
}

bool CPlayControl::SetCallbackParam(const PlayCallbackInfo *pInfo)
{
    if (!pInfo)
        return false;
    if (!m_pCallbacks)
        m_pCallbacks = std::make_unique<PlayCallbackInfo>();
    *m_pCallbacks = *pInfo;
    // The handle goes to Vidora4_Play as its window; 0 means no window is given.
    m_hPlayHandle = 0;
    return true;
}

// Each call stands before "&& ok", so one failure doesn't keep the later callbacks from being
// registered. The exception is draw region 1, which is tried only once region 0 was accepted.
bool CPlayControl::RegisterCallbacks()
{
    if (m_lPort < 0)
        return false;
    const PlayCallbackInfo &cb = *m_pCallbacks;
    bool ok = Vidora4_SetDisplayCallBackEx(m_lPort, cb.pDisplayCallBack, cb.pUser) != 0;
    const bool region0 = Vidora4_RegisterDrawFunEx(m_lPort, 0, cb.pDrawCallBack0, cb.pUser) != 0;
    ok = ok && region0;
    if (region0)
        ok = Vidora4_RegisterDrawFunEx(m_lPort, 1, cb.pDrawCallBack1, cb.pUser) != 0 && ok;
    ok = Vidora4_SetFileRefCallBack(m_lPort, cb.pFileRefCallBack, cb.pUser) != 0 && ok;
    ok = Vidora4_SetCheckWatermarkCallBack(m_lPort, cb.pCheckWatermarkCallBack, cb.pUser) != 0 && ok;
    ok = Vidora4_SetDecCallBackExMend(m_lPort, cb.pDecCallBack, 0, 0, cb.pUser) != 0 && ok;
    ok = Vidora4_SetFileEndCallback(m_lPort, cb.pFileEndCallBack, cb.pUser) != 0 && ok;
    ok = Vidora4_SetEncTypeChangeCallBack(m_lPort, cb.pEncTypeChangeCallBack, cb.pUser) != 0 && ok;
    return ok;
}

bool CPlayControl::OpenLocalFile(const QString *pPath)
{
    return pPath && OpenFile(*pPath);
}

bool CPlayControl::OpenThumbFile(QString path)
{
    return !path.isEmpty() && OpenFile(path);
}

bool CPlayControl::OpenFile(const QString &path)
{
    // A port left by Close or by a failed open is used again; a new one is requested only at -1.
    if (m_lPort == -1 && !Vidora4_GetPort(&m_lPort)) {
        m_lPort = -1;
        return false;
    }
    // Needed on each open because Close swaps the port. The result is ignored, so a refused
    // callback doesn't stop the file from opening.
    RegisterCallbacks();
    m_strPath = QDir::toNativeSeparators(path);
    if (!Vidora4_SetStreamOpenMode(m_lPort, VIDORA4_STREAM_FILE)) {
        qDebug("Vidora4_SetStreamOpenMode() STREAME_FILE Fail GetLastError()=%d",
               static_cast<int>(Vidora4_GetLastError(m_lPort)));
        return false;
    }
    const QByteArray encoded = QFile::encodeName(m_strPath);
    // The limit counts encoded bytes, not characters: in UTF-8, 347 Chinese characters take 1041
    // bytes and are refused.
    if (encoded.size() > kMaxPathBytes)
        return false;
    if (!Vidora4_OpenFile(m_lPort, encoded.constData())) {
        qDebug("Vidora4_OpenFile() Fail GetLastError()=%d", static_cast<int>(Vidora4_GetLastError(m_lPort)));
        Vidora4_CloseFile(m_lPort);
        return false;
    }
    Vidora4_SkipErrorData(m_lPort, 0);
    m_nPlayState = StateOpened;
    // Set only after a successful open; it tells Close that there is a file to close.
    m_nOpenKind = 1;
    return true;
}

bool CPlayControl::PlayNotSync()
{
    if (m_nPlayState == StatePlaying || m_lPort < 0)
        return false;
    Vidora4_SetRunTimeInfoCallBackEx(m_lPort, m_nRunTimeInfoType, m_pCallbacks->pRunTimeInfoCallBack,
                                     m_pCallbacks->pUser);
    // A failure here is only logged, and play is still attempted.
    if (!Vidora4_SetDecodeEngineEx(m_lPort, static_cast<unsigned long>(m_nRunTimeInfoType)))
        qDebug("CPlayWnd::InputNetStreamData() Vidora4_SetDecodeEngineEx Fail GetLastError()=%d",
               static_cast<int>(Vidora4_GetLastError(m_lPort)));
    if (!Vidora4_Play(m_lPort, m_hPlayHandle)) {
        qDebug("CPlayWnd::PlayNotSync() Vidora4_Play Fail m_lPort=%d, dwErrorCode=%d", static_cast<int>(m_lPort),
               static_cast<int>(Vidora4_GetLastError(m_lPort)));
        return false;
    }
    m_nPlayState = StatePlaying;
    return true;
}

// Writes the outputs and the stored size only when Vidora delivers one; on failure the caller's
// values stay as they were.
bool CPlayControl::GetImageSize(int *pWidth, int *pHeight)
{
    if (m_lPort < 0)
        return false;
    if (!pWidth || !pHeight) {
        qDebug("GetImageSize fail 1");
        return false;
    }
    long width = 0;
    long height = 0;
    if (!Vidora4_GetPictureSize(m_lPort, &width, &height)) {
        qDebug("GetImageSize fail 2");
        return false;
    }
    m_nPicWidth = *pWidth = static_cast<int>(width);
    m_nPicHeight = *pHeight = static_cast<int>(height);
    return true;
}

// Returns 0 without a port, as does GetFileTotalFrames.
unsigned long CPlayControl::GetFileTime()
{
    return m_lPort < 0 ? 0 : Vidora4_GetFileTime(m_lPort);
}

unsigned long CPlayControl::GetFileTotalFrames()
{
    return m_lPort < 0 ? 0 : Vidora4_GetFileTotalFrames(m_lPort);
}

void CPlayControl::Stop()
{
    if (m_nPlayState == StateIdle || m_nPlayState == StateStopped)
        return;
    m_nSpeed = 0;
    m_bBackward = false;
    m_bSound = false;
    m_nRotation = 0;
    // Clearing the range makes On_RepeatABTimer return false from here on.
    m_nRepeatBegin = m_nRepeatEnd = -1;
    if (m_lPort >= 0 && !Vidora4_Stop(m_lPort))
        qDebug("Vidora4_Stop() Fail deError=%d", static_cast<int>(Vidora4_GetLastError(m_lPort)));
    // Set even when Vidora4_Stop failed, so a second call does nothing and Close can carry on.
    m_nPlayState = StateStopped;
}

// The order matters: play stops before the file is closed, and the file is closed before its port
// is freed. If freeing fails, the port number is kept.
bool CPlayControl::Close()
{
    if (m_lPort < 0)
        return false;
    Stop();
    if (m_nOpenKind == 1 && !Vidora4_CloseFile(m_lPort))
        qDebug() << "Vidora4_CloseFile() Fail GetLastError() =" << Vidora4_GetLastError(m_lPort);
    m_strPath.clear();
    if (!Vidora4_FreePort(m_lPort)) {
        qDebug() << "Vidora4_FreePort() Fail GetLastError() =" << Vidora4_GetLastError(m_lPort);
        return false;
    }
    m_lPort = -1;
    if (!Vidora4_GetPort(&m_lPort)) {
        // Back to -1, so that the next OpenFile asks for a port again.
        m_lPort = -1;
        return false;
    }
    m_nPlayState = StateIdle;
    m_nOpenKind = 0;
    return true;
}

void CPlayControl::Release()
{
    Close();
    // Close ends by taking a fresh port, which has to be given back here.
    Vidora4_FreePort(m_lPort);
    m_lPort = -1;
    m_pCallbacks.reset();
}

bool CPlayControl::On_RepeatABTimer()
{
    if (m_lPort < 0 || m_nPlayState != StatePlaying || m_nRepeatBegin < 0 || m_nRepeatEnd < m_nRepeatBegin)
        return false;
    // The cast keeps the comparison signed. With a range of 100 to 200, frame 199 changes nothing
    // and frame 200 jumps back to 100.
    if (static_cast<long>(Vidora4_GetCurrentFrameNum(m_lPort)) < m_nRepeatEnd)
        return true;
    return Vidora4_SetCurrentFrameNum(m_lPort, static_cast<unsigned long>(m_nRepeatBegin)) != 0;
}
