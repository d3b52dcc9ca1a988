#pragma once

#include <QFrame>

namespace Lumafold {
class CIconPushButton;
class CPasswordLineEdit;
}

// The content of the idle lock: "软件已锁定", a password field that lifts the
// lock with the password of the current login, and "关闭软件".
class primaryLockWidget : public QFrame
{
    Q_OBJECT
public:
    explicit primaryLockWidget(QWidget *parent = nullptr);

    Lumafold::CPasswordLineEdit *passwordEdit() const { return m_passWordEdit; }
    Lumafold::CIconPushButton *unlockButton() const { return m_skipBtn; }
    Lumafold::CIconPushButton *closeButton() const { return m_closeBtn; }

public slots:
    void onJudgeLogBtn();
    void onJudgeCloseBtn();

signals:
    void exitLockState();
    void exitExe();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();

    Lumafold::CPasswordLineEdit *m_passWordEdit = nullptr;
    Lumafold::CIconPushButton *m_skipBtn = nullptr;
    Lumafold::CIconPushButton *m_closeBtn = nullptr;
};
