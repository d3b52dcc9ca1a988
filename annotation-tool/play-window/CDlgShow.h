#pragma once

#include "EditWndContainer.h"
#include "PlayWindowAccess.h"
#include "PlayWndHost.h"
#include "PropertyPageTypes.h"
#include "TargetInfo.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class CalibInfoManager;
class CPlayWnd;
class PlayConDlg;
class QGridLayout;
class QMouseEvent;
class QVBoxLayout;
class SingleFileInfo;
class TemplateInfoList;
class ToolDlg;

// The central widget of the annotation tool: from top to bottom the drawing
// tool bar, a grid of 1, 4, 9 or 16 canvases, the time line and the play
// bar, with the floating template list beside the canvases. It routes the
// bars', hot keys' and main window's commands to the selected canvas (or to
// all), relays the canvases' notices to the panels, searches and locates
// targets, frames and time stamps, and opens, closes and drops files for the
// main window. GUI thread only.
class CDlgShow : public QWidget, public PlayWndHost, public PlayWindowAccess, public TimelinePlayHost
{
    Q_OBJECT

public:
    static constexpr int kPlayWndNum = 16;

    // store: the annotation store the canvases and the searches use; the
    // tool's own when none is given.
    explicit CDlgShow(QWidget *parent = nullptr, CalibInfoManager *store = nullptr);
    ~CDlgShow() override;

    // ---- Grid ---------------------------------------------------------------
    // Shows 1, 4, 9 or 16 canvases; other counts are refused (false) and
    // change nothing. The display order keeps its first entries.
    bool SetPlayWndCount(int nCount);
    bool RelayoutPlayWnds();
    int GetPlayWndCount() const { return m_nPlayWndCount; }
    // Entry k: the index of the canvas shown in grid cell k.
    QList<int> GetDisplayOrder() const { return m_lstDisplayOrder; }

    // ---- Canvases -----------------------------------------------------------
    CPlayWnd *GetPlayWnd(int nIndex) const;
    CPlayWnd *GetCurPlayWnd() const;
    int GetCurPlayWndIndex() const { return m_nCurPlayWndIndex; }

    ToolDlg *GetToolDlg() const { return m_pToolWnd; }
    PlayConDlg *GetPlayConDlg() const { return m_pPlayConWnd; }
    EditWndContainer *GetEditWnd() const { return m_pEditWnd; }
    TemplateInfoList *GetTemplateInfoList() const;

    // ---- Files (for the main window) --------------------------------------------
    // How StoreAndWrite writes once the canvases stored their frames.
    enum class WriteMode
    {
        Queued, // one save request per record, written by the save thread
        AtOnce, // every record of the store, written now on this thread
    };
    // The one way annotations reach their files (save command, auto-save,
    // closing, removing a task, SIGTERM): every canvas with a file (only
    // those showing `onlyMedia` when it is given) stores the targets of its
    // shown frame into the annotation store, then the records are written.
    // A canvas that cannot store its frame says so itself and the rest is
    // still written: what the store holds is never worse than the file.
    // Queued asks for the canvases' records (and `onlyMedia`, also when no
    // canvas shows it); false when a request was refused.
    bool StoreAndWrite(WriteMode mode, const QString &onlyMedia = QString());
    // Closes the canvas's file with saving and opens the given one in it.
    bool OpenFileInWnd(int nIndex, SingleFileInfo *pFileInfo);
    // Closes every canvas's file with saving; false (files left open) when
    // any canvas refuses, for example for incomplete properties.
    bool CloseAllFiles();
    bool SaveAndCloseAll() { return CloseAllFiles(); }
    // Drops every canvas's file without saving.
    bool ResetAllPlayWnds();
    bool ClearAll() { return ResetAllPlayWnds(); }
    // Takes changed settings into every canvas; false at the first canvas
    // without a player or a file (later canvases stay untouched).
    bool ApplySettings();
    // nEvent 1 file opened, 2 file closed, 3 refresh; pFileInfo may be null.
    bool UpdateCtrlState(int nEvent, SingleFileInfo *pFileInfo);
    int GetCurFrameNum();

    // ---- PlayWindowAccess (tool bar, play bar) ---------------------------------
    int GetCurWndIndex() const override;
    QString GetCurFilePath() const override;
    QList<int> GetToolWndIndexes() const override;
    bool GetCurPlayState(PlayState &state) const override;

    // ---- TimelinePlayHost (time line) -----------------------------------------
    int GetCurPlayFrame() override;
    void SeekSelectedWnd(int frame) override;

    // ---- PlayWndHost (canvases) ------------------------------------------------
    bool HasToolBar() const override { return m_pToolWnd != nullptr; }
    bool AskYesNo(const QString &title, const QString &text) override;
    bool SaveRecordOf(CPlayWnd &canvas) override;

signals:
    void Sig_FileEnd(int nPlayWndIndex);
    void Sig_FileRefCreated(int nPlayWndIndex);
    void Sig_MousePressEvent(QMouseEvent *ev);
    void Sig_MouseMoveEvent(QMouseEvent *ev);
    void Sig_DbClickPlayWnd(int nPlayWndIndex);
    void Sig_KeyPress(int nKey);
    void Sig_KeyRelease(int nKey);
    void Sig_SetTargetInfoListCurTarget(int nTargetID);
    void Sig_DelCurTarget(int nTargetID);
    void Sig_UpdateTargetInfoList(TargetListInfoPtr pTargetListInfo);
    void Sig_UpdateTargetInfoItem(TargetInfoPtr pTargetInfo, int nType);
    void Sig_UpdatePropertyUI(Target target);
    void Sig_SetMainTagPage(PropertyPage page);
    void Sig_SetFrameTagPage(PropertyPage page);
    // Answered by the file list: false when it did not take the file.
    bool Sig_AddSingleFile(SingleFileInfo *pFileInfo);
    bool Sig_DelSingleFile(SingleFileInfo *pFileInfo);

public slots:
    bool On_ChangeSelWnd(int nPlayWndIndex);
    bool On_DbClickPlayWnd(int nPlayWndIndex);
    bool On_FileEnd(int nPlayWndIndex);
    void On_MousePressEvent(QMouseEvent *ev);
    void On_MouseMoveEvent(QMouseEvent *ev);
    bool On_MouseReleaseEvent(QMouseEvent *ev, int nSubWndIndex);
    // nKeyIndex: the position of the pressed key in the hot-key table.
    void On_CalibHotKey(int nKeyIndex);
    bool On_SaveTargetInfo();

    bool On_Play(bool bEnforce);
    bool On_Pause();
    bool On_Stop();
    bool On_Close();
    bool On_FrameForward();
    bool On_FrameBackward();
    bool On_FrameStepForward();
    bool On_FrameStepBackward();
    bool On_GoToStart();
    bool On_GoToEnd();
    bool On_Fast();
    bool On_Slow();
    bool On_BackPlay();
    void On_JumpToTarget(int nTargetID);
    void On_SetNextValidTargetPos(int nTargetID);
    void On_JumpToFrame(QString strFrame);
    void On_JumpToCurSysTime();

    bool On_SetToolMode(int nMode);
    bool On_SetCalibMode(int nMode);
    bool On_SetTemplateIndex(int nIndex);
    bool On_DrawWholeTemplate(int nIndex);
    bool On_GenTemplateVertex(int nIndex);
    bool On_NewTemplateBtnClicked();
    bool On_SetShapeMinSize();
    bool On_StatisticsCaliFrameInfo();
    bool On_SaveCurCaliFrameInfo();
    bool On_DeleteCurShape();
    bool On_SetShapePointNum();
    bool On_UpdateRenderMode();

    bool On_DeleteFrameInfo(ulong lFrameID);
    void On_UpdateTargetCalibInfo(Target target, CalibChangeOrigin origin);
    void On_SetSelTarget(int nTargetID);
    void On_DeleteTarget(int nTargetID);
    void On_UpdateUI(SingleFileInfo *pFileInfo);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    bool InitConnections();
    void ConnectPlayWnd(CPlayWnd *pPlayWnd);
    void PlaceTemplateInfoList();
    void ShowFileInTimeline(SingleFileInfo *pFileInfo);
    // Makes a shown canvas the selected one and shows its file in the bars,
    // the target list and the time line.
    void SelectCanvas(int nPlayWndIndex);
    void StopTimeline();
    // Locates the ID in one canvas: 1 located, 0 not held, -1 held but not
    // reached.
    int LocateTargetInWnd(int nIndex, int nTargetID);
    CalibInfoManager *Store() const;

    CPlayWnd *m_pPlayWnds[kPlayWndNum] = {};
    QList<int> m_lstDisplayOrder;
    int m_nPlayWndCount = 1;
    int m_nCurPlayWndIndex = 0;

    ToolDlg *m_pToolWnd = nullptr;
    PlayConDlg *m_pPlayConWnd = nullptr;
    EditWndContainer *m_pEditWnd = nullptr;
    // Owned by the parent widget; by this window when it has none.
    QPointer<TemplateInfoList> m_pTemplateInfoList;
    QVBoxLayout *m_pMainLayout = nullptr;
    QGridLayout *m_pGridLayout = nullptr;

    QColor m_clrFrame = QColor(53, 53, 53);
    QColor m_clrSelect = QColor(230, 192, 19);
    CalibInfoManager *m_pStore = nullptr;
};
