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
// are flagged (setChanged), every guarded way of leaving comes back here:
// the page has the flagged pictures deleted (signalPageChange) and lets the
// client go on, never asking. GUI thread only.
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
    // Pending deletions; copied into the client's four confirm flags.
    void setChanged(bool changed);
    bool isChanged() const { return m_changed; }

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
    // Whether a leave request is this page's to answer; deletions go first.
    bool takeLeaveRequest();

    _DownloadPicInfo_ m_picture;
    AISignalStation *m_signalStation = nullptr;
    bool m_changed = false;
    Lumafold::CIconPushButton *m_deleteButton = nullptr;
    CMultiClassifyCutWidget *m_canvas = nullptr;
    Lumafold::CPrimaryButton *m_saveButton = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_errorTip;
};
