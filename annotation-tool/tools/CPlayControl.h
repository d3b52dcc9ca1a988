#pragma once

#include "Vidora4.h"

#include <QObject>
#include <QString>

#include <memory>

// What a user of CPlayControl hands over: the Vidora callbacks to register
// and the value they all receive. Null entries are registered as null.
struct PlayCallbackInfo
{
    VidoraDisplayCallBackEx pDisplayCallBack = nullptr;
    VidoraDrawFunCallBack pDrawCallBack0 = nullptr;
    VidoraDrawFunCallBack pDrawCallBack1 = nullptr;
    void *pIvsDrawCallBack = nullptr; // kept for callers; this player has no IVS data
    VidoraFileRefCallBack pFileRefCallBack = nullptr;
    VidoraCheckWatermarkCallBack pCheckWatermarkCallBack = nullptr;
    VidoraDecCallBackEx pDecCallBack = nullptr;
    VidoraFileEndCallBack pFileEndCallBack = nullptr;
    VidoraEncTypeChangeCallBack pEncTypeChangeCallBack = nullptr;
    VidoraRunTimeInfoCallBack pRunTimeInfoCallBack = nullptr;
    void *pUser = nullptr;
};

// Decodes one video file at a time through a Vidora port without showing it;
// the decoded frames reach the user through the callbacks. Driven by one
// worker thread (no lock of its own); Vidora runs the callbacks on its own
// decode thread. Failures of Vidora calls go to the Qt debug log.
class CPlayControl : public QObject
{
    Q_OBJECT

public:
    CPlayControl();
    ~CPlayControl() override;

    // Copies the record (registered at the next open); false for null.
    bool SetCallbackParam(const PlayCallbackInfo *pInfo);
    bool OpenLocalFile(const QString *pPath);
    bool OpenThumbFile(QString path);
    bool PlayNotSync();
    bool GetImageSize(int *pWidth, int *pHeight);
    unsigned long GetFileTime();
    unsigned long GetFileTotalFrames();
    // Stops, closes the file and swaps the port for a fresh one.
    bool Close();

    // Paths longer than this in the file-name encoding are refused.
    static constexpr int kMaxPathBytes = 1040;

    // Play states.
    enum { StateIdle = 0, StatePlaying = 1, StateStopped = 3, StateOpened = 4 };
    int PlayState() const { return m_nPlayState; }
    // The port held, negative when none.
    long Port() const { return m_lPort; }
    // What is open: 0 nothing, 1 a file, 2 a stream.
    int OpenMode() const { return m_nOpenKind; }

public slots:
    // While a repeat range is set (the workers set none): past its end, play
    // goes on from its start. False when no range applies.
    bool On_RepeatABTimer();

private:
    bool OpenFile(const QString &path);
    bool RegisterCallbacks();
    void Stop();
    void Release();

    long m_lPort = -1;
    int m_nOpenKind = 0; // 0 nothing open, 1 file open, 2 stream open
    int m_nPlayState = StateIdle;
    QString m_strPath;
    std::unique_ptr<PlayCallbackInfo> m_pCallbacks;
    int m_nRunTimeInfoType = 0;
    VidoraWindow m_hPlayHandle = 0;
    int m_nPicWidth = 0;
    int m_nPicHeight = 0;

    // Play options that Stop puts back.
    long m_nSpeed = 0;
    bool m_bBackward = false;
    bool m_bSound = false;
    int m_nRotation = 0;
    long m_nRepeatBegin = -1; // frame numbers of the repeat range, -1 none
    long m_nRepeatEnd = -1;
};
