/*
 * Saves the marks of the current picture and answers the shell's requests to leave while marks are
 * unsaved. A save reads the pane into the picture record and posts it; only a successful post
 * clears the change flag, and only then does the host hear that it may step. A leave request first
 * stores its arguments in the pending fields, then continues through the signal station, at once
 * when nothing is unsaved or else after the user's answer. A save that fails on leaving drops the
 * request, and the page stays as it is.
 */
#include "picture-marking/CActiveLearnMarkWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "picture-marking/MarkingTexts.h"

#include "CModalTipDialog.h"
#include "LumafoldGlobal.h"

#include <QPushButton>

namespace {

// A question of the page: window-modal, both buttons, the warning look.
Lumafold::CModalTipDialog *createQuestion(QWidget *parent, const char *title, const char *text, const char *confirm,
                                          const char *cancel)
{
    // The parent keeps the dialog alive after it closes, so the callers delete it themselves once
    // exec() has returned.
    auto *dialog = new Lumafold::CModalTipDialog(parent);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8(confirm));
    dialog->SetCancelBtnText(QString::fromUtf8(cancel));
    dialog->setContentTitle(QString::fromUtf8(title));
    dialog->setContentText(QString::fromUtf8(text));
    return dialog;
}

}  // namespace

// ---- Saving --------------------------------------------------------------------------

bool CActiveLearnMarkWidget::readMarksForSave()
{
    QString error;
    const int application = CDataCenter::instance()->getApplicationType();
    if (application == APPLICATION_DETECTION || application == APPLICATION_BLEND) {
        // With the tag check on, a box without a tag stops the save here, before anything is
        // posted.
        if (!pane()->getMarkInfo(m_picture, error, true)) {
            showErrorTip(error);
            return false;
        }
        return true;
    }
    if (application == APPLICATION_OCR) {
        // OCR marks are read without the tag check, and the result of the read-out does not decide
        // whether the save goes on.
        pane()->getMarkInfo(m_picture, error, false);
        return true;
    }
    // No message is shown for other types; both callers sort them out before they get here.
    return false;
}

bool CActiveLearnMarkWidget::postPicture()
{
    // What the user set when he saved: the save's requests let the page take
    // its events, and a picture shown meanwhile must not change the post.
    _DownloadPicInfo_ posted = m_picture;
    std::string error;
    if (!CDataCenter::instance()->MarkDataSetPic(m_dataSet.dataSetID, m_dataSet.dataSetType, posted, error)) {
        // The change flag stays set on failure, so the marks still count as unsaved and leaving
        // still asks about them.
        showErrorTip(coreFailureText(error));
        return false;
    }
    setMarkChanged(false);
    return true;
}

void CActiveLearnMarkWidget::postMarks(int offset)
{
    // The text the pane answered the read-out with ("保存成功") is never
    // shown: the success tip waits for the platform's answer.
    if (!postPicture())
        return;
    // postPicture() has already cleared the change flag, so a host that asks isMarkChanged() in
    // its slot gets false. The offset is handed through untouched: 1, the default, arrives as 1.
    emit signalSaveMarkSuccess(offset);
    showSuccessTip(QString::fromUtf8("保存标注成功"));
}

void CActiveLearnMarkWidget::SlotClickSave(int iOffset)
{
    const int application = CDataCenter::instance()->getApplicationType();
    const bool empty = pane()->isMarkEmpty();
    // Only detection and mixed pictures need this choice; an OCR picture without marks goes
    // straight on to the normal save below.
    if (empty && (application == APPLICATION_DETECTION || application == APPLICATION_BLEND)) {
        Lumafold::CModalTipDialog *dialog =
            createQuestion(this, "设置图片状态", "当前图片没有任何标注，请选择设置为无目标或者未标注", "设置为无目标",
                           "设置为未标注");
        dialog->setObjectName(QStringLiteral("emptyPictureDialog"));
        connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, iOffset]() {
            // Set before the read-out, so that the record read from the pane already carries the
            // no-target state.
            pane()->setNoTarget(true);
            QString error;
            pane()->getMarkInfo(m_picture, error, true);
            postMarks(iOffset);
        });
        connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, [this, iOffset]() {
            QString error;
            pane()->getMarkInfo(m_picture, error, true);
            // Cleared after the read-out, which would otherwise fill the list again; the picture
            // is then posted with no marks at all, which is what unmarked means here.
            m_picture.marks.clear();
            postMarks(iOffset);
        });
        // The page lets go of the keyboard so that the dialog can be worked with keys.
        giveUpKeyboard();
        dialog->exec();
        // The button handlers run while exec() is still active and may have led the host to hide
        // the page; a hidden page must not take the keyboard back.
        if (isVisible())
            takeKeyboard();
        dialog->deleteLater();
        return;
    }
    if (application != APPLICATION_DETECTION && application != APPLICATION_BLEND && application != APPLICATION_OCR) {
        showErrorTip(QString::fromUtf8("类型不支持"));
        return;
    }
    // The posted marks are exactly the pane's (or the no-target entry, or none).
    if (readMarksForSave())
        postMarks(iOffset);
}

// ---- Leaving with unsaved marks -------------------------------------------------------

bool CActiveLearnMarkWidget::saveMarksOnLeave()
{
    // A type that has no marks to save must not hold up the leave, so it counts as saved.
    const int application = CDataCenter::instance()->getApplicationType();
    if (application != APPLICATION_DETECTION && application != APPLICATION_BLEND && application != APPLICATION_OCR)
        return true;
    // The post is skipped when the read-out fails. Neither the success signal nor the tip is sent
    // here, since the user is leaving and the host should not step to another picture.
    return readMarksForSave() && postPicture();
}

// The request carries no arguments of its own: the pending fields must be filled before this runs.
// A navigation from 2 to 4, for example, is stored as 2 and 4 and sent on as that pair.
void CActiveLearnMarkWidget::continueLeave(LeaveRequest request)
{
    AISignalStation *station = AISignalStation::instance();
    switch (request) {
    case LeaveRequest::Crumb:
        emit station->signalContinueCrumbProcess(m_pendingCrumbIndex);
        break;
    case LeaveRequest::Close:
        emit station->signalCloseEventProcess();
        break;
    case LeaveRequest::Navigation:
        emit station->signalNavigationProcess(m_pendingNavigationFrom, m_pendingNavigationTo);
        break;
    case LeaveRequest::Return:
        emit station->signalMainWidgetReturnaiProcess();
        break;
    }
}

void CActiveLearnMarkWidget::answerLeaveRequest(LeaveRequest request)
{
    if (!m_marksChanged) {
        continueLeave(request);
        return;
    }
    Lumafold::CModalTipDialog *dialog =
        createQuestion(this, "标注未保存", "当前标注信息未保存，是否需要保存？", "保存", "不保存");
    dialog->setObjectName(QStringLiteral("leavePromptDialog"));
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, request]() {
        // A missing tag or a failed post ends the request here: the error has been shown, the
        // marks stay unsaved, and the user has to ask to leave again.
        if (!saveMarksOnLeave())
            return;
        // postPicture() clears the flag too, but saveMarksOnLeave() also returns true without
        // posting for other application types.
        setMarkChanged(false);
        continueLeave(request);
    });
    connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, [this, request]() {
        // Cleared before going on, so that the discarded marks do not raise the same question
        // again during the leave.
        setMarkChanged(false);
        continueLeave(request);
    });
    giveUpKeyboard();
    dialog->exec();
    if (isVisible())
        takeKeyboard();
    dialog->deleteLater();
}

void CActiveLearnMarkWidget::SlotDataSetCrumbResponse(int index)
{
    // A hidden page neither asks nor continues the request; the same holds for the other three
    // responses.
    if (!isVisible())
        return;
    // Sent before the question about unsaved marks, and so whatever the user answers to it.
    if (m_deletePending)
        emit signalPageChange();
    // Stored first, because answerLeaveRequest() emits it at once when nothing is unsaved.
    m_pendingCrumbIndex = index;
    answerLeaveRequest(LeaveRequest::Crumb);
}

void CActiveLearnMarkWidget::SlotExeCloseResopnse()
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    answerLeaveRequest(LeaveRequest::Close);
}

void CActiveLearnMarkWidget::SlotNavigationResponse(int preIndex, int Index)
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    // Both ends of the move are kept, since the continuation hands the shell the same pair it
    // sent.
    m_pendingNavigationFrom = preIndex;
    m_pendingNavigationTo = Index;
    answerLeaveRequest(LeaveRequest::Navigation);
}

void CActiveLearnMarkWidget::SlotMainWidgetReturnResopnse()
{
    if (!isVisible())
        return;
    if (m_deletePending)
        emit signalPageChange();
    // Like closing, returning has no arguments, so there is nothing to store before the answer.
    answerLeaveRequest(LeaveRequest::Return);
}
