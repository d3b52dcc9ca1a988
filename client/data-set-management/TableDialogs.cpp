/*
 * Builds each pop-up on the heap with the page as its parent and hands the user's answer back
 * through a callback. askName blocks in exec() until its dialog closes; the other functions return
 * right after show(), so their callers go on while the pop-up is still open. Pop-ups marked
 * WA_DeleteOnClose free themselves, and no pointer to them may be kept. The upload tips are held
 * in the caller's QPointer instead, and the next call replaces them.
 */
#include "data-set-management/TableDialogs.h"

#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/AddWidget.h"

#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CTableView.h"

#include <QPushButton>

namespace TableDialogs {

void askName(QWidget *page, const QString &title, const QString &label, const QString &current,
             const std::function<void(const QString &)> &save)
{
    auto *dialog = new Lumafold::CDialogWithBottom(page);
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(title);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->setFixedSize(480, 280);
    dialog->SetConfirmBtnText(QString::fromUtf8("保存"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    auto *entry = new AddWidget(dialog->GetSetUpUiWidget());
    entry->setFixedSize(480, 187);
    entry->setTagName(current);
    entry->setTitle(label);
    entry->setNameLimit32();
    dialog->SetContentWnd(entry);
    // The entry is read when the button is clicked, so save gets the text as it stands then and
    // not `current`. The lambda holds its own copy of save, and the connection ends with the page.
    QObject::connect(dialog->GetConfirmBtn(), &QPushButton::clicked, page,
                     [entry, save]() { save(entry->getTagName()); });
    // WA_DeleteOnClose frees the dialog once exec() ends, so neither dialog nor entry may be used
    // after this line.
    dialog->exec();
}

void askConfirm(QWidget *page, const QString &objectName, int dialogModel, const QString &picture,
                const QString &title, const QString &text, const std::function<void()> &confirmed)
{
    auto *confirm = new Lumafold::CModalTipDialog(page);
    confirm->setObjectName(objectName);
    confirm->setAttribute(Qt::WA_DeleteOnClose);
    confirm->setWindowModality(Qt::WindowModal);
    confirm->setModal(false);
    confirm->SetConfirmBtnVisible(true);
    confirm->setDialogModel(dialogModel);
    if (!picture.isEmpty())
        confirm->setDialogPicture(picture);
    confirm->setContentTitle(title);
    confirm->setContentText(text);
    QObject::connect(confirm->GetConfirmBtn(), &QPushButton::clicked, page, confirmed);
    confirm->show();
}

void showResult(QWidget *page, const QString &objectName, int dialogModel, const QString &title,
                const QString &text)
{
    auto *result = new Lumafold::CModalTipDialog(page);
    result->setObjectName(objectName);
    result->setAttribute(Qt::WA_DeleteOnClose);
    result->setWindowModality(Qt::WindowModal);
    result->setModal(false);
    result->setDialogModel(dialogModel);
    if (!title.isEmpty())
        result->setContentTitle(title);
    result->setContentText(text);
    result->show();
}

void showToast(QWidget *page, Lumafold::CTableView *table, const QString &objectName, const QString &text, int state,
               ToastPlace place)
{
    auto *toast = new Lumafold::CNomalMessage(page);
    if (!objectName.isEmpty())
        toast->setObjectName(objectName);
    toast->setAttribute(Qt::WA_DeleteOnClose);
    toast->setFixedSize(320, 48);
    // Works in screen coordinates and needs the fixed size set above, since width() enters the
    // sum: with the table's centre at x = 900 the toast starts at 900 - 160 = 740. For TableMiddle
    // it is the toast's top edge, not its middle, that lies on the centre line.
    const QPoint centre = table->mapToGlobal(table->rect().center());
    const int y = place == ToastPlace::TableTop ? table->mapToGlobal(QPoint(0, 0)).y() : centre.y();
    toast->move(centre.x() - toast->width() / 2, y);
    toast->setMsgText(text);
    toast->setState(state);
    toast->show();
}

void showUploadTips(QWidget *page, QPointer<AIModelTipsWidget> &tips, const QString &title, const QString &text,
                    const std::function<void()> &confirmed)
{
    // Deleting a null pointer does nothing, so the first call needs no check. Tips still open from
    // an earlier call go away here too.
    delete tips;
    tips = new AIModelTipsWidget(page);
    tips->setWindowModality(Qt::WindowModal);
    QObject::connect(tips->GetConfirmBtn(), &QPushButton::clicked, page, confirmed);
    tips->SetConfirmBtnText(QString::fromUtf8("开始上传"));
    tips->SetCancelBtnText(QString::fromUtf8("取消"));
    tips->setTitleText(title);
    tips->setContentText(text);
    tips->show();
    // Read after show(), when the window has its final size and place. The move keeps x and lifts
    // the window by about half its height: a 200 px high one with its top at 300 has its centre at
    // 399 and goes to 199.
    const QRect frame = tips->geometry();
    tips->move(frame.center().x() - frame.width() / 2, frame.center().y() - frame.height());
}

} // namespace TableDialogs
