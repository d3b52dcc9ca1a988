#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"
#include "FakeContent.h"
#include "ProbeKeys.h"

#include "QtWait.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "data-set-management/showUpLoadFailedPicture.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "auto-marking/AutoMarkResultShowWidget.h"
#include "data-set-creation/CDataSetCreateWithPicPackge.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "picture-marking/CSingleCheckActiveLearnConfirm.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "smart-marking/IntelligentDimensionWidget.h"

#include "CDialogWithBottom.h"
#include "CFancyTabWidget.h"
#include "CIconPushButton.h"
#include "CPrimaryButton.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace {

using clienttest::utf8;

}  // namespace

class DataSetWorkspace : public DataSetWorkspaceFixture
{
protected:
    QStringList titles() const { return m_workspace->crumb()->crumbTexts(); }
    QWidget *current() const { return m_workspace->stack()->currentWidget(); }
    template <typename T>
    T *page() const { return m_workspace->findChild<T *>(); }

    // Runs `route` while the user presses a key once a request waits in
    // `hold`; the answer comes once the key was seen (or, should the window
    // stand still, after a while, so that the test ends and shows the
    // order). `during` is what the user does as the key is answered. An
    // earlier request of the same kind waits in `passed`, released at once.
    // Returns when the key came.
    QStringList pressWhileHeld(int hold, const std::function<void()> &during, const std::function<void()> &route,
                               int passed = 0)
    {
        QStringList events;
        std::atomic<bool> keySeen{false};
        ProbeKeys keys([&]() {
            events << (m_fake.waitingIn(hold) > 0 ? QStringLiteral("key while the platform is asked")
                                                   : QStringLiteral("key after the answer"));
            keySeen = true;
            during();
        });
        qApp->installEventFilter(&keys);
        QWindow *window = m_workspace->windowHandle();
        std::thread user([this, hold, passed, window, &keySeen]() {
            const auto waitFor = [](const std::function<bool()> &done) {
                for (int waited = 0; waited < 15000 && !done(); waited += 5)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            };
            if (passed) {
                waitFor([&]() { return m_fake.waitingIn(passed) > 0; });
                m_fake.release(passed);
            }
            waitFor([&]() { return m_fake.waitingIn(hold) > 0; });
            ProbeKeys::press(window);
            waitFor([&]() { return keySeen.load(); });
            m_fake.release(hold);
        });
        route();
        user.join();
        // A press the window held back arrives now.
        QTest::qWait(20);
        qApp->removeEventFilter(&keys);
        return events;
    }

    // Runs `inDialog` on the confirm-pictures hint once it is open (the
    // dialog runs its own event loop, so the check polls).
    void whenHintOpens(std::function<void(Lumafold::CDialogWithBottom *)> inDialog)
    {
        auto *poll = new QTimer(m_workspace.get());
        poll->setInterval(20);
        QObject::connect(poll, &QTimer::timeout, m_workspace.get(), [this, poll, inDialog]() {
            auto *dialog = m_workspace->findChild<Lumafold::CDialogWithBottom *>(QStringLiteral("m_CDialogWithBottom"));
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            inDialog(dialog);
        });
        poll->start();
    }
};

struct CreationCase
{
    int application;
    int nature;
    const char *title;       // nullptr: nothing opens
    const char *pageObject;  // object name of the page shown
};

class DataSetWorkspaceCreation : public DataSetWorkspace, public ::testing::WithParamInterface<CreationCase>
{
};

TEST_P(DataSetWorkspaceCreation, TitlesTheCreationPageByKindAndNature)
{
    const CreationCase c = GetParam();
    open(c.application, c.nature);
    m_workspace->slotsCreateDataSetBtnClicked();
    if (!c.title) {
        EXPECT_EQ(QStringList{utf8("数据集管理")}, titles());
        EXPECT_EQ(QList<int>{CPrimaryWidget::PageDataSetList}, m_workspace->pageHistory());
        return;
    }
    EXPECT_EQ((QStringList{utf8("数据集管理"), utf8(c.title)}), titles());
    EXPECT_EQ(QLatin1String(c.pageObject), current()->objectName());
    EXPECT_FALSE(m_workspace->titleFrame()->isHidden());
    EXPECT_FALSE(m_workspace->returnButton()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    ByKind, DataSetWorkspaceCreation,
    ::testing::Values(CreationCase{0, 0, "创建训练集", "CDataSetCreateWithPicPackgeWidget"},
                      CreationCase{0, 1, "创建校验集", "CDataSetCreateWithPicPackgeWidget"},
                      CreationCase{1, 1, "创建校验集", "m_CreateBlendSetWidget"},
                      CreationCase{3, 0, "创建训练集", "CDataSetCreateWithPicPackgeWidget"},
                      CreationCase{2, 1, "创建数据集", "m_CMixedModelAddTips"},
                      CreationCase{4, 0, "创建数据集", "m_CreateBlendSetWidget"},
                      CreationCase{5, 0, "创建数据集", "m_OCRCreateSetWidget"},
                      CreationCase{8, 0, "创建数据集", "CDataSetCreateWithPicPackgeWidget"},
                      CreationCase{-1, 0, nullptr, nullptr}));

// Whichever wizard opens, what the user types goes into the data set's name.
TEST_F(DataSetWorkspace, TheNameTakesTheKeyboardWhenACreationPageOpens)
{
    for (int application : {APPLICATION_SINGLE_CLASSIFY, APPLICATION_BLEND_DETECTION, APPLICATION_OCR}) {
        SCOPED_TRACE(application);
        open(application);
        m_workspace->show();
        m_workspace->slotsCreateDataSetBtnClicked();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get()));
        auto *typedInto = qobject_cast<QLineEdit *>(m_workspace->window()->focusWidget());
        ASSERT_NE(nullptr, typedInto);
        EXPECT_TRUE(current()->isAncestorOf(typedInto));
        EXPECT_EQ(utf8("请输入数据集名称"), typedInto->placeholderText());
        m_workspace->slotsCancelBtnClicked();
    }
}

TEST_F(DataSetWorkspace, CreationKindsAndAddingTitlesFollowTheModelKind)
{
    open(APPLICATION_MULTI_CLASSIFY);
    m_workspace->slotsCreateDataSetBtnClicked();
    EXPECT_EQ(20, page<CDataSetCreateWithPicPackge>()->dataSetKind());
    m_workspace->slotsCancelBtnClicked();
    EXPECT_EQ(1, m_workspace->crumb()->count());

    open(APPLICATION_IMAGE_CONTRAST);
    const int id = addDataSet("scenes", DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
    m_workspace->slotAddDataTipsBtnClicked(id);
    EXPECT_EQ(utf8("添加场景集"), titles().last());
    EXPECT_EQ(30, page<CDataSetCreateWithPicPackge>()->dataSetKind());

    open(APPLICATION_SINGLE_CLASSIFY);
    m_workspace->slotAddDataTipsBtnClicked(id);
    EXPECT_EQ(utf8("添加分类标签"), titles().last());
    EXPECT_EQ(23, page<CDataSetCreateWithPicPackge>()->dataSetKind());

    // The list's "上传视频" adds videos to a behaviour data set, not tags; with
    // no clipping tool's address configured the hint offers no empty link.
    open(APPLICATION_VIDEO_BEHAVIOR);
    m_workspace->slotAddDataTipsBtnClicked(id);
    EXPECT_EQ(utf8("上传视频"), titles().last());
    EXPECT_EQ(29, page<CDataSetCreateWithPicPackge>()->dataSetKind());
    auto *hint = page<CDataSetCreateWithPicPackge>()->findChild<QLabel *>(QStringLiteral("label_4"));
    ASSERT_NE(nullptr, hint);
    EXPECT_TRUE(hint->text().contains(utf8("视频剪辑工具对原始视频进行截取。")));
    EXPECT_FALSE(hint->text().contains(utf8("下载地址"))) << hint->text().toStdString();
}

// Only the list is built with the workspace; a route builds its page whole
// into its place before showing it, and the page's own requests reach the
// workspace from then on.
TEST_F(DataSetWorkspace, PagesAreBuiltByTheirFirstRouteAndAskForTheirRoutes)
{
    open(APPLICATION_DETECTION);
    for (int page = 0; page < CPrimaryWidget::kPageCount; ++page)
        EXPECT_EQ(page == CPrimaryWidget::PageDataSetList, m_workspace->isPageBuilt(page)) << page;
    EXPECT_EQ(CPrimaryWidget::kPageCount, m_workspace->stack()->count());

    m_workspace->slotSkipshowUpLoadFailedPicture(7);
    ASSERT_TRUE(m_workspace->isPageBuilt(CPrimaryWidget::PageUploadFailed));
    EXPECT_EQ(CPrimaryWidget::PageUploadFailed, m_workspace->stack()->currentIndex());
    EXPECT_EQ(QLatin1String("m_showUpLoadFailedPicture"), current()->objectName());
    EXPECT_EQ(CPrimaryWidget::kPageCount, m_workspace->stack()->count());

    emit page<showUpLoadFailedPicture>()->signalReloadClassfyPicture();
    TALVERO_WAIT_EQ(m_workspace->stack()->currentIndex(), static_cast<int>(CPrimaryWidget::PageDataSetList), 3000);
    EXPECT_EQ(QStringList{utf8("数据集管理")}, titles());
    EXPECT_FALSE(m_workspace->isPageBuilt(CPrimaryWidget::PagePictures));
}

TEST_F(DataSetWorkspace, FailedUploadPageOfVideoKindsIsTitledForVideos)
{
    const struct
    {
        int application;
        const char *title;
    } cases[] = {{APPLICATION_VIDEO_BEHAVIOR, "查看上传失败视频"},
                 {APPLICATION_VIDEO_CLASSIFY, "查看上传失败视频"},
                 {APPLICATION_DETECTION, "查看上传失败图片"}};
    for (const auto &c : cases) {
        open(c.application);
        m_workspace->slotSkipshowUpLoadFailedPicture(7);
        EXPECT_EQ(utf8(c.title), titles().value(1)) << c.application;
        EXPECT_EQ(QLatin1String("m_showUpLoadFailedPicture"), current()->objectName());
    }
}

TEST_F(DataSetWorkspace, RoutesAddLevelsAndCutsGoBackWithTheirRefresh)
{
    const int id = addDataSet("detect", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 1);
    addFile(id);
    open(APPLICATION_DETECTION);
    EXPECT_TRUE(m_workspace->titleFrame()->isHidden());

    // At level 1 nothing goes back.
    m_workspace->slotCrumbReturnBtnClicked();
    m_workspace->slotsCancelBtnClicked();
    EXPECT_EQ(1, m_workspace->crumb()->count());

    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("detect"), QString());
    EXPECT_EQ((QStringList{utf8("数据集管理"), QStringLiteral("detect")}), titles());
    EXPECT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current());

    m_workspace->onSkipParIndexMarkWidget(id, 3, 5);
    EXPECT_EQ(utf8("标注图片"), titles().value(2));
    // The list opens the data set at picture 3; an unknown filter state becomes 0.
    auto *marking = page<CSingleCheckMarkPictureWidget>();
    EXPECT_EQ(id, marking->dataSet().dataSetID);
    EXPECT_EQ(3, marking->pictureList()->openingPosition());
    EXPECT_EQ(0, marking->pictureState());

    // A route to the page already shown does nothing.
    m_workspace->onSkipParIndexMarkWidget(id, 4, 1);
    EXPECT_EQ(3, m_workspace->crumb()->count());
    EXPECT_EQ(3, marking->pictureList()->openingPosition());
    EXPECT_EQ(0, marking->pictureState());

    m_workspace->returnButton()->click();
    EXPECT_EQ(2, m_workspace->crumb()->count());
    EXPECT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current());
    // Leaving the page ended its download; coming back started a new one.
    EXPECT_GE(page<viewDataSetPgae>()->taskId(), 0);

    // A marking route always lands at level 2.
    m_workspace->onSkipParIndexMarkWidget(id, 3, 1);
    m_workspace->slotsMarkVideoViewed(id);
    EXPECT_EQ((QStringList{utf8("数据集管理"), utf8("行为标注")}), titles());
    EXPECT_EQ(2, m_workspace->pageHistory().size());

    m_workspace->slotsCancelBtnClicked();
    EXPECT_EQ(QList<int>{CPrimaryWidget::PageDataSetList}, m_workspace->pageHistory());
    EXPECT_EQ(static_cast<QWidget *>(list()), current());
    EXPECT_TRUE(m_workspace->titleFrame()->isHidden());
}

TEST_F(DataSetWorkspace, VetoedCutWaitsForTheMarkingPageAndUsesTheIndexThatComesBack)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("detect"), QString());
    m_workspace->onSkipParIndexMarkWidget(id, 0, 0);
    ASSERT_EQ(3, m_workspace->crumb()->count());

    QSignalSpy asked(AISignalStation::instance(), &AISignalStation::signalsDataSetCrumbResponse);
    CDataCenter::instance()->setCrumbConfirm(true);
    m_workspace->slotsCancelBtnClicked();
    TALVERO_WAIT_EQ(1, asked.count(), 3000);
    EXPECT_EQ(0, asked.at(0).at(0).toInt());
    EXPECT_EQ(3, m_workspace->crumb()->count());

    // The marking page lets the user go on, to title 1.
    emit AISignalStation::instance()->signalContinueCrumbProcess(1);
    TALVERO_WAIT_EQ(2, m_workspace->crumb()->count(), 3000);
    EXPECT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current());
}

TEST_F(DataSetWorkspace, OpeningADataSetFromAnotherAreaLeavesAtMostOneTitleBelowTheList)
{
    const int id = addDataSet("detect", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    m_workspace->slotsMarkVideoViewed(id);
    emit AISignalStation::instance()->showParticularset(id, QStringLiteral("detect"));
    TALVERO_WAIT_EQ((QStringList{utf8("数据集管理"), QStringLiteral("detect")}), titles(), 3000);
    EXPECT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current());
}

TEST_F(DataSetWorkspace, RunningSmartMarkOpensTheResultPageAndDoneShowsTheList)
{
    const int id = addDataSet("smart", DATASET_DETECTION);
    setSmartMarkKind(id, 1);
    open(APPLICATION_DETECTION);
    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("smart"), QString());
    EXPECT_EQ((QStringList{utf8("数据集管理"), QStringLiteral("smart")}), titles());
    EXPECT_EQ(static_cast<QWidget *>(page<AutoMarkResultShowWidget>()), current());
    EXPECT_EQ(id, page<AutoMarkResultShowWidget>()->dataSetId());
    EXPECT_EQ(SMART_MARK_BLEND_ACTIVE_LEARN, page<AutoMarkResultShowWidget>()->mode());
    EXPECT_FALSE(page<AutoMarkResultShowWidget>()->IsReviewed());

    emit page<AutoMarkResultShowWidget>()->signalReturnSetWidget(id, QStringLiteral("smart"));
    EXPECT_EQ(1, m_workspace->crumb()->count());
    EXPECT_EQ(static_cast<QWidget *>(list()), current());
    EXPECT_TRUE(m_workspace->titleFrame()->isHidden());
}

TEST_F(DataSetWorkspace, WaitingPicturesOfferTheHintWhoseChoiceIsKeptPerAccount)
{
    const int id = addDataSet("waiting", DATASET_DETECTION);
    addFile(id, 7);
    addFile(id, 7);
    addFile(id, 2);
    open(APPLICATION_DETECTION);

    // "取消" leaves the workspace as it was.
    QString shownCount;
    whenHintOpens([&](Lumafold::CDialogWithBottom *dialog) {
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("size=64")))
                shownCount = label->text();
        }
        dialog->GetCancelBtn()->click();
    });
    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("waiting"), QString());
    EXPECT_TRUE(shownCount.contains(QStringLiteral(">2</font>"))) << shownCount.toStdString();
    EXPECT_EQ(1, m_workspace->crumb()->count());

    // Ticking "下次不再提示" and "确认" opens the confirmation page...
    whenHintOpens([](Lumafold::CDialogWithBottom *dialog) {
        dialog->findChild<QCheckBox *>()->setChecked(true);
        dialog->GetConfirmBtn()->click();
    });
    m_workspace->skipToObjectCheckPicMarkWidget(id);
    EXPECT_EQ(utf8("确认图片"), titles().last());
    auto *confirmation = page<CSingleCheckActiveLearnConfirm>();
    EXPECT_EQ(static_cast<QWidget *>(confirmation), current());
    EXPECT_EQ(id, confirmation->dataSet().dataSetID);
    EXPECT_GE(confirmation->pictureList()->taskId(), 0);
    QFile popups(m_dir.path() + QStringLiteral("/local/PopupConfig.json"));
    ASSERT_TRUE(popups.open(QIODevice::ReadOnly));
    EXPECT_TRUE(popups.readAll().contains("cat_wait_confirm_pic_tip"));

    // ... and from then on it opens at once.
    open(APPLICATION_DETECTION);
    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("waiting"), QString());
    EXPECT_EQ((QStringList{utf8("数据集管理"), utf8("确认图片")}), titles());
}

TEST_F(DataSetWorkspace, UnknownDataSetOrOtherKindsSkipTheSmartMarkCheck)
{
    open(APPLICATION_DETECTION);
    EXPECT_FALSE(m_workspace->IsExistConfirmPic(424242));
    EXPECT_TRUE(m_log->contains("get parSet failed,by id = [424242]"));

    const int id = addDataSet("ocr", DATASET_OCR, BIRD_TYPE_NONE);
    addFile(id, 7);
    open(APPLICATION_OCR);
    m_fake.clearRequests();
    m_workspace->slotsingleSetViewed(id, QString(), QStringLiteral("ocr"), QString());
    EXPECT_EQ(1, m_fake.countTo("/algorithms/datasets/smart-label/query"));
    EXPECT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current());
}

TEST_F(DataSetWorkspace, MixedActiveLearningIsFollowedAsTheKindItStarted)
{
    const int id = addDataSet("mixed", DATASET_BLEND, BIRD_TYPE_BLEND);
    for (int i = 0; i < 40; ++i)
        addFile(id, 3);  // active learning starts from 40 marked pictures
    addFile(id, 2);
    open(APPLICATION_BLEND);
    m_workspace->slotsToIntelligentDimensionWidget(id);
    EXPECT_EQ(utf8("智能标注"), titles().last());
    auto *dialog = page<IntelligentDimensionWidget>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(static_cast<QWidget *>(dialog), current());
    dialog->tabWidget()->setCurrentIndex(1);
    m_fake.clearRequests();
    dialog->beginButton()->click();
    const auto starts = m_fake.requestsTo("/algorithms/datasets/smart-label/start");
    ASSERT_EQ(1u, starts.size());
    EXPECT_EQ("1", starts[0].field("smartLabelType"));

    auto *view = page<AutoMarkResultShowWidget>();
    ASSERT_TRUE(view);
    EXPECT_EQ(static_cast<QWidget *>(view), current());
    EXPECT_EQ((QStringList{utf8("数据集管理"), QStringLiteral("mixed")}), titles());
    EXPECT_EQ(SMART_MARK_BLEND_ACTIVE_LEARN, view->mode());
    // The platform reports the finished task under the kind it was started as.
    setSmartMarkKind(id, 0);
    TALVERO_WAIT_EQ(utf8("标注完成"), view->stateText(), 8000);
    EXPECT_FALSE(view->isPolling());
}

// Opening a data set's pictures first asks the platform for its smart
// marking. The user's keys are answered during that wait, and a route the
// user starts meanwhile stands over the one that waited.
struct WaitedRouteCase
{
    const char *what;
    // What the user does once the key is answered (the first check still held).
    std::function<void(CPrimaryWidget *, int second)> during;
    QStringList titles;  // the crumb at the end
};

TEST_F(DataSetWorkspace, KeysAreAnsweredWhileAnOpenedSetsSmartMarkingIsAskedAndTheUsersNewRouteStands)
{
    const int first = addDataSet("first", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 1);
    addFile(first);
    const int second = addDataSet("second", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 1);
    addFile(second);
    const QStringList firstShown{utf8("数据集管理"), QStringLiteral("first")};
    const std::vector<WaitedRouteCase> cases = {
        {"nothing else", nullptr, firstShown},
        {"another data set opened",
         [](CPrimaryWidget *w, int set) { w->slotsingleSetViewed(set, QString(), QStringLiteral("second"), QString()); },
         {utf8("数据集管理"), QStringLiteral("second")}},
        {"the area left", [](CPrimaryWidget *w, int) { w->hide(); }, {utf8("数据集管理")}},
    };
    open(APPLICATION_DETECTION);
    for (const WaitedRouteCase &c : cases) {
        SCOPED_TRACE(c.what);
        m_workspace->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));
        m_workspace->slotsCancelBtnClicked();
        ASSERT_EQ(1, m_workspace->crumb()->count());
        const int hold = m_fake.hold("/algorithms/datasets/smart-label/query", {}, 1);
        const QStringList events = pressWhileHeld(
            hold, [&]() {
                if (c.during)
                    c.during(m_workspace.get(), second);
            },
            [&]() { m_workspace->slotsingleSetViewed(first, QString(), QStringLiteral("first"), QString()); });
        EXPECT_EQ(events, QStringList{QStringLiteral("key while the platform is asked")});
        // A page built in steps shows once whole.
        if (c.titles.size() > 1)
            TALVERO_WAIT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current(), 10000);
        EXPECT_FALSE(m_workspace->isPicturePageRoutePending());
        EXPECT_EQ(c.titles, titles());
    }
}

// Once the route stands, the picture page asks the platform for its filter
// counts and for the tags its search offers. The user's keys are answered
// during both waits, and the set the user opens meanwhile is the one the
// page shows: the first set's answers never write over it.
struct SetUpWaitCase
{
    const char *what;
    std::function<void(CPrimaryWidget *, int second)> during;
    QStringList titles;  // the crumb at the end
    const char *allTab;  // the first filter's text at the end
    const char *tag;     // the one tag the search offers at the end
};

TEST_F(DataSetWorkspace, KeysAreAnsweredWhileThePicturePageIsSetUpAndTheUsersNewRouteStands)
{
    const int first = addDataSet("first", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 1);
    addFile(first);
    const int second = addDataSet("second", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 2);
    addFile(second);
    addFile(second);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &sets = FakeContent::of(m_fake.state()).dataSets;
        sets[first].labels.push_back(FakeTagNode{"L1", "cat", "", 0, {}});
        sets[second].labels.push_back(FakeTagNode{"L2", "dog", "", 0, {}});
    }
    // The counts are asked twice: first by the check for pictures awaiting
    // confirmation (let through here), then by the page.
    const struct
    {
        const char *route;
        int asked;  // the page's request is this one of the route's
    } held[] = {{"/algorithms/datasets/label-status/statistic", 2}, {"/algorithms/detection/label/list", 1}};
    const std::vector<SetUpWaitCase> cases = {
        {"nothing else", nullptr, {utf8("数据集管理"), QStringLiteral("first")}, "全部 (1)", "cat"},
        {"another data set opened",
         [](CPrimaryWidget *w, int set) { w->slotsingleSetViewed(set, QString(), QStringLiteral("second"), QString()); },
         {utf8("数据集管理"), QStringLiteral("second")},
         "全部 (2)",
         "dog"},
        // The page is set up for the first set, never shown.
        {"the area left", [](CPrimaryWidget *w, int) { w->hide(); }, {utf8("数据集管理")}, "全部 (1)", "cat"},
    };
    open(APPLICATION_DETECTION);
    // The picture page is whole before the routes below ask anything.
    m_workspace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));
    m_workspace->slotsingleSetViewed(first, QString(), QStringLiteral("first"), QString());
    TALVERO_WAIT_EQ(static_cast<QWidget *>(page<viewDataSetPgae>()), current(), 10000);
    for (const auto &request : held) {
        for (const SetUpWaitCase &c : cases) {
            SCOPED_TRACE(std::string(request.route) + ": " + c.what);
            m_workspace->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(m_workspace.get(), 10000));
            m_workspace->slotsCancelBtnClicked();
            ASSERT_EQ(1, m_workspace->crumb()->count());
            const std::map<std::string, std::string> ofFirst{{"dataSetId", std::to_string(first)}};
            const int passed = request.asked > 1 ? m_fake.hold(request.route, ofFirst, 1) : 0;
            const int hold = m_fake.hold(request.route, ofFirst, 1);
            const QStringList events = pressWhileHeld(
                hold, [&]() {
                    if (c.during)
                        c.during(m_workspace.get(), second);
                },
                [&]() { m_workspace->slotsingleSetViewed(first, QString(), QStringLiteral("first"), QString()); },
                passed);
            EXPECT_EQ(events, QStringList{QStringLiteral("key while the platform is asked")});
            EXPECT_EQ(c.titles, titles());
            auto *pictures = page<viewDataSetPgae>();
            EXPECT_EQ(utf8(c.allTab), pictures->filterTabs()->buttonGroup()->button(0)->text());
            EXPECT_EQ(QStringList{utf8(c.tag)}, pictures->searchTable().keys());
        }
    }
}
