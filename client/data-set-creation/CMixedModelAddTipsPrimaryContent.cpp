/*
 * Puts the mixed data set page into a three-step wizard frame and passes the frame's step, finish
 * and clear hooks on to it. The same frame serves creation and the editing of an existing set, and
 * the two entry methods switch between them by showing different buttons. Saving an edit first
 * asks the page whether its tag tree is complete, and an incomplete tree needs a confirmation
 * before the view changes.
 */
#include "CMixedModelAddTipsPrimaryContent.h"

#include "CSingleMixedCheckDataSetManger.h"

#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

CMixedModelAddTipsPrimaryContent::CMixedModelAddTipsPrimaryContent(QWidget *parent)
    : CWizardFrame(3, parent)
{
    m_page = new CSingleMixedCheckDataSetManger(nullptr);
    setPage(m_page);
    // Qt calls slots in the order they were connected, so ClearContent runs before the signal is
    // passed on to outside listeners.
    connect(m_page, &CSingleMixedCheckDataSetManger::signalModelCreateFinshed, this,
            &CMixedModelAddTipsPrimaryContent::ClearContent);
    connect(m_page, &CSingleMixedCheckDataSetManger::signalModelCreateFinshed, this,
            &CMixedModelAddTipsPrimaryContent::signalModelCreateFinshed);
    saveButton()->setText(QString::fromUtf8("完成"));
    connect(saveButton(), &QPushButton::clicked, this, &CMixedModelAddTipsPrimaryContent::saveBtnclicked);
    connect(cancelButton(), &QPushButton::clicked, this, &CMixedModelAddTipsPrimaryContent::CancelBtnclicked);
}

void CMixedModelAddTipsPrimaryContent::prepareForCreate()
{
    // Both entry methods set all four buttons, because the frame may still be in the other mode.
    previousButton()->hide();
    saveButton()->hide();
    cancelButton()->hide();
    nextButton()->show();
    m_page->ClearContent();
}

void CMixedModelAddTipsPrimaryContent::showWiddgetWithAlreadySet(int DatasetID)
{
    previousButton()->hide();
    nextButton()->hide();
    cancelButton()->hide();
    saveButton()->show();
    m_page->showWiddgetWithAlreadySet(DatasetID);
}

void CMixedModelAddTipsPrimaryContent::leaveEditing()
{
    // "保存成功" goes along to the page below.
    withAreaToasts(m_page->handOff(), [this] {
        m_page->showSucInfo();
        return true;
    });
    emit signalChangeToSecondLevelView(1);
}

void CMixedModelAddTipsPrimaryContent::saveBtnclicked()
{
    if (m_page->isTagTreeComplete()) {
        leaveEditing();
        return;
    }
    // The dialog is a child of this frame and outlives exec(), so without this each check would
    // leave one more behind. Deleting null does nothing.
    delete m_checkDialog.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setContentTitle(QString::fromUtf8("标签检查"));
    dialog->setDialogModel(5);
    dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->setContentText(QString::fromUtf8("当前存在未设置二级标签的标签项，是否继续操作？"));
    // Must be connected before exec(), which blocks until the dialog closes. Cancelling calls
    // nothing here, so editing goes on.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, &CMixedModelAddTipsPrimaryContent::leaveEditing);
    m_checkDialog = dialog;
    dialog->exec();
}

void CMixedModelAddTipsPrimaryContent::CancelBtnclicked()
{
    // Leaves without the completeness check or the success message.
    emit signalChangeToSecondLevelView(1);
}

bool CMixedModelAddTipsPrimaryContent::pageNext(int step)
{
    return m_page->ChangeViewToNextIndex(step);
}

void CMixedModelAddTipsPrimaryContent::pagePrevious(int step)
{
    m_page->ChangeViewToPreviewIndex(step);
}

void CMixedModelAddTipsPrimaryContent::pageFinish()
{
    m_page->slotBtnOk();
}

void CMixedModelAddTipsPrimaryContent::pageClear()
{
    m_page->ClearContent();
}

Lumafold::CModalTipDialog *CMixedModelAddTipsPrimaryContent::checkDialog() const
{
    return m_checkDialog.data();
}
