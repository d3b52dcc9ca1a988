#pragma once

#include "PictureDefine.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class AISignalStation;
class CMultiClassifyCutWidget;

namespace Lumafold {
class CIconPushButton;
class CModalTipDialog;
class CPrimaryButton;
}

// The centre pane of the multi-label marking page: the current picture on
// its canvas, the button that flags the picture for deletion (or takes the
// flag back) and the save button. Saving sends the marks the marking page
// collected, with the ids of the picture this page holds. While pictures
// are flagged (setChanged) or chosen tags are unsaved (setTagsUnsaved),
// every guarded way of leaving comes back here. Unsaved tags are asked
// about first: "取消" keeps the user on the page; "确定" drops the tags
// (signalUnsavedTagsDropped). Then the page has the flagged pictures deleted
// (signalPageChange) and lets the client go on. GUI thread only.
class CMultiClassifyMarkWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CMultiClassifyMarkWidget(QWidget *parent = nullptr);
    ~CMultiClassifyMarkWidget() override;

    void setPictureInfo(_DownloadPicInfo_ info);
    // Saves the marks of the held picture; a refusal shows the core's text.
    bool saveMarks(std::vector<_PicMarkInfo_> &marks);
    void clearPicture();
    void grabMarkKeyboard();
    void releaseMarkKeyboard();
    // Pending deletions and unsaved tags; the client's four confirm flags
    // are set while either holds.
    void setChanged(bool changed);
    bool isChanged() const { return m_changed; }
    void setTagsUnsaved(bool unsaved);
    bool areTagsUnsaved() const { return m_tagsUnsaved; }

    const _DownloadPicInfo_ &picture() const { return m_picture; }
    CMultiClassifyCutWidget *canvas() const { return m_canvas; }
    Lumafold::CIconPushButton *deleteButton() const { return m_deleteButton; }
    Lumafold::CPrimaryButton *saveButton() const { return m_saveButton; }
    // The tip of the last refused save, while it exists.
    Lumafold::CModalTipDialog *errorTip() const;

signals:
    void SignalPrePicture();
    void SignalNextPicture();
    void SignalClickSaveMark();
    void signalDeleteStateChange(QString strPicID, bool bDelete);
    void signalPageChange();
    // The user let a leave request drop the unsaved tags.
    void signalUnsavedTagsDropped();

public slots:
    void SlotSaveMark();
    void SlotDeletePicture();
    void SlotDataSetCrumbResponse(int index);
    void SlotExeCloseResopnse();
    void SlotNavigationResponse(int preIndex, int Index);
    void SlotMainWidgetReturnResopnse();

private:
    void buildForm();
    void showDeleteState();
    void writeLeaveFlags();
    // Whether a leave request goes on from this page (unsaved tags are asked
    // about, then deletions go first); closing tells which question to ask.
    bool takeLeaveRequest(bool closing);

    _DownloadPicInfo_ m_picture;
    AISignalStation *m_signalStation = nullptr;
    bool m_changed = false;
    bool m_tagsUnsaved = false;
    Lumafold::CIconPushButton *m_deleteButton = nullptr;
    CMultiClassifyCutWidget *m_canvas = nullptr;
    Lumafold::CPrimaryButton *m_saveButton = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_errorTip;
};
