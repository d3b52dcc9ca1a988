#pragma once

#include "LoginDefine.h"

#include <QMovie>
#include <QPoint>
#include <QPointer>
#include <QScopedPointer>
#include <QWidget>

class QLabel;
class CTerminalBindTipWidget;
class CUpdateVerTips;
namespace Ui {
class CLoginPage;
}
namespace Lumafold {
class CShadowWidget;
class CModalTipDialog;
}

// The client's login window ("AILoginPage"): account and password, the
// remember option, refusals under the password field and in a dialog, and
// the start-up version check with its update prompt. A successful login has
// the core refresh its model and data set caches, then emits loginSuccess.
class CLoginPage : public QWidget
{
    Q_OBJECT
public:
    explicit CLoginPage(QWidget *parent = nullptr);
    ~CLoginPage() override;

    // Called by the home window at logout before it shows the page again.
    void refreshRememberState();
    // Called by the home window once it has shown itself after loginSuccess:
    // ends the busy look of "登录" (kept until then) and hides the page.
    void resetLoginState();
    // The start-up version check; shows the update prompt when there is a
    // newer version.
    void checkUpdate();
    // Shows the prompt for a version record of a non-zero update kind.
    void showUpdatePrompt(const ClientVerInfo &info);
    CUpdateVerTips *updatePrompt() const { return m_pUpdateVerTips; }
    // Tells the user that the updater could not be started; the client stays.
    void showUpdateFailure(const QString &text);
    CTerminalBindTipWidget *terminalBindTip() const { return m_pTerminalBindTip; }

signals:
    void loginSuccess();
    // "下载并更新" was chosen: whoever owns the client hands over to the updater.
    void updateRequested();

public slots:
    void OnLoginBtnClicked();
    void slotClickClose();
    void slotUpdateVerifyImage();
    void slotOpenVtlWeb();
    void slotUpdateRembConf(int state);
    void removeIcon(QMovie::MovieState state);
    void slotShowUserCleanUp(const QString &text);
    void slotShowPswCleanUp(const QString &text);
    void slotShowVerCleanUp(const QString &text);
    void slotCleanUpUser();
    void slotCleanUpPsw();
    void slotCleanUpVer();
    void slotUpdateVerifyUI();
    void passWordEditFoucusIn();
    void passWordEditFoucusOut();
    void startUpdateTool();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void init();
    void initUserEdit();
    void initPswEdit();
    void initVerifyEdit();
    void initStyle();
    void showNotice(const QString &text);
    void showAccountDialog();
    void finishAttempt();
    void centreWaitLabel();

    QScopedPointer<Ui::CLoginPage> ui;
    QString m_strUserName;
    QString m_strCaptchaUser;
    QString m_strPassword;
    bool m_bNeedCaptcha = false;
    Lumafold::CShadowWidget *m_pShadow = nullptr;  // owned
    QPoint m_dragOffset;
    bool m_bDragging = false;
    QMovie *m_pWaitMovie = nullptr;                      // child of the page
    CTerminalBindTipWidget *m_pTerminalBindTip = nullptr;  // owned, top-level
    CUpdateVerTips *m_pUpdateVerTips = nullptr;            // owned, top-level
    QLabel *m_pWaitLabel = nullptr;                      // child of login_qpb
};
