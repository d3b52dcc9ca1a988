#pragma once

#include "CBaseDialog.h"

class primaryLockWidget;

// The idle lock: an application-modal dialog over the home window whose whole
// area is the lock widget (the dialog keeps it filling its content area).
class primaryLockPopDialog : public Lumafold::CBaseDialog
{
    Q_OBJECT
public:
    explicit primaryLockPopDialog(QWidget *parent = nullptr);

    primaryLockWidget *lockWidget() const { return m_lockWidget; }

signals:
    void exitExe();
    void exitLockState();

private:
    primaryLockWidget *m_lockWidget = nullptr;
};
