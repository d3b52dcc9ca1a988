/*
 * Checks how progress records of auto marking become what the user sees, first as pure functions
 * and then through the real view. The table feeds a record, a mode and a reviewed flag to
 * progressStep, passes its result on to displayLook, and compares texts, buttons, counts and
 * whether polling ends. The view tests start following with setSmartMarkInfo, then let a record
 * arrive through the core's signal, from a marking the fake runs, or directly through deliver.
 * From there they click buttons and read both the signals of the view and the requests the fake
 * recorded. Requests are cleared just before an action whose requests are counted.
 */
#include "AutoMarkFixture.h"

#include "auto-marking/AutoMarkProgress.h"
#include "auto-marking/AutoMarkResultShowWidget.h"
#include "hub/CDataCenter.h"

#include "CModalTipDialog.h"
#include "CPrimaryButton.h"
#include "TalveroCore.h"
#include "workers/CAutoMarkProcessThread.h"

#include "QtWait.h"

#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace {

using clienttest::settle;
using clienttest::utf8;

// ---- Record, mode and reviewed flag to display -------------------------------------

struct ProgressCase
{
    const char *name;
    // The mode being followed, cast to SmartMarkType. It need not match the record's kind: mode 2
    // with a record of kind 1 expects no change at all.
    int mode;
    int kind;
    int status;         // the record's status word (kinds 1 and 2)
    int currentStatus;  // the record's current task status (kind 3)
    // Both counts go into the record unchanged. A record with more marked than total, such as 5 of
    // 3, is expected to change nothing on screen.
    int total;
    int marked;
    // Goes to displayLook but not to progressStep, so it alters the look and never the polling.
    // The rows "round ended" and "round confirmed" differ in this input alone: false gives button
    // C with the counts, true gives N and S without them.
    bool reviewed;
    // Expected: nullptr state text means the record changes nothing.
    const char *state;
    const char *buttons;  // visible of next round (N), stop (S), return (R), confirm (C)
    // Compared only when the stop button is visible, so rows without S leave it empty.
    const char *stopText;
    int countFrame;       // -1 unchanged, 0 hidden, 1 shown with the counts
    // Checked even for rows without a state text: "ended backwards" shows nothing new, yet its
    // status 2 must still end the polling.
    bool stopsPolling;
};

// Packs the visible buttons into one string in the fixed order N, S, R, C, so that a single
// comparison also catches a button that should be hidden. The expected strings in the table must
// keep this order, for example "RC" and not "CR".
QString visibleButtons(const automark::DisplayLook &look)
{
    QString out;
    if (look.nextRoundVisible)
        out += QLatin1Char('N');
    if (look.stopVisible)
        out += QLatin1Char('S');
    if (look.returnVisible)
        out += QLatin1Char('R');
    if (look.confirmVisible)
        out += QLatin1Char('C');
    return out;
}

class ProgressDisplayTable : public ::testing::TestWithParam<ProgressCase>
{
};

// Takes one row through both steps. For "ended, some left" a record of kind 2, status 2 and 7 of
// 10 gives a step that changes the display and stops polling; displayLook then yields "标注完成" with
// return and confirm, because three pictures are left. With 10 of 10 the confirm button goes away.
TEST_P(ProgressDisplayTable, ShowsTheRecordAsTheModeAsks)
{
    const ProgressCase c = GetParam();
    _SmartMarkProcess_ record;
    record.smartLabelType = c.kind;
    record.state = c.status;
    record.currentTaskState = c.currentStatus;
    record.totalCount = c.total;
    record.completeCount = c.marked;
    const automark::ProgressStep step = automark::progressStep(record, static_cast<SmartMarkType>(c.mode));
    // Stands before the early return below, so that rows which change nothing have their polling
    // checked too.
    EXPECT_EQ(c.stopsPolling, step.stopPolling);
    if (!c.state) {
        // A record may be ignored at either stage: the step reports no change, or it reports one
        // whose look is not shown. Both count as leaving the display alone.
        if (step.changes) {
            const automark::DisplayLook look = automark::displayLook(
                step.display, static_cast<SmartMarkType>(c.mode), c.reviewed, step.total, step.marked);
            EXPECT_FALSE(look.shown);
        }
        return;
    }
    // Fatal, since the look below is built from the step's display and counts, which matter only
    // when something changes.
    ASSERT_TRUE(step.changes);
    const automark::DisplayLook look =
        automark::displayLook(step.display, static_cast<SmartMarkType>(c.mode), c.reviewed, step.total, step.marked);
    ASSERT_TRUE(look.shown);
    EXPECT_EQ(utf8(c.state), look.stateText);
    EXPECT_EQ(QString::fromLatin1(c.buttons), visibleButtons(look));
    if (look.stopVisible) {
        EXPECT_EQ(utf8(c.stopText), look.stopText);
    }
    EXPECT_EQ(c.countFrame, look.countFrame);
    // The text is compared with countText for the row's own numbers, which ties the look to the
    // shared formatter instead of repeating its markup here.
    if (c.countFrame == 1) {
        EXPECT_EQ(automark::countText(c.total, c.marked), look.countText);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Records, ProgressDisplayTable, ::testing::Values(
    ProgressCase{"starting",             2, 2, 0, 0, 0, 0,   false, "启动中,请稍后", "S", "停止标注", -1, false},
    ProgressCase{"marking one task",     2, 2, 1, 0, 10, 4,  false, "智能标注中，无法进行其他操作", "S", "停止标注", 1, false},
    ProgressCase{"marking a round",      3, 3, 0, 1, 10, 4,  false, "智能标注中，无法进行其他操作", "S", "停止标注", 0, false},
    ProgressCase{"counts backwards",     2, 2, 1, 0, 3, 5,   false, nullptr, "", "", -1, false},
    ProgressCase{"ended backwards",      2, 2, 2, 0, 3, 5,   false, nullptr, "", "", -1, true},
    ProgressCase{"ended, all marked",    2, 2, 2, 0, 10, 10, false, "标注完成", "R", "", 1, true},
    ProgressCase{"ended, some left",     2, 2, 2, 0, 10, 7,  false, "标注完成", "RC", "", 1, true},
    ProgressCase{"failed one task",      2, 2, 3, 0, 10, 7,  false, "标注失败", "R", "", 1, true},
    ProgressCase{"round ended",          3, 3, 1, 2, 10, 10, false, "本轮标注完成", "C", "", 1, true},
    ProgressCase{"round confirmed",      3, 3, 1, 2, 10, 10, true,  "已完成本轮智能标注", "NS", "结束标注", 0, true},
    ProgressCase{"round failed",         3, 3, 1, 3, 10, 7,  false, "本轮标注失败", "SC", "结束标注", 1, true},
    ProgressCase{"round failed, none left", 3, 3, 1, 3, 10, 10, false, "本轮标注失败", "S", "结束标注", 1, true},
    ProgressCase{"mixed active learning is one task", 1, 1, 2, 0, 8, 8, false, "标注完成", "R", "", 1, true},
    ProgressCase{"kind 1 while following kind 2", 2, 1, 2, 0, 8, 8, false, nullptr, "", "", -1, false},
    ProgressCase{"kind 1 while following rounds", 3, 1, 1, 0, 8, 8, false, nullptr, "", "", -1, false}));
// clang-format on

TEST(ProgressStopType, OnlyAnUnconfirmedRoundStopsJustTheRound)
{
    // The reviewed flag matters for active learning alone: unconfirmed gives the type before
    // confirm, confirmed the one after. The other two modes give the type after confirm even
    // though nothing was reviewed.
    EXPECT_EQ(STOP_ACTIVE_LEARN_AFTER_CONFIRM, automark::stopType(SMART_MARK_PRE_ANNOTATION, false));
    EXPECT_EQ(STOP_ACTIVE_LEARN_AFTER_CONFIRM, automark::stopType(SMART_MARK_BLEND_ACTIVE_LEARN, false));
    EXPECT_EQ(STOP_ACTIVE_LEARN_BEFORE_CONFIRM, automark::stopType(SMART_MARK_ACTIVE_LEARN, false));
    EXPECT_EQ(STOP_ACTIVE_LEARN_AFTER_CONFIRM, automark::stopType(SMART_MARK_ACTIVE_LEARN, true));
}

// ---- The view against the fake ---------------------------------------------------------

class AutoMarkProgressView : public AutoMarkFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp returns from that function only; the wrapper makes
        // this one stop as well, before a view is built on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(AutoMarkFixture::SetUp());
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
        m_view = std::make_unique<AutoMarkResultShowWidget>();
        m_set = m_detectionRect.dataSetID;
    }
    void TearDown() override
    {
        // Polling is closed while the view and the core are still there; then the view goes, and
        // the base fixture comes last because the view was built on top of it.
        CDataCenter::instance()->ClosePushDataSetAutoMarkProcess();
        m_view.reset();
        AutoMarkFixture::TearDown();
    }

    // Hands a record straight to the view without the core or its polling, so the caller can check
    // the result on the next line. For kinds 1 and 2 the status counts, for kind 3 the current
    // status: deliver(3, 1, 2, 0, 0) is a finished round.
    void deliver(int kind, int status, int currentStatus, int total, int marked, int propose = 0)
    {
        _SmartMarkProcess_ record;
        record.dataSetId = m_set;
        record.smartLabelType = kind;
        record.state = status;
        record.currentTaskState = currentStatus;
        record.totalCount = total;
        record.completeCount = marked;
        record.propose = propose;
        m_view->setAutoMarkProcess(record);
    }

    void confirmPrompt()
    {
        // Ends this helper only, not the calling test, so a missing prompt is reported here and
        // the caller's own checks still run.
        ASSERT_TRUE(m_view->promptDialog());
        m_view->promptDialog()->GetConfirmBtn()->click();
        settle();
    }

    std::unique_ptr<AutoMarkResultShowWidget> m_view;
    int m_set = -1;
};

TEST_F(AutoMarkProgressView, RecordsOfTheCoreReachTheViewAndEndedTasksStopPolling)
{
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_PRE_ANNOTATION, false));
    EXPECT_TRUE(m_view->isPolling());
    _SmartMarkProcess_ record;
    record.smartLabelType = 2;
    record.state = 1;
    record.totalCount = 10;
    record.completeCount = 4;
    emit CDataCenter::instance()->getCore()->AutoMarkProcessSignal(record);
    // The record takes the way through the core's signal here, so the text is waited for instead
    // of being read at once.
    TALVERO_WAIT_EQ(utf8("智能标注中，无法进行其他操作"), m_view->stateText(), 3000);
    // Matching from the closing bracket of the tag to the end tag pins the whole number:
    // ">4</font>" would not match a count of 14 or 40.
    EXPECT_TRUE(m_view->countText().contains(QStringLiteral(">10</font>")));
    EXPECT_TRUE(m_view->countText().contains(QStringLiteral(">4</font>")));
    EXPECT_EQ(QSize(320, 200), m_view->pictureLabel()->size());

    // Everything is marked, 10 of 10, so nothing is left to confirm and only the way back is
    // offered.
    deliver(2, 2, 0, 10, 10);
    EXPECT_EQ(utf8("标注完成"), m_view->stateText());
    EXPECT_FALSE(m_view->isPolling());
    // isHidden is asked because the view itself is never shown in this test; isVisible would be
    // false for every child of it, whatever the view decided.
    EXPECT_TRUE(m_view->confirmButton()->isHidden());
    EXPECT_FALSE(m_view->returnButton()->isHidden());

    QSignalSpy back(m_view.get(), &AutoMarkResultShowWidget::signalReturnSetWidget);
    m_view->returnButton()->click();
    ASSERT_EQ(1, back.count());
    EXPECT_EQ(m_set, back.at(0).at(0).toInt());
    EXPECT_EQ(QStringLiteral("set1"), back.at(0).at(1).toString());
}

// An auto marking that the platform (here the fake) runs to its end: the
// view follows it from starting through marking to "标注完成", and since the
// model found nothing on some pictures it offers their confirmation.
TEST_F(AutoMarkProgressView, AStartedAutoMarkingIsFollowedToItsEndAndOffersConfirmation)
{
    // One picture is marked already and seven are not. The run is expected to count just those
    // seven, not all eight.
    setFiles(m_set, 1, 7, 0);
    // A short period lets polls fall into the time the fake is still marking; with a long one the
    // state in between could be missed and the check on the collected states would fail.
    CDataCenter::instance()->getCore()->findChild<CAutoMarkProcessThread *>()->setPeriodMs(20);
    _DataSetVerInfo_ record;
    ASSERT_TRUE(CDataCenter::instance()->getDataSetByID(m_set, record));
    _DataSetTagInfo_ tags;
    tags.basicTags.resize(1);
    tags.basicTags[0].tagName = "a";
    std::string error;
    ASSERT_TRUE(CDataCenter::instance()->StartSmartMark(SMART_MARK_PRE_ANNOTATION, 70, record, tags, error)) << error;
    QStringList states;
    // Queued, so the state text is read later from the event loop and not in the middle of the
    // emit. Connected before the view starts to follow, so that early records are not lost.
    QObject::connect(CDataCenter::instance()->getCore(), &TalveroCore::AutoMarkProcessSignal, m_view.get(),
                     [&] { states.append(m_view->stateText()); }, Qt::QueuedConnection);
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_PRE_ANNOTATION, false));
    // The ten seconds are an upper bound; the wait ends as soon as the text appears.
    TALVERO_WAIT_EQ(utf8("标注完成"), m_view->stateText(), 10000);
    EXPECT_TRUE(states.contains(utf8("智能标注中，无法进行其他操作")));
    EXPECT_FALSE(m_view->isPolling());
    EXPECT_TRUE(m_view->countText().contains(QStringLiteral(">7</font>")));
    // Five of the seven were marked. The two left over are what makes the confirm button appear
    // below.
    EXPECT_TRUE(m_view->countText().contains(QStringLiteral(">5</font>")));
    ASSERT_FALSE(m_view->confirmButton()->isHidden());
    QSignalSpy confirm(m_view.get(), &AutoMarkResultShowWidget::signalConfirmMarkedPicture);
    m_view->confirmButton()->click();
    ASSERT_EQ(1, confirm.count());
    EXPECT_EQ(m_set, confirm.at(0).at(0).toInt());
}

TEST_F(AutoMarkProgressView, AnUnknownDataSetChangesNothing)
{
    // Mode and flag both differ from those of the refused call, so a call that stored part of its
    // arguments before failing would show in the checks after it.
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_ACTIVE_LEARN, true));
    EXPECT_FALSE(m_view->setSmartMarkInfo(424242, SMART_MARK_PRE_ANNOTATION, false));
    EXPECT_EQ(m_set, m_view->dataSetId());
    EXPECT_EQ(SMART_MARK_ACTIVE_LEARN, m_view->mode());
    EXPECT_TRUE(m_view->IsReviewed());
}

TEST_F(AutoMarkProgressView, StopsSendTheStopTypeOfTheModeAndFlag)
{
    struct Case
    {
        SmartMarkType mode;
        bool reviewed;
        // Active learning sends "1" before the round is confirmed and "2" after it. Pre-annotation
        // must send no such field at all, although stopType gives a value for that mode too.
        const char *taskType;  // nullptr: no field
        const char *question;
    };
    const Case cases[] = {
        {SMART_MARK_PRE_ANNOTATION, false, nullptr, "已经完成自动标注0张，确认停止自动标注吗？"},
        {SMART_MARK_ACTIVE_LEARN, false, "1", "已经完成自动标注0张，确认停止自动标注吗？"},
        {SMART_MARK_ACTIVE_LEARN, true, "2", "确定结束标注吗？"},
    };
    // One view serves all the cases. A successful stop ends the polling, so setSmartMarkInfo at
    // the top of each turn is what starts the following again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.taskType ? c.taskType : "none");
        ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, c.mode, c.reviewed));
        m_fake.clearRequests();
        QSignalSpy left(m_view.get(), &AutoMarkResultShowWidget::signalReturnMainWidget);
        m_view->stopButton()->click();
        ASSERT_TRUE(m_view->promptDialog());
        // No record was delivered, hence the 0 in the question. For a confirmed round the question
        // names no count.
        EXPECT_EQ(utf8(c.question), m_view->promptDialog()->contentText());
        confirmPrompt();
        const std::vector<FakeRequest> stops = m_fake.requestsTo("/algorithms/datasets/smart-label/stop");
        ASSERT_EQ(1u, stops.size());
        // Compares presence with presence: the field has to be there exactly when the case names a
        // value.
        EXPECT_EQ(c.taskType != nullptr, stops[0].hasField("taskType"));
        if (c.taskType) {
            EXPECT_EQ(c.taskType, stops[0].field("taskType"));
        }
        EXPECT_EQ(1, left.count());
        EXPECT_FALSE(m_view->isPolling());
    }
}

// The end question acts on its page: leaving the page puts it away, and
// nothing is stopped.
TEST_F(AutoMarkProgressView, TheEndQuestionLeavesWithItsPage)
{
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_ACTIVE_LEARN, true));
    // The view has to be really shown: hiding a widget that was never visible sends no hide event,
    // and the question would not learn that its page was left.
    m_view->show();
    m_view->stopButton()->click();
    // QPointer turns null when the dialog is destroyed, so the wait below tests that it is gone
    // and not merely hidden.
    QPointer<Lumafold::CModalTipDialog> question = m_view->promptDialog();
    ASSERT_TRUE(question);
    ASSERT_TRUE(question->isVisible());

    m_fake.clearRequests();
    m_view->hide();
    TALVERO_WAIT_TRUE(question.isNull(), 5000);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/stop"));
}

TEST_F(AutoMarkProgressView, AFailedStopTellsWhyAndKeepsFollowing)
{
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_PRE_ANNOTATION, false));
    // The stop is answered with a refusal, whose text must reach the user in the failure dialog
    // looked for below.
    m_fake.script("/algorithms/datasets/smart-label/stop", FakeReply::envelope("500", "停止失败"));
    QSignalSpy left(m_view.get(), &AutoMarkResultShowWidget::signalReturnMainWidget);
    m_view->stopButton()->click();
    // A second stop replaces the open prompt.
    QPointer<Lumafold::CModalTipDialog> first = m_view->promptDialog();
    m_view->stopButton()->click();
    // Checked without a wait: the first prompt must be destroyed by the time the second click
    // returns.
    EXPECT_TRUE(first.isNull());
    confirmPrompt();
    EXPECT_EQ(0, left.count());
    // A refused stop leaves the task running, so the view must neither leave the page nor give up
    // polling.
    EXPECT_TRUE(m_view->isPolling());
    bool shown = false;
    // All dialogs below the view are searched, since the failure tip need not be the one
    // promptDialog returns.
    for (auto *tip : m_view->findChildren<Lumafold::CModalTipDialog *>())
        shown = shown || (tip->contentTitle() == utf8("失败") && tip->contentText() == utf8("停止失败"));
    EXPECT_TRUE(shown);
}

TEST_F(AutoMarkProgressView, ConfirmedRoundShowsTheCountsAndTheNextRoundFollowsAgain)
{
    // Three pictures with a target and five without make the expected table 8, 3, 0, 5, with the
    // total first. The delivered record has counts of 0, so these numbers come from the data set
    // and not from the record.
    setFiles(m_set, 3, 5, 0);
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_ACTIVE_LEARN, true));
    deliver(3, 1, 2, 0, 0);
    EXPECT_EQ(utf8("已完成本轮智能标注"), m_view->stateText());
    // Each count stands beside its caption ("有目标标注" 3), not repeating it.
    EXPECT_EQ((QStringList{QStringLiteral("8"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("5")}),
              m_view->countTableTexts());
    EXPECT_FALSE(m_view->countTable()->isHidden());
    EXPECT_FALSE(m_view->isPolling());

    m_fake.clearRequests();
    m_view->nextRoundButton()->click();
    ASSERT_EQ(1, m_fake.countTo("/algorithms/datasets/smart-label/start"));
    EXPECT_EQ("3", lastField("/algorithms/datasets/smart-label/start", "smartLabelType"));
    // The running round is followed from its start: no second round can be
    // asked for from the finished one's buttons.
    EXPECT_EQ(utf8("启动中,请稍后"), m_view->stateText());
    EXPECT_TRUE(m_view->nextRoundButton()->isHidden());
    EXPECT_TRUE(m_view->isPolling());
    // The flag must fall back with the new round; otherwise its end would be shown as confirmed
    // already and skip the confirm button.
    EXPECT_FALSE(m_view->IsReviewed());
}

TEST_F(AutoMarkProgressView, AProposedEndAsksFirstAndItsCancelStartsTheRound)
{
    setFiles(m_set, 3, 5, 0);
    ASSERT_TRUE(m_view->setSmartMarkInfo(m_set, SMART_MARK_ACTIVE_LEARN, true));
    deliver(3, 1, 2, 0, 0);
    {
        // The proposal is set on the platform after the finished round was delivered, so the view
        // can learn of it only by asking when the button is clicked. The lock covers just this
        // change and is released before the click leads to requests.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[m_set].smartMarkPropose = 1;
    }
    m_fake.clearRequests();
    m_view->nextRoundButton()->click();
    ASSERT_TRUE(m_view->promptDialog());
    // 362 x 166 at least; wider, so that the question shows whole.
    EXPECT_GE(m_view->promptDialog()->width(), 362);
    EXPECT_GE(m_view->promptDialog()->height(), 166);
    auto *question = m_view->promptDialog()->findChild<QLabel *>(QStringLiteral("m_modalTipDialogContentText"));
    ASSERT_TRUE(question);
    // The label must be at least as high as its wrapped text needs at its present width; less
    // would cut off lines.
    EXPECT_GE(question->height(), question->heightForWidth(question->width()));
    EXPECT_EQ(utf8("当前数据集标注图片已足够，无需再进行智能标注，是否自动结束标注任务？"),
              m_view->promptDialog()->contentText());
    // While the question is open, nothing may have been started.
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/start"));
    // Cancel refuses the proposed end, not the round: it goes on to the start the user had clicked
    // for, and no stop is sent.
    m_view->promptDialog()->GetCancelBtn()->click();
    settle();
    EXPECT_EQ(1, m_fake.countTo("/algorithms/datasets/smart-label/start"));
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/smart-label/stop"));
}

}  // namespace
