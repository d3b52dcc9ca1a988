#pragma once

#include "hub/CMarkBaseWidget.h"
#include "tags/SelectTagType.h"
#include "video-marking/VideoBehaviorMarkStore.h"
#include "video-marking/VideoMarkTypes.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include <map>
#include <vector>

class AILabel;
class AISignalStation;
struct DeletedTag;
class MarkVideo;
class QDialog;
class QLabel;
class QFrame;
class videoSwitchWidget;
namespace Lumafold {
class CIconTextPushButton;
class CModalTipDialog;
class CNomalMessage;
class CPrimaryButton;
}
namespace ShareWidget {
class PCFilePreviewWidget;
}

// The page on which the user marks one video of a behaviour data set: the
// strip of every 5th frame, the frame on the canvas with its boxes (each
// with a tag and a behaviour id), the tools around them, and the saving of
// the whole video. The video list page owns it, opens videos in it and
// shows the behaviour side bar beside it.
class MarkVideoWidget : public QWidget, public CMarkBaseWidget
{
    Q_OBJECT

public:
    struct Ui
    {
        videoSwitchWidget *switchWidget = nullptr;
        QLabel *label = nullptr;
        QLabel *label_2 = nullptr;
        ShareWidget::PCFilePreviewWidget *PicFileWidget = nullptr;
        QFrame *toolFrame = nullptr;
        Lumafold::CIconTextPushButton *MarkBtn = nullptr;
        Lumafold::CIconTextPushButton *MoveBtn = nullptr;
        Lumafold::CIconTextPushButton *RevokeBtn = nullptr;
        Lumafold::CIconTextPushButton *EnlargeBtn = nullptr;
        Lumafold::CIconTextPushButton *ShrinkBtn = nullptr;
        Lumafold::CIconTextPushButton *ResetBtn = nullptr;
        Lumafold::CIconTextPushButton *shortCutPopBtn = nullptr;
        Lumafold::CIconTextPushButton *ClearMarkBtn = nullptr;
        MarkVideo *MarkWidget = nullptr;
        Lumafold::CPrimaryButton *SaveAllBtn = nullptr;
        Lumafold::CPrimaryButton *SaveBtn = nullptr;
        AILabel *ModelTipsLabel = nullptr;
        Lumafold::CPrimaryButton *inheritMarkBtn = nullptr;
    };

    explicit MarkVideoWidget(QWidget *parent = nullptr);
    ~MarkVideoWidget() override;

    const Ui &ui() const { return m_ui; }

    // ---- Called by the owner ----
    void setVideoInfo(const _DataSetVerInfo_ &dataSet, const _VideoInfo_ &video);
    void clearVideoInfo();
    void clearVideoMarks();
    void setVideoNoTarget(bool noTarget);
    void setSwitchVideoInfo(const _DownloadPicInfo_ &record);
    void getAllBehaviors(std::vector<BasicBehaviorTag> &out);
    void getCurFrameBehaviors(std::vector<BasicBehaviorTag> &out, int &maxBehaviorID);
    void selectBehaviorMark(int behaviorId);
    void removeBehaviorMarks(const BasicBehaviorTag &behavior);

    // ---- Saving ----
    void setModified(bool modified);
    bool isModified() const { return m_modified; }
    bool saveVideoMark(QString &error);
    void showSaveTip(const QString &text, bool success);

    // ---- Keyboard ----
    void grabKeyboardFocus() override;
    void releaseKeyboardFocus() override;
    void takeKeyboard();
    void returnKeyboard();
    void setToolStyle(int tool);
    void setMarkBtnEnabled(bool enabled);
    void undoFrameMark();
    void updateFrameBehaviorState();
    void refreshTagInfo();
    void onUpdateTagOrder(DataSetTagInfo &stTmpTag, DataSetTagInfo &stDestTag);

    // ---- State, for the owner and for checks ----
    const _VideoInfo_ &video() const { return m_video; }
    int currentEntry() const { return m_currentEntry; }
    int currentFrame() const { return videomarking::frameOfEntry(m_currentEntry); }
    int stripEntryCount() const { return m_entryCount; }
    int receivedFrames() const { return static_cast<int>(m_frames.size()); }
    bool isNoTarget() const { return m_noTarget; }
    bool hasMarks() const { return m_hasMarks; }
    int tool() const { return m_tool; }
    int undoDepth() const { return static_cast<int>(m_undo.size()); }
    const VideoBehaviorMarkStore &store() const { return m_store; }
    const DataSetTagInfo &tagInfo() const { return m_tags; }
    const DataSetTagInfo &tagOrder() const { return m_tagOrder; }
    QDialog *popup() const;
    Lumafold::CNomalMessage *lastToast() const;
    Lumafold::CModalTipDialog *lastFailureDialog() const;

public slots:
    void SlotShowPicture(int preIndex, int curindex);
    void SlotGetVideoFrame(VedioFrameInfo stVedioFrameInfo);
    void SlotCatPrePic();
    void SlotCatNextPic();
    void SlotInheritMark();
    void SlotClearMark();
    void SlotChangeMark();
    void SlotMarkSuccess();
    void SlotDeleteAllMark();
    void SlotFrameMarkChange();
    void SlotDeleteMark();
    void SlotDeleteSelectRegion();
    void SlotSelectTag(SelectTagType enSelectTagType, int iBehaviorID, QString qstrTagID);
    void SlotTagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag, int BehaviorID,
                         bool continousApply, SelectTagType enSelectTagType);
    void SlotCloseDialog();
    void slotsCloseBtnClicked();
    void onCheckTagOrderChanged(DataSetTagInfo TmpTag);
    void SlotClickMark();
    void SlotClickMove();
    void SlotClickEnlarge();
    void SlotClickShrink();
    void SlotClickReset();
    void SlotEnlargeRateChange(float fEnlargeRate);
    void SlotChangeMarkMode();
    void onShortCurtsGuidance();
    void onShowPopTagMangerWidget();
    void SlotSaveMark();
    void SlotSaveAllMark();
    void SlotChangeVideoIndex(int icurIndex, int ijumpIndex);
    void SlotDataSetCrumbResponse(int index);
    void SlotExeCloseResopnse();
    void SlotNavigationResponse(int preIndex, int Index);
    void SlotMainWidgetReturnResopnse();

signals:
    void signalsAlreadySelectTag(BasicBehaviorTag particularBasicTag);
    void signalVideoNoTarget();
    void signalCurPicChanged(bool IsNotarget, std::vector<VedioRectMarkInfo> localMarkInfo);
    void signalSaveVideoMarkSucc();
    void signalChangeVideoFile();
    void sigMarkChanged();
    void signalChangeVideoRestlt(bool bSaveRes, int icurIndex, int iJumpIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void setInheritEnabled(bool enabled);
    void refreshInheritFromStore();
    _SingleFrameMark_ shownMarks() const;
    _SingleFrameMark_ storedMarks(int frame) const;
    void pushUndo();
    void showFirstFrame();
    void fillTagNames(std::vector<VedioRectMarkInfo> &boxes) const;
    void fillTagNames(std::vector<BasicBehaviorTag> &rows) const;
    std::string noTargetTagId() const;
    void clearBadges();
    void applyFrameStates(const _SingleFrameMark_ &shown);
    void showSaveFailure(const QString &error);
    // Asks before leaving with unsaved marks; `leave` runs after a save or
    // discard that lets the user go.
    void askBeforeLeaving(bool closing, const std::function<void()> &leave);
    // Lets the user go at once without unsaved marks, else asks first.
    void leaveOrAsk(bool closing, const std::function<void()> &leave);
    void pasteFromClipboard();
    // A tag of the open set was deleted with its marks: its behaviours leave
    // the video at once (the undo steps too); the user's changes stay unsaved.
    void dropDeletedTag(const DeletedTag &tag);

    Ui m_ui;
    _DataSetVerInfo_ m_dataSet;
    _VideoInfo_ m_video;
    int m_currentEntry = -1;
    std::vector<VedioFrameInfo> m_frames;
    // Raised by every opening: an opening that waited on the platform while
    // another video was opened stops there.
    unsigned m_openings = 0;
    // Frames arriving before this video's capture started are of the video
    // left; those of this capture wait for its boxes before one is shown.
    bool m_takesFrames = false;
    bool m_boxesLoaded = false;
    bool m_noTarget = false;
    bool m_hasMarks = false;
    VideoBehaviorMarkStore m_store;
    DataSetTagInfo m_tags;
    DataSetTagInfo m_tagOrder;
    int m_entryCount = 0;
    int m_tool = 1;
    AISignalStation *m_signalStation = nullptr;
    bool m_modified = false;
    int m_crumbIndex = -1;
    int m_navigationFrom = -1;
    int m_navigationTo = -1;
    bool m_hDrag = false;
    std::vector<_SingleFrameMark_> m_undo;
    QPointer<QDialog> m_popup;
    QPointer<Lumafold::CNomalMessage> m_toast;
    QPointer<Lumafold::CModalTipDialog> m_failureDialog;
};
