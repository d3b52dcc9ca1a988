/*
 * Shows the failure notices and the yes/no questions of the result pages. showNotice() leaves a
 * heap dialog behind and returns at once, while askQuestion() keeps its dialog on the stack and
 * returns only when exec() has ended.
 */
#include "CheckResultPrompts.h"

#include "CModalTipDialog.h"
#include "LumafoldGlobal.h"

#include <QObject>
#include <QPushButton>

namespace CheckResultPrompts {

void showNotice(QWidget *page, const QString &title, const QString &text)
{
    auto *dialog = new Lumafold::CModalTipDialog(page);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(Lumafold::TipModelFailure);
    dialog->setContentTitle(title);
    dialog->setContentText(text);
    dialog->show();
}

bool askQuestion(QWidget *page, const QString &title, const QString &text)
{
    Lumafold::CModalTipDialog dialog(page);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setDialogModel(Lumafold::TipModelWarning);
    dialog.setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetConfirmBtnText(QObject::tr("确定"));
    dialog.SetCancelBtnText(QObject::tr("取消"));
    dialog.setContentTitle(title);
    dialog.setContentText(text);
    // Stays false unless the confirm button is clicked, so closing the window is a no. The click
    // arrives while exec() is running, when the captured local still exists.
    bool confirmed = false;
    QObject::connect(dialog.GetConfirmBtn(), &QPushButton::clicked, [&confirmed] { confirmed = true; });
    dialog.exec();
    return confirmed;
}

} // namespace CheckResultPrompts
