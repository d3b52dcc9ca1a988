// The signal hub: the leave veto, the keyboard owner and the export toast.

#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/CMarkBaseWidget.h"
#include "hub/ShowMessageTip.h"

#include "CNomalMessage.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using clienttest::ScopedClientState;
using clienttest::ScopedCore;

namespace {

// The workspace's return button as the veto protocol has it: act at once
// unless the return flag is set, else hand the decision to the page.
class ReturningScreen : public QObject
{
public:
    ReturningScreen()
    {
        // The hub is shared and outlives this object. With this as the receiver, Qt drops the
        // connection when the screen is destroyed, so a later test cannot call into it.
        connect(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnaiProcess, this,
                &ReturningScreen::returnToMainPage);
    }
    void returnToMainPage()
    {
        // The Process signal comes back into this same method. The page must have cleared the flag
        // by then, or the screen would emit the Response again and the user would be asked once
        // more instead of returning.
        if (CDataCenter::instance()->isReturnConfirm()) {
            emit AISignalStation::instance()->signalMainWidgetReturnResopnse();
            return;
        }
        ++returns;
    }
    int returns = 0;
};

// A marking page with unsaved marks: on the Response it "asks" the user and,
// when allowed, clears its flags and emits the Process signal.
class MarkingPage : public QObject
{
public:
    explicit MarkingPage(bool userAgrees)
        : m_agrees(userAgrees)
    {
        AISignalStation *hub = AISignalStation::instance();
        // The queued connection delays the question until the handler that emitted the Response
        // has returned to the event loop.
        connect(hub, &AISignalStation::signalMainWidgetReturnResopnse, this, &MarkingPage::onReturnResponse,
                Qt::QueuedConnection);
        connect(hub, &AISignalStation::signalNavigationResponse, this, &MarkingPage::onNavigationResponse,
                Qt::QueuedConnection);
        setModified(true);
    }
    void setModified(bool on)
    {
        // The flags live in the shared CDataCenter, not in the page, so they keep their values
        // after the page is gone.
        CDataCenter *center = CDataCenter::instance();
        center->setCrumbConfirm(on);
        center->setCloseConfirm(on);
        center->setNavigationConfirm(on);
        center->setReturnConfirm(on);
    }
    void onReturnResponse()
    {
        ++questions;
        // A refusal emits nothing and leaves the flags set, so the next attempt to leave is
        // stopped and asked about again.
        if (!m_agrees)
            return;
        // The flags have to be cleared before the emit. The screen is called directly from it and
        // checks the return flag first.
        setModified(false);
        emit AISignalStation::instance()->signalMainWidgetReturnaiProcess();
    }
    void onNavigationResponse(int preIndex, int index)
    {
        ++questions;
        if (!m_agrees)
            return;
        // The same order as for the return. The two indexes are passed on unchanged, so the
        // receiver needs no memory of where the user wanted to go.
        setModified(false);
        emit AISignalStation::instance()->signalNavigationProcess(preIndex, index);
    }
    int questions = 0;

private:
    bool m_agrees;
};

TEST(VetoProtocol, WithoutFlagsTheActionRunsAtOnceAndNothingIsAsked)
{
    ScopedClientState state;
    ReturningScreen screen;
    QSignalSpy responses(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnResopnse);
    screen.returnToMainPage();
    EXPECT_EQ(screen.returns, 1);
    EXPECT_EQ(responses.count(), 0);
}

TEST(VetoProtocol, ASetFlagTurnsTheActionIntoAResponseAndProcessCompletesItInOneStep)
{
    ScopedClientState state;
    ReturningScreen screen;
    MarkingPage page(true);
    QSignalSpy responses(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnResopnse);

    screen.returnToMainPage();
    EXPECT_EQ(screen.returns, 0);  // vetoed
    EXPECT_EQ(responses.count(), 1);
    EXPECT_EQ(page.questions, 0);  // queued: asked after the screen's handler returned

    // The event loop now runs the page's handler, which clears the flags and emits Process; that
    // calls the screen again, and this time it counts a return.
    TALVERO_WAIT_EQ(screen.returns, 1, 5000);
    EXPECT_EQ(page.questions, 1);  // one question, no second round
    EXPECT_EQ(responses.count(), 1);
    EXPECT_FALSE(CDataCenter::instance()->isReturnConfirm());
}

TEST(VetoProtocol, CancellingKeepsThePageAndTheFlags)
{
    ScopedClientState state;
    ReturningScreen screen;
    MarkingPage page(false);
    screen.returnToMainPage();
    TALVERO_WAIT_EQ(page.questions, 1, 5000);
    // A wrongly emitted Process could still follow the question. The short extra wait gives it
    // time to arrive, so that the zero below means something.
    QTest::qWait(20);
    EXPECT_EQ(screen.returns, 0);
    EXPECT_TRUE(CDataCenter::instance()->isReturnConfirm());
}

TEST(VetoProtocol, NavigationProcessCarriesTheKeptIndexes)
{
    ScopedClientState state;
    MarkingPage page(true);
    QSignalSpy process(AISignalStation::instance(), &AISignalStation::signalNavigationProcess);
    // The Response is emitted by hand in place of a navigation bar that has been stopped on its
    // way from index 0 to index 2.
    emit AISignalStation::instance()->signalNavigationResponse(0, 2);
    TALVERO_WAIT_EQ(process.count(), 1, 5000);
    EXPECT_EQ(process.at(0).at(0).toInt(), 0);
    EXPECT_EQ(process.at(0).at(1).toInt(), 2);
}

// ---- Keyboard owner ----

class KeyboardPane : public QWidget, public CMarkBaseWidget
{
public:
    void grabKeyboardFocus() override { ++grabs; }
    void releaseKeyboardFocus() override { ++releases; }
    int grabs = 0;
    int releases = 0;
};

TEST(KeyboardOwner, RegrabAndReleaseReachOnlyALivePane)
{
    AISignalStation *hub = AISignalStation::instance();
    hub->regrabKeyboard();  // none stored: nothing
    hub->releaseKeyboard();

    auto pane = std::make_unique<KeyboardPane>();
    hub->setKeyboardOwner(pane.get());
    hub->releaseKeyboard();
    hub->regrabKeyboard();
    EXPECT_EQ(pane->releases, 1);
    EXPECT_EQ(pane->grabs, 1);
    EXPECT_EQ(hub->keyboardOwner(), pane.get());  // stays stored

    // A pane destroyed without releasing is forgotten, not called.
    pane.reset();
    // Nobody told the hub that the pane was destroyed, yet the stored owner has to read as null.
    // Otherwise the regrab below would call into a deleted object.
    EXPECT_EQ(hub->keyboardOwner(), nullptr);
    hub->regrabKeyboard();
    // The hub is shared by the whole test program, so it is left with no owner.
    hub->setKeyboardOwner(nullptr);
}

// ---- Export result toast ----

Lumafold::CNomalMessage *findToast()
{
    // The toast is found among the application's top-level windows because nothing hands out a
    // pointer to it. Hidden ones are passed over.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *toast = qobject_cast<Lumafold::CNomalMessage *>(w); toast && toast->isVisible())
            return toast;
    }
    return nullptr;
}

TEST(ExportToast, TheCoresExportResultIsShownAsAToastOfItsState)
{
    ScopedCore core;
    ASSERT_TRUE(core.ok());
    QWidget mainWidget;
    mainWidget.resize(800, 600);
    ShowMessageTip::instance()->setMainWidget(&mainWidget);
    // This links the core's signals to the hub. It has to come after the core exists and before
    // the emit below, or the export result would reach nobody.
    AISignalStation::instance()->connectCore();

    emit CDataCenter::instance()->getCore()->signalFinishExportData(false, QString::fromUtf8("导出失败"));
    Lumafold::CNomalMessage *toast = nullptr;
    // The condition also stores the toast it finds, so the checks below use the very one that
    // ended the wait.
    TALVERO_WAIT_TRUE((toast = findToast()) != nullptr, 5000);
    EXPECT_EQ(toast->msgText(), QString::fromUtf8("导出失败"));
    // The export was reported with false, and a failure is shown as state 1.
    EXPECT_EQ(toast->state(), 1);
    delete toast;
    // mainWidget lives on this test's stack, so the shared tip object must let go of it before the
    // test ends.
    ShowMessageTip::instance()->setMainWidget(nullptr);
}

}  // namespace
