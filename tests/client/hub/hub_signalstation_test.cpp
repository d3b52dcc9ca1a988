// The signal hub: the leave veto (driven through the workspace and the checking
// page), the keyboard owner and the export toast.

#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/CMarkBaseWidget.h"
#include "hub/ShowMessageTip.h"
#include "home_fixture.h"
#include "shell/CNavigationBar.h"
#include "shell/CNavigetonChildBar.h"
#include "shell/TalveroCS.h"
#include "model-checking-flow/CCheckModel.h"

#include "CNomalMessage.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using clienttest::ScopedClientState;
using clienttest::ScopedCore;

namespace {

// The veto protocol as the product runs it: the real workspace holds up a
// switch or the return while a confirm flag is set, and the checking page,
// while its check runs, asks the user and lets the action go on or not.
class VetoProtocol : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_workspace.resize(1280, 700);
        m_workspace.show();
        // Area 3 with a check running, reached before the flags went up.
        m_workspace.navigationBar()->setIndexClicked(AREA_CHECK);
        m_workspace.switchArea(AREA_MODEL_MANAGER, AREA_CHECK);
        m_workspace.checkPage()->SlotIsCheckModel(true);
    }
    void TearDown() override { m_workspace.checkPage()->SlotIsCheckModel(false); }

    ScopedClientState m_state;
    TalveroCS m_workspace;
};

TEST_F(VetoProtocol, WithoutFlagsTheActionRunsAtOnceAndNothingIsAsked)
{
    m_workspace.checkPage()->SlotIsCheckModel(false);
    hometest::DialogAnswerer answerer("checkLeaveDialog", true);
    QSignalSpy responses(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnResopnse);
    QSignalSpy returns(&m_workspace, &TalveroCS::signalSwitchToMainPage);
    m_workspace.returnToMainPage();
    EXPECT_EQ(returns.count(), 1);
    EXPECT_EQ(responses.count(), 0);
    QTest::qWait(30);
    EXPECT_TRUE(answerer.questions.isEmpty());
}

TEST_F(VetoProtocol, ASetFlagTurnsTheActionIntoAResponseAndProcessCompletesItInOneStep)
{
    hometest::DialogAnswerer answerer("checkLeaveDialog", true);
    QSignalSpy responses(AISignalStation::instance(), &AISignalStation::signalMainWidgetReturnResopnse);
    QSignalSpy returns(&m_workspace, &TalveroCS::signalSwitchToMainPage);

    m_workspace.returnToMainPage();
    EXPECT_EQ(returns.count(), 0);  // vetoed
    EXPECT_EQ(responses.count(), 1);
    EXPECT_TRUE(answerer.questions.isEmpty());  // queued: asked after the workspace's handler returned

    TALVERO_WAIT_EQ(returns.count(), 1, 5000);
    EXPECT_EQ(answerer.questions.size(), 1);  // one question, no second round
    EXPECT_EQ(answerer.questions.first(), QString::fromUtf8("离开后再次校验模型需要重新启动模型，是否离开页面？"));
    EXPECT_EQ(responses.count(), 1);
    EXPECT_FALSE(CDataCenter::instance()->isReturnConfirm());
    EXPECT_FALSE(m_workspace.checkPage()->isChecking());
}

TEST_F(VetoProtocol, CancellingKeepsThePageAndTheFlags)
{
    hometest::DialogAnswerer answerer("checkLeaveDialog", false);
    QSignalSpy returns(&m_workspace, &TalveroCS::signalSwitchToMainPage);
    m_workspace.returnToMainPage();
    TALVERO_WAIT_EQ(answerer.questions.size(), 1, 5000);
    QTest::qWait(20);
    EXPECT_EQ(returns.count(), 0);
    EXPECT_TRUE(CDataCenter::instance()->isReturnConfirm());
    EXPECT_TRUE(m_workspace.checkPage()->isChecking());
}

// A press on another entry: the highlight goes back to the shown area and the
// page is asked; refusing keeps the user there, agreeing completes the switch
// with the kept indexes and its leave step (the running check stops).
TEST_F(VetoProtocol, NavigationProcessCarriesTheKeptIndexes)
{
    struct Row
    {
        bool agree;
        int shownArea;
    };
    for (const Row row : {Row{false, AREA_CHECK}, Row{true, AREA_TRAINING}}) {
        SCOPED_TRACE(row.agree);
        hometest::DialogAnswerer answerer("checkLeaveDialog", row.agree);
        QSignalSpy responses(AISignalStation::instance(), &AISignalStation::signalNavigationResponse);
        QSignalSpy process(AISignalStation::instance(), &AISignalStation::signalNavigationProcess);
        CNavigetonChildBar *training = m_workspace.navigationBar()->entry(AREA_TRAINING);
        training->repaint();  // a deselected entry highlights again only after a paint
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(training, &enter);
        QTest::mousePress(training, Qt::LeftButton);
        QTest::mouseRelease(training, Qt::LeftButton);
        ASSERT_EQ(responses.count(), 1);
        EXPECT_EQ(responses.at(0).at(0).toInt(), AREA_CHECK);
        EXPECT_EQ(responses.at(0).at(1).toInt(), AREA_TRAINING);
        EXPECT_EQ(m_workspace.navigationBar()->getIndexSelected(), AREA_CHECK);
        TALVERO_WAIT_EQ(answerer.questions.size(), 1, 5000);
        QTest::qWait(20);
        EXPECT_EQ(process.count(), row.agree ? 1 : 0);
        if (row.agree) {
            EXPECT_EQ(process.at(0).at(0).toInt(), AREA_CHECK);
            EXPECT_EQ(process.at(0).at(1).toInt(), AREA_TRAINING);
            // Leaving cancelled the check: the checking area is back at its start.
            EXPECT_EQ(m_workspace.checkPage()->checkCount(), -1);
        }
        EXPECT_EQ(m_workspace.areaStack()->currentWidget(), m_workspace.areaPage(row.shownArea));
        EXPECT_EQ(m_workspace.navigationBar()->getIndexSelected(), row.shownArea);
        EXPECT_EQ(m_workspace.checkPage()->isChecking(), !row.agree);
        EXPECT_EQ(responses.count(), 1);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(training, &leave);
    }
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
    EXPECT_EQ(hub->keyboardOwner(), nullptr);
    hub->regrabKeyboard();
    hub->setKeyboardOwner(nullptr);
}

// ---- Export result toast ----

Lumafold::CNomalMessage *findToast()
{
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
    AISignalStation::instance()->connectCore();

    emit CDataCenter::instance()->getCore()->signalFinishExportData(false, QString::fromUtf8("导出失败"));
    Lumafold::CNomalMessage *toast = nullptr;
    TALVERO_WAIT_TRUE((toast = findToast()) != nullptr, 5000);
    EXPECT_EQ(toast->msgText(), QString::fromUtf8("导出失败"));
    EXPECT_EQ(toast->state(), 1);
    delete toast;
    ShowMessageTip::instance()->setMainWidget(nullptr);
}

}  // namespace
