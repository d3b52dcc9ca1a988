// Ways out of the home window: the close button and the other ways that end
// the client, the logout, and the idle lock.
#include "home_fixture.h"

#include "QtWait.h"

#include "hub/AISignalStation.h"
#include "shell/TimeOutDectionThread.h"
#include "shell/primaryLockPopDialog.h"
#include "shell/primaryLockWidget.h"

#include "CIconPushButton.h"
#include "CMenu.h"
#include "CNomalMessage.h"
#include "CPasswordLineEdit.h"
#include "WaysOut.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <algorithm>
#include <functional>

namespace hometest {
namespace {

using HomeLeave = HomeFixture;

const char kTaskQuestion[] = "现在有任务正在进行，确定要关闭？";

// A marking page with unsaved marks as the home window meets it: it holds
// the close flag and, asked, lets the close go on.
class UnsavedMarks : public QObject
{
public:
    UnsavedMarks()
    {
        CDataCenter::instance()->setCloseConfirm(true);
        connect(AISignalStation::instance(), &AISignalStation::signalExeCloseResopnse, this,
                [this]() {
                    ++asked;
                    CDataCenter::instance()->setCloseConfirm(false);
                    emit AISignalStation::instance()->signalCloseEventProcess();
                },
                Qt::QueuedConnection);
    }
    ~UnsavedMarks() override { CDataCenter::instance()->setCloseConfirm(false); }
    int asked = 0;
};

// The close button: option off or on x unsaved marks x running task x answer.
TEST_F(HomeLeave, TheCloseButtonFollowsTheOptionTheMarksAndTheRunningTask)
{
    struct Row
    {
        bool exitOnClose;
        bool unsavedMarks;
        bool taskRunning;
        bool confirm;
        bool quits;
        bool hidden;
    };
    const Row rows[] = {
        {false, false, false, false, false, true},  // hidden to the tray, nothing asked
        {false, true, true, false, false, true},    // the same: only exit-on-close asks anything
        {true, false, false, false, true, true},
        {true, false, true, true, true, true},
        {true, false, true, false, false, false},
        {true, true, false, false, true, true},
        {true, true, true, false, false, false},
        {true, true, true, true, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(::testing::Message() << "option " << row.exitOnClose << " marks " << row.unsavedMarks << " task "
                                          << row.taskRunning << " confirm " << row.confirm);
        setUserValue("CloseWindowsExitClient", row.exitOnClose ? "1" : "0");
        ASSERT_NO_FATAL_FAILURE(startAndLogin());
        home()->setTaskProbe([&row](std::string &message) {
            message = "仍有图片在上传";
            return row.taskRunning;
        });
        home()->setTrayProbe([] { return true; });
        QSignalSpy quit(m_startup.get(), &CClientStartup::quitRequested);
        QSignalSpy responses(AISignalStation::instance(), &AISignalStation::signalExeCloseResopnse);
        DialogAnswerer answerer("homeTipDialog", row.confirm);
        std::unique_ptr<UnsavedMarks> marks(row.unsavedMarks ? new UnsavedMarks : nullptr);

        QTest::mouseClick(homeChild<QPushButton>("m_closeBtn"), Qt::LeftButton);
        if (row.exitOnClose && row.unsavedMarks) {
            EXPECT_EQ(1, responses.count());
            TALVERO_WAIT_EQ(marks->asked, 1, 5000);
        }
        QTest::qWait(30);
        if (row.quits)
            TALVERO_WAIT_EQ(quit.count(), 1, 5000);
        EXPECT_EQ(row.quits ? 1 : 0, quit.count());
        if (row.quits) {
            EXPECT_EQ(0, quit.at(0).at(0).toInt());
        }
        EXPECT_EQ(row.hidden, home()->isHidden());
        const bool asked = row.exitOnClose && row.taskRunning;
        EXPECT_EQ(asked ? QStringList{QString::fromUtf8(kTaskQuestion)} : QStringList(), answerer.questions);
        EXPECT_EQ(row.exitOnClose && row.unsavedMarks ? 1 : 0, responses.count());
        EXPECT_EQ(CHomePage::ExitNone, home()->pendingExit());
        m_startup.reset();
    }
}

// With exit-on-close off the window goes to the tray; where the desktop has
// no tray it is minimised instead, so that it can always be brought back.
TEST_F(HomeLeave, WithoutATrayClosingMinimisesTheWindowInsteadOfHidingIt)
{
    const struct
    {
        const char *name;
        bool tray;
        bool systemClose;
    } rows[] = {
        {"tray, close button", true, false},
        {"tray, close from the system", true, true},
        {"no tray, close button", false, false},
        {"no tray, close from the system", false, true},
    };
    setUserValue("CloseWindowsExitClient", "0");
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(startAndLogin());
        home()->setTrayProbe([&row] { return row.tray; });
        QSignalSpy quit(m_startup.get(), &CClientStartup::quitRequested);
        if (row.systemClose)
            home()->close();
        else
            QTest::mouseClick(homeChild<QPushButton>("m_closeBtn"), Qt::LeftButton);
        QTest::qWait(30);
        EXPECT_EQ(row.tray, home()->isHidden());
        EXPECT_EQ(!row.tray, home()->isMinimized());
        EXPECT_EQ(0, quit.count());
        m_startup.reset();
    }
}

// The other ways out run the same checks: the tray's "退出程序", a close
// from the system, and the lock's "关闭软件".
TEST_F(HomeLeave, EveryWayOutAsksWhileATaskRuns)
{
    setUserValue("CloseWindowsExitClient", "1");
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->setTaskProbe([](std::string &) { return true; });
    QSignalSpy quit(m_startup.get(), &CClientStartup::quitRequested);
    DialogAnswerer answerer("homeTipDialog", false);

    home()->trayQuitAction()->trigger();
    home()->close();
    TALVERO_WAIT_EQ(answerer.questions.size(), 2, 5000);
    home()->showMaskWidget();
    ASSERT_TRUE(home()->lockDialog());
    QTest::mouseClick(home()->lockDialog()->lockWidget()->closeButton(), Qt::LeftButton);
    TALVERO_WAIT_EQ(answerer.questions.size(), 3, 5000);
    QTest::qWait(30);
    EXPECT_EQ(0, quit.count());
    EXPECT_TRUE(home()->isVisible());

    answerer.setConfirm(true);
    QTest::mouseClick(home()->lockDialog()->lockWidget()->closeButton(), Qt::LeftButton);
    TALVERO_WAIT_EQ(quit.count(), 1, 5000);
    EXPECT_TRUE(home()->isHidden());
}

TEST_F(HomeLeave, LogoutAsksThenReturnsToTheLoginPageAndTheHomeCards)
{
    setUserValue("RememberPwd", "0");
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->switchToParticularWidget(1);
    QSignalSpy quit(m_startup.get(), &CClientStartup::quitRequested);
    QAction *logout = home()->userMenu()->actions().last();
    ASSERT_EQ(QString::fromUtf8("退出账号"), logout->text());
    {
        DialogAnswerer answerer("homeTipDialog", false);
        logout->trigger();
        EXPECT_EQ(QStringList{QString::fromUtf8("即将退出客户端登录？")}, answerer.questions);
        EXPECT_TRUE(home()->isVisible());
    }
    UnsavedMarks marks;
    DialogAnswerer answerer("homeTipDialog", true);
    logout->trigger();
    TALVERO_WAIT_TRUE(m_startup->loginPage()->isVisible(), 5000);
    EXPECT_EQ(1, marks.asked);  // the unsaved marks were asked about first
    EXPECT_TRUE(home()->isHidden());
    EXPECT_TRUE(loginChild<QLineEdit>("psw_qle")->text().isEmpty());
    TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
    EXPECT_EQ(0, quit.count());
    EXPECT_TRUE(CDataCenter::instance()->getCore());  // the core stays
}

// ---- Idle lock ----

Lumafold::CNomalMessage *visibleToast()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *toast = qobject_cast<Lumafold::CNomalMessage *>(w); toast && toast->isVisible())
            return toast;
    return nullptr;
}

TEST_F(HomeLeave, TheIdleLockComesAfterTheCyclesAndOnlyTheRightPasswordLiftsIt)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin(20, 3));
    TALVERO_WAIT_TRUE(home()->lockDialog() && home()->lockDialog()->isVisible(), 5000);
    EXPECT_EQ(LOCK_STATE_LOCKED, CDataCenter::instance()->getLockState());
    EXPECT_FALSE(home()->idleDetector()->isRunning());
    primaryLockPopDialog *dialog = home()->lockDialog();
    EXPECT_EQ(home()->size(), dialog->size());
    EXPECT_EQ(home()->mapToGlobal(QPoint(0, 0)), dialog->pos());
    EXPECT_EQ(QString::fromUtf8("软件已锁定"), dialog->findChild<QLabel *>(QStringLiteral("label_2"))->text());
    EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("label_5"))->text().contains(QString::fromUtf8("保存")));

    primaryLockWidget *lock = dialog->lockWidget();
    const char *wrong[] = {"passw0rd", " Passw0rd", ""};
    for (const char *attempt : wrong) {
        SCOPED_TRACE(attempt);
        lock->passwordEdit()->setText(QString::fromUtf8(attempt));
        QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);
        Lumafold::CNomalMessage *toast = visibleToast();
        ASSERT_TRUE(toast);
        EXPECT_EQ(QString::fromUtf8("密码错误"), toast->msgText());
        toast->hide();
        EXPECT_EQ(home()->lockDialog(), dialog);
        EXPECT_EQ(LOCK_STATE_LOCKED, CDataCenter::instance()->getLockState());
    }
    // Enter works as the button does.
    lock->passwordEdit()->setText(QStringLiteral("Passw0rd"));
    QTest::keyClick(lock->passwordEdit(), Qt::Key_Return);
    TALVERO_WAIT_TRUE(!home()->lockDialog(), 5000);
    EXPECT_EQ(LOCK_STATE_UNLOCKED, CDataCenter::instance()->getLockState());
    EXPECT_TRUE(home()->idleDetector()->isRunning());
}

// The lock's only ways out are the password and "关闭软件": Escape (in the
// field and to the window), the window manager's close and a reject by code
// leave it up, the client locked and the wrong text typed in the field; the
// right password still lifts it afterwards.
TEST_F(HomeLeave, NoEscapeNorCloseOfTheWindowPassesTheLock)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->showMaskWidget();
    primaryLockPopDialog *dialog = home()->lockDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    primaryLockWidget *lock = dialog->lockWidget();
    QSignalSpy rejected(dialog, &QDialog::rejected);
    QSignalSpy finished(dialog, &QDialog::finished);

    struct Way
    {
        const char *name;
        std::function<void()> run;
    };
    const Way ways[] = {
        {"Escape in the password field", [&]() { QTest::keyClick(lock->passwordEdit(), Qt::Key_Escape); }},
        {"Escape to the window", [&]() { QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape); }},
        {"the window manager's close", [&]() { waysout::closeFromWindowManager(dialog->windowHandle()); }},
        {"close()", [&]() { dialog->close(); }},
        {"reject()", [&]() { dialog->reject(); }},
        {"accept()", [&]() { dialog->accept(); }},
    };
    lock->passwordEdit()->setText(QStringLiteral("passw0rd"));
    QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);  // wrong: the text stays
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        way.run();
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog, home()->lockDialog());
        EXPECT_EQ(LOCK_STATE_LOCKED, CDataCenter::instance()->getLockState());
        EXPECT_EQ(QStringLiteral("passw0rd"), lock->passwordEdit()->text());
    }
    EXPECT_EQ(0, rejected.count());
    EXPECT_EQ(0, finished.count());

    lock->passwordEdit()->setText(QStringLiteral("Passw0rd"));
    QTest::mouseClick(lock->unlockButton(), Qt::LeftButton);
    TALVERO_WAIT_TRUE(!home()->lockDialog(), 5000);
    EXPECT_EQ(LOCK_STATE_UNLOCKED, CDataCenter::instance()->getLockState());
    // The next lock is a new one with an empty field.
    home()->showMaskWidget();
    ASSERT_TRUE(home()->lockDialog());
    primaryLockWidget *next = home()->lockDialog()->lockWidget();
    EXPECT_TRUE(next->passwordEdit()->text().isEmpty());
    next->passwordEdit()->setText(QStringLiteral("Passw0rd"));
    QTest::mouseClick(next->unlockButton(), Qt::LeftButton);
    TALVERO_WAIT_TRUE(!home()->lockDialog(), 5000);
    EXPECT_EQ(LOCK_STATE_UNLOCKED, CDataCenter::instance()->getLockState());
}

// How many rows of the picture hold any ink.
int inkRows(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        rows += std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) > 0; }) ? 1 : 0;
    }
    return rows;
}

// What the widget itself draws, over nothing.
QImage drawnAlone(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Under the style the client loads, the lock screen shows its whole
// explanation wrapped below the separator, and "关闭软件" as its round
// 137 x 44 button.
TEST_F(HomeLeave, TheLockScreenShowsItsWholeExplanationAndItsRoundCloseButton)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    // The library's sheet sits beside the program, outside the test's
    // program folder: the whole sheet is set as the client sets it at start.
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    home()->showMaskWidget();
    primaryLockPopDialog *dialog = home()->lockDialog();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(QSize(1280, 800), dialog->size());
    primaryLockWidget *lock = dialog->lockWidget();

    auto *explanation = lock->findChild<QLabel *>(QStringLiteral("label_5"));
    auto *separator = lock->findChild<QLabel *>(QStringLiteral("label_4"));
    ASSERT_TRUE(explanation && separator);
    EXPECT_EQ(12, explanation->font().pixelSize());
    // The label shows as much ink as the whole text, wrapped at the label's
    // width, draws with room to spare.
    const int width = explanation->contentsRect().width();
    const QFontMetrics metrics(explanation->font());
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    const QRect needed = metrics.boundingRect(QRect(0, 0, width, 10000), flags, explanation->text());
    EXPECT_GE(needed.height(), 2 * metrics.lineSpacing()) << "the explanation is not wrapped";
    QImage whole(width, needed.height() + 20, QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    {
        QPainter painter(&whole);
        painter.setFont(explanation->font());
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 10, width, needed.height()), flags, explanation->text());
    }
    EXPECT_EQ(inkRows(whole), inkRows(drawnAlone(explanation))) << "the explanation is cut";
    EXPECT_LE(explanation->width(), separator->width());

    Lumafold::CIconPushButton *close = lock->closeButton();
    EXPECT_EQ(QSize(137, 44), close->size());
    EXPECT_GT(close->geometry().top(), explanation->geometry().bottom());
    // Round ends: the border runs along the middle of each side and end,
    // and the corners stay clear.
    const QImage face = drawnAlone(close);
    ASSERT_EQ(QSize(137, 44), face.size());
    for (const QPoint corner : {QPoint(0, 0), QPoint(136, 0), QPoint(0, 43), QPoint(136, 43)})
        EXPECT_EQ(0, qAlpha(face.pixel(corner))) << corner.x() << "," << corner.y();
    for (const QPoint edge : {QPoint(0, 22), QPoint(136, 22), QPoint(68, 0), QPoint(68, 43)})
        EXPECT_GT(qAlpha(face.pixel(edge)), 0) << edge.x() << "," << edge.y();
}

TEST_F(HomeLeave, InputKeepsTheClientUnlockedAndLogoutStopsTheDetection)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin(200, 4));
    // Steady typing inside the client for well over the idle time.
    QElapsedTimer typing;
    typing.start();
    while (typing.elapsed() < 1600) {
        QTest::keyClick(home(), Qt::Key_A);
        QTest::qWait(15);
        ASSERT_FALSE(home()->lockDialog()) << "locked after " << typing.elapsed() << " ms of typing";
    }
    DialogAnswerer answerer("homeTipDialog", true);
    home()->userMenu()->actions().last()->trigger();
    TALVERO_WAIT_TRUE(home()->isHidden(), 5000);
    EXPECT_FALSE(home()->idleDetector()->isRunning());
    QTest::qWait(1200);  // longer than the idle time
    EXPECT_FALSE(home()->lockDialog());
}

} // namespace
} // namespace hometest
