/*
 * Keeps the user from leaving the page unasked while a model check runs. SlotIsCheckModel raises
 * the two confirm flags in the data center; held-up leave requests then arrive through the signal
 * station, and confirmLeave asks the user. On agreement the flags are lowered and the matching
 * process signal is sent back so that the leave can go on.
 */
#include "standins/CCheckModel.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"

#include "CModalTipDialog.h"
#include "LumafoldGlobal.h"

#include <QPushButton>

CCheckModel::CCheckModel(QWidget *parent)
    : StandInPage(QString::fromUtf8("校验模型"), parent)
{
    AISignalStation *hub = AISignalStation::instance();
    // Queued, so the question's modal loop starts from the event loop and not inside the sender's
    // emit.
    connect(hub, &AISignalStation::signalNavigationResponse, this, &CCheckModel::SlotNavigationResponse,
            Qt::QueuedConnection);
    connect(hub, &AISignalStation::signalMainWidgetReturnResopnse, this, &CCheckModel::SlotMainWidgetReturnResopnse,
            Qt::QueuedConnection);
}

void CCheckModel::slotSelectedTypeChanged()
{
    resetToSelectPage();
}

void CCheckModel::resetToSelectPage()
{
    CDataCenter::instance()->setCheckWayFlag(false);
    setViewText(QString::fromUtf8("选择校验模型"));
}

void CCheckModel::selectModelVersion(int modelID, int verID)
{
    setViewText(QString::fromUtf8("选择校验模型，模型 %1 版本 %2").arg(modelID).arg(verID));
}

void CCheckModel::stopCheck()
{
    SlotCancelCheckModel();
}

void CCheckModel::SlotIsCheckModel(bool bIsCheck)
{
    // m_checking and both flags must change together: a flag left set would hold up leaving with
    // no check running.
    m_checking = bIsCheck;
    CDataCenter::instance()->setNavigationConfirm(bIsCheck);
    CDataCenter::instance()->setReturnConfirm(bIsCheck);
    if (bIsCheck)
        setViewText(QString::fromUtf8("正在校验"));
}

void CCheckModel::SlotCancelCheckModel()
{
    // The flags are lowered before the core is told to cancel. The view text comes last, as
    // SlotIsCheckModel(false) leaves the old one standing.
    SlotIsCheckModel(false);
    CDataCenter::instance()->cancelModelCheck();
    setViewText(QString::fromUtf8("校验已取消"));
}

bool CCheckModel::confirmLeave(bool warningPicture)
{
    if (!m_checking)
        return true;
    if (!m_leaveDialog)
        m_leaveDialog = new Lumafold::CModalTipDialog(this);
    Lumafold::CModalTipDialog *dialog = m_leaveDialog;
    dialog->setObjectName(QStringLiteral("checkLeaveDialog"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelWarning);
    if (warningPicture)
        dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    dialog->setContentTitle(QString::fromUtf8("确认离开"));
    dialog->setContentText(QString::fromUtf8("离开后再次校验模型需要重新启动模型，是否离开页面？"));
    dialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    // exec blocks here until the user answers; any result but Accepted keeps the check running and
    // the flags set.
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // Lowers the flags only; the check itself is cancelled through stopCheck.
    SlotIsCheckModel(false);
    return true;
}

void CCheckModel::SlotNavigationResponse(int preIndex, int Index)
{
    // The station's signal also reaches this page while it is hidden, when the request is not its
    // to answer.
    if (!isVisible())
        return;
    m_preIndex = preIndex;
    m_index = Index;
    if (confirmLeave(false))
        emit AISignalStation::instance()->signalNavigationProcess(m_preIndex, m_index);
}

void CCheckModel::SlotMainWidgetReturnResopnse()
{
    if (!isVisible())
        return;
    if (confirmLeave(true))
        emit AISignalStation::instance()->signalMainWidgetReturnaiProcess();
}
