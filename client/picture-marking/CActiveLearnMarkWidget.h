#pragma once

#include "hub/CMarkBaseWidget.h"

#include "CoreEnums.h"
#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QFuture>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QTemporaryDir>
#include <QVector>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class AISignalStation;
class CActiveLearnCutPictureWidget;
struct DeletedTag;
class MarkSideBar;
class QStandardItemModel;

namespace Lumafold {
class CBaseDialog;
class CDialogWithBottom;
}

namespace Ui {
class CActiveLearnMarkWidget;
}

// The page on which one picture of a detection, mixed or OCR data set is
// marked: boxes (rectangles or quadrilaterals) are drawn on the picture pane
// and given tags, the picture can be set to no target, saved as unmarked or
// flagged for deletion, and its marks are saved to the platform.
//
// The page owns no picture list: a host embeds it (the picture list in host
// mode 1, the to-confirm list in host mode 2), hands it the data set and one
// picture record at a time, asks isMarkChanged() before switching pictures
// and switches only after signalSaveMarkSuccess comes back from
// saveAndStep().
//
// While it holds unsaved marks or its host holds pictures flagged for
// deletion, the page keeps the client's four leave-confirm flags set and
// answers the leave requests the shell then sends it. While it is shown (and
// the client is not idle-locked) it holds the keyboard for its shortcuts.
//
// GUI thread only.
class CActiveLearnMarkWidget : public QWidget, public CMarkBaseWidget
{
    Q_OBJECT

public:
    explicit CActiveLearnMarkWidget(QWidget *parent = nullptr);
    ~CActiveLearnMarkWidget() override;

    // CMarkBaseWidget: the idle lock takes the keyboard away and gives it back.
    void grabKeyboardFocus() override;
    void releaseKeyboardFocus() override;

    // ---- Operations of the hosts ----
    void setHostMode(int mode);
    void setTagEditable(bool editable);
    void resetPage();
    void setShowPreMarks(bool show);
    void clearMarks();
    void setDataSetInfo(_DataSetVerInfo_ dataSet);
    void setPictureInfo(_DownloadPicInfo_ &picture);
    bool isMarkChanged() const { return m_marksChanged; }
    void saveAndStep(int offset);
    void setDeletePending(bool pending);
    void startActiveMark();
    // The pane's marks now, oldest first (for the host's copy of the record).
    bool getMarkInfo(_DownloadPicInfo_ &picture, QString &error, bool checkTags);

    // ---- State, for the hosts and tests ----
    int hostMode() const { return m_hostMode; }
    bool isTagLocked() const { return m_tagLocked; }
    const _MarkLabel_ &lockedTag() const { return m_lockedTag; }
    const _DataSetTagInfo_ &tagInfo() const { return m_tagInfo; }
    const _DataSetTagInfo_ &orderedTagInfo() const { return m_orderedTagInfo; }
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    const _DownloadPicInfo_ &picture() const { return m_picture; }
    int currentTool() const { return m_currentTool; }
    bool isTagEditable() const { return m_tagEditable; }
    bool isDeletePending() const { return m_deletePending; }
    bool isHandMode() const { return m_handMode; }
    CActiveLearnCutPictureWidget *pane() const;
    MarkSideBar *sideBar() const;
    QStandardItemModel *sideBarModel() const { return m_sideBarModel.get(); }
    Lumafold::CBaseDialog *detectionDialog() const;
    Lumafold::CBaseDialog *blendDialog() const;
    Lumafold::CDialogWithBottom *ocrDialog() const;
    Lumafold::CDialogWithBottom *hintDialog() const;
    // Where the OCR cut writes its work pictures (a private folder of this
    // page, made on the first cut); empty before.
    QString ocrWorkFolder() const;

    // Placement of the fill colour of the OCR cut: blue, green, red.
    static constexpr int kCutFill[3] = {245, 245, 245};
    // "ocr transSelectArea" is tried this often before the cut is given up.
    static constexpr int kOcrCutAttempts = 3;

signals:
    void signalCatPrePic();
    void signalCatNextPic();
    void signalSaveMarkSuccess(int ioffset);
    void signalChangeMarkType(MARKTYPE enMarkType);
    void SignalSkipActiveMark(int setID);
    void ShowMarkToolUserGuide(bool IsCheckable);
    void ShortCurtsGuidance(bool IsCheckable);
    void signalDeleteStateChange(QString strPicID, bool bDelete);
    void signalPageChange();

public slots:
    void SlotSetPctureNoTarget();
    void SlotClickMark();
    void SlotClickMove();
    void SlotClickEnlarge();
    void SlotClickShrink();
    void SlotClickReset();
    void SlotClickClear();
    void SlotClickSave(int iOffset = 1);
    void SlotDeletePicture();
    void SlotMarkTips();
    void SlotLockTag(bool bChecked);
    void SlotChangeMark(bool bDeleteTag = false);
    void SlotMarkSuccess();
    void SlotDeleteAllTag();
    void SlotEnlargeRateChange(float fEnlargeRate);
    void SlotChangeMarkMode();
    void SlotSelectHoverRegion();

    // Tag choice and mark shape.
    void SlotSelectTag();
    void SlotCloseDialog();
    void SlotMarkOCR(int Index, QString strText);
    void SlotBlendTagSelected(_MarkLabel_ markInfo);
    void SlotCheckTagSelected(int setID, QString qstrTagID, BasicTag particularBasicTag);
    void SlotlsTagLoacked(BasicTag particularBasicTag, bool IsLocked);
    void onCheckTagOrderChanged(DataSetTagInfo TmpTag);
    void onBlendTagOrderChanged(QString qstrTagID);
    void onUpdateTagOrder(DataSetTagInfo &stOrgTag, DataSetTagInfo &stDestTag);
    void SlotSelectRect();
    void SlotSelectQuadrilateral();
    void SlotShowTextChange(int iState);

    // Leave requests of the shell.
    void SlotDataSetCrumbResponse(int index);
    void SlotExeCloseResopnse();
    void SlotNavigationResponse(int preIndex, int Index);
    void SlotMainWidgetReturnResopnse();

    // Instructions, the feature tour and the tag manager.
    void slotShowBlendHintTips();
    void slotShowOCRHintTips();
    void slotShowCheckHintTips();
    void onShowPopTagMangerWidget();
    void onShowMarkToolUserGuide(bool IsCheckable);
    void onShowChooseToolUserGuide(bool IsCheckable);
    void onShortCurtsGuidance(bool IsCheckable);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Which continuation a leave request gets once it may go on.
    enum class LeaveRequest
    {
        Crumb,
        Close,
        Navigation,
        Return
    };

    void initWidget();
    void connectSignals();
    void createMarkTypeMenu();
    void setMarkChanged(bool changed);
    void updateLeaveConfirm();
    void setToolState(int tool);
    void setNoTargetState(bool on);
    void refreshSideBar(const _DownloadPicInfo_ &picture);
    void showMarksInSideBar();
    void fillMarkSideBar(const _DownloadPicInfo_ &picture);
    void fillBlendMarkSideBar(const _DownloadPicInfo_ &picture);
    QStandardItemModel &ensureSideBarModel();
    void applyDeleteLook(bool flagged);
    void showSuccessTip(const QString &text);
    void showErrorTip(const QString &text);

    // Saving.
    // Posts the picture record's marks; on failure shows the platform's
    // error and returns false, on success the page holds no unsaved change.
    bool postPicture();
    void postMarks(int offset);
    // The pane's marks into the picture record as the application type saves
    // them; false (after the toast) when a box lacks its tag.
    bool readMarksForSave();
    bool saveMarksOnLeave();

    // Tags.
    void lockTag(const _BasicTag_ &tag);
    void unlockTag();
    void refreshLockedTag();
    // The set's tags read again into the page, in its order, and its pane.
    void reloadTags();
    // The set's tags read into the page and its pane (for a three-level
    // mixed set the whole tree first); ensureSetTags reads them again only
    // when the page holds none.
    void readSetTags();
    void ensureSetTags();
    void markWithTagLocked();
    void openDetectionChooser();
    void openBlendChooser();
    void openOcrDialog();
    // A tag of the open data set was deleted with its marks: the picture
    // loses its marks under it at once and keeps every change of the user's.
    void dropDeletedTagMarks(const DeletedTag &tag);
    bool transSelectArea(std::vector<std::string> &paths, std::vector<int> &orientations, QString &text);
    void leaveTagChoice();

    // Side bar.
    void onSideBarSelect(QVector<int> &selected, QVector<int> &highlighted);
    void onSideBarLeave();
    void deleteMarkByIndex(int index);
    void deleteMarksByIndex(QVector<int> &indices);

    // Leaving.
    void answerLeaveRequest(LeaveRequest request);
    void continueLeave(LeaveRequest request);

    // Keyboard.
    void takeKeyboard();
    void giveUpKeyboard();
    void sendModifierState(Qt::KeyboardModifiers modifiers);

    // The mark shape of the data set, if the platform lets it change.
    void switchMarkShape(MARKTYPE shape);
    // Step 1 or 2 of the tour (a markguides::TourStep) at the anchor; its
    // "查看下一个功能" hands on through handOn.
    void runTourStep(QWidget *anchor, int step, void (CActiveLearnMarkWidget::*handOn)(bool), bool IsCheckable);

    QScopedPointer<Ui::CActiveLearnMarkWidget> m_ui;
    int m_hostMode = 1;
    bool m_tagLocked = false;
    _MarkLabel_ m_lockedTag;
    _DataSetTagInfo_ m_tagInfo;
    _DataSetTagInfo_ m_orderedTagInfo;
    _DataSetVerInfo_ m_dataSet;
    int m_currentTool = 1;
    _DownloadPicInfo_ m_picture;
    // False from a reset for an opening until its picture is shown: the page
    // then has no picture to set without targets or to save.
    bool m_hasPicture = true;
    bool m_tagEditable = false;
    bool m_marksChanged = false;
    bool m_deletePending = false;
    int m_pendingCrumbIndex = -1;
    int m_pendingNavigationFrom = -1;
    int m_pendingNavigationTo = -1;
    AISignalStation *m_signalStation = nullptr;
    std::unique_ptr<QStandardItemModel> m_sideBarModel;
    QPointer<Lumafold::CBaseDialog> m_detectionDialog;
    QPointer<Lumafold::CBaseDialog> m_blendDialog;
    QPointer<Lumafold::CDialogWithBottom> m_ocrDialog;
    QPointer<Lumafold::CDialogWithBottom> m_hintDialog;
    std::unique_ptr<QTemporaryDir> m_ocrWorkFolder;
    // Loading the OCR cut's engine ahead of the first cut.
    QFuture<bool> m_ocrEngineLoad;  // empty (canceled) until an OCR data set opens
    bool m_handMode = false;
};
