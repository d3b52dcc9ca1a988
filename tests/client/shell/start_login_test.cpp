// The client started in-process against the fake platform: the login page as
// a user sees it, its notices and refusals, and a login that reaches the home
// window and saves the account.
#include "start_fixture.h"

#include "QtWait.h"

#include "CModalTipDialog.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "shell/CHomePage.h"
#include "shell/CLoginPage.h"
#include "shell/CTerminalBindTipWidget.h"
#include "shell/CUpdateVerTips.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QKeyEvent>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <qpa/qwindowsysteminterface.h>

namespace starttest {
namespace {

// Notes the first delivery of each press of the probe key.
class KeyRecorder : public QObject
{
public:
    // The list is borrowed, not owned: it has to live until the filter is removed from the
    // application, since each recorded press writes to it.
    explicit KeyRecorder(QStringList *events) : m_events(events) {}
    // Only watches: the result comes from the base class, which lets the event go on, so a press
    // reaches the page just as it would without the recorder.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An application-wide filter sees the same press several times, first for the window and
        // then for the widget with the focus and its parents. The address of the event tells these
        // deliveries apart, so one press adds one "key".
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F35
            && !m_seen.contains(event)) {
            m_seen.insert(event);
            *m_events << QStringLiteral("key");
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // Shared with the test's own lambdas, so that their entries and the recorder's form one
    // ordered record.
    QStringList *m_events;
    QSet<QEvent *> m_seen;
};

class StartLogin : public StartFixture
{
protected:
    // Drives the form as a user would, with key presses and a click instead of setText. The click
    // is delivered before the call returns, and several tests rely on that by reading notice()
    // straight afterwards without a wait.
    void typeAndLogin(const QString &user, const QString &password)
    {
        auto *userEdit = loginChild<QLineEdit>("user_qle");
        auto *passwordEdit = loginChild<QLineEdit>("psw_qle");
        // Typed text is added to what a field already holds. Without clearing, a second call in a
        // loop would turn "tester" into "testertester".
        userEdit->clear();
        passwordEdit->clear();
        QTest::keyClicks(userEdit, user);
        QTest::keyClicks(passwordEdit, password);
        QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
    }
    QString notice() const { return loginChild<QLabel>("notice_qlb")->text(); }
    // Counts the last request of a log-in only. The challengeCode request has a path of its own,
    // and tests that expect no traffic at all have to count that one as well.
    int loginRequests() const { return m_fake.countTo("/user/login/web/login"); }
};

TEST_F(StartLogin, StartShowsTheLoginPageAndBuildsTheHiddenWindows)
{
    startClient({QStringLiteral("1")});
    CLoginPage *page = m_startup->loginPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(QStringLiteral("AILoginPage"), page->windowTitle());
    // Centred on the available area's size, its origin not added.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(QSize(1280, 720), page->size());
    // An available area of 1920 by 1040 gives (320, 160). The result may be negative when the area
    // is narrower than the page: 800 by 800 gives (-240, 40).
    EXPECT_EQ(QPoint((area.width() - 1280) / 2, (area.height() - 720) / 2), page->pos());
    EXPECT_EQ(QStringLiteral("欢迎登录"), loginChild<QLabel>("welcomeLogin_qlb")->text());
    EXPECT_EQ(QStringLiteral("请输入用户名或手机号"), loginChild<QLineEdit>("user_qle")->placeholderText());
    EXPECT_EQ(QStringLiteral("请输入密码"), loginChild<QLineEdit>("psw_qle")->placeholderText());
    EXPECT_EQ(QLineEdit::Password, loginChild<QLineEdit>("psw_qle")->echoMode());
    EXPECT_EQ(QStringLiteral("记住密码"), loginChild<QCheckBox>("remPsw_qcb")->text());
    EXPECT_EQ(QStringLiteral("Quillmoor网页版"), loginChild<QPushButton>("vantrellOpen_qpb")->text());
    EXPECT_EQ(QStringLiteral("登录"), loginChild<QPushButton>("login_qpb")->text());
    EXPECT_FALSE(loginChild<QWidget>("CheckCodeWidget")->isVisible());
    EXPECT_FALSE(loginChild<QWidget>("SrvAddrWidget")->isVisible());
    EXPECT_FALSE(page->terminalBindTip()->isVisible());

    EXPECT_FALSE(m_startup->homePage()->isVisible());
    // The home window exists as an object from the start, but its form is not built until later;
    // the successful log-in below checks that it is built by then.
    EXPECT_FALSE(m_startup->homePage()->isFormBuilt());
    QWidget *viewer = m_startup->bigPicViewer();
    ASSERT_TRUE(viewer);
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_EQ(QSize(1280, 721), viewer->size());
    EXPECT_EQ(QStringLiteral("查看大图"), viewer->windowTitle());
    // The viewer is also handed to the data centre, and both ways of reaching it must give the
    // same object, not two viewers.
    EXPECT_EQ(viewer, CDataCenter::instance()->getBigPicViewer());
    EXPECT_TRUE(qobject_cast<CPlayVideoWidget *>(viewer));
    // Masking out the window type leaves only the hints. The comparison is for equality, so a
    // further hint on the viewer fails here just as a missing frameless one does.
    EXPECT_EQ(viewer->windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint);
    // The client's own style follows the Lumafold base style.
    EXPECT_TRUE(qApp->styleSheet().contains(QStringLiteral("loginPage_bg_qlb")));
}

TEST_F(StartLogin, QtsOwnDialogsReadInChineseAfterStart)
{
    // The client has to start before the chooser is built. The test passes only a title, so the
    // labels checked below come from the translation that is in force once the client has started.
    startClient({QStringLiteral("1")});
    // The file chooser as the pages open it here (Qt's own, no desktop one).
    QFileDialog chooser(nullptr, QStringLiteral("选择图片文件"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(QStringLiteral("查找范围："), chooser.labelText(QFileDialog::LookIn));
    EXPECT_EQ(QStringLiteral("文件类型："), chooser.labelText(QFileDialog::FileType));
    EXPECT_EQ(QStringLiteral("打开(&O)"), chooser.labelText(QFileDialog::Accept));
}

TEST_F(StartLogin, ArgumentOneSkipsTheVersionCheckAndNoArgumentRunsIt)
{
    startClient({QStringLiteral("1")});
    // Gives queued work a moment to run, so that the zero counts below do not pass merely because
    // a request had not been sent yet.
    QTest::qWait(50);
    EXPECT_TRUE(m_log->contains("no checkUpdate")) << m_log->joined();
    EXPECT_EQ(0, m_fake.countTo("/user/token"));
    EXPECT_EQ(0, m_fake.countTo("/client/auto/update/version/query"));
    // The first client is destroyed before the next one starts. The fake platform keeps its counts
    // across both, and the exact count of one further down holds because this first run sent no
    // version query.
    m_startup.reset();

    startClient({});
    // The bracket matters: the first run logged "no checkUpdate", which also contains the word,
    // but only a line whose message begins with checkUpdate has "] " right before it.
    EXPECT_TRUE(m_log->contains("] checkUpdate")) << m_log->joined();
    TALVERO_WAIT_EQ(m_fake.countTo("/client/auto/update/version/query"), 1, 10000);
    EXPECT_GE(m_fake.countTo("/user/token"), 1);
    // The end of the check is seen on the button: the test waits until it reads as the log-in
    // button again, and only then asks whether it is enabled.
    TALVERO_WAIT_EQ(loginChild<QPushButton>("login_qpb")->text(), QStringLiteral("登录"), 10000);
    EXPECT_TRUE(loginChild<QPushButton>("login_qpb")->isEnabled());
}

TEST_F(StartLogin, EmptyFieldsGiveANoticeAndSendNothing)
{
    startClient({QStringLiteral("1")});
    struct Row
    {
        const char *user;
        const char *password;
        const char *notice;
    };
    // Each way of leaving something out has a notice of its own. Both fields empty is a separate
    // case, not the notice for the account followed by the one for the password.
    const Row rows[] = {
        {"", "", "请输入用户名和密码"},
        {"", "Passw0rd", "请输入用户名"},
        {"tester", "", "请输入密码"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.notice);
        typeAndLogin(QString::fromUtf8(row.user), QString::fromUtf8(row.password));
        EXPECT_EQ(QString::fromUtf8(row.notice), notice());
        EXPECT_TRUE(loginChild<QLabel>("notice_qlb")->isVisible());
        EXPECT_TRUE(loginChild<QPushButton>("login_qpb")->isEnabled());
        EXPECT_EQ(QStringLiteral("登录"), loginChild<QPushButton>("login_qpb")->text());
    }
    // A log-in asks for a challenge code as well as sending the log-in itself, so both counts must
    // be zero to show that the check of the fields came before any traffic.
    EXPECT_EQ(0, m_fake.countTo("/user/login/web/challengeCode"));
    EXPECT_EQ(0, loginRequests());
}

TEST_F(StartLogin, FieldsAcceptOnlyTheirCharactersAndEnterInTheAccountDoesNotLogIn)
{
    startClient({QStringLiteral("1")});
    auto *userEdit = loginChild<QLineEdit>("user_qle");
    auto *passwordEdit = loginChild<QLineEdit>("psw_qle");
    // The account field drops the space, the hyphen and the exclamation mark but keeps letters,
    // digits and the underscore: eight typed characters leave five.
    QTest::keyClicks(userEdit, QStringLiteral("a b-c_1!"));
    EXPECT_EQ(QStringLiteral("abc_1"), userEdit->text());
    // The password field is less strict: the space and the tab are dropped, while the exclamation
    // mark stays.
    QTest::keyClicks(passwordEdit, QStringLiteral("p w\td!"));
    EXPECT_EQ(QStringLiteral("pwd!"), passwordEdit->text());
    // Return and the keypad's Enter are different key codes in Qt, so each is pressed once.
    QTest::keyClick(userEdit, Qt::Key_Return);
    QTest::keyClick(userEdit, Qt::Key_Enter);
    QTest::qWait(50);
    EXPECT_EQ(0, m_fake.countTo("/user/login/web/challengeCode"));
}

// Return or the keypad's Enter in the password field does what the button
// does: with a field empty the same notice, with both filled the login.
TEST_F(StartLogin, ReturnInThePasswordFieldLogsInAsTheButtonDoes)
{
    startClient({QStringLiteral("1")});
    auto *userEdit = loginChild<QLineEdit>("user_qle");
    auto *passwordEdit = loginChild<QLineEdit>("psw_qle");
    userEdit->clear();
    passwordEdit->clear();
    QTest::keyClicks(passwordEdit, QStringLiteral("Passw0rd"));
    QTest::keyClick(passwordEdit, Qt::Key_Enter);
    TALVERO_WAIT_EQ(notice(), QStringLiteral("请输入用户名"), 5000);
    EXPECT_EQ(0, m_fake.countTo("/user/login/web/challengeCode"));

    // The password typed earlier is still in its field, so adding the account is enough to
    // complete the form.
    QTest::keyClicks(userEdit, QStringLiteral("tester"));
    QTest::keyClick(passwordEdit, Qt::Key_Return);
    TALVERO_WAIT_TRUE(m_startup->homePage()->isVisible(), 10000);
    // Exactly one: the earlier Enter with an empty account sent nothing, and this Return must not
    // start the log-in twice.
    EXPECT_EQ(1, loginRequests());
}

TEST_F(StartLogin, AccountRefusalsOpenTheAccountDialogOthersOnlyTheNotice)
{
    ScopedUrlRecorder urls;
    startClient({QStringLiteral("1")});
    // The web login's codes carry a three-letter prefix that the core drops.
    struct Row
    {
        const char *code;
        bool dialog;
    };
    // USR1012 and USR1013 are neighbours with opposite results, which catches a comparison that
    // takes in a range one code too wide. USR18 shows that the choice does not depend on the
    // length of the number either.
    const Row rows[] = {{"USR1013", true}, {"USR1014", true}, {"USR18", true}, {"USR1001", false}, {"USR1012", false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.code);
        // The text differs from row to row, so a notice left over from the row before cannot
        // satisfy the check.
        const std::string text = std::string("refused ") + row.code;
        m_fake.script("/user/login/web/login", FakeReply::envelope(row.code, text));
        typeAndLogin(QStringLiteral("tester"), QStringLiteral("Passw0rd"));
        EXPECT_EQ(QString::fromStdString(text), notice());
        // The dialog is looked up after typeAndLogin has returned, so it must be open without
        // blocking. A dialog that ran its own loop inside the click would hold the test there
        // until somebody closed it.
        auto *dialog = loginChild<Lumafold::CModalTipDialog>("accountErrorDialog");
        EXPECT_EQ(row.dialog, dialog != nullptr);
        if (dialog) {
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(QStringLiteral("账号或密码错误"), dialog->windowTitle());
            EXPECT_EQ(QStringLiteral("完善信息"), dialog->GetConfirmBtn()->text());
            EXPECT_EQ(QStringLiteral("重新登录"), dialog->GetCancelBtn()->text());
            QTest::mouseClick(dialog->GetConfirmBtn(), Qt::LeftButton);
            ASSERT_FALSE(urls.urls().isEmpty());
            EXPECT_EQ(QStringLiteral("/auth/login"), urls.urls().last().path());
            EXPECT_EQ(QStringLiteral("https"), urls.urls().last().scheme());
            // The dialog has to be gone from the page, not just hidden, before the next row.
            // Otherwise a row that expects none would find this one.
            TALVERO_WAIT_TRUE(!loginChild<Lumafold::CModalTipDialog>("accountErrorDialog"), 5000);
        }
        EXPECT_FALSE(m_startup->homePage()->isVisible());
        EXPECT_EQ(QStringLiteral("tester"), loginChild<QLineEdit>("user_qle")->text());
    }
}

TEST_F(StartLogin, NetworkFailureShowsTheCoresText)
{
    startClient({QStringLiteral("1")});
    // Only the log-in request loses its reply; the requests before it are answered. The notice
    // therefore has to come from the client, as there is no platform text to show.
    m_fake.script("/user/login/web/login", FakeReply::drop());
    typeAndLogin(QStringLiteral("tester"), QStringLiteral("Passw0rd"));
    EXPECT_EQ(QStringLiteral("请检查网络，稍后再试"), notice());
    EXPECT_FALSE(loginChild<Lumafold::CModalTipDialog>("accountErrorDialog"));
    EXPECT_TRUE(loginChild<QPushButton>("login_qpb")->isEnabled());
}

class StartLoginSuccess : public StartLogin, public ::testing::WithParamInterface<bool>
{
};

TEST_P(StartLoginSuccess, LoginReachesTheHomeWindowAndSavesThePasswordOnlyWhenRemembered)
{
    const bool remember = GetParam();
    startClient({QStringLiteral("1")});
    // Ticked, then set as the test wants: each change is written at once,
    // before any login.
    loginChild<QCheckBox>("remPsw_qcb")->setChecked(true);
    EXPECT_EQ("1", userValue("RememberPwd"));
    // For true this changes nothing, and the "1" written above stays. For false the box is toggled
    // a second time and "0" must replace it.
    loginChild<QCheckBox>("remPsw_qcb")->setChecked(remember);
    EXPECT_EQ(remember ? "1" : "0", userValue("RememberPwd"));

    typeAndLogin(QStringLiteral("tester"), QStringLiteral("Passw0rd"));
    CHomePage *home = m_startup->homePage();
    // The two windows are waited for separately, because the home window may be visible before the
    // login page has gone.
    TALVERO_WAIT_TRUE(home->isVisible(), 10000);
    TALVERO_WAIT_TRUE(!m_startup->loginPage()->isVisible(), 5000);
    EXPECT_TRUE(home->isFormBuilt());
    EXPECT_EQ(QStringLiteral("AIHomePage"), home->windowTitle());
    EXPECT_EQ(1280, home->width());
    EXPECT_EQ(QStringLiteral("登录"), loginChild<QPushButton>("login_qpb")->text());
    EXPECT_TRUE(loginChild<QPushButton>("login_qpb")->isEnabled());
    // The caches were filled before the home window came.
    EXPECT_GE(m_fake.countTo("/algorithms/model/list/page"), 1);
    EXPECT_GE(m_fake.countTo("/algorithms/dataset/page"), 1);

    EXPECT_EQ("tester", userValue("Account"));
    const std::string saved = userValue("Password");
    if (remember) {
        EXPECT_FALSE(saved.empty());
        // The saved value must not contain the typed password as it is, yet the next start below
        // has to get the password back from it. A one-way hash would therefore not do.
        EXPECT_EQ(std::string::npos, saved.find("Passw0rd"));
    } else {
        EXPECT_TRUE(saved.empty()) << saved;
    }
    EXPECT_FALSE(m_log->contains("Passw0rd"));

    // The next start fills the account, and the password only when remembered.
    m_startup.reset();
    // A new client has nothing but the saved settings to fill its fields from, which is why the
    // old one is destroyed first.
    startClient({QStringLiteral("1")});
    EXPECT_EQ(QStringLiteral("tester"), loginChild<QLineEdit>("user_qle")->text());
    EXPECT_EQ(remember ? QStringLiteral("Passw0rd") : QString(), loginChild<QLineEdit>("psw_qle")->text());
    EXPECT_EQ(remember, loginChild<QCheckBox>("remPsw_qcb")->isChecked());
}

INSTANTIATE_TEST_SUITE_P(Remember, StartLoginSuccess, ::testing::Bool());

// A key the user presses while the log-in waits for the platform is answered
// then, not after the log-in: the login button is disabled meanwhile, so the
// page lets input through. Queued as the window system queues a real press.
TEST_F(StartLogin, KeysPressedWhileTheLoginWaitsAreAnsweredAtOnce)
{
    startClient({QStringLiteral("1")});
    CLoginPage *page = m_startup->loginPage();
    // The presses below are addressed to the page's native window, so that window must exist and
    // be on screen before the timer fires.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page, 10000));
    // The delay and the timer belong together: with replies held for 300 ms, a press at 100 ms
    // falls into the wait for the first one. A shorter delay or a later timer could miss it.
    m_fake.setLatencyMs(300);
    // The presses of a key no widget acts on, in the order things happened.
    QStringList events;
    KeyRecorder keys(&events);
    qApp->installEventFilter(&keys);
    QObject::connect(page, &CLoginPage::loginSuccess, page, [&events] { events << QStringLiteral("logged in"); });
    QTimer press;  // fires while the log-in waits for its first reply
    press.setSingleShot(true);
    QObject::connect(&press, &QTimer::timeout, [&events, page] {
        events << QStringLiteral("pressed");
        // This call queues the press and returns. "key" is noted only when an event loop delivers
        // it, so its place in the list shows whether the log-in kept handling input while it
        // waited.
        QWindowSystemInterface::handleKeyEvent(page->windowHandle(), QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent(page->windowHandle(), QEvent::KeyRelease, Qt::Key_F35, Qt::NoModifier);
    });
    // Started before the typing and the click, because the click may not return until the log-in
    // is over, and a timer started after it would come too late.
    press.start(100);
    typeAndLogin(QStringLiteral("tester"), QStringLiteral("Passw0rd"));
    TALVERO_WAIT_TRUE(events.contains(QStringLiteral("logged in")), 20000);
    TALVERO_WAIT_TRUE(events.contains(QStringLiteral("key")), 5000);
    qApp->removeEventFilter(&keys);
    // If the press were held back until the log-in had ended, the last two entries would be
    // swapped. Comparing the whole list also fails on a press delivered twice.
    EXPECT_EQ(events, (QStringList{"pressed", "key", "logged in"}));
    m_fake.setLatencyMs(0);
}

TEST_F(StartLogin, LinksOpenThroughTheDesktop)
{
    ScopedUrlRecorder urls;
    startClient({QStringLiteral("1")});
    QTest::mouseClick(loginChild<QPushButton>("vantrellOpen_qpb"), Qt::LeftButton);
    ASSERT_EQ(1, urls.urls().size());
    EXPECT_EQ(QStringLiteral("/intellisense/ai-training/console"), urls.urls().first().path());

    CTerminalBindTipWidget *tip = m_startup->loginPage()->terminalBindTip();
    tip->show();
    QTest::mouseClick(tip->findChild<QPushButton *>(QStringLiteral("OpenVTLWebBtn")), Qt::LeftButton);
    ASSERT_EQ(2, urls.urls().size());
    // Following the link leaves the tip open; it is the close button that hides it.
    EXPECT_TRUE(tip->isVisible());
    QTest::mouseClick(tip->findChild<QPushButton *>(QStringLiteral("CloseBtn")), Qt::LeftButton);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(StartLogin, SpareUpdaterFolderIsRemovedAtStart)
{
    // The setting names ClientUpdate as the folder in use, which makes ClientUpdateA the spare
    // one. It has to be written before the start, as the removal happens there.
    setUserValue("updateToolPath", "ClientUpdate/TalveroUpdate");
    // The inner folder makes the spare one non-empty, so a plain removal of an empty directory
    // would not be enough to pass.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ClientUpdateA/old"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ClientUpdate"))));
    startClient({QStringLiteral("1")});
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("ClientUpdateA"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("ClientUpdate"))));
}

} // namespace
} // namespace starttest

namespace starttest {
namespace {

TEST_F(StartLogin, LogoutKeepsTheAccountAndClearsAPasswordThatIsNotRemembered)
{
    setUserValue("RememberPwd", "0");
    startClient({QStringLiteral("1")});
    loginChild<QLineEdit>("user_qle")->setText(QStringLiteral("tester"));
    loginChild<QLineEdit>("psw_qle")->setText(QStringLiteral("Passw0rd"));
    // Called directly, with no log-in before it: the account stays, and the password goes because
    // the box is not ticked.
    m_startup->loginPage()->refreshRememberState();
    EXPECT_EQ(QStringLiteral("tester"), loginChild<QLineEdit>("user_qle")->text());
    EXPECT_TRUE(loginChild<QLineEdit>("psw_qle")->text().isEmpty());
    EXPECT_FALSE(loginChild<QCheckBox>("remPsw_qcb")->isChecked());
}

// A left-button drag moves a frameless window by the pointer's movement; any
// other button leaves it where it is.
TEST_F(StartLogin, WindowsMoveOnlyWithALeftButtonDrag)
{
    startClient({QStringLiteral("1")});
    CTerminalBindTipWidget *tip = m_startup->loginPage()->terminalBindTip();
    tip->show();
    ClientVerInfo record;
    record.updateType = 1;
    // The prompt has to be shown before the array below is filled, since updatePrompt() is read
    // there and the loop uses the result at once.
    m_startup->loginPage()->showUpdatePrompt(record);
    QWidget *windows[] = {m_startup->loginPage(), tip, m_startup->loginPage()->updatePrompt()};
    for (QWidget *window : windows) {
        SCOPED_TRACE(window->metaObject()->className());
        for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            // Both buttons start from the same place, so the right-button pass cannot inherit the
            // movement of the left-button one.
            window->move(100, 100);
            const QPoint start = window->pos();
            const QPoint grab(300, 20);
            const QPoint globalGrab = window->mapToGlobal(grab);
            QMouseEvent press(QEvent::MouseButtonPress, grab, globalGrab, button, button, Qt::NoModifier);
            QApplication::sendEvent(window, &press);
            // A move event names no button as its cause; the held button appears only in the set
            // of pressed buttons, which is where a drag handler has to look for it.
            QMouseEvent move(QEvent::MouseMove, grab + QPoint(40, 25), globalGrab + QPoint(40, 25), Qt::NoButton,
                             button, Qt::NoModifier);
            QApplication::sendEvent(window, &move);
            QMouseEvent release(QEvent::MouseButtonRelease, grab + QPoint(40, 25), globalGrab + QPoint(40, 25), button,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(window, &release);
            // From (100, 100) the left button takes the window to (140, 125), the pointer's own
            // movement; with the right button it stays at (100, 100).
            EXPECT_EQ(button == Qt::LeftButton ? start + QPoint(40, 25) : start, window->pos());
        }
    }
}

} // namespace
} // namespace starttest
