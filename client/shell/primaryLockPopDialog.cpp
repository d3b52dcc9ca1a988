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
    connect(m_lockWidget, &primaryLockWidget::exitLockState, this, &primaryLockPopDialog::exitLockState);
}
