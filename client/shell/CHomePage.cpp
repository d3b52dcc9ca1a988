#include "CHomePage.h"

#include "hub/ClientConstants.h"

#include "ui_CHomePage.h"

#include "hub/AIHelpDlg.h"
#include "CConfigurationDlg.h"
#include "CLoginPage.h"
#include "CPicturePreloader.h"
#include "hub/CSlicedSteps.h"
#include "CSelectedPage.h"
#include "hub/widgets/CSignleSelectCard.h"
#include "CTrainResultTable.h"
#include "CUpdateVerTips.h"
#include "FirstClassfyMaskWidget.h"
#include "TalveroCS.h"
#include "TimeOutDectionThread.h"
#include "VersionInfoPopWidget.h"
#include "primaryLockPopDialog.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"
#include "eds/AIEDSCS.h"
#include "models/AIExportModelAuth.h"
#include "training/TypeFlowLayoutWidget.h"

#include "CDropDownPushButton.h"
#include "CIconDefaultPushButton.h"
#include "CIconPushButton.h"
#include "CMenu.h"
#include "CModalTipDialog.h"
#include "LumafoldGlobal.h"
#include "lumafold/CShadowWidget.h"
#include "Ovalind.h"
#include "Tarnet.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QBackingStore>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace {

const char kPicture[] = ":/picture/Resources/picture/";
// The width of the window while it is not maximised (its form fixes it).
constexpr int kNormalWidth = 1280;

QIcon picture(const char *name)
{
    return QIcon(QString::fromLatin1(kPicture) + QString::fromLatin1(name));
}

void setTitleIcon(Lumafold::CPushButton *button, const char *name)
{
    button->setText(QString());
    button->setIcon(picture(name));
    button->setIconSize(QSize(24, 24));
    button->showHoverCursor(true);
}

} // namespace

CHomePage::CHomePage(QWidget *parent)
    : QWidget(parent)
    , m_idleCycleMs(TimeOutDectionThread::kCycleMs)
    , m_idleCycles(TimeOutDectionThread::kIdleCycles)
{
    setObjectName(QStringLiteral("CHomePage"));
    qRegisterMetaType<ClientVerInfo>("ClientVerInfo");
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_taskProbe = [](std::string &message) { return CDataCenter::instance()->IsExistTaskRunning(message); };
    // Toasts of every screen are placed over the home window.
    ShowMessageTip::instance()->setMainWidget(this);
    // The home window is built at the first login; its pictures are read
    // meanwhile, while the user logs in.
    m_pictures = new CPicturePreloader(picturesShownAtOnce(), this);
    m_pictures->start();
    m_buildSteps = new CSlicedSteps(kBuildSliceMs, [this]() { return m_building && buildStep(); }, this);
    // A screen that changes while the user is logged out (a new resolution,
    // another monitor) re-centres the hidden window at once, not in the
    // instant the next login shows it: see buildStep.
    const auto recentreWhileAway = [this] {
        if (m_formBuilt && isHidden())
            centreOnScreen();
    };
    const auto watchScreen = [this, recentreWhileAway](QScreen *screen) {
        if (screen)
            connect(screen, &QScreen::availableGeometryChanged, this, recentreWhileAway);
    };
    watchScreen(QGuiApplication::primaryScreen());
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [watchScreen, recentreWhileAway](QScreen *screen) {
        watchScreen(screen);
        recentreWhileAway();
    });
}

void CHomePage::setPicturePreloader(CPicturePreloader *preloader)
{
    if (m_formBuilt || m_building || !preloader)
        return;
    delete m_pictures;
    m_pictures = preloader;
    m_pictures->setParent(this);
    if (!m_pictures->isStarted())
        m_pictures->start();
}

QStringList CHomePage::picturesShownAtOnce()
{
    QStringList pictures = TypeFlowLayoutWidget::cardPictures();
    pictures << QString::fromLatin1(kPicture) + QStringLiteral("img_Logo.png");
    return pictures;
}

CHomePage::~CHomePage()
{
    delete m_trainResult;
    delete m_userMenu;
    delete m_configDlg;
    delete m_trayMenu;
    delete m_showAction;
    delete m_quitAction;
    delete m_tipDialog;
    delete m_lockDialog;
    delete m_shadow;
    delete m_maskWidget;
    delete m_updateTips;
    if (m_idleDetector)
        m_idleDetector->stopDetection();
    m_trayIcon.hide();
    OvalindShutdown();
}

void CHomePage::setLoginPage(CLoginPage *page)
{
    m_loginPage = page;
    if (page)
        connect(page, &CLoginPage::loginSuccess, this, &CHomePage::onLoginPageSuccess,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

void CHomePage::setIdleTiming(int cycleMs, int idleCycles)
{
    m_idleCycleMs = cycleMs;
    m_idleCycles = idleCycles;
}

void CHomePage::onLoginPageSuccess()
{
    // The login page goes once the home window has come.
    m_resetLoginPage = true;
    slotLoginSuccess();
}

// ---- Building ----

void CHomePage::slotLoginSuccess()
{
    if (m_formBuilt) {
        showLoggedIn();
        return;
    }
    // A second success while the first build runs is shown by that build.
    if (m_building)
        return;
    m_building = true;
    m_buildStep = 0;
    m_pictureWait.start();
    continueBuild();
}

void CHomePage::continueBuild()
{
    if (m_building)
        m_buildSteps->start();
}

// One step of the first build. The window stays hidden throughout; its
// widgets are made inside it, so that each takes its style once. Before the
// window shows, its drawing surface is made and its visible parts are drawn
// once into a picture that nobody sees: the first real paint then finds its
// memory, glyphs, icons and style rules ready, and is short.
bool CHomePage::buildStep()
{
    enum Step { Pictures, Form, SelectPage, Cards, Workspace, Parts, Surface, Rehearse, Show };
    switch (m_buildStep) {
    case Pictures:
        if (m_pictures->isStarted() && !m_pictures->isFinished() && m_pictureWait.elapsed() < kPictureWaitMs) {
            // Goes on when the pictures are read, or when the wait is over.
            connect(m_pictures, &CPicturePreloader::finished, this, &CHomePage::continueBuild,
                    Qt::UniqueConnection);
            QTimer::singleShot(kPictureWaitMs - int(m_pictureWait.elapsed()) + 1, this, &CHomePage::continueBuild);
            return false;
        }
        m_pictures->install();
        break;
    case Form:
        ui.reset(new Ui::CHomePage);
        ui->setupUi(this);
        break;
    case SelectPage:
        createSelectPage();
        break;
    case Cards:
        // One card a call; the turn takes the next while it has time.
        if (m_selectPage->cardGrid()->addNextCard())
            return true;
        break;
    case Workspace:
        createWorkspace();
        break;
    case Parts:
        initUI();
        m_rehearsal.clear();
        m_rehearsal.push_back(ui->m_TitleWidget);
        for (QWidget *card : m_selectPage->cardGrid()->cards())
            m_rehearsal.push_back(card);
        m_rehearsal.push_back(ui->m_BottomPageFrame);
        break;
    case Surface: {
        // The window's drawing surface is made now and written once, a band
        // a turn: the first paint then finds its memory in place. Its native
        // window is made where the window will show, so that showing it asks
        // the window manager for no move: a move of a hidden native window is
        // reported back after the manager has taken the window into its frame,
        // and read then, it can place the window at the frame's corner in
        // Qt's books while it shows centred, so that every menu and dialog
        // placed by it opens that far off.
        if (m_surfaceRow == 0 && !testAttribute(Qt::WA_WState_Created)) {
            centreOnScreen();
            create();
        }
        QBackingStore *store = backingStore();
        if (!store || size().isEmpty())
            break;
        if (m_surfaceRow == 0)
            store->resize(size());
        const int band = qMax(64, height() / 4);
        const QRect rows(0, m_surfaceRow, width(), qMin(band, height() - m_surfaceRow));
        store->beginPaint(rows);
        if (QPaintDevice *device = store->paintDevice()) {
            QPainter painter(device);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(rows, Qt::transparent);
        }
        store->endPaint();
        m_surfaceRow += rows.height();
        if (m_surfaceRow < height())
            return true;
        break;
    }
    case Rehearse:
        if (!m_rehearsal.empty()) {
            drawOnceUnseen(m_rehearsal.front());
            m_rehearsal.erase(m_rehearsal.begin());
            return true;
        }
        // The show and its first paint take a turn of their own.
        ++m_buildStep;
        continueBuild();
        return false;
    case Show:
    default:
        m_building = false;
        m_formBuilt = true;
        // The pictures are in use now. A worker still reading (its wait
        // was over) is not waited for: it ends on its own.
        if (m_pictures->isFinished()) {
            delete m_pictures;
        } else {
            m_pictures->stop();
            connect(m_pictures, &CPicturePreloader::finished, m_pictures, &QObject::deleteLater);
        }
        m_pictures = nullptr;
        showLoggedIn();
        return false;
    }
    ++m_buildStep;
    return true;
}

void CHomePage::centreOnScreen()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    // Qt keeps a hidden window's move to itself until the window shows; the
    // native window is moved now, so that showing it moves nothing.
    QWindow *native = windowHandle();
    if (native && isHidden() && native->position() != geometry().topLeft())
        native->setPosition(geometry().topLeft());
}

void CHomePage::showLoggedIn()
{
    centreOnScreen();
    show();
    m_loggedIn = true;
    // Every login counts idle time from zero.
    m_idleDetector->stopDetection();
    m_idleDetector->startDetection();
    if (m_resetLoginPage) {
        m_resetLoginPage = false;
        if (m_loginPage)
            m_loginPage->resetLoginState();
    }
}

// The home cards are shown at once and the workspace holds only its frame
// until a card opens it; the enterprise data service and the model
// authorization export are built when first opened (a stand-in of the same
// name holds their place in the stack until then). Pages are made inside the
// stack, so that their widgets take their style once, as they are made.
// The first build has made the two pages in steps of their own before.
void CHomePage::createPages()
{
    m_blankPage = new QWidget(nullptr);
    m_blankPage->setObjectName(QStringLiteral("blank_page"));
    for (QWidget *page : {static_cast<QWidget *>(m_selectPage), static_cast<QWidget *>(m_workspace),
                          placeholder(EdsPage), m_blankPage, placeholder(ExportAuthPage)})
        ui->stackedWidget->addWidget(page);
    ui->stackedWidget->setCurrentIndex(WorkspacePage);
}

// The page comes without its cards; the build adds them one per step, once
// the page sits in the stack.
void CHomePage::createSelectPage()
{
    m_selectPage = new CSelectedPage(ui->stackedWidget, true);
    m_selectPage->setObjectName(QStringLiteral("selectPage"));
    m_selectPage->setStyleSheet(QStringLiteral("#selectPage\n{\nbackground-color: #E9ECF5;\n}"));
}

void CHomePage::createWorkspace()
{
    m_workspace = new TalveroCS(ui->stackedWidget);
    m_workspace->setObjectName(QStringLiteral("page"));
    m_workspace->setStyleSheet(QStringLiteral("#page\n{\n\tbackground-color: rgb(255, 255, 255);\n}"));
}

QWidget *CHomePage::placeholder(int page)
{
    auto *empty = new QWidget(nullptr);
    empty->setObjectName(page == EdsPage ? QStringLiteral("EDS_page") : QStringLiteral("exportModelAuth_page"));
    return empty;
}

void CHomePage::replacePlaceholder(int page, QWidget *built)
{
    QWidget *empty = ui->stackedWidget->widget(page);
    const bool wasCurrent = ui->stackedWidget->currentIndex() == page;
    ui->stackedWidget->insertWidget(page, built);
    ui->stackedWidget->removeWidget(empty);
    delete empty;
    if (wasCurrent)
        ui->stackedWidget->setCurrentIndex(page);
}

AIEDSCS *CHomePage::edsPage()
{
    if (m_edsPage || !m_formBuilt)
        return m_edsPage;
    m_edsPage = new AIEDSCS(ui->stackedWidget);
    m_edsPage->setObjectName(QStringLiteral("EDS_page"));
    m_edsPage->setStyleSheet(QStringLiteral("#EDS_page\n{\n\tbackground-color: rgb(255, 255, 255);\n}\n"));
    replacePlaceholder(EdsPage, m_edsPage);
    connect(this, &CHomePage::signalswitchToSubEDSUI, m_edsPage, &AIEDSCS::changeTitleBarText);
    connect(m_edsPage, &AIEDSCS::signalSwitchToMainPage, this, &CHomePage::SwitchToOridinaryPage);
    connect(m_edsPage, &AIEDSCS::signalFromEDSToHome, this, &CHomePage::returnFromService);
    return m_edsPage;
}

AIExportModelAuth *CHomePage::exportAuthPage()
{
    if (m_exportAuthPage || !m_formBuilt)
        return m_exportAuthPage;
    m_exportAuthPage = new AIExportModelAuth(ui->stackedWidget);
    m_exportAuthPage->setObjectName(QStringLiteral("exportModelAuth_page"));
    m_exportAuthPage->setStyleSheet(
        QStringLiteral("#exportModelAuth_page\n{\n\tbackground-color: rgb(255, 255, 255);\n}\n"));
    replacePlaceholder(ExportAuthPage, m_exportAuthPage);
    connect(m_exportAuthPage, &AIExportModelAuth::signalSwitchToMainPage, this, &CHomePage::SwitchToOridinaryPage);
    connect(this, &CHomePage::signalReadData, m_exportAuthPage, &AIExportModelAuth::slotReadData);
    return m_exportAuthPage;
}

void CHomePage::initUI()
{
    createPages();
    initWidgets();
    initTrayIcon();
    setTitleIcon(ui->m_FullScreenBtn, "ico_window_full.svg");
    setTitleIcon(ui->m_closeBtn, "ico_windows_close.svg");
    setTitleIcon(ui->m_MinsizeBtn, "ico_window_mini.svg");
    setTitleIcon(ui->m_TitleConfigBtn, "ico_set.svg");
    for (auto pair : {std::make_pair(ui->trainResult_qpb, "ico_time.svg"), std::make_pair(ui->helpDoc_qpb, "ico_ins.svg"),
                      std::make_pair(ui->exportModel_qpb, "ico_export.svg")}) {
        pair.first->setIcon(picture(pair.second));
        pair.first->setIconSize(QSize(24, 24));
        pair.first->showHoverCursor(true);
    }
    initConfigButton();
    ui->Logo->setStyleSheet(QStringLiteral("QLabel#Logo{border-image:url(:/picture/Resources/picture/img_Logo.png);}"));
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    ui->Logo->setVisible(!config.privateMode);

    // A press of the button is a new way out: one that a page held up and
    // then refused (its question answered "取消") is over.
    connect(ui->m_closeBtn, &QPushButton::clicked, this, [this]() {
        m_pendingExit = ExitNone;
        OnCloseBtnClicked();
    });
    connect(ui->m_FullScreenBtn, &QPushButton::clicked, this, &CHomePage::OnMaxBtnClickded);
    connect(this, &CHomePage::signalFullScreen, this, &CHomePage::OnMaxBtnClickded, Qt::QueuedConnection);
    connect(ui->m_MinsizeBtn, &QPushButton::clicked, this, &CHomePage::OnMinBtnClicked);
    connect(m_selectPage, &CSelectedPage::signalChooseModelBtnClicked, this, &CHomePage::switchToParticularWidget);
    connect(this, &CHomePage::signalswitchToParticularWidget, m_workspace, &TalveroCS::changeTitleBarText);
    connect(m_workspace, &TalveroCS::signalSwitchToMainPage, this, &CHomePage::SwitchToOridinaryPage,
            Qt::QueuedConnection);
    connect(this, &CHomePage::signalSwitchFirstPage, this, &CHomePage::SwitchToOridinaryPage, Qt::QueuedConnection);
    connect(this, &CHomePage::signalswitchToEDSUI, this, &CHomePage::OnswitchToEDSUI);
    connect(ui->trainResult_qpb, &QPushButton::clicked, this, &CHomePage::slotPopTrainResult);
    connect(ui->exportModel_qpb, &QPushButton::clicked, this, &CHomePage::slotExportModelAuthUI);
    connect(ui->helpDoc_qpb, &QPushButton::clicked, this, &CHomePage::slotOpenHelpUI);
    connect(this, &CHomePage::signalTrainResultVerify, this, &CHomePage::slotsTrainResultVerify);
    connect(this, &CHomePage::SwitchToParticularTrainResultVerify, m_workspace,
            &TalveroCS::SlotsSwitchToParticularTrainResultVerify);
    connect(this, &CHomePage::SwitchToParticularTrainResultExport, m_workspace,
            &TalveroCS::SlotsSwitchToParticularTrainResultExport);
    connect(this, &CHomePage::signalTrainResultExport, this, &CHomePage::slotsTrainResultExport);
    connect(AISignalStation::instance(), &AISignalStation::signalCloseEventProcess, this,
            &CHomePage::OnCloseBtnClicked);

    ui->m_BottomPageFrame->setStyleSheet(QStringLiteral("QFrame#m_BottomPageFrame {background-color: transparent;}"));
    ui->m_TitleWidget->setStyleSheet(QStringLiteral("QFrame#m_TitleWidget {background-color: transparent;}"));
    ui->stackedWidget->setCurrentIndex(SelectPage);
}

void CHomePage::initWidgets()
{
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    m_exitOnClose = config.closeWindowsExitClient;
    m_chooserWanted = true;
    ui->exportModel_qpb->show();
    delete m_shadow;
    m_shadow = new Lumafold::CShadowWidget(parentWidget());
    m_shadow->setWindowFlags(windowFlags() | Qt::Tool | Qt::WindowTransparentForInput);
    m_shadow->setWidget(this, 10);
    m_shadow->setAutoShow(true);
    m_shadow->setShadowMode(1);
    m_shadow->hide();
    if (!m_idleDetector) {
        m_idleDetector = new TimeOutDectionThread(this, m_idleCycleMs, m_idleCycles);
        connect(m_idleDetector, &TimeOutDectionThread::lockPrimaryScreen, this, &CHomePage::showMaskWidget,
                Qt::QueuedConnection);
    }
}

void CHomePage::initTrayIcon()
{
    m_trayIcon.setIcon(picture("LOGO.png"));
    m_trayIcon.setToolTip(QStringLiteral("AIHomePage"));
    if (trayAvailable())
        m_trayIcon.show();
    connect(&m_trayIcon, &QSystemTrayIcon::activated, this, &CHomePage::TrayIconAction, Qt::UniqueConnection);
    if (!m_trayMenu) {
        m_trayMenu = new QMenu(this);
        m_showAction = new QAction(QString::fromUtf8("显示窗口"), this);
        m_quitAction = new QAction(QString::fromUtf8("退出程序"), this);
        connect(m_showAction, &QAction::triggered, this, &QWidget::showNormal);
        // The tray's quit runs the same checks as every other way out.
        connect(m_quitAction, &QAction::triggered, this, &CHomePage::quitClient);
        m_trayMenu->addAction(m_showAction);
        m_trayMenu->addAction(m_quitAction);
        m_trayIcon.setContextMenu(m_trayMenu);
    }
}

bool CHomePage::trayAvailable() const
{
    return m_trayProbe ? m_trayProbe() : QSystemTrayIcon::isSystemTrayAvailable();
}

void CHomePage::initConfigButton()
{
    if (!m_userMenu)
        createUserMenu(ui->m_TitleConfigBtn);
    ui->m_TitleConfigBtn->setMenu(m_userMenu);
    ui->m_TitleConfigBtn->setStyleSheet(QStringLiteral(
        "QPushButton::menu-indicator{image:none;}QPushButton{border-style: none;  text-align: center;padding-left: "
        "0px;}QPushButton:hover{background-color:rgb(233,234,235); color: white;}/*QPushButton:pressed{background-color:"
        "rgb(85, 170, 255); border-style: inset;}*/"));
    ui->m_TitleConfigBtn->SetNormalIcon(QString::fromLatin1(kPicture) + QStringLiteral("ico_set.svg"));
    ui->m_TitleConfigBtn->setIconSize(QSize(24, 24));
    ui->m_TitleConfigBtn->showHoverCursor(true);
    // The menu takes the pointer while it is open, so the button never hears
    // that the pointer left it for an entry: without this it would keep its
    // hover look after the menu, into the next page or the next login.
    connect(m_userMenu, &QMenu::aboutToHide, this, [this]() {
        QTimer::singleShot(0, this, [this]() {
            Lumafold::CDropDownPushButton *button = ui->m_TitleConfigBtn;
            if (!button->testAttribute(Qt::WA_UnderMouse)
                || button->rect().contains(button->mapFromGlobal(QCursor::pos())))
                return;
            button->setAttribute(Qt::WA_UnderMouse, false);
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
            button->update();
        });
    });
}

void CHomePage::createUserMenu(QWidget *button)
{
    m_userMenu = new Lumafold::CMenu(button);
    m_userMenu->setObjectName(QStringLiteral("userMenu"));
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    auto *about = new QAction(QString::fromUtf8("关于Quillmoor"), m_userMenu);
    connect(about, &QAction::triggered, this, &CHomePage::onShowAIVersionInfo);
    m_userMenu->addAction(about);
    if (!config.privateMode) {
        auto *eds = new QAction(QString::fromUtf8("企业数据服务"), m_userMenu);
        connect(eds, &QAction::triggered, this, &CHomePage::signalswitchToEDSUI);
        m_userMenu->addAction(eds);
    }
    auto *settings = new QAction(QString::fromUtf8("设置"), m_userMenu);
    connect(settings, &QAction::triggered, this, &CHomePage::slotConfiguration);
    m_userMenu->addAction(settings);
    auto *logout = new QAction(QString::fromUtf8("退出账号"), m_userMenu);
    connect(logout, &QAction::triggered, this, &CHomePage::slotLogout);
    m_userMenu->addAction(logout);
}

// ---- Title bar and pages ----

void CHomePage::setTitleBarStyle(bool homeLook)
{
    if (!ui)
        return;
    ui->buttonsTopGap->changeSize(12, homeLook ? 12 : 6, QSizePolicy::Minimum, QSizePolicy::Fixed);
    ui->logoGap->changeSize(homeLook ? 32 : 9, 32, QSizePolicy::Fixed, QSizePolicy::Minimum);
    ui->rightEndGap->changeSize(homeLook ? 13 : 8, 17, QSizePolicy::Fixed, QSizePolicy::Minimum);
    ui->m_TitleWidget->setStyleSheet(homeLook
                                         ? QStringLiteral("QFrame#m_TitleWidget {background-color: transparent;}")
                                         : QStringLiteral("QFrame#m_TitleWidget {background-color: rgb(255, 255, 255);}"));
    ui->m_TitleWidget->setFixedHeight(homeLook ? 84 : 38);
    ui->horizontalLayout_2->invalidate();
    ui->verticalLayout_2->invalidate();
    style()->unpolish(ui->m_TitleWidget);
    style()->polish(ui->m_TitleWidget);
    update();
}

void CHomePage::showWorkLook(int page)
{
    ui->m_BottomPageFrame->hide();
    ui->stackedWidget->setCurrentIndex(page);
    setTitleBarStyle(false);
}

void CHomePage::SwitchToOridinaryPage()
{
    if (!ui)
        return;
    // Every way back to the cards leaves the workspace as its return does.
    if (m_workspace)
        m_workspace->endFullWindow();
    ui->stackedWidget->setCurrentIndex(SelectPage);
    ui->m_BottomPageFrame->show();
    setTitleBarStyle(true);
}

FirstClassfyMaskWidget *CHomePage::classifyChooser()
{
    if (!m_maskWidget && m_chooserWanted) {
        m_maskWidget = new FirstClassfyMaskWidget(this);
        m_maskWidget->setGeometry(rect());
        m_maskWidget->hide();
        connect(m_maskWidget, &FirstClassfyMaskWidget::signalReturnBtnClicked, this, [this]() { m_maskWidget->hide(); });
        connect(m_maskWidget, &FirstClassfyMaskWidget::signalChooseModelBtnClicked, this,
                &CHomePage::switchToParticularWidget);
    }
    return m_maskWidget;
}

void CHomePage::switchToParticularWidget(int Index)
{
    static const int kApplicationTypeOf[] = {-1, 1, 2, 3, 4, 5, 6, 7, 3, 0, 8};
    if (Index == 0) {
        classifyChooser();
        if (m_maskWidget && m_maskWidget->isHidden()) {
            m_maskWidget->setGeometry(rect());
            m_maskWidget->show();
            m_maskWidget->raise();
        }
        return;
    }
    if (Index < 1 || Index > 10) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] DO not have this UITYPE, [%d]",
                  "CHomePage::switchToParticularWidget", __LINE__, Index);
        return;
    }
    if ((Index == 8 || Index == 9) && m_maskWidget && !m_maskWidget->isHidden())
        m_maskWidget->hide();
    CDataCenter::instance()->setApplicationType(kApplicationTypeOf[Index]);
    showWorkLook(WorkspacePage);
    emit signalswitchToParticularWidget();
}

void CHomePage::OnswitchToEDSUI()
{
    // The way back from the service leads to the cards, not to this page.
    if (m_workspace)
        m_workspace->endFullWindow();
    edsPage();
    showWorkLook(EdsPage);
    emit signalswitchToSubEDSUI(0);
}

void CHomePage::returnFromService()
{
    // The way back is the workspace's return. A page that holds it (unsaved
    // marks, a running check) answers only while it shows: the workspace
    // shows again for its question, and its go-ahead leads on to the cards.
    if (CDataCenter::instance()->isReturnConfirm())
        showWorkLook(WorkspacePage);
    m_workspace->returnToMainPage();
}

void CHomePage::slotExportModelAuthUI()
{
    exportAuthPage();
    showWorkLook(ExportAuthPage);
    emit signalReadData();
}

void CHomePage::slotOpenHelpUI()
{
    AIHelpDlg::instance()->showHelpUI(0);
}

// ---- Settings ----

void CHomePage::slotConfiguration()
{
    if (m_edsPage)
        m_edsPage->closeEDSIntroduceDia();
    m_savedPage = ui->stackedWidget->currentIndex();
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    if (!m_configDlg) {
        m_configDlg = new CConfigurationDlg(this);
        emit signalSetUI(config.closeWindowsExitClient);
    }
    ui->stackedWidget->setCurrentIndex(BlankPage);
    m_configDlg->setModal(true);
    emit signalSetUI(config.closeWindowsExitClient);
    m_configDlg->exec();
}

void CHomePage::slotUpdateSetting(bool isRealClose)
{
    m_exitOnClose = isRealClose;
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    config.closeWindowsExitClient = isRealClose;
    CDataCenter::instance()->setClientConfig(config);
    ui->stackedWidget->setCurrentIndex(m_savedPage);
}

void CHomePage::slotRestorePage()
{
    ui->stackedWidget->setCurrentIndex(m_savedPage);
}

// ---- Training records ----

void CHomePage::slotPopTrainResult()
{
    if (!m_trainResult) {
        m_trainResult = new CTrainResultTable(ui->trainResult_qpb);
        connect(this, SIGNAL(signalReadTrainResult()), m_trainResult, SLOT(slotReadTrainResult()));
        connect(m_trainResult, &CTrainResultTable::signalTrainResultVerify, this, &CHomePage::signalTrainResultVerify);
        connect(m_trainResult, &CTrainResultTable::signalTrainResultExport, this, &CHomePage::signalTrainResultExport);
    }
    // Pointed before it is shown: shown first, it would come up against its
    // parent in its first direction (below the button) and only then move.
    QPushButton *button = ui->trainResult_qpb;
    m_trainResult->setTargetRect(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
    m_trainResult->setPopoverDirection(6);
    m_trainResult->show();
    emit signalReadTrainResult();
}

int CHomePage::uiTypeOfRecord(long modelID, long verID, bool verify) const
{
    CDataCenter *center = CDataCenter::instance();
    _ModelVerInfo_ version;
    if (!center->getModelVerByID(static_cast<int>(modelID), static_cast<int>(verID), version))
        return -1;
    switch (version.modelType) {
    case MODEL_SINGLE_CLASSIFY:
        return 9;
    case MODEL_DETECTION:
        return 1;
    case MODEL_BLEND: {
        _DataSetVerInfo_ dataSet;
        if (!center->getDataSetByID(version.dataSetID, dataSet))
            return -1;
        if (dataSet.hybridType == BIRD_TYPE_ONE_LEVEL)
            return 3;
        if (dataSet.hybridType == BIRD_TYPE_BLEND_DETECTION)
            return 4;
        return 2;
    }
    case MODEL_OCR:
        return verify ? 5 : -1;
    default:
        return -1;
    }
}

void CHomePage::slotsTrainResultVerify(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                       QString dataSetVersion)
{
    const int uiType = uiTypeOfRecord(modelID, verID, true);
    if (uiType < 0)
        return;
    switchToParticularWidget(uiType);
    emit SwitchToParticularTrainResultVerify(static_cast<int>(modelID), static_cast<int>(verID), dataSetName,
                                             dataSetApp, dataSetVersion);
}

void CHomePage::slotsTrainResultExport(long modelID, long verID, QString dataSetName, QString dataSetApp,
                                       QString dataSetVersion)
{
    const int uiType = uiTypeOfRecord(modelID, verID, false);
    if (uiType < 0)
        return;
    switchToParticularWidget(uiType);
    emit SwitchToParticularTrainResultExport(static_cast<int>(modelID), static_cast<int>(verID), dataSetName,
                                             dataSetApp, dataSetVersion);
}

// ---- About box and update ----

void CHomePage::onShowAIVersionInfo()
{
    VersionInfoPopWidget about(this);
    connect(&about, &VersionInfoPopWidget::showUpdateVerTips, this, &CHomePage::onShowUpdateVerTips);
    about.exec();
}

void CHomePage::onShowUpdateVerTips(ClientVerInfo info)
{
    if (info.updateType == 0)
        return;
    delete m_updateTips;
    m_updateTips = new CUpdateVerTips(nullptr);
    m_updateTips->setWindowModality(Qt::ApplicationModal);
    m_updateTips->setVersionInfo(info);
    connect(m_updateTips->updateButton(), &QPushButton::clicked, this, [this]() { requestExit(ExitUpdate); });
    CUpdateVerTips *prompt = m_updateTips;
    if (info.updateType == 1) {
        connect(m_updateTips->cancelButton(), &QPushButton::clicked, prompt, &QWidget::close);
        connect(m_updateTips->closeButton(), &QPushButton::clicked, prompt, &QWidget::close);
    } else {
        connect(m_updateTips->closeButton(), &QPushButton::clicked, prompt, &QWidget::hide);
    }
    m_updateTips->show();
}

void CHomePage::showUpdateFailure(const QString &text)
{
    if (isHidden())
        showNormal();
    ShowMessageTip::instance()->showMessage(1, text);
}

// ---- Idle lock ----

void CHomePage::showMaskWidget()
{
    // A request that crossed a logout finds nobody to lock.
    if (!m_loggedIn)
        return;
    if (!m_lockDialog) {
        m_lockDialog = new primaryLockPopDialog(this);
        m_lockDialog->hide();
        connect(m_lockDialog, &primaryLockPopDialog::exitExe, this, &CHomePage::quitClient, Qt::QueuedConnection);
        connect(m_lockDialog, &primaryLockPopDialog::exitLockState, this, &CHomePage::onExitTimeThread,
                Qt::QueuedConnection);
    }
    m_lockDialog->raise();
    m_lockDialog->setFixedSize(rect().size());
    m_lockDialog->move(mapToGlobal(QPoint(0, 0)));
    m_lockDialog->show();
    AISignalStation::instance()->releaseKeyboard();
    CDataCenter::instance()->setLockState(LOCK_STATE_LOCKED);
}

void CHomePage::onExitTimeThread()
{
    if (m_lockDialog) {
        m_lockDialog->reject();
        delete m_lockDialog;
        m_lockDialog = nullptr;
    }
    if (m_idleDetector) {
        m_idleDetector->startDetection();
        AISignalStation::instance()->regrabKeyboard();
        CDataCenter::instance()->setLockState(LOCK_STATE_UNLOCKED);
    }
}

// ---- Leaving ----

int CHomePage::showTipDialog(const QString &text)
{
    if (!m_tipDialog) {
        m_tipDialog = new Lumafold::CModalTipDialog(this);
        m_tipDialog->setObjectName(QStringLiteral("homeTipDialog"));
    }
    m_tipDialog->setWindowModality(Qt::ApplicationModal);
    m_tipDialog->setDialogModel(Lumafold::TipModelAsk);
    m_tipDialog->SetConfirmBtnVisible(true);
    m_tipDialog->SetCancelBtnVisible(true);
    m_tipDialog->SetConfirmBtnText(QString::fromUtf8("确认"));
    m_tipDialog->SetCancelBtnText(QString::fromUtf8("取消"));
    m_tipDialog->setContentText(text);
    return m_tipDialog->exec();
}

void CHomePage::slotLogout()
{
    if (m_edsPage)
        m_edsPage->closeEDSIntroduceDia();
    if (showTipDialog(QString::fromUtf8("即将退出客户端登录？")) != 1)
        return;
    requestExit(ExitLogout);
}

void CHomePage::OnCloseBtnClicked()
{
    if (m_pendingExit != ExitNone) {
        // A page let the way out that it held up go on.
        continueExit();
        return;
    }
    if (!m_exitOnClose) {
        close();  // closeEvent hides the window to the tray (or minimises it)
        return;
    }
    requestExit(ExitClose);
}

void CHomePage::quitClient()
{
    requestExit(ExitQuit);
}

void CHomePage::requestExit(ExitWay way)
{
    m_pendingExit = way;
    continueExit();
}

void CHomePage::continueExit()
{
    const ExitWay way = m_pendingExit;
    if (way == ExitNone)
        return;
    // A page with unsaved marks answers with signalCloseEventProcess once the
    // user has decided; the way out waits for it.
    if (CDataCenter::instance()->isCloseConfirm()) {
        // Only the page that shows answers: from another page (the
        // enterprise data service) the workspace shows again to ask.
        if (ui && ui->stackedWidget->currentIndex() != WorkspacePage)
            showWorkLook(WorkspacePage);
        emit AISignalStation::instance()->signalExeCloseResopnse();
        return;
    }
    m_pendingExit = ExitNone;
    if (way == ExitLogout) {
        finishLogout();
        return;
    }
    std::string message;
    if (m_taskProbe && m_taskProbe(message)
        && showTipDialog(QString::fromUtf8("现在有任务正在进行，确定要关闭？")) != 1)
        return;
    if (way == ExitUpdate) {
        emit updateRequested();
        return;
    }
    m_quitting = true;
    if (m_lockDialog)
        m_lockDialog->hide();
    hide();
    m_trayIcon.hide();
    emit quitRequested();
}

void CHomePage::finishLogout()
{
    m_loggedIn = false;
    if (m_idleDetector)
        m_idleDetector->stopDetection();
    CDataCenter::instance()->changeAccountAndExitClient();
    // The next login starts on the cards with the workspace as after its
    // return: the area shown ends its work (the check the core has just
    // cancelled gives up its hold on the navigation), the model area and the
    // full window's places come back. The logout has asked the pages already.
    if (m_workspace)
        m_workspace->endSession();
    if (m_edsPage)
        m_edsPage->endVisit();
    if (m_loginPage) {
        m_loginPage->refreshRememberState();
        m_loginPage->show();
    }
    emit signalSwitchFirstPage();
    // Restored as the title bar's button restores it, so that its icon and
    // the kept state say "normal" at the next login.
    if (isMaximized())
        OnMaxBtnClickded();
    showNormal();
    hide();
    // Back to the centre now, while the window is away, rather than in the
    // instant before the next login shows it: see buildStep.
    centreOnScreen();
}

void CHomePage::closeEvent(QCloseEvent *event)
{
    if (m_quitting || !m_formBuilt) {
        event->accept();
        return;
    }
    event->ignore();
    if (!m_exitOnClose) {
        // To the tray; a desktop without one would leave the client running
        // with no window and no way back, so there it is minimised.
        if (trayAvailable())
            hide();
        else
            showMinimized();
        return;
    }
    // A close from the system ends the client the same way as the close
    // button; the checks run once this event has been handled.
    QTimer::singleShot(0, this, [this]() { requestExit(ExitClose); });
}

// ---- Window handling ----

void CHomePage::TrayIconAction(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Trigger)
        showNormal();
}

void CHomePage::OnMinBtnClicked()
{
    if (!isMinimized())
        showMinimized();
}

void CHomePage::OnMaxBtnClickded()
{
    if (isMaximized()) {
        ui->m_FullScreenBtn->setIcon(picture("ico_window_full.svg"));
        CDataCenter::instance()->setMainWindowMaximized(false);
        showNormal();
        emit ScreenModelChanged(false);
    } else {
        ui->m_FullScreenBtn->setIcon(picture("ico_windows_normal.svg"));
        CDataCenter::instance()->setMainWindowMaximized(true);
        // Maximised, the window fills the screen: its fixed width is the
        // width of the normal window only (changeEvent sets it back).
        setMaximumWidth(QWIDGETSIZE_MAX);
        showMaximized();
        emit ScreenModelChanged(true);
    }
}

void CHomePage::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    if (!ui)
        return;
    const QPoint inWindow = event->globalPos() - frameGeometry().topLeft();
    if (ui->m_TitleWidget->geometry().contains(inWindow)) {
        if (event->button() == Qt::LeftButton && !isMaximized()) {
            m_dragOrigin = event->pos();
            event->ignore();
        }
        m_dragging = true;
    }
}

void CHomePage::mouseMoveEvent(QMouseEvent *event)
{
    if (!isMaximized() && (event->buttons() & Qt::LeftButton) && m_dragging)
        move(pos() + (event->pos() - m_dragOrigin));
}

void CHomePage::mouseReleaseEvent(QMouseEvent *event)
{
    QApplication::restoreOverrideCursor();
    event->ignore();
    m_dragging = false;
}

void CHomePage::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (ui && ui->m_TitleWidget->geometry().contains(mapFromGlobal(event->globalPos())))
        emit signalFullScreen();
}

void CHomePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    keepNormalWidth();
    if (m_maskWidget)
        m_maskWidget->setGeometry(rect());
}

void CHomePage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMaximized())
        setMaximumWidth(QWIDGETSIZE_MAX);
    else
        keepNormalWidth();
}

// The normal window's fixed width comes back once the window is back to its
// normal size: fixed while the window manager still has it at the screen's
// width, it would be cut to that width where it stands (at the screen's
// corner, as high as the screen) instead of returning to its place.
void CHomePage::keepNormalWidth()
{
    if (!isMaximized() && maximumWidth() != kNormalWidth && width() <= kNormalWidth)
        setMaximumWidth(kNormalWidth);
}

void CHomePage::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
    if (m_shadow)
        m_shadow->hide();
}
