#pragma once

#include "CalibInfo.h"
#include "FrameTargetMap.h"
#include "IDModifyWidget.h"
#include "LoadDrawControl.h"
#include "PropertyPageTypes.h"
#include "SingleFileInfo.h"
#include "TargetInfo.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

class CalibInfoManager;
class HistoryInfo;
class PlayWndHost;
class StatisticsDlg;
class TargetModel;
class TargetModelControl;
class TemplateConstruct;
class TemplateControl;

// One canvas of the play and annotation window: shows one opened media file
// (a picture, a video or a picture sequence) through its SDK wrapper, which
// lets the drawing engine paint picture and shapes into it, and keeps the
// engine's shapes and the targets of the shown frame in step. Every edit of
// the shown frame goes into the annotation store as soon as it is complete,
// every way to another frame (a seek, a step, playing, stopping) stores the
// shown frame first and loads the next one when it arrives; closing the file
// asks the store to save it.
//
// Everything runs on the GUI thread: decoded frames that arrive on the
// player's thread are posted here before anything is touched.
class CPlayWnd : public QWidget
{
    Q_OBJECT

public:
    // store: the annotation store; the tool's own when none is given.
    CPlayWnd(int nWndIndex, QWidget *parent = nullptr, CalibInfoManager *store = nullptr);
    ~CPlayWnd() override;

    void SetHost(PlayWndHost *host) { m_pHost = host; }
    int GetWndIndex() const { return m_nWndIndex; }
    LoadDrawControl *GetLoadDrawControl() const { return m_pLoadDrawControl; }
    TargetModelControl *GetTargetModelControl() const { return m_pTargetModelControl; }
    SingleFileInfo *GetFileInfo() const { return m_pFileInfo; }
    QString GetFrameText() const { return m_strFrame; }
    int GetSeqIndex() const { return m_nSeqIndex; }
    int GetToolMode() const { return m_nToolMode; }
    void SetSkipNextPress(bool skip) { m_bSkipNextPress = skip; }
    IDModifyWidget *GetIDModifyWidget() { return &m_IDModifyWidget; }
    TemplateControl *GetTemplateControl() const { return m_pTemplateControl; }
    TemplateConstruct *GetTemplateConstruct() const { return m_pTemplateConstruct; }
    int IsRectified() const { return m_bRectified; }
    int GetRectifyTarget() const { return m_nRectifyTarget; }
    // The known sizes of size rectification (page name -> width, height).
    QMap<QString, QPair<int, int>> GetSizeRectifyTable() const { return m_mapSizeRectify; }

    // ---- Media (the play window, its control bar and the time line) -----------
    bool OpenFile(SingleFileInfo *pFileInfo);
    bool Close();
    bool CloseWithoutSave();
    QString GetFilePath() const;
    int GetFrameCount() const;
    bool JumpToFrame(int nFrame);
    bool JumpToTime(const QDateTime &time);
    bool SeekToFrame(int nFrame, bool bSave);
    // 1 not shown, 2 not playable, 3 shown (0: the shown picture's targets
    // are incomplete).
    int PlayFileByIndex(int nIndex, bool bSave, bool bSkip);
    // One frame on or back (a video) or the next or previous picture (a
    // sequence), storing the shown frame first.
    bool NextFrame();
    bool PrevFrame();
    bool NextPicture(bool bSave);
    bool PrevPicture(bool bSave);
    bool SeekNextFrame();
    bool SeekPrevFrame();
    bool FrameStepForward();
    bool FrameStepBackward();
    // Playing leaves the shown frame: it is stored first. Pausing shows the
    // frame the player stopped on as a seek does; stopping stores first too.
    // False (nothing changed) when the shown targets are incomplete.
    bool Play();
    bool Pause();
    bool Stop();
    int FindSequenceIndex(const QString &name) const;
    int FindSequenceIndexContaining(const QString &text) const;
    void UpdateCrossOnHover(bool bLeave);
    // Restarts the auto-save timer with the current save interval (changed
    // settings); nothing without a file.
    void RestartAutoSave();
    void ClearWindow();
    void MagnifyOff();
    void MagnifyToggle();
    // The frame every shape call addresses: -1 without a file, 0 for pictures.
    int CurrentFrameNumber() const;
    // The frame the step grid gives for target (video, paused).
    int SnapToStepGrid(int target) const;

    // ---- Targets (the play window, mostly for hot keys) -----------------------
    void OnShapeChanged(unsigned long long frameNo, const QList<MRK_SHAPE_INFO *> *shapes);
    // Stores the shown frame as the frame is left or saved: a straightened
    // picture is straightened back first, the template list drops the
    // frame's placed templates.
    bool SaveTargetInfoToMemory();
    // Stores the shown frame as it stands, which stays shown: nothing while
    // the picture is straightened, the template list keeps its rows. Every
    // completed edit takes this way.
    bool StoreShownFrame();
    bool LoadCaliFrameInfoFromMemory(const QString &frameText);
    bool JudgeTargetProperty();
    // The save command and the auto-save: through the window, which stores
    // every canvas of the record before it is written.
    bool SaveCurrentFile();
    // Stores the shown frame and asks for the record to be written to
    // ResultPath(), this canvas alone (a window of one canvas).
    bool StoreAndRequestSave();
    // The annotation file a save names: empty (the store's own choice) but
    // for a folder file.
    QString ResultPath() const;
    void UpdateTargetInfoList();
    bool DeleteSelected();
    bool Undo();
    bool Redo();
    void ToggleTargetDisplay();
    void ToggleTargetLock();
    void SelectNextTarget();

    // ---- Size rectification ------------------------------------------------------
    // Reads the known sizes from "Config/SizeRectify.txt"; empty without it.
    void ReadSizeRectifyTable();
    // Straightens the picture around the one selected quadrilateral.
    bool Rectify();
    // Takes the straightening back: the shapes return to picture coordinates.
    bool ReRectify();

    // ---- Templates -----------------------------------------------------------------
    // The ID for a new placed template on the shown frame: one above the
    // largest placed-template ID and the largest event key of the frame's
    // stored record, so a placed template never replaces another event.
    int NewTemplateID() const;

    // The decoded-frame handler: runs on the player's thread and posts a copy
    // of the frame's record to the canvas.
    void ProcessPlayCallBack(const MRK_FRAME_DATA *pFrame);

signals:
    bool Sig_LButtonClickPlayWnd(int nPlayWndIndex);
    bool Sig_MouseReleaseEvent(QMouseEvent *ev, int nSubWndIndex);
    bool Sig_AddSingleFile(SingleFileInfo *pFileInfo);
    bool Sig_DelSingleFile(SingleFileInfo *pFileInfo);
    void Sig_UpdateUI(SingleFileInfo *pFileInfo);
    void Sig_UpdatePropertyUI(Target target);
    void Sig_SetMainTagPage(PropertyPage page);
    void Sig_SetFrameTagPage(PropertyPage page);
    void Sig_UpdateTargetInfoList(TargetListInfoPtr pTargetListInfo);
    void Sig_UpdateTargetInfoItem(TargetInfoPtr pTargetInfo, int nType);
    void Sig_UpdateCalibInfoItem(ulong lFrameNum, int nCaliNum, bool bDel);
    void Sig_SetTargetInfoListCurTarget(int nTargetID);
    void Sig_DelCurTarget(int nTargetID);
    void Sig_SetModifyTargetID(int nTargetID);
    void Sig_SetHintInfo(QString strInfo);
    void Sig_SetShowPointIndex();
    void Sig_SetShapePointNum();
    void Sig_SetShapeMinSize();
    void Sig_UpdateUIRectify(int nStatus);
    void Sig_LstShapeText(QStringList &lstShapeText);
    void Sig_InfoListAddTemplate(int nTemplateID, int nTemplateIndex);
    void Sig_InfoListDeleteTemplate(int nTemplateID);
    void Sig_InfoListUpdateShape(int nTemplateID, int nShapeIndex, int nTargetID);
    void Sig_InfoListExpandTemplate(int nTemplateID);
    void Sig_NewTemplateConstruct();

public slots:
    bool On_SetToolMode(int nMode);
    bool On_SetCalibMode(int nMode);
    // Counts the annotations of the shown file in its own dialog.
    bool On_StatisticsCaliFrameInfo();
    void On_UpdateTargetCalibInfo(Target target, CalibChangeOrigin origin);
    void On_CopyTargetModel();
    void On_PasteTargetModel();
    void On_KeyPress(int) {}
    void On_KeyRelease(int) {}
    bool On_InheritTargetNew();
    void On_DeleteFrameInfo(ulong lFrameID);
    void On_ModifyID(QPoint pt);
    void On_ModifyID();
    void On_SetSelTarget(int nTargetID);
    void On_DeleteTarget(int nTargetID);
    void On_SetShowPointIndex();
    void On_SetShapePointNum();
    void On_SetShapeMinSize();
    void On_SetCalibTargetMode();
    void On_UpdateRenderHint();
    bool On_SetTemplateIndex(int nIndex);
    bool On_NewTemplateBtnClicked();
    void On_NewTemplateConstruct(QList<int> &lstTargetID);
    bool On_DrawWholeTemplate(int nIndex);
    bool On_GenTemplateVertex(int nIndex);
    void On_SelectLstTargetID(QList<int> &lstTargetID);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    static void DataCallBack(const MRK_FRAME_DATA *frame, void *user);
    static void PlayEndCallBack(void *) {}
    static void RunTimeInfoCallBack(MRK_RUNTIME_INFO *, void *) {}
    static void ShapeChangeCallBack(unsigned long long frameNo, const QList<MRK_SHAPE_INFO *> *shapes,
                                    unsigned long long user);
    static void ShapeLayerChangeCallBack(int, int, int, int, unsigned long long) {}

    // What leaving the shown frame came to.
    enum class LeaveResult
    {
        Left,       // stored: another frame may be shown
        Incomplete, // a target's properties are not all set (the user was told)
        NotStored,  // the store refused the frame
    };
    // The one way out of the shown frame, for every seek, step, picture
    // change, play and stop: the completeness check, then the frame into
    // the store. Anything but Left keeps the frame shown.
    LeaveResult LeaveShownFrame();
    // An edit of the shown frame is complete: its targets go into the store
    // at once, so that a crash, SIGTERM or any other way out finds them.
    void StoreEditedFrame();
    bool storeShownFrame(bool leaving);

    bool hasValidFile() const { return m_pFileInfo && m_pFileInfo->nIsValid == 1; }
    bool isVideo() const { return m_pFileInfo && m_pFileInfo->nMediaType == SingleFileInfo::KindVideo; }
    bool isSequence() const { return m_pFileInfo && m_pFileInfo->nMediaType == SingleFileInfo::KindSequence; }
    bool pausedOrNotVideo() const;

    // Media flows.
    bool PreparePicture(SingleFileInfo *pFileInfo);
    bool PrepareVideo(SingleFileInfo *pFileInfo);
    bool PrepareSequence(SingleFileInfo *pFileInfo);
    bool prepareIDs(SingleFileInfo *pFileInfo);
    bool OpenPicture(SingleFileInfo *pFileInfo);
    bool OpenVideo(SingleFileInfo *pFileInfo);
    bool OpenSequence(SingleFileInfo *pFileInfo);
    bool OpenDroppedFile(const QString &path);
    void LoadDecodedFrame(const MRK_FRAME_DATA &frame);
    bool LoadCaliFrameInfoFromFrame(const MRK_FRAME_DATA &frame);
    void stopAutoSave();

    // Templates: the control, the creation dialog and their connections.
    bool SetUpTemplates();
    // The selected target IDs of the shown frame, in the models' order.
    QList<int> SelectedTargetIDs() const;
    // The shape records of the shown frame that are selected, in list order.
    QList<MRK_SHAPE_INFO *> SelectedShapeRecords();
    // The models' shapes to the engine for the shown frame; false without a
    // file, in another mode than target annotation, or when the engine
    // refuses them.
    bool SendModelShapes();

    // Targets.
    bool ClearTargets();
    bool LoadFrameInfo(const Brannock::clsFrameInfo &frame, int width, int height);
    bool loadStoredFrame(const QString &frameText, int width, int height);
    void RefreshShapes();
    // RefreshShapes while the picture is straightened.
    void SendRectifiedShapes();
    // A straightening still shown when the file closes ends with it, so the
    // next file's shapes come from its own targets.
    void EndRectification();
    void UpdateCurrentTarget();
    void UpdateTargetInfoList(int width, int height);
    void UpdateHint();
    void UpdateHint(int targetID);
    void CreateTarget(int frame, MRK_SHAPE_INFO &shape, HistoryInfo *entry);
    void ModifyTarget(MRK_SHAPE_INFO &shape, HistoryInfo *entry);
    void RemoveTarget(MRK_SHAPE_INFO &shape, HistoryInfo *entry);
    // On_DeleteTarget without storing the frame (several deletions store once).
    bool deleteTarget(int targetID);
    void PreparePropertyPage();
    void SelectLastTarget();
    HistoryInfo *newEntry(int kind);
    bool applyHistory(HistoryInfo &entry, bool undo);
    void RestoreSnapshotTarget(const TargetModel *target, const FrameTargetMap *frames);
    void RemoveSnapshotTarget(const TargetModel *target, const FrameTargetMap *frames);
    bool ApplySnapshotTarget(const TargetModel *target);
    void ApplySnapshotPage(int kind, const Brannock::clsPropertyPage &page);
    void ApplySnapshotFrames(const FrameTargetMap &frames);
    void ApplySnapshotIDs(const TargetIDChangeMap &changes, bool undo);
    void reloadShownFrame();
    int pictureWidth() const;
    int pictureHeight() const;

    LoadDrawControl *m_pLoadDrawControl = nullptr;
    CallBackInfo m_stCallBackInfo;
    int m_nWndIndex = 0;
    int m_nCalibMode = 1;
    int m_bRectified = 0;
    int m_nRectifyTarget = -1;
    QMap<QString, QPair<int, int>> m_mapSizeRectify;
    int m_nToolMode = 0;
    TargetModelControl *m_pTargetModelControl = nullptr;
    int m_nTemplateIndex = -1;
    TemplateControl *m_pTemplateControl = nullptr;
    StatisticsDlg *m_pStatisticsDlg = nullptr;
    TemplateConstruct *m_pTemplateConstruct = nullptr;
    QList<TargetModel *> m_lstCopiedTargets;
    Brannock::clsPropertyPage *m_pFramePage = nullptr;
    Brannock::clsPropertyPage *m_pMainPage = nullptr;
    Brannock::clsTarget *m_pCurTarget = nullptr;
    SingleFileInfo *m_pFileInfo = nullptr;
    QString m_strFrame;
    qint32 m_nTimeStamp = 0;
    qint64 m_llAbsTime = 0;
    int m_nStepBase = -1;
    int m_nSeqIndex = 0;
    int m_nSeekFrame = -1;
    int m_nMagnifyMode = 0;
    IDModifyWidget m_IDModifyWidget;
    bool m_bSkipNextPress = false;
    bool m_bAltDrag = false;
    int m_nAutoSaveTimer = 0;

    CalibInfoManager *m_pStore = nullptr;
    PlayWndHost *m_pHost = nullptr;
    // The previous file was a picture: its targets may stay for the next one.
    bool m_bLastWasPicture = false;
    // The targets of the shown frame were loaded: until then the canvas has
    // nothing of that frame to store (a video resuming at its first stored
    // frame names the frame before the player delivered it).
    bool m_bFrameLoaded = false;
    // The user changed the shown frame since it was loaded: a video frame off
    // the step grid is stored only then.
    bool m_bFrameEdited = false;
    QSize m_frameSize;
    // The frame events of the shown frame that the template control took as
    // its placed templates: storing the frame writes those anew (or drops
    // them), every other event and rule of the stored frame is kept.
    QSet<int> m_setTemplateEvents;
};
