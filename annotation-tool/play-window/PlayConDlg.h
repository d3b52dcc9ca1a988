#pragma once

#include <QDateTime>
#include <QWidget>

class PlayWindowAccess;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The strip below the canvases: the selected canvas's frame counter, play
// time and recorded time stamp, the play, step and picture buttons, the
// searches for a target ID and for a frame or picture, and three message
// labels. Button presses become signals that the play window handles.
class PlayConDlg : public QWidget
{
    Q_OBJECT

public:
    explicit PlayConDlg(QWidget *parent = nullptr);

    // nEvent 1 file opened, 2 file closed, 3 canvas changed; nKind the
    // selected canvas's media kind.
    void UpdateByMediaKind(int nEvent, int nKind);
    void UpdatePlayInfo();
    void SetSearchInfo(const QString &text);
    QDateTime GetLocateTime() const;
    void SetLocateResult(bool bSuccess);
    // The play window clears it when another canvas is selected.
    void SetFollowTime(bool bFollow) { m_bFollowTime = bFollow; }
    bool IsFollowingTime() const { return m_bFollowTime; }
    bool IsRefreshing() const { return m_nTimerID != 0; }

signals:
    void Sig_Play(bool bBackward);
    void Sig_Pause();
    void Sig_Stop();
    void Sig_FrameForward();
    void Sig_FrameBackward();
    void Sig_FrameStepForward();
    void Sig_FrameStepBackward();
    void Sig_Fast();
    void Sig_Slow();
    void Sig_BackPlay();
    void Sig_SetNextValidTargetPos(int nTargetID);
    void Sig_JumpToTarget(int nTargetID);
    void Sig_JumpToFrame(QString strFrame);
    void Sig_JumpToCurSysTime();

public slots:
    void On_PlayBtnClicked();
    void On_StopBtnClicked();
    void On_FrontBtnClicked();
    void On_BackBtnClicked();
    void On_FastBtnClicked();
    void On_SlowBtnClicked();
    void On_OrderBtnClicked();
    void On_FrontStepBtnClicked();
    void On_BackStepBtnClicked();
    void On_SearchTarget();
    void On_SearchFrame();
    void On_NextValidBtnClicked();
    void On_SetMoidfyTargetID(int nTargetID);
    void On_SetHintInfo(QString text);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void BuildForm();
    void StartRefresh(int intervalMs);
    void StopRefresh();
    PlayWindowAccess *PlayWindow() const;

    int m_nTimerID = 0;
    bool m_bFollowTime = true;
    int m_nRecordedTime[7] = {};

    QWidget *m_pConWidget = nullptr;
    QLabel *m_pFrameLabel = nullptr;
    QLabel *m_pCurTimeLabel = nullptr;
    QDateTimeEdit *m_pCurTimeEdit = nullptr;
    QPushButton *m_pBtnJumpToCurSysTime = nullptr;
    QPushButton *m_pBackBtn = nullptr;
    QPushButton *m_pFrontBtn = nullptr;
    QPushButton *m_pBackStepBtn = nullptr;
    QPushButton *m_pFrontStepBtn = nullptr;
    QPushButton *m_pOrderBtn = nullptr;
    QPushButton *m_pPlayBtn = nullptr;
    QPushButton *m_pStopBtn = nullptr;
    QPushButton *m_pSlowBtn = nullptr;
    QPushButton *m_pFastBtn = nullptr;
    QWidget *m_pSearchWidget = nullptr;
    QLineEdit *m_plineEditTargetID = nullptr;
    QPushButton *m_pSearchObjBtn = nullptr;
    QPushButton *m_pNextValidBtn = nullptr;
    QLineEdit *m_plineEditFrameNum = nullptr;
    QPushButton *m_pSearchFrameBtn = nullptr;
    QPushButton *m_pFullScreenBtn = nullptr;
    QWidget *m_pInfoWnd = nullptr;
    QLabel *m_pPositioningInfoLabel = nullptr;
    QLabel *m_pInfoLabel = nullptr;
    QLabel *m_pSearchInfoLabel = nullptr;
};
