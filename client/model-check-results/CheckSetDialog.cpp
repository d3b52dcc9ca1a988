/*
 * Puts a check set chooser into a dialog and wires them so that the chooser decides when a
 * confirmed dialog ends: the confirm click goes to the chooser, whose closeDialog signal then
 * accepts the dialog.
 */
#include "CheckSetDialog.h"

#include "CSelectCheckSetLayout.h"

#include "CDialogWithBottom.h"

#include <QPointer>
#include <QPushButton>

CheckSetDialog CheckSetDialog::build(QWidget *host, int markType)
{
    CheckSetDialog parts;
    auto *dialog = new Lumafold::CDialogWithBottom(host);
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(QObject::tr("选择校验集"));
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->setFixedSize(481, 600);

    const QPointer<QPushButton> confirm = dialog->GetConfirmBtn();
    // Nothing is chosen yet; from here on SignalClickCheckSet switches the button on and off.
    confirm->setEnabled(false);
    dialog->SetConfirmBtnText(QObject::tr("开始校验"));
    dialog->SetCancelBtnText(QObject::tr("取消"));
    // Confirming goes through the chooser, which closes the dialog itself.
    QObject::disconnect(confirm, SIGNAL(clicked()), dialog, SLOT(accept()));

    auto *chooser = new CSelectCheckSetLayout(dialog->GetSetUpUiWidget());
    // Filled before its signals are connected, so what it emits during this call does not reach
    // the button.
    chooser->showCheckSetList(markType);
    QObject::connect(chooser, &CSelectCheckSetLayout::closeDialog, dialog, &QDialog::accept);
    QObject::connect(confirm, &QPushButton::clicked, chooser, &CSelectCheckSetLayout::slotsConfirmBtnClicked);
    QObject::connect(chooser, &CSelectCheckSetLayout::SignalClickCheckSet, confirm, [confirm](bool selected) {
        if (confirm)
            confirm->setEnabled(selected);
    });
    // As wide as the dialog, so that the list stands in its middle.
    chooser->setFixedSize(dialog->width(), 438);

    // Both pointers are borrowed: the chooser sits inside the dialog, and the dialog belongs to
    // host.
    parts.dialog = dialog;
    parts.chooser = chooser;
    return parts;
}
