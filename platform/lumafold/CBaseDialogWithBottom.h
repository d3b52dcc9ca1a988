#pragma once

// A CBaseDialog with a bottom bar holding a cancel and a confirm button.
// The confirm button accepts the dialog through exactly one connection,
// made in string form, so that callers can remove it with
//   QObject::disconnect(dlg->GetConfirmBtn(), SIGNAL(clicked()), dlg, SLOT(accept()));
// The cancel button rejects. When both buttons are hidden, the bar hides too
// and the content gets the whole height. Escape and the window manager's
// close press the title's close button while it shows, else the cancel
// button while it shows, else nothing.

#include "CBaseDialog.h"

namespace Lumafold {

class CFrame;
class CPrimaryButton;

class CBaseDialogWithBottom : public CBaseDialog
{
    Q_OBJECT

public:
    explicit CBaseDialogWithBottom(QWidget *parent = nullptr);

    QPushButton *GetConfirmBtn() const;
    QPushButton *GetCancelBtn() const;
    void SetConfirmBtnVisible(bool visible);
    void SetCancelBtnVisible(bool visible);
    void SetConfirmBtnText(const QString &text);
    void SetCancelBtnText(const QString &text);
    // The thin line above the buttons.
    void SetLineVisible(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    QAbstractButton *defaultEscapeButton() const override;

private:
    void updateBottomVisibility();

    CFrame *m_bottomFrame = nullptr;
    QWidget *m_line = nullptr;
    CPushButton *m_cancelBtn = nullptr;
    CPrimaryButton *m_confirmBtn = nullptr;
};

} // namespace Lumafold
