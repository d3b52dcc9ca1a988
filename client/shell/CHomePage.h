#pragma once

#include "LoginDefine.h"

#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QScopedPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class AIEDSCS;
class AIExportModelAuth;
class CConfigurationDlg;
class CLoginPage;
class CPicturePreloader;
class CSelectedPage;
class CSlicedSteps;
class CTrainResultTable;
class CUpdateVerTips;
class FirstClassfyMaskWidget;
class QAction;
class QMenu;
class TalveroCS;
class TimeOutDectionThread;
class primaryLockPopDialog;

namespace Lumafold {
class CMenu;
class CModalTipDialog;
class CShadowWidget;
}

namespace Ui {
class CHomePage;
}

// The home window ("AIHomePage"). Built hidden at start-up; its form and parts
// are built at the first successful login, and it shows itself at every
// login. The first build runs in short steps over several turns of the event
// loop, so that the GUI thread never stands still for long; the window shows
// only once it is whole (the login page stays until then). The pictures it
// shows at once are read in a worker while the login page is up.
// A title bar with the user menu, a page stack (home cards, the workspace of
// a model kind, the enterprise data service, an empty page, the model
// authorization export) and a bottom bar; the tray icon, the settings, the
// training records, the about box and the idle lock.
//
// Every way that ends the client (the close button or a system close with
// exit-on-close on, the tray's "退出程序", the lock's "关闭软件", the update)
// and the logout first let a page with unsaved marks hold them up, then ask
// while the core still runs a task; the client then ends through its one
// shutdown path (quitRequested, or updateRequested for the updater).
class CHomePage : public QWidget
{
    Q_OBJECT
public:
    // Page stack indexes.
    enum Page { SelectPage = 0, WorkspacePage = 1, EdsPage = 2, BlankPage = 3, ExportAuthPage = 4 };
    // The way out that is waiting for a page's go-ahead.
    enum ExitWay { ExitNone, ExitClose, ExitQuit, ExitUpdate, ExitLogout };

    explicit CHomePage(QWidget *parent = nullptr);
    ~CHomePage() override;

    void setLoginPage(CLoginPage *page);
    // True from the first successful login on, once the window is whole.
    bool isFormBuilt() const { return m_formBuilt; }
    // The reading ahead of the pictures the window shows at once; started
    // with the window, null once the first build has used it.
    CPicturePreloader *picturePreloader() const { return m_pictures; }
    // Seam: replaces that reading (before the first login); the window takes
    // ownership and starts it when it is not started yet.
    void setPicturePreloader(CPicturePreloader *preloader);
    // The pictures the window shows as soon as it is shown.
    static QStringList picturesShownAtOnce();
    // How long the first build waits for the pictures read ahead before it
    // goes on without them (they are then read where they are used).
    static constexpr int kPictureWaitMs = 400;
    // The time one turn of the first build may take before it yields.
    static constexpr int kBuildSliceMs = 4;

    void setTitleBarStyle(bool homeLook);
    // The modal confirmation of the window; 1 when the user confirmed.
    int showTipDialog(const QString &text);
    // A failed hand-over to the updater, told over this window.
    void showUpdateFailure(const QString &text);

    // Seams: the running-task probe (the core's IsExistTaskRunning by
    // default) and the idle timing, both to be set before the first login.
    void setTaskProbe(std::function<bool(std::string &)> probe) { m_taskProbe = std::move(probe); }
    // Seam: whether the desktop has a tray (QSystemTrayIcon's answer by default).
    void setTrayProbe(std::function<bool()> probe) { m_trayProbe = std::move(probe); }
    void setIdleTiming(int cycleMs, int idleCycles);

    bool exitOnClose() const { return m_exitOnClose; }
    ExitWay pendingExit() const { return m_pendingExit; }
    CSelectedPage *selectPage() const { return m_selectPage; }
    TalveroCS *workspace() const { return m_workspace; }
    // Built when first opened (or asked for); null before the first login.
    AIEDSCS *edsPage();
    AIExportModelAuth *exportAuthPage();
    // The classification chooser; built at its first use after the first
    // login (null before it): its background picture costs a style pass that
    // the home window's first show need not pay.
    FirstClassfyMaskWidget *classifyChooser();
    Lumafold::CMenu *userMenu() const { return m_userMenu; }
    CTrainResultTable *trainResultTable() const { return m_trainResult; }
    CConfigurationDlg *configurationDialog() const { return m_configDlg; }
    Lumafold::CModalTipDialog *tipDialog() const { return m_tipDialog; }
    primaryLockPopDialog *lockDialog() const { return m_lockDialog; }
    TimeOutDectionThread *idleDetector() const { return m_idleDetector; }
    CUpdateVerTips *updatePrompt() const { return m_updateTips; }
    QMenu *trayMenu() const { return m_trayMenu; }
    QAction *trayQuitAction() const { return m_quitAction; }

signals:
    void signalswitchToParticularWidget();
    void signalFullScreen();
    void ScreenModelChanged(bool IsFullScreen);
    void signalswitchToEDSUI();
    void signalswitchToSubEDSUI(int index);
    void signalSetUI(bool isRealClose);
    void signalReadData();
    void signalReadTrainResult();
    void signalTrainResultVerify(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                 QString dataSetVersion);
    void signalTrainResultExport(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                 QString dataSetVersion);
    void signalSwitchFirstPage();
    void SwitchToParticularTrainResultVerify(int modelID, int verID, QString dataSetName, QString dataSetApp,
                                             QString dataSetVersion);
    void SwitchToParticularTrainResultExport(int modelID, int verID, QString dataSetName, QString dataSetApp,
                                             QString dataSetVersion);
    // The client should end (its shutdown path runs).
    void quitRequested();
    // "下载并更新": hand over to the updater, then end.
    void updateRequested();

public slots:
    void SwitchToOridinaryPage();
    void OnswitchToEDSUI();
    void slotUpdateSetting(bool isRealClose);
    void slotRestorePage();
    void TrayIconAction(QSystemTrayIcon::ActivationReason reason);
    void slotLoginSuccess();
    void slotLogout();
    void slotsTrainResultVerify(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                QString dataSetVersion);
    void slotsTrainResultExport(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                QString dataSetVersion);
    void onExitTimeThread();
    void OnCloseBtnClicked();
    void OnMinBtnClicked();
    void OnMaxBtnClickded();
    void switchToParticularWidget(int Index);
    void slotPopTrainResult();
    void slotConfiguration();
    void slotExportModelAuthUI();
    void slotOpenHelpUI();
    void onShowAIVersionInfo();
    void showMaskWidget();
    void onShowUpdateVerTips(ClientVerInfo info);
    // The tray's "退出程序" and the lock's "关闭软件".
    void quitClient();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void onLoginPageSuccess();

private:
    void initUI();
    // Gives the normal window its fixed width back once it has left the
    // maximised size.
    void keepNormalWidth();
    // The first build, a piece per call; false when the turn ends here (the
    // build waits for its pictures, or has posted its next turn, or is done).
    bool buildStep();
    void continueBuild();
    void centreOnScreen();
    void showLoggedIn();
    void initWidgets();
    void initTrayIcon();
    bool trayAvailable() const;
    void initConfigButton();
    void createUserMenu(QWidget *button);
    void createPages();
    void createSelectPage();
    void createWorkspace();
    // An empty page that holds the place of a page built on first use.
    static QWidget *placeholder(int page);
    void replacePlaceholder(int page, QWidget *built);
    void showWorkLook(int page);
    // Starts a way out, or continues the one a page held up.
    void requestExit(ExitWay way);
    void continueExit();
    void finishLogout();
    // The enterprise data service's way back to the cards.
    void returnFromService();
    // Routes a training record to the card of its model kind; -1 when none.
    int uiTypeOfRecord(long modelID, long verID, bool verify) const;

    QScopedPointer<Ui::CHomePage> ui;
    QPointer<CLoginPage> m_loginPage;
    bool m_formBuilt = false;
    bool m_building = false;
    int m_buildStep = 0;
    int m_surfaceRow = 0;  // rows of the drawing surface written before the first show
    CSlicedSteps *m_buildSteps = nullptr;
    bool m_resetLoginPage = false;  // the login page hides once the window shows
    QElapsedTimer m_pictureWait;
    std::vector<QPointer<QWidget>> m_rehearsal;  // parts drawn once unseen before the first show
    CPicturePreloader *m_pictures = nullptr;
    bool m_loggedIn = false;
    bool m_quitting = false;
    bool m_dragging = false;
    QPoint m_dragOrigin;
    bool m_exitOnClose = false;
    int m_savedPage = 0;
    ExitWay m_pendingExit = ExitNone;
    std::function<bool(std::string &)> m_taskProbe;
    std::function<bool()> m_trayProbe;
    int m_idleCycleMs;
    int m_idleCycles;

    CSelectedPage *m_selectPage = nullptr;
    TalveroCS *m_workspace = nullptr;
    AIEDSCS *m_edsPage = nullptr;
    QWidget *m_blankPage = nullptr;
    AIExportModelAuth *m_exportAuthPage = nullptr;

    Lumafold::CMenu *m_userMenu = nullptr;
    CTrainResultTable *m_trainResult = nullptr;
    CConfigurationDlg *m_configDlg = nullptr;
    Lumafold::CModalTipDialog *m_tipDialog = nullptr;
    QSystemTrayIcon m_trayIcon;
    QMenu *m_trayMenu = nullptr;
    QAction *m_showAction = nullptr;
    QAction *m_quitAction = nullptr;
    Lumafold::CShadowWidget *m_shadow = nullptr;
    FirstClassfyMaskWidget *m_maskWidget = nullptr;
    bool m_chooserWanted = false;  // set at the first login
    CUpdateVerTips *m_updateTips = nullptr;
    TimeOutDectionThread *m_idleDetector = nullptr;
    primaryLockPopDialog *m_lockDialog = nullptr;
};
