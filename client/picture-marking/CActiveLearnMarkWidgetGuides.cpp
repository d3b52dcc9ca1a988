/*
 * Shows the marking page's instruction dialogs, its feature tour and its tag manager, chosen by
 * the client's application type or by the type of the open data set. The tour is a chain held
 * together by signals: a step that is finished, or whose anchor is hidden, emits the signal it was
 * handed, and IsCheckable travels along unchanged until the shortcut step stores it. Dialogs that
 * outlive their call sit in guarded pointers and are deleted before the next one is made; a tour
 * popover lives only as long as the call that shows it.
 */
#include "picture-marking/CActiveLearnMarkWidget.h"
#include "ui_CActiveLearnMarkWidget.h"

#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "picture-marking/MarkChooserDialogs.h"
#include "picture-marking/MarkGuides.h"
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/TagChooserBase.h"
#include "tags/singleTagPopWidget.h"

#include "CBaseDialog.h"
#include "CPopoverDialog.h"
#include "CPrimaryButton.h"

#include <QMovie>

#include <memory>

// ---- Instructions, tour and tag manager ------------------------------------------------------

void CActiveLearnMarkWidget::SlotMarkTips()
{
    // An application type outside these three leaves the request without effect.
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_OCR:
        slotShowOCRHintTips();
        break;
    case APPLICATION_BLEND:
        slotShowBlendHintTips();
        break;
    case APPLICATION_DETECTION:
        slotShowCheckHintTips();
        break;
    default:
        break;
    }
}

void CActiveLearnMarkWidget::slotShowBlendHintTips()
{
    // The member is a QPointer: it reads null when no dialog was made yet or the old one is
    // already gone, and deleting null does nothing.
    delete m_hintDialog.data();
    m_hintDialog = markguides::createInstructionDialog(this, markguides::Instruction::Blend);
    m_hintDialog->exec();
}

void CActiveLearnMarkWidget::slotShowOCRHintTips()
{
    delete m_hintDialog.data();
    m_hintDialog = markguides::createInstructionDialog(this, markguides::Instruction::Ocr);
    m_hintDialog->exec();
}

void CActiveLearnMarkWidget::slotShowCheckHintTips()
{
    // As a public slot this can be called without going through SlotMarkTips(), so it checks the
    // application type itself.
    if (CDataCenter::instance()->getApplicationType() != APPLICATION_DETECTION)
        return;
    delete m_hintDialog.data();
    m_hintDialog = markguides::createInstructionDialog(this, markguides::Instruction::Detection);
    // show() returns at once, unlike the exec() of the other two instructions, so the dialog is
    // still open when the caller goes on.
    m_hintDialog->show();
}

// Runs one popover to its end in a nested event loop. handOn points to a signal of this page,
// which lets the same code serve steps with different successors.
void CActiveLearnMarkWidget::runTourStep(QWidget *anchor, int step, void (CActiveLearnMarkWidget::*handOn)(bool),
                                         bool IsCheckable)
{
    // A hidden anchor skips the step: the next one follows at once.
    if (anchor->isHidden()) {
        emit(this->*handOn)(IsCheckable);
        return;
    }
    const markguides::TourPopover tour =
        markguides::createTourPopover(anchor, static_cast<markguides::TourStep>(step));
    // Owns the popover for this call, so it is deleted once exec() returns, whichever button ended
    // it. The handlers hold plain pointers into it and must not run later than that.
    const std::unique_ptr<Lumafold::CPopoverDialog> owner(tour.dialog);
    connect(tour.nextButton, &QPushButton::clicked, this, [this, tour, handOn, IsCheckable]() {
        tour.movie->stop();
        // Slots connected directly run to their end before accept() is reached, so a next step
        // that blocks in exec() keeps this popover open behind it.
        emit(this->*handOn)(IsCheckable);
        tour.dialog->accept();
    });
    connect(tour.endButton, &QPushButton::clicked, this, [this, tour]() {
        tour.movie->stop();
        // Ending early stores nothing: the popup status is written only by the finish button of
        // the shortcut step.
        m_ui->NewFunctionIntroduce->show();
        tour.dialog->reject();
    });
    tour.dialog->exec();
}

void CActiveLearnMarkWidget::onShowMarkToolUserGuide(bool IsCheckable)
{
    // An OCR set anchors the step at the mark button, other sets at the button for the mark shape.
    // The casts give both branches of the conditional one common type.
    QWidget *anchor = m_dataSet.dataSetType == DATASET_OCR ? static_cast<QWidget *>(m_ui->MarkBtn)
                                                           : static_cast<QWidget *>(m_ui->ChangeMarkTypeBtn);
    runTourStep(anchor, static_cast<int>(markguides::TourStep::MarkTool), &CActiveLearnMarkWidget::ShowMarkToolUserGuide,
                IsCheckable);
}

void CActiveLearnMarkWidget::onShowChooseToolUserGuide(bool IsCheckable)
{
    runTourStep(m_ui->MoveBtn, static_cast<int>(markguides::TourStep::SelectTool),
                &CActiveLearnMarkWidget::ShortCurtsGuidance, IsCheckable);
}

void CActiveLearnMarkWidget::onShortCurtsGuidance(bool IsCheckable)
{
    QMap<QString, QString> shortcuts;
    CDataCenter::instance()->ReadShortCutSet(shortcuts);
    // The shortcut overview shares this member with the detection tag manager, so opening either
    // one closes the other.
    delete m_detectionDialog.data();
    Lumafold::CPrimaryButton *finish = nullptr;
    Lumafold::CBaseDialog *dialog = markguides::createShortcutDialog(this, shortcuts, &finish);
    m_detectionDialog = dialog;
    connect(finish, &QPushButton::clicked, this, [this, IsCheckable]() {
        m_ui->NewFunctionIntroduce->hide();
        CDataCenter::instance()->SetPopupShowStatus(ShowMessageTip::kNewUserGuideKey, IsCheckable);
        // The pointer is checked because the dialog may have been deleted, and the member cleared,
        // before this line is reached.
        if (m_detectionDialog)
            m_detectionDialog->reject();
    });
    dialog->show();
}

void CActiveLearnMarkWidget::onShowPopTagMangerWidget()
{
    // The page holds the keyboard for its shortcuts; unless it lets go first, typing would reach
    // the page and not the dialog.
    giveUpKeyboard();
    // Both choosers below are filled from m_tagInfo, so the tags have to be there first.
    ensureSetTags();
    const int application = CDataCenter::instance()->getApplicationType();
    if (application == APPLICATION_DETECTION) {
        delete m_detectionDialog.data();
        const markchoosers::DetectionDialog made = markchoosers::createDetectionDialog(this, 481, 660);
        m_detectionDialog = made.dialog;
        connect(made.chooser, &TagChooserBase::CloseBtnClicked, made.dialog, &QDialog::accept);
        connect(made.chooser, &TagChooserBase::CloseBtnClicked, this, &CActiveLearnMarkWidget::SlotCloseDialog);
        made.chooser->InitDtataSet(m_dataSet.dataSetID, m_tagInfo, 1);
        made.chooser->setTagEditable(m_tagEditable);
        made.dialog->show();
    } else if (application == APPLICATION_BLEND) {
        delete m_blendDialog.data();
        const markchoosers::BlendDialog made = markchoosers::createBlendDialog(this, 906, 534);
        m_blendDialog = made.dialog;
        made.chooser->showParticularTagInfo(m_dataSet.dataSetID, m_tagInfo, 1);
        // Hiding a QDialog also ends its exec() loop, so this connection is what lets the exec()
        // below return.
        connect(made.chooser, &BlendMarkTagPopWidget::closeDialog, made.dialog, &QWidget::hide);
        connect(made.chooser, &BlendMarkTagPopWidget::closeDialog, this, &CActiveLearnMarkWidget::SlotCloseDialog);
        made.dialog->exec();
    }
}
