// Toasts, the one-time hints kept per account, the new-user guide and the
// unverified-user dialog.

#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/CDataCenter.h"
#include "hub/ShowMessageTip.h"

#include "CCheckBox.h"
#include "CDialogWithBottom.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using clienttest::ScopedClientState;
using clienttest::ScopedCore;

namespace {

// Drives the ShowMessageTip singleton through its toasts, hints, guide and unverified-user dialog,
// and checks what appears on screen and what is stored. Toasts are found by scanning the
// application's top-level widgets, while hints and the guide are reached through the singleton's
// own pointers. Since that singleton outlives each test, the fixtures and tests set the main
// widget, account and application type before showing anything, and afterwards remove what is
// still open. The stored choice is read both from the JSON file and through CDataCenter.
std::vector<Lumafold::CNomalMessage *> visibleToasts()
{
    std::vector<Lumafold::CNomalMessage *> toasts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<Lumafold::CNomalMessage *>(w); toast && toast->isVisible())
            toasts.push_back(toast);
    }
    return toasts;
}

class ToastTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a frame the widget's top left corner is also that of its contents, so the
        // geometry below is the one the toast position is worked out from.
        m_main.setWindowFlags(Qt::FramelessWindowHint);
        m_main.setGeometry(100, 50, 1000, 600);
        ShowMessageTip::instance()->setMainWidget(&m_main);
    }
    void TearDown() override
    {
        // The singleton must not keep a pointer to m_main, which is destroyed with the fixture.
        ShowMessageTip::instance()->setMainWidget(nullptr);
        // The loop walks a copied list, so deleting toasts does not disturb it. One left open
        // would break the next test's count of one.
        for (auto *toast : visibleToasts())
            delete toast;
    }
    QWidget m_main;
};

TEST_F(ToastTest, SitsCentredTwentyFourPixelsBelowTheMainWidgetsTop)
{
    // With a toast 320 wide, x is 100 + (1000 - 320) / 2 = 440 and y is 50 + 24 = 74.
    EXPECT_EQ(ShowMessageTip::toastPosition(QPoint(100, 50), 1000), QPoint(440, 74));
    ShowMessageTip::instance()->showMessage(1, QString::fromUtf8("密码错误"));
    auto toasts = visibleToasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->pos(), ShowMessageTip::toastPosition(m_main.mapToGlobal(QPoint(0, 0)), 1000));
    EXPECT_EQ(toasts[0]->size(), QSize(320, 48));
    EXPECT_EQ(toasts[0]->msgText(), QString::fromUtf8("密码错误"));
}

TEST_F(ToastTest, SuccessAndInformationToastsAreShort)
{
    // States 0 and 3 close after 700 ms, while 1 and 2 keep the toast's default time.
    const struct
    {
        int state;
        int timeOutMs;
    } rows[] = {{0, 700}, {3, 700}, {1, Lumafold::CNomalMessage::kDefaultTimeOutMs},
                {2, Lumafold::CNomalMessage::kDefaultTimeOutMs}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.state);
        ShowMessageTip::instance()->showMessage(row.state, QStringLiteral("x"));
        auto toasts = visibleToasts();
        ASSERT_EQ(toasts.size(), 1u);
        EXPECT_EQ(toasts[0]->timeOut(), row.timeOutMs);
        EXPECT_EQ(toasts[0]->state(), row.state);
        // Removed at once so that the next row again finds exactly one toast.
        delete toasts[0];
    }
}

TEST_F(ToastTest, AShortToastGoesAwayByItself)
{
    // QPointer turns null when the toast is deleted, so the wait proves that it was destroyed and
    // not merely hidden.
    QPointer<Lumafold::CNomalMessage> toast;
    ShowMessageTip::instance()->showMessage(0, QStringLiteral("ok"));
    ASSERT_EQ(visibleToasts().size(), 1u);
    toast = visibleToasts()[0];
    TALVERO_WAIT_TRUE(toast.isNull(), 3000);
}

TEST_F(ToastTest, GoesWithTheWindowItShowsOver)
{
    auto window = std::make_unique<QWidget>();
    ShowMessageTip::instance()->setMainWidget(window.get());
    ShowMessageTip::instance()->showMessage(1, QStringLiteral("x"));
    ASSERT_EQ(visibleToasts().size(), 1u);
    const QPointer<Lumafold::CNomalMessage> toast = visibleToasts()[0];
    // No event loop runs between this and the check, so the toast has to be deleted together with
    // the window, not later.
    window.reset();
    EXPECT_TRUE(toast.isNull()) << "a toast shown at the client's close outlives every window";
}

TEST(ToastWithoutMainWidget, ShowsNothing)
{
    ShowMessageTip::instance()->setMainWidget(nullptr);
    ShowMessageTip::instance()->showMessage(1, QStringLiteral("x"));
    EXPECT_TRUE(visibleToasts().empty());
}

// ---- Hints kept per account in "local/PopupConfig.json" ----

class HintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_core.ok());
        loginAs("alice");
        // The manual mark type hint appears for this application type, so the tests start from a
        // state in which it can show.
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so this also works for tests that leave no dialog
        // open. It runs before m_page and the core are destroyed.
        delete ShowMessageTip::instance()->hintDialog();
        delete ShowMessageTip::instance()->guideDialog();
    }
    static void loginAs(const std::string &account) { CPublicData::getInstance()->saveAccount(account); }

    Lumafold::CCheckBox *hintCheckBox() const
    {
        auto *dialog = ShowMessageTip::instance()->hintDialog();
        return dialog ? dialog->findChild<Lumafold::CCheckBox *>() : nullptr;
    }

    QJsonArray storedConfig() const
    {
        QFile file(m_core.path("local/PopupConfig.json"));
        // A missing file gives an empty array, which the size check in the test then reports.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }

    ScopedClientState m_state;
    ScopedCore m_core;
    QWidget m_page;
};

TEST_F(HintTest, DoNotShowAgainIsKeptForTheAccountOnly)
{
    ShowMessageTip *tips = ShowMessageTip::instance();
    tips->showManualMarkTypeHintTip(&m_page);
    ASSERT_NE(tips->hintDialog(), nullptr);
    EXPECT_EQ(tips->hintDialog()->objectName(), "XXXXialogWithBottom");
    EXPECT_EQ(tips->hintDialog()->size(), QSize(670, 598));
    ASSERT_NE(hintCheckBox(), nullptr);
    hintCheckBox()->click();

    // The file is read straight after the click, so the choice has to be written when the box is
    // ticked, not when the dialog closes.
    const QJsonArray config = storedConfig();
    ASSERT_EQ(config.size(), 1);
    EXPECT_EQ(config[0].toObject()["account"].toString(), "alice");
    // The value is the string "false", not a JSON boolean; toString() on a boolean would give an
    // empty string.
    EXPECT_EQ(config[0].toObject()["popup"].toObject()["manualmarktype_hint_tip"].toString(), "false");

    // The open dialog must go first, or the null check below could not tell a suppressed hint from
    // the old one.
    delete tips->hintDialog();
    tips->showManualMarkTypeHintTip(&m_page);
    EXPECT_EQ(tips->hintDialog(), nullptr);

    // The same hint shows again because bob has no entry of his own; alice's choice does not reach
    // him.
    loginAs("bob");
    tips->showManualMarkTypeHintTip(&m_page);
    EXPECT_NE(tips->hintDialog(), nullptr);
}

TEST_F(HintTest, TickingAndUntickingLeavesTheHintOn)
{
    ShowMessageTip *tips = ShowMessageTip::instance();
    tips->showManualMarkTypeHintTip(&m_page);
    ASSERT_NE(hintCheckBox(), nullptr);
    hintCheckBox()->click();
    hintCheckBox()->click();
    EXPECT_TRUE(CDataCenter::instance()->IsShowPopup("manualmarktype_hint_tip"));
}

TEST_F(HintTest, ShowsOnlyForItsApplicationTypeAndWithAParent)
{
    ShowMessageTip *tips = ShowMessageTip::instance();
    tips->showManualMarkTypeHintTip(nullptr);
    EXPECT_EQ(tips->hintDialog(), nullptr);
    tips->showBlendHintTip(&m_page);  // type 1 is not the mixed kind
    EXPECT_EQ(tips->hintDialog(), nullptr);
    tips->showOCRHintTip(&m_page);
    EXPECT_EQ(tips->hintDialog(), nullptr);
}

TEST_F(HintTest, ANewHintReplacesTheOpenOne)
{
    ShowMessageTip *tips = ShowMessageTip::instance();
    tips->showManualMarkTypeHintTip(&m_page);
    // The guarded pointer is needed because the dialog is deleted by the second show call, after
    // which a plain pointer would dangle.
    QPointer<Lumafold::CDialogWithBottom> first = tips->hintDialog();
    ASSERT_FALSE(first.isNull());
    CDataCenter::instance()->setApplicationType(APPLICATION_BLEND);
    tips->showBlendHintTip(&m_page);
    EXPECT_TRUE(first.isNull());
    EXPECT_NE(tips->hintDialog(), nullptr);
}

TEST_F(HintTest, AHintDeletedWithItsPageIsForgotten)
{
    auto page = std::make_unique<QWidget>();
    ShowMessageTip::instance()->showManualMarkTypeHintTip(page.get());
    ASSERT_NE(ShowMessageTip::instance()->hintDialog(), nullptr);
    page.reset();
    EXPECT_EQ(ShowMessageTip::instance()->hintDialog(), nullptr);
    // Showing the next hint must not touch the deleted dialog.
    ShowMessageTip::instance()->showManualMarkTypeHintTip(&m_page);
    EXPECT_NE(ShowMessageTip::instance()->hintDialog(), nullptr);
}

TEST_F(HintTest, ViewNowReportsWhetherTheGuideStaysOn)
{
    const struct
    {
        bool tick;
        bool expected;
    } rows[] = {{false, true}, {true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.tick);
        // Each row uses its own account, since a tick is stored and would otherwise decide whether
        // the guide shows in another row.
        loginAs(row.tick ? "carol" : "dave");
        ShowMessageTip *tips = ShowMessageTip::instance();
        tips->showNewUserGuideTip(&m_page);
        ASSERT_NE(tips->guideDialog(), nullptr);
        auto *box = tips->guideDialog()->findChild<QCheckBox *>("chooseCheckBox");
        auto *view = tips->guideDialog()->findChild<QPushButton *>("viewNext");
        ASSERT_TRUE(box && view);
        if (row.tick)
            box->click();
        // The spy is attached before the click, and the signal arrives only once the event loop
        // runs: zero right after the click, one after the wait.
        QSignalSpy spy(tips, &ShowMessageTip::NextMarkGuideStep);
        view->click();
        EXPECT_EQ(spy.count(), 0);  // queued
        TALVERO_WAIT_EQ(spy.count(), 1, 5000);
        EXPECT_EQ(spy.at(0).at(0).toBool(), row.expected);
        EXPECT_EQ(CDataCenter::instance()->IsShowPopup("newuser_guid_tip"), row.expected);
    }
}

// ---- Unverified user ----

class UrlCatcher : public QObject
{
    Q_OBJECT
public slots:
    // QDesktopServices calls the handler by its method name, so this must stay a slot named "open"
    // that takes a QUrl.
    void open(const QUrl &url) { urls.append(url); }

public:
    QList<QUrl> urls;
};

TEST(UnverifiedUser, ConfirmOpensTheAccountPageInTheBrowser)
{
    // The trailing slash of the address is not doubled. The address configured below has none and
    // must lead to the same page.
    EXPECT_EQ(ShowMessageTip::accountPageUrl("https://platform.example/"),
              QUrl("https://platform.example/account-center/account"));

    ScopedCore core("[CLIENTCONFIG]\nPlatAddr=https://platform.example\n");
    ASSERT_TRUE(core.ok());
    QWidget mainWidget;
    ShowMessageTip::instance()->setMainWidget(&mainWidget);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    QDesktopServices::setUrlHandler("http", &catcher, "open");
    // The timer is set before the call because showUnverifiedUserTip returns only after the dialog
    // is closed; the lambda runs inside the dialog's event loop and answers it.
    QTimer::singleShot(0, [&mainWidget]() {
        auto *dialog = mainWidget.findChild<Lumafold::CModalTipDialog *>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->contentTitle(), QString::fromUtf8("用户未认证"));
        EXPECT_EQ(dialog->contentText(), QString::fromUtf8("账号未认证"));
        EXPECT_EQ(dialog->GetConfirmBtn()->text(), QString::fromUtf8("前往认证"));
        dialog->GetConfirmBtn()->click();
        // If the confirm button leaves the dialog open, rejecting it lets the blocked call return,
        // so the test cannot hang here.
        if (dialog->isVisible())
            dialog->reject();
    });
    ShowMessageTip::instance()->showUnverifiedUserTip(1, QString::fromUtf8("账号未认证"));
    // URL handlers are global to the application and catcher is a local object, so both are taken
    // out before it is destroyed.
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("http");
    ShowMessageTip::instance()->setMainWidget(nullptr);
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl("https://platform.example/account-center/account")});
}

}  // namespace

#include "hub_messagetip_test.moc"
