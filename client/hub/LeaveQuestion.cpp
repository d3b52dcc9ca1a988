/*
 * Runs the question as a dialog on the stack: exec() holds the caller in a nested event loop until
 * the user answers, and askLeaveWithUnsavedMarks() only picks the texts.
 */
#include "hub/LeaveQuestion.h"

#include "CModalTipDialog.h"

#include <QString>

namespace leavequestion {

bool ask(QWidget *page, const QString &title, const QString &text)
{
    Lumafold::CModalTipDialog dialog(page);
    // Set before exec(), which would otherwise make the dialog application modal.
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setDialogModel(5);
    dialog.setContentTitle(title);
    dialog.setContentText(text);
    dialog.SetConfirmBtnVisible(true);
    dialog.SetCancelBtnVisible(true);
    dialog.SetConfirmBtnText(QString::fromUtf8("确定"));
    dialog.SetCancelBtnText(QString::fromUtf8("取消"));
    return dialog.exec() == QDialog::Accepted;
}

bool askLeaveWithUnsavedMarks(QWidget *page, bool closing)
{
    return closing ? ask(page, QString::fromUtf8("是否关闭客户端"),
                         QString::fromUtf8("当前标注信息未保存，确定关闭客户端吗？"))
                   : ask(page, QString::fromUtf8("是否离开页面"),
                         QString::fromUtf8("当前标注信息未保存，确定离开吗？"));
}

}  // namespace leavequestion
