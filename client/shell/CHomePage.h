#pragma once

#include <QPointer>
#include <QWidget>

class CLoginPage;
class QLabel;

// The home window ("AIHomePage"). Built hidden at start-up; its content is
// built at the first successful login, after which it shows itself centred
// and hides the login page.
//
// This is the part that start-up and login need; the cards, workspace, menus
// and tray belong to the full home window.
class CHomePage : public QWidget
{
    Q_OBJECT
public:
    explicit CHomePage(QWidget *parent = nullptr);
    ~CHomePage() override;

    void setLoginPage(CLoginPage *page);
    // True from the first successful login on.
    bool isFormBuilt() const { return m_formBuilt; }

public slots:
    void slotLoginSuccess();

private slots:
    void onLoginPageSuccess();

private:
    void initUI();

    QPointer<CLoginPage> m_loginPage;
    QLabel *m_welcome = nullptr;
    bool m_formBuilt = false;
};
