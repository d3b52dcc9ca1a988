#pragma once

#include "picture-marking/CMarkingPictureList.h"

#include <QPointer>
#include <QString>

class QLabel;

namespace Lumafold {
class CModalTipDialog;
class CPushButton;
class CSwitchControl;
}

// The to-confirm list of auto-marked pictures of a detection or mixed data
// set: a switch that shows or hides the auto-made boxes, "结束标注" and
// "一键确认", the strip of the pictures waiting for confirmation, and the
// picture marking page (host mode 2). Each save on the page confirms its
// picture; when none waits any more (or marking was ended or everything
// confirmed) the list tells the data set workspace to leave.
//
// GUI thread only, apart from its worker (see DownloadedPictureList).
class CSingleCheckActiveLearnConfirm : public CMarkingPictureList
{
    Q_OBJECT

public:
    explicit CSingleCheckActiveLearnConfirm(QWidget *parent = nullptr);
    ~CSingleCheckActiveLearnConfirm() override;

    // Opens the pictures of the data set in the PicState filter (the
    // workspace passes 7, waiting for confirmation); true when the download
    // started.
    bool showSetInfo(int setID, int picState);

    // ---- For the workspace and tests ----
    Lumafold::CSwitchControl *preMarkSwitch() const { return m_switch; }
    Lumafold::CModalTipDialog *finishPrompt() const;
    Lumafold::CModalTipDialog *confirmAllPrompt() const;

signals:
    void SignalFinishMark(int setID, QString setName);
    void SignalConfirmAllMark(int setID, QString setName);

public slots:
    void SlotFinishMark();
    void SlotConfirmAllMark();
    void SlotMarkPictureSuccess(int ioffset = 1);
    void SlotSwitchCtrlChange(bool bCheck);

private:
    void buildForm();
    void connectSignals();
    // The prompt of "结束标注" or "一键确认"; its confirmation runs the action.
    void askAndApply(QPointer<Lumafold::CModalTipDialog> &member, const char *text,
                     void (CSingleCheckActiveLearnConfirm::*action)());
    void finishMarking();
    void confirmAllMarks();
    void applyToAllResults(OptMarkResult operation);
    void leaveWhenConfirmed();

    QLabel *m_switchLabel = nullptr;
    Lumafold::CSwitchControl *m_switch = nullptr;
    Lumafold::CPushButton *m_finishButton = nullptr;
    Lumafold::CPushButton *m_confirmAllButton = nullptr;
    QPointer<Lumafold::CModalTipDialog> m_finishPrompt;
    QPointer<Lumafold::CModalTipDialog> m_confirmAllPrompt;
};
