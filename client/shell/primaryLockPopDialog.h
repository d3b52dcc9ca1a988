#pragma once

#include "CBaseDialog.h"

class primaryLockWidget;

// The idle lock: an application-modal dialog over the home window whose whole
// area is the lock widget (the dialog keeps it filling its content area).
// Its only ways out are the password of the current login and "关闭软件":
// Escape, the window manager's close and any other reject leave it up until
// the right password has been typed.
class primaryLockPopDialog : public Lumafold::CBaseDialog
{
    Q_OBJECT
public:
    explicit primaryLockPopDialog(QWidget *parent = nullptr);

    primaryLockWidget *lockWidget() const { return m_lockWidget; }

    // True once the right password was typed: only then does the dialog end
    // (the home window rejects it on the way back to work).
    bool isUnlocked() const { return m_unlocked; }

public slots:
    // Every end of the dialog (reject, accept) passes here.
    void done(int result) override;

signals:
    void exitExe();
    void exitLockState();

private:
    primaryLockWidget *m_lockWidget = nullptr;
    bool m_unlocked = false;
};
