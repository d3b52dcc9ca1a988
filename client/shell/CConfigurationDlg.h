#pragma once

#include "CDialogWithBottom.h"

namespace Lumafold {
class CCheckBox;
class CNomalMessage;
class CShadowWidget;
}

// The settings dialog: the one option "关闭主窗口时，退出程序".
class CConfigurationDlg : public Lumafold::CDialogWithBottom
{
    Q_OBJECT
public:
    explicit CConfigurationDlg(QWidget *parent = nullptr);
    ~CConfigurationDlg() override;

    Lumafold::CCheckBox *optionBox() const { return m_optionBox; }
    // The message of the last save, or null before the first.
    Lumafold::CNomalMessage *saveMessage() const { return m_message; }

signals:
    void signalUpdateSetting(bool isRealClose);
    void signalRestorePage();

public slots:
    void slotSave();
    void slotCancel();
    void slotSetUI(bool isRealClose);

private:
    Lumafold::CNomalMessage *m_message = nullptr;
    Lumafold::CShadowWidget *m_shadow = nullptr;
    Lumafold::CCheckBox *m_optionBox = nullptr;
};
