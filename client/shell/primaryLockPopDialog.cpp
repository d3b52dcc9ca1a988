#include "primaryLockPopDialog.h"

#include "primaryLockWidget.h"

primaryLockPopDialog::primaryLockPopDialog(QWidget *parent)
    : Lumafold::CBaseDialog(parent)
{
    setObjectName(QStringLiteral("m_BaseDialog"));
    setWindowModality(Qt::ApplicationModal);
    HideTitle();
    m_lockWidget = new primaryLockWidget(this);
    SetContentWnd(m_lockWidget);
    connect(m_lockWidget, &primaryLockWidget::exitExe, this, &primaryLockPopDialog::exitExe);
    // Marked before the relay, so that the home window's reject closes it.
    connect(m_lockWidget, &primaryLockWidget::exitLockState, this, [this]() { m_unlocked = true; });
    connect(m_lockWidget, &primaryLockWidget::exitLockState, this, &primaryLockPopDialog::exitLockState);
}

void primaryLockPopDialog::done(int result)
{
    // QDialog rejects on Escape and on a close of the window (the window
    // manager's close, Alt+F4), and keeps a dialog that is still visible
    // afterwards: the lock stays until the password lifts it.
    if (!m_unlocked)
        return;
    Lumafold::CBaseDialog::done(result);
}
