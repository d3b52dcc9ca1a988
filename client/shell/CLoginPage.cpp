/*
 * Runs the frameless login window: it gathers account, password, optional captcha and server
 * address, has CDataCenter log in, and reports the outcome through the loginSuccess and
 * updateRequested signals. An attempt starts at the login button or with Return in the password
 * field. It ends either in finishAttempt, which frees the button, or in loginSuccess, after which
 * the button stays busy until resetLoginState. The remember-password choice and the private mode
 * live in the client configuration, which is read afresh wherever it is needed. The version check
 * takes the same button out of use while it runs, then may put up an update prompt. The window has
 * no system title bar, so the mouse handlers at the end do the dragging.
 */
#include "CLoginPage.h"

#include "hub/ClientConstants.h"
#include "ui_CLoginPage.h"

#include "ShellResources.h"

#include "CTerminalBindTipWidget.h"
#include "CUpdateVerTips.h"
#include "hub/CWebLinks.h"
#include "hub/CDataCenter.h"

#include "CModalTipDialog.h"
#include "lumafold/CShadowWidget.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"
#include "CUserInputInWaits.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// Stored as UTF-8 bytes and converted with fromUtf8 at each use. kLoginText is the resting label,
// which has to be put back after the spinner or the checking text has replaced it.
const char kLoginText[] = "登录";
const char kCheckingText[] = "检查版本更新。。。";

// Shared by the user and password fields; the captcha field sets its own style without the bottom
// line.
const QString kFieldStyle = QStringLiteral(
    "font-family: \"Microsoft YaHei UI\"; font-size: 14px; color: rgba(0, 0, 0, 70%); line-height: 20px;"
    "border: none; border-bottom: 1px solid #E0E3EC;");

} // namespace

CLoginPage::CLoginPage(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::CLoginPage)
{
    initShellResources();
    // Without a frame the system offers no title bar, so the page brings its own minimise and
    // close buttons and moves itself in the mouse handlers.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    setAutoFillBackground(false);
    // Lets the desktop show through outside the 20px rounded corners drawn by the style sheets
    // below. On Windows, Qt supports this only together with the frameless flag set above.
    setAttribute(Qt::WA_TranslucentBackground);
    ui->setupUi(this);
    setWindowTitle(QStringLiteral("AILoginPage"));
    // The object name in the selector keeps the white background and the radius on the page
    // itself; a bare rule would be inherited by its child widgets.
    setStyleSheet(QStringLiteral("QWidget#CLoginPage{background-color:white;border-radius:20px;}"));
    ui->main_widget->setStyleSheet(QStringLiteral("QWidget#main_widget{background-color:white;border-radius:20px;}"));
    // Style sheets write the C++ scope operator as two hyphens, and the qproperty- prefix sets a
    // Qt property of the widget instead of a style value.
    ui->IPLineEdit->setStyleSheet(QStringLiteral("Lumafold--CIPLineEdit#IPLineEdit{qproperty-m_borderRadius: 0;}"));
    ui->PortLineEdit->setStyleSheet(QStringLiteral("QLineEdit#PortLineEdit{border-radius:none;}"));

    // Must come before the connects. init() ticks the remember box and fills the fields; with
    // slotUpdateRembConf already connected, ticking would write the configuration back while it is
    // being loaded. The price is that init() has to set the fields' clear buttons itself.
    init();

    connect(ui->login_qpb, &QPushButton::clicked, this, &CLoginPage::OnLoginBtnClicked);
    connect(ui->min_qpb, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->close_qpb, &QPushButton::clicked, this, &CLoginPage::slotClickClose);
    connect(ui->verifyImg_qlb, &Lumafold::CLabel::SignalMouseClicked, this, &CLoginPage::slotUpdateVerifyImage);
    connect(ui->vantrellOpen_qpb, &QPushButton::clicked, this, &CLoginPage::slotOpenVtlWeb);
    connect(ui->remPsw_qcb, &QCheckBox::stateChanged, this, &CLoginPage::slotUpdateRembConf);
    // The three textChanged connections show a field's clear button only while it has text. They
    // also fire for changes made by code, so a clear() anywhere hides the button too.
    connect(ui->user_qle, &QLineEdit::textChanged, this, &CLoginPage::slotShowUserCleanUp);
    connect(ui->psw_qle, &QLineEdit::textChanged, this, &CLoginPage::slotShowPswCleanUp);
    connect(ui->verifyCode_qle, &QLineEdit::textChanged, this, &CLoginPage::slotShowVerCleanUp);
    // Fires when the name field loses focus or gets Return, not at each key, so the captcha row
    // does not flicker while a name is being typed.
    connect(ui->user_qle, &QLineEdit::editingFinished, this, &CLoginPage::slotUpdateVerifyUI);
    // Return in the password field logs in as the button does (click() does
    // nothing while the button is disabled by a login under way); queued, so
    // that the login runs after the key's own handling has ended, as after a
    // click of the button.
    connect(ui->psw_qle, &QLineEdit::returnPressed, ui->login_qpb, &QAbstractButton::click, Qt::QueuedConnection);
    connect(ui->user_qle, &Lumafold::CFancyLineEdit::SignalRightButtonClicked, this, &CLoginPage::slotCleanUpUser);
    connect(ui->psw_qle, &Lumafold::CFancyLineEdit::SignalRightButtonClicked, this, &CLoginPage::slotCleanUpPsw);
    connect(ui->verifyCode_qle, &Lumafold::CFancyLineEdit::SignalRightButtonClicked, this,
            &CLoginPage::slotCleanUpVer);
    connect(ui->psw_qle, &Lumafold::CAbstractLineEdit::SignalFocusIn, this, &CLoginPage::passWordEditFoucusIn);
    connect(ui->psw_qle, &Lumafold::CAbstractLineEdit::SignalFousOut, this, &CLoginPage::passWordEditFoucusOut);
    ui->vantrellOpen_qpb->showHoverCursor(true);
    // The button consumes its own mouse events, so the page sees them only through this filter,
    // which feeds them to the window dragging and keeps the wait label centred.
    ui->login_qpb->installEventFilter(this);

    if (!m_pTerminalBindTip) {
        m_pTerminalBindTip = new CTerminalBindTipWidget(nullptr);
        m_pTerminalBindTip->hide();
    }
}

CLoginPage::~CLoginPage()
{
    // The fields outlive the form: QWidget's destructor hides the page after
    // it, and the focus then leaving a field must not reach this page.
    for (QObject *field : {static_cast<QObject *>(ui->user_qle), static_cast<QObject *>(ui->psw_qle),
                           static_cast<QObject *>(ui->verifyCode_qle)})
        field->disconnect(this);
    // The prompt and the tip have no parent, and the shadow belongs to the page's parent, so Qt's
    // clean-up of this page's children would reach none of the three.
    delete m_pUpdateVerTips;
    delete m_pTerminalBindTip;
    delete m_pShadow;
}

// Prepares the fields first and fills them afterwards. The order matters, because the init
// functions for the fields clear the text and hide the right-hand button.
void CLoginPage::init()
{
    ui->notice_qlb->hide();
    initUserEdit();
    initPswEdit();
    initVerifyEdit();
    initStyle();

    std::string account;
    std::string password;
    CDataCenter::instance()->getLastLoginInfo(account, password);
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    ui->user_qle->setText(QString::fromUtf8(account.c_str()));
    // Set by hand, since slotShowUserCleanUp is not connected yet when init() runs; the password
    // field below needs the same.
    ui->user_qle->SetButtonVisible(Lumafold::RightSide, !account.empty());
    if (config.rememberPwd) {
        ui->remPsw_qcb->setChecked(true);
        ui->psw_qle->setText(QString::fromUtf8(password.c_str()));
        ui->psw_qle->SetButtonVisible(Lumafold::RightSide, !password.empty());
    } else {
        ui->remPsw_qcb->setChecked(false);
    }
    // Cleared at once: the page keeps no copy of a password it did not show.
    password.assign(password.size(), '\0');

    // Private mode swaps the web link for the server address fields. OnLoginBtnClicked later reads
    // this widget's hidden state, not the configuration, to choose between a private and a public
    // login.
    if (config.privateMode) {
        ui->SrvAddrWidget->show();
        ui->vantrellOpen_qpb->hide();
        // With no stored address both fields keep what the form gave them, and a stored port is
        // ignored as well.
        if (!config.serverAddr.empty()) {
            ui->IPLineEdit->setText(QString::fromStdString(config.serverAddr));
            ui->PortLineEdit->setText(QString::number(config.serverPort));
        }
    } else {
        ui->SrvAddrWidget->hide();
        ui->vantrellOpen_qpb->show();
    }

    // A window of its own that lets clicks through to whatever lies beneath. It is a child of the
    // page's parent, not of the page, hence the explicit delete in the destructor.
    m_pShadow = new Lumafold::CShadowWidget(parentWidget());
    m_pShadow->setWindowFlags(Qt::Tool | Qt::WindowTransparentForInput);
    m_pShadow->setWidget(this, 10);
    m_pShadow->setShadowMode(1);
    m_pShadow->setAutoShow(true);
    m_pShadow->hide();
}

void CLoginPage::initUserEdit()
{
    Lumafold::CFixedContentLineEdit *edit = ui->user_qle;
    edit->clear();
    edit->SetButtonPixmap(Lumafold::LeftSide, QStringLiteral(":/picture/Resources/picture/common_user.svg"),
                          QSize(24, 24));
    edit->SetButtonVisible(Lumafold::LeftSide, true);
    edit->SetButtonPixmap(Lumafold::RightSide, QStringLiteral(":/picture/Resources/picture/common_close_f.svg"),
                          QSize(24, 24));
    edit->SetButtonVisible(Lumafold::RightSide, false);
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    // The page icon is shown for the public platform only; private mode hides it.
    ui->loginPageIcon->setVisible(!config.privateMode);
    edit->setPlaceholderText(QStringLiteral("请输入用户名或手机号"));
    edit->setStyleSheet(kFieldStyle);
    // Letters, digits and underscore only, so a phone number passes but a hyphen cannot be typed.
    // The star also accepts an empty field, which matters because QLineEdit holds back
    // editingFinished while the validator does not accept the text.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-zA-Z0-9_]*")), edit));
}

void CLoginPage::initPswEdit()
{
    Lumafold::CFixedContentLineEdit *edit = ui->psw_qle;
    edit->clear();
    edit->setEchoMode(QLineEdit::Password);
    edit->SetButtonPixmap(Lumafold::LeftSide, QStringLiteral(":/picture/Resources/picture/common_lock.svg"),
                          QSize(24, 24));
    edit->SetButtonVisible(Lumafold::LeftSide, true);
    edit->SetButtonPixmap(Lumafold::RightSide, QStringLiteral(":/picture/Resources/picture/common_close_f.svg"),
                          QSize(24, 24));
    edit->SetButtonVisible(Lumafold::RightSide, false);
    edit->setPlaceholderText(QStringLiteral("请输入密码"));
    edit->setStyleSheet(kFieldStyle);
    // Refuses white space but accepts an empty field. QLineEdit emits returnPressed only for
    // acceptable input, so Return in an empty field still reaches OnLoginBtnClicked and its
    // notice.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[\\S]*$")), edit));
    // No input method may see the password.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
}

void CLoginPage::initVerifyEdit()
{
    Lumafold::CFixedContentLineEdit *edit = ui->verifyCode_qle;
    edit->clear();
    edit->SetButtonPixmap(Lumafold::LeftSide, QStringLiteral(":/picture/Resources/picture/common_activate.svg"),
                          QSize(24, 24));
    edit->SetButtonVisible(Lumafold::LeftSide, true);
    edit->SetButtonPixmap(Lumafold::RightSide, QStringLiteral(":/picture/Resources/picture/LineEditCleanUp.svg"),
                          QSize(24, 24));
    edit->SetButtonVisible(Lumafold::RightSide, false);
    edit->setPlaceholderText(QStringLiteral("请输入验证码"));
    edit->setStyleSheet(QStringLiteral("font-size: 14px; border: none;"));
    // The captcha row starts hidden; slotUpdateVerifyUI brings it up when m_bNeedCaptcha is set
    // and the name in the field equals m_strCaptchaUser.
    ui->CheckCodeWidget->hide();
}

void CLoginPage::initStyle()
{
    Lumafold::CLinkButton *link = ui->vantrellOpen_qpb;
    link->setMode(1);
    link->setStyleSheet(QStringLiteral(
        "font-family: \"Microsoft YaHei UI\"; font-size: 14px; line-height: 20px; text-align: left; color: #3569F4;"));
    link->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    link->setCursor(Qt::PointingHandCursor);
    link->setIconSize(QSize(24, 24));
    link->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/common_vantrell_right.svg")));
    // Right-to-left layout places the icon after the text instead of before it.
    link->setLayoutDirection(Qt::RightToLeft);
    // After the icon: the width follows text and icon together.
    link->setExpand(true, 96, 192);

    ui->min_qpb->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowMinumNum.svg")));
    ui->min_qpb->setIconSize(QSize(24, 24));
    ui->close_qpb->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    ui->close_qpb->setIconSize(QSize(24, 24));

    // The animation is started here and goes on behind the hidden label. finishAttempt merely
    // hides the label, whereas resetLoginState stops the movie, which is why OnLoginBtnClicked
    // checks whether it has to be started again.
    m_pWaitMovie = new QMovie(QStringLiteral(":/picture/Resources/picture/waiting.gif"), QByteArray(), this);
    m_pWaitLabel = new QLabel(ui->login_qpb);
    m_pWaitLabel->setObjectName(QStringLiteral("waitLabel"));
    m_pWaitLabel->setFixedSize(24, 24);
    m_pWaitLabel->setScaledContents(true);
    m_pWaitLabel->setMovie(m_pWaitMovie);
    // Uses the button size known at this point; the event filter repeats it whenever the button is
    // moved, resized or shown.
    centreWaitLabel();
    m_pWaitLabel->hide();
    m_pWaitMovie->start();
    connect(m_pWaitMovie, &QMovie::stateChanged, this, &CLoginPage::removeIcon, Qt::QueuedConnection);

    // The disabled rule repeats the normal blue, so the button does not turn grey while a login or
    // a version check holds it.
    ui->login_qpb->setStyleSheet(QStringLiteral(
        "QPushButton{color: white; font-size: 16px; font-weight: 500; border-radius: 2px; border: none;"
        " background-color: #3569F4;}"
        "QPushButton:disabled{background-color: #3569F4;}"
        "QPushButton:pressed{background-color: #2F5EDB;}"
        "QPushButton:hover{background-color: #5D87F6;}"));
    ui->login_qpb->setText(QString::fromUtf8(kLoginText));
    ui->welcomeLogin_qlb->setText(QStringLiteral("欢迎登录"));
    ui->welcomeLogin_qlb->setStyleSheet(
        QStringLiteral("font-size: 18px; color: rgba(0, 0, 0, 0.90); line-height: 26px;"));
}

// Takes half of the space left over on each axis: in a button 320 wide and 40 high, the 24 by 24
// label goes to x = (320 - 24) / 2 = 148 and y = (40 - 24) / 2 = 8. Does nothing before initStyle
// has made the label.
void CLoginPage::centreWaitLabel()
{
    if (m_pWaitLabel)
        m_pWaitLabel->move((ui->login_qpb->width() - m_pWaitLabel->width()) / 2,
                           (ui->login_qpb->height() - m_pWaitLabel->height()) / 2);
}

// One login attempt, from reading the fields to its outcome. The button is disabled first, which
// keeps a second attempt out while the core waits. Missing input and a refused login both pass
// through finishAttempt, while success leaves the button disabled for resetLoginState to free.
void CLoginPage::OnLoginBtnClicked()
{
    if (m_pTerminalBindTip)
        m_pTerminalBindTip->hide();
    ui->login_qpb->setEnabled(false);
    if (m_pWaitMovie && m_pWaitLabel) {
        // A previous successful login stopped the animation.
        if (m_pWaitMovie->state() != QMovie::Running)
            m_pWaitMovie->start();
        m_pWaitLabel->show();
        ui->login_qpb->setText(QString());
    }
    _LoginParam_ param;
    _LoginInfo_ info;
    ui->notice_qlb->hide();
    m_strUserName = ui->user_qle->text();
    m_strPassword = ui->psw_qle->text();
    // The captcha row belongs to one user name. If the last attempt was for "anna" and the field
    // now says "ben", "ben" becomes the remembered name and the row is hidden.
    if (m_strUserName != m_strCaptchaUser) {
        m_strCaptchaUser = ui->user_qle->text();
        ui->CheckCodeWidget->hide();
    }
    param.account = m_strUserName.toUtf8().toStdString();
    param.password = m_strPassword.toUtf8().toStdString();
    param.captcha.clear();
    param.hasCaptcha = false;
    // isHidden() reports an explicit hide(), as done by init() outside private mode; isVisible()
    // would also be false whenever the window itself is not on screen.
    if (!ui->SrvAddrWidget->isHidden()) {
        param.privateLogin = true;
        param.serverAddr = ui->IPLineEdit->text().toStdString();
        bool ok = false;
        const int port = ui->PortLineEdit->text().toInt(&ok, 10);
        // Text that is not wholly a decimal number gives port 0: "8080" yields 8080, but "80a" or
        // an empty field yields 0.
        param.serverPort = ok ? port : 0;
    } else {
        param.privateLogin = false;
    }
    // The text decides, not whether the row is shown. slotUpdateVerifyUI empties the field when
    // the name no longer matches.
    if (!ui->verifyCode_qle->text().isEmpty()) {
        param.captcha = ui->verifyCode_qle->text().toStdString();
        param.hasCaptcha = true;
    }

    // Missing input is answered on the spot without asking the platform. Both fields empty is
    // tested first, otherwise the message would name just the user name.
    QString notice;
    if (m_strUserName.isEmpty() && m_strPassword.isEmpty())
        notice = QStringLiteral("请输入用户名和密码");
    else if (m_strUserName.isEmpty())
        notice = QStringLiteral("请输入用户名");
    else if (m_strPassword.isEmpty())
        notice = QStringLiteral("请输入密码");
    if (!notice.isEmpty()) {
        showNotice(notice);
        finishAttempt();
        return;
    }

    // The page may be destroyed while the core spins its local event loops.
    QPointer<CLoginPage> self(this);
    {
        // The button stays disabled until the attempt ends, so the user's
        // keys and clicks can be answered while the platform is asked.
        CUserInputInWaits userInput;
        CDataCenter::instance()->loginAIPlateForm(param, info);
        param.password.assign(param.password.size(), '\0');
        m_strPassword.fill(QChar(0));
        m_strPassword.clear();
        if (!self)
            return;
        // Made only after an accepted login. It still lies inside the block that admits user input
        // during waits, and the page pointer is tested again after it.
        if (info.success)
            CDataCenter::instance()->UpdateModelDstasetInfo();
    }
    if (!self)
        return;
    if (info.success) {
        m_bNeedCaptcha = false;
        ui->verifyCode_qle->clear();
        ui->CheckCodeWidget->hide();
        // The button stays busy until the home window has come and called
        // resetLoginState: a second click meanwhile would log in again.
        emit loginSuccess();
        // The form is still used after the signal, so a directly connected receiver must not
        // delete the page from within its handler.
        ui->login_qpb->setIcon(QIcon());
        return;
    }
    TARNET_LOG(TARNET_INFO, kModule, "login refused, code %d", info.errorCode);
    showNotice(QString::fromUtf8(info.message.c_str()));
    // These codes open the account dialog in addition to the red notice; other codes get the
    // notice alone. The dialog is opened with show(), which does not wait, so the button is freed
    // at once while the dialog stands.
    if (info.errorCode == 1013 || info.errorCode == 1014 || info.errorCode == 18)
        showAccountDialog();
    finishAttempt();
}

// Ends an attempt that did not log in: the button works again and the label returns. The page
// stays open and the movie keeps running unseen, ready for the next attempt.
void CLoginPage::finishAttempt()
{
    ui->login_qpb->setEnabled(true);
    if (m_pWaitMovie && m_pWaitLabel) {
        m_pWaitLabel->hide();
        ui->login_qpb->setText(QString::fromUtf8(kLoginText));
    }
    ui->login_qpb->setIcon(QIcon());
}

void CLoginPage::showAccountDialog()
{
    // No pointer is kept: the dialog deletes itself when closed, and as a child of the page it
    // goes with the page if that is destroyed earlier.
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("accountErrorDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->SetConfirmBtnText(QStringLiteral("完善信息"));
    dialog->SetCancelBtnText(QStringLiteral("重新登录"));
    dialog->setDialogModel(Lumafold::TipModelQuestion);
    dialog->setContentTitle(QStringLiteral("账号或密码错误"));
    dialog->setWindowTitle(QStringLiteral("账号或密码错误"));
    // The text is rich text, so the address is escaped before it is inserted; an "&" in it would
    // otherwise be read as the start of an entity.
    dialog->setContentText(
        QStringLiteral("<font color=#ff0000>账号或密码错误</font> <br>平台已全面升级，2021年1月15日前使用过平台的老用户，"
                       "请通过浏览器登录%1并完善一次账号信息，后续可直接在本入口登录使用。")
            .arg(CWebLinks::platformWebAddress().toHtmlEscaped()));
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this,
            []() { CWebLinks::open(CWebLinks::platformPage(QStringLiteral("/auth/login"))); });
    dialog->show();
}

// The notice stays until the next attempt hides it at its start; editing a field does not remove
// it.
void CLoginPage::showNotice(const QString &text)
{
    ui->notice_qlb->setText(text);
    ui->notice_qlb->setStyleSheet(QStringLiteral("color:red;"));
    ui->notice_qlb->show();
}

// Counterpart of the success branch in OnLoginBtnClicked: it gives back the button that
// loginSuccess left busy, stops the animation and hides the page. Until it is called, no further
// login can be started from this page.
void CLoginPage::resetLoginState()
{
    ui->login_qpb->setEnabled(true);
    ui->login_qpb->setText(QString::fromUtf8(kLoginText));
    if (m_pWaitMovie)
        m_pWaitMovie->stop();
    if (m_pWaitMovie && m_pWaitLabel)
        m_pWaitLabel->hide();
    hide();
}

// Brings the page in line with the stored choice in one direction only: when passwords are not to
// be remembered, the field is emptied and the box unticked; otherwise nothing is touched.
// Unticking a ticked box runs slotUpdateRembConf, which merely stores the same false again.
void CLoginPage::refreshRememberState()
{
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    if (!config.rememberPwd) {
        ui->psw_qle->clear();
        ui->remPsw_qcb->setChecked(false);
    }
}

// Stores the choice as soon as the box changes, not at login. The configuration is read, altered
// in one field and written back whole, so the other settings survive. Qt passes 0 for unticked and
// 2 for ticked, hence the test against 0.
void CLoginPage::slotUpdateRembConf(int state)
{
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    config.rememberPwd = state != 0;
    CDataCenter::instance()->setClientConfig(config);
}

// Keeps the captcha row tied to m_strCaptchaUser. With "anna" remembered, entering "ben" hides the
// row and drops the typed code; going back to "anna" before another attempt shows the row again,
// with an empty code field, if m_bNeedCaptcha is set.
void CLoginPage::slotUpdateVerifyUI()
{
    if (ui->user_qle->text() != m_strCaptchaUser) {
        ui->CheckCodeWidget->hide();
        ui->verifyCode_qle->clear();
    } else if (m_bNeedCaptcha) {
        ui->CheckCodeWidget->show();
    }
}

void CLoginPage::slotUpdateVerifyImage()
{
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    QByteArray bytes;
    // Asks with the name of the last login attempt, not with what the field holds now.
    CDataCenter::instance()->getCAPTCHA(m_strUserName.toStdString(), config.privateMode, bytes);
    QPixmap picture;
    // Bytes that are no picture leave the pixmap null, and that null pixmap then replaces the old
    // image.
    picture.loadFromData(bytes);
    ui->verifyImg_qlb->setPixmap(picture);
}

void CLoginPage::slotOpenVtlWeb()
{
    CWebLinks::open(CWebLinks::platformPage(QStringLiteral("/intellisense/ai-training/console")));
}

// The bind tip is a window without a parent, so closing the page would not take it along; it is
// hidden first. The forced update prompt also ends here.
void CLoginPage::slotClickClose()
{
    if (m_pTerminalBindTip)
        m_pTerminalBindTip->hide();
    close();
}

void CLoginPage::slotShowUserCleanUp(const QString &text)
{
    ui->user_qle->SetButtonVisible(Lumafold::RightSide, !text.isEmpty());
}

void CLoginPage::slotShowPswCleanUp(const QString &text)
{
    ui->psw_qle->SetButtonVisible(Lumafold::RightSide, !text.isEmpty());
}

void CLoginPage::slotShowVerCleanUp(const QString &text)
{
    ui->verifyCode_qle->SetButtonVisible(Lumafold::RightSide, !text.isEmpty());
}

// The button is not hidden here: clear() emits textChanged, and slotShowUserCleanUp then hides it.
// The password and captcha fields work the same way.
void CLoginPage::slotCleanUpUser()
{
    ui->user_qle->clear();
}

void CLoginPage::slotCleanUpPsw()
{
    ui->psw_qle->clear();
}

void CLoginPage::slotCleanUpVer()
{
    ui->verifyCode_qle->clear();
}

// Called for each state change of the wait animation through a queued connection, so it runs after
// the movie has finished switching; paused and stopped both count as not running.
void CLoginPage::removeIcon(QMovie::MovieState state)
{
    if (state != QMovie::Running)
        ui->login_qpb->setIcon(QIcon());
}

// The keyboard layout cannot be switched per window here; the field already
// keeps every input method away from the password.
void CLoginPage::passWordEditFoucusIn() {}

void CLoginPage::passWordEditFoucusOut() {}

// ---- version check ----------------------------------------------------------

void CLoginPage::checkUpdate()
{
    // Blocks logging in while the version is asked for. Each path on which the page survives
    // restores button and label at the end, including a failed query.
    ui->login_qpb->setEnabled(false);
    ui->login_qpb->setText(QString::fromUtf8(kCheckingText));
    ClientVerInfo info;
    QPointer<CLoginPage> self(this);
    const bool found = CDataCenter::instance()->DecidePlatformVersion(info);
    if (!self)
        return;
    // A failed query is only logged, so the user can still log in; update type 0 likewise brings
    // no prompt.
    if (!found)
        TARNET_LOG(TARNET_ERROR, kModule, "获取客户端版本信息失败");
    else if (info.updateType != 0)
        showUpdatePrompt(info);
    ui->login_qpb->setEnabled(true);
    ui->login_qpb->setText(QString::fromUtf8(kLoginText));
}

// Type 0 shows nothing, type 1 is an optional update whose cancel and close buttons just close the
// prompt, and any other type is treated as forced.
void CLoginPage::showUpdatePrompt(const ClientVerInfo &info)
{
    if (info.updateType == 0)
        return;
    // At most one prompt exists. Deleting the old one also drops its button connections, so one
    // click cannot request the update twice.
    delete m_pUpdateVerTips;
    m_pUpdateVerTips = new CUpdateVerTips(nullptr);
    m_pUpdateVerTips->setWindowModality(Qt::ApplicationModal);
    m_pUpdateVerTips->setVersionInfo(info);
    connect(m_pUpdateVerTips->updateButton(), &QPushButton::clicked, this, &CLoginPage::startUpdateTool);
    if (info.updateType == 1) {
        auto closePrompt = [this]() {
            if (m_pUpdateVerTips)
                m_pUpdateVerTips->close();
        };
        connect(m_pUpdateVerTips->cancelButton(), &QPushButton::clicked, this, closePrompt);
        connect(m_pUpdateVerTips->closeButton(), &QPushButton::clicked, this, closePrompt);
    } else {
        // A forced update leaves only updating or ending the client.
        connect(m_pUpdateVerTips->closeButton(), &QPushButton::clicked, this, [this]() {
            // The prompt is a separate window without a parent and would stay on screen when the
            // page closes, so it is hidden first.
            if (m_pUpdateVerTips)
                m_pUpdateVerTips->hide();
            slotClickClose();
        });
    }
    m_pUpdateVerTips->show();
    // Done after show(), so the shift starts from the place the prompt has on screen: a y of 300
    // becomes 272.
    m_pUpdateVerTips->move(m_pUpdateVerTips->x(), m_pUpdateVerTips->y() - 28);
}

// Only passes the wish on; the receiver does the hand-over. Nothing here closes the prompt, which
// lets showUpdateFailure place its dialog over it if the hand-over fails.
void CLoginPage::startUpdateTool()
{
    emit updateRequested();
}

void CLoginPage::showUpdateFailure(const QString &text)
{
    // While the prompt is up it owns the dialog, so the message lies over the prompt and blocks
    // it; otherwise the page is the owner. The dialog is then also deleted along with that owner.
    QWidget *owner = m_pUpdateVerTips && m_pUpdateVerTips->isVisible() ? static_cast<QWidget *>(m_pUpdateVerTips)
                                                                        : static_cast<QWidget *>(this);
    auto *dialog = new Lumafold::CModalTipDialog(owner);
    dialog->setObjectName(QStringLiteral("updateFailureDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setDialogModel(Lumafold::TipModelFailure);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(false);
    dialog->SetConfirmBtnText(QStringLiteral("确定"));
    dialog->setContentTitle(QStringLiteral("升级失败"));
    dialog->setWindowTitle(QStringLiteral("升级失败"));
    dialog->setContentText(text);
    dialog->show();
}

// ---- window handling ---------------------------------------------------------

bool CLoginPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->login_qpb) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::HoverMove: {
            // Compared in screen coordinates, because the pointer may have left the button during
            // a drag while the button still receives the moves. The cursor is set on the page and
            // goes back to the arrow on Leave.
            const QRect area(ui->login_qpb->mapToGlobal(QPoint(0, 0)), ui->login_qpb->size());
            if (area.contains(QCursor::pos()))
                setCursor(Qt::PointingHandCursor);
            // A drag that starts on the button also moves the window.
            if (event->type() != QEvent::HoverMove) {
                // Hover moves were excluded above because they are not QMouseEvents and the cast
                // would be invalid for them.
                auto *mouse = static_cast<QMouseEvent *>(event);
                // The event carries a position relative to the button, so it is translated to the
                // page: with the button at (40, 300), a press at (10, 5) becomes (50, 305). The
                // global position, which the drag handlers use, stays as it is.
                QMouseEvent copy(mouse->type(), mapFromGlobal(mouse->globalPos()), mouse->globalPos(), mouse->button(),
                                 mouse->buttons(), mouse->modifiers());
                if (event->type() == QEvent::MouseButtonPress)
                    mousePressEvent(&copy);
                else if (event->type() == QEvent::MouseButtonRelease)
                    mouseReleaseEvent(&copy);
                else
                    mouseMoveEvent(&copy);
            }
            break;
        }
        case QEvent::Leave:
            setCursor(Qt::ArrowCursor);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            centreWaitLabel();
            break;
        default:
            break;
        }
    }
    // The base class returns false, so the button still receives each event and a click on it
    // works although the page has seen it as well.
    return QWidget::eventFilter(watched, event);
}

void CLoginPage::mousePressEvent(QMouseEvent *event)
{
    // Only the left button alone starts a drag; with another button held too, the comparison
    // fails. The offset is pointer minus window corner: a press at (500, 300) on a window at (400,
    // 250) stores (100, 50).
    if (event->buttons() == Qt::LeftButton) {
        m_bDragging = true;
        m_dragOffset = event->globalPos() - pos();
    }
}

void CLoginPage::mouseMoveEvent(QMouseEvent *event)
{
    // Keeps the grabbed point under the pointer: with the offset (100, 50), a pointer at (520,
    // 310) puts the window at (420, 260). The flag rejects moves whose press never reached this
    // page, for which the stored offset would be out of date.
    if (event->buttons() == Qt::LeftButton && m_bDragging)
        move(event->globalPos() - m_dragOffset);
}

void CLoginPage::mouseReleaseEvent(QMouseEvent *)
{
    m_bDragging = false;
}

// Runs at every show, so the focus is chosen anew each time: a remembered name without a password
// puts the cursor in the password field, and with both filled the focus is left where it is.
void CLoginPage::showEvent(QShowEvent *event)
{
    setAttribute(Qt::WA_Mapped);
    QWidget::showEvent(event);
    if (m_pShadow)
        m_pShadow->hide();
    // The user comes to type: the first empty field takes the keyboard.
    if (ui->user_qle->text().isEmpty())
        ui->user_qle->setFocus(Qt::OtherFocusReason);
    else if (ui->psw_qle->text().isEmpty())
        ui->psw_qle->setFocus(Qt::OtherFocusReason);
}
