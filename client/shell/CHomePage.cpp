#include "CHomePage.h"

#include "CLoginPage.h"
#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"

#include "Ovalind.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

CHomePage::CHomePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CHomePage"));
    qRegisterMetaType<ClientVerInfo>("ClientVerInfo");
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    // Toasts of every screen are placed over the home window.
    ShowMessageTip::instance()->setMainWidget(this);
}

CHomePage::~CHomePage()
{
    OvalindShutdown();
}

void CHomePage::setLoginPage(CLoginPage *page)
{
    m_loginPage = page;
    if (page)
        connect(page, &CLoginPage::loginSuccess, this, &CHomePage::onLoginPageSuccess,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

void CHomePage::onLoginPageSuccess()
{
    slotLoginSuccess();
    if (m_loginPage)
        m_loginPage->resetLoginState();
}

void CHomePage::initUI()
{
    setWindowTitle(QStringLiteral("AIHomePage"));
    setMinimumSize(1280, 0);
    setMaximumSize(1280, QWIDGETSIZE_MAX);
    resize(1280, 800);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setStyleSheet(QStringLiteral("#CHomePage\n{\n\tbackground-color:rgb(255, 255, 255);\n\tborder-radius:16px;\n}"));
    auto *layout = new QVBoxLayout(this);
    m_welcome = new QLabel(this);
    m_welcome->setObjectName(QStringLiteral("welcomeLabel"));
    m_welcome->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_welcome);
}

void CHomePage::slotLoginSuccess()
{
    if (!m_formBuilt) {
        initUI();
        m_formBuilt = true;
    }
    std::string account;
    std::string password;
    CDataCenter::instance()->getLastLoginInfo(account, password);
    password.assign(password.size(), '\0');
    m_welcome->setText(QString::fromUtf8(account.c_str()));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move((area.width() - width()) / 2, (area.height() - height()) / 2);
    }
    show();
}
