// The picture page built ahead in steps: a route that comes before the page
// is whole waits for it and shows it only whole; a later route or a cut
// meanwhile wins; a page built in steps looks as one built at once.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"
#include "QtWait.h"

#include "data-set-browsing/PicFlowOutWidget.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"

#include "CTableView.h"
#include "CoreEnums.h"

#include <QHBoxLayout>
#include <QImage>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using clienttest::utf8;

class PicturePageBuild : public DataSetWorkspaceFixture
{
protected:
    // A workspace of its own, fresh: its picture page is not whole yet.
    CPrimaryWidget *freshWorkspace()
    {
        CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
        m_fresh.reset(new CPrimaryWidget(nullptr));
        m_fresh->resize(1920, 1000);
        m_fresh->slotSelectedTypeChanged();
        // Every time the stack changes page, whether the page shown is whole.
        QObject::connect(m_fresh->stack(), &QStackedWidget::currentChanged, m_fresh.get(), [this](int index) {
            if (index != CPrimaryWidget::PagePictures)
                return;
            auto *page = static_cast<viewDataSetPgae *>(m_fresh->stack()->widget(index));
            const auto shown = page->flow()->findChildren<singleviewpart *>(QString(), Qt::FindDirectChildrenOnly);
            m_shownWhole.append(page->isWhole() && shown.size() == 10);
        });
        return m_fresh.get();
    }

    // A data set the client knows (the fixture's own workspace listed it).
    int knownSet(const std::string &name)
    {
        const int id = addDataSet(name, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, 0, 2);
        addFile(id);
        addFile(id);
        open(APPLICATION_DETECTION);
        DataSetVerInfo record;
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(id, record); }, 5000));
        return id;
    }

    QStringList titles() const { return m_fresh->crumb()->crumbTexts(); }
    bool picturesShown() const { return m_fresh->stack()->currentIndex() == CPrimaryWidget::PagePictures; }

    void TearDown() override
    {
        m_fresh.reset();
        DataSetWorkspaceFixture::TearDown();
    }

    std::unique_ptr<CPrimaryWidget> m_fresh;
    QList<bool> m_shownWhole;
};

TEST_F(PicturePageBuild, ARouteBeforeThePageIsWholeShowsItOnceWholeWithItsSet)
{
    const int id = knownSet("detect");
    CPrimaryWidget *workspace = freshWorkspace();
    ASSERT_FALSE(workspace->isPicturePageWhole());
    m_log->clear();

    workspace->slotsingleSetViewed(id, QString(), QStringLiteral("detect"), QString());
    // Nothing shows yet: the list stays, with its single title.
    EXPECT_TRUE(workspace->isPicturePageRoutePending());
    EXPECT_FALSE(workspace->isPicturePageWhole());
    EXPECT_FALSE(picturesShown());
    EXPECT_EQ(QStringList{utf8("数据集管理")}, titles());

    TALVERO_WAIT_EQ(true, picturesShown(), 10000);
    EXPECT_EQ((QStringList{utf8("数据集管理"), QStringLiteral("detect")}), titles());
    EXPECT_EQ(QList<bool>{true}, m_shownWhole);
    EXPECT_FALSE(workspace->isPicturePageRoutePending());
    EXPECT_TRUE(workspace->isPageBuilt(CPrimaryWidget::PagePictures));
    EXPECT_FALSE(workspace->titleFrame()->isHidden());
    EXPECT_GE(static_cast<viewDataSetPgae *>(workspace->stack()->currentWidget())->taskId(), 0);
    EXPECT_EQ(1, m_log->count("start dowload pics")) << m_log->joined();

    // From then on a route opens it at once.
    workspace->slotsCancelBtnClicked();
    TALVERO_WAIT_EQ(1, workspace->crumb()->count(), 3000);
    workspace->slotsingleSetViewed(id, QString(), QStringLiteral("detect"), QString());
    EXPECT_TRUE(picturesShown());
}

TEST_F(PicturePageBuild, TheLastRouteBeforeThePageIsWholeWins)
{
    const int first = knownSet("first");
    const int second = knownSet("second");
    const struct
    {
        const char *what;
        std::function<void(CPrimaryWidget *)> secondRoute;
    } cases[] = {
        {"picture route", [&](CPrimaryWidget *w) { w->slotsingleSetViewed(second, QString(), QStringLiteral("second"), QString()); }},
        {"tag-less route", [&](CPrimaryWidget *w) { w->slotMultiClassfySetViewed(second, QString(), QStringLiteral("second")); }},
    };
    for (const auto &c : cases) {
        CPrimaryWidget *workspace = freshWorkspace();
        m_shownWhole.clear();
        m_log->clear();
        workspace->slotsingleSetViewed(first, QString(), QStringLiteral("first"), QString());
        ASSERT_TRUE(workspace->isPicturePageRoutePending()) << c.what;
        c.secondRoute(workspace);
        TALVERO_WAIT_EQ(true, picturesShown(), 10000);
        // A few more turns: the first route never comes after it.
        QTest::qWait(200);
        EXPECT_EQ((QStringList{utf8("数据集管理"), QStringLiteral("second")}), titles()) << c.what;
        EXPECT_EQ(QList<bool>{true}, m_shownWhole) << c.what;
        EXPECT_EQ(1, m_log->count("start dowload pics")) << c.what << m_log->joined();
    }
}

TEST_F(PicturePageBuild, LeavingBeforeThePageIsWholeShowsNothingStale)
{
    const int id = knownSet("detect");
    const struct
    {
        const char *what;
        std::function<void(CPrimaryWidget *)> leave;
        QStringList titles;
        int page;
    } cases[] = {
        {"back to the list", [](CPrimaryWidget *w) { w->slotsCancelBtnClicked(); }, {utf8("数据集管理")},
         CPrimaryWidget::PageDataSetList},
        {"another model kind", [](CPrimaryWidget *w) { w->slotSelectedTypeChanged(); }, {utf8("数据集管理")},
         CPrimaryWidget::PageDataSetList},
        {"another page", [](CPrimaryWidget *w) { w->slotSkipshowUpLoadFailedPicture(7); },
         {utf8("数据集管理"), utf8("查看上传失败图片")}, CPrimaryWidget::PageUploadFailed},
    };
    for (const auto &c : cases) {
        CPrimaryWidget *workspace = freshWorkspace();
        m_log->clear();
        m_shownWhole.clear();
        workspace->slotsingleSetViewed(id, QString(), QStringLiteral("detect"), QString());
        ASSERT_TRUE(workspace->isPicturePageRoutePending()) << c.what;
        c.leave(workspace);
        EXPECT_FALSE(workspace->isPicturePageRoutePending()) << c.what;
        TALVERO_WAIT_EQ(true, workspace->isPicturePageWhole(), 10000);
        QTest::qWait(200);
        EXPECT_EQ(c.page, workspace->stack()->currentIndex()) << c.what;
        EXPECT_EQ(c.titles, titles()) << c.what;
        EXPECT_EQ(0, m_log->count("start dowload pics")) << c.what << m_log->joined();
        EXPECT_TRUE(m_shownWhole.isEmpty()) << c.what;
    }
}

// Built in steps (each polished as it comes, its parts then drawn unseen)
// or at once, the page ends the same: same widgets, and on screen the same
// pixels.
TEST_F(PicturePageBuild, APageBuiltInStepsLooksAsOneBuiltAtOnce)
{
    clienttest::ScopedBaseStyle style;
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    viewDataSetPgae whole;
    viewDataSetPgae inSteps(nullptr, viewDataSetPgae::InSteps);
    EXPECT_FALSE(inSteps.isWhole());
    int steps = 0;
    while (inSteps.buildStep())
        ++steps;
    EXPECT_GT(steps, 10);
    ASSERT_TRUE(inSteps.isWhole());
    EXPECT_FALSE(inSteps.buildStep());
    // Its parts drawn once unseen while it waits: nothing of that shows.
    int rehearsals = 0;
    while (inSteps.rehearseStep())
        ++rehearsals;
    EXPECT_GT(rehearsals, 1);
    EXPECT_FALSE(inSteps.rehearseStep());

    EXPECT_EQ(whole.findChildren<QWidget *>().size(), inSteps.findChildren<QWidget *>().size());
    for (viewDataSetPgae *page : {&whole, &inSteps}) {
        page->resize(1600, 900);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page));
    }
    QTest::qWait(100);
    const QImage a = whole.grab().toImage();
    const QImage b = inSteps.grab().toImage();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

// A page dropped before its first step (the user left at once) still owns
// every layout it made: destroyed, it frees them with itself.
TEST_F(PicturePageBuild, APageDroppedBeforeItsFirstStepOwnsItsLayouts)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    auto page = std::make_unique<viewDataSetPgae>(nullptr, viewDataSetPgae::InSteps);
    const QList<QHBoxLayout *> rows = page->findChildren<QHBoxLayout *>();
    ASSERT_EQ(rows.size(), 1);
    QSignalSpy freed(rows.front(), &QObject::destroyed);
    page.reset();
    EXPECT_EQ(freed.count(), 1);
}

// While it is built ahead, the picture page is no page of the stack: nothing
// of it shows over the list the stack shows, nor takes the list's clicks.
TEST_F(PicturePageBuild, ThePageBuiltAheadShowsNothingOverTheList)
{
    CPrimaryWidget *workspace = freshWorkspace();
    workspace->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(workspace));
    QWidget *rows = workspace->dataSetList()->tableView()->viewport();
    // What a click on the list's first row reaches.
    auto clickReachesTheList = [&]() {
        QWidget *hit = workspace->childAt(rows->mapTo(workspace, QPoint(100, 20)));
        return hit == rows || rows->isAncestorOf(hit);
    };
    auto visibleAhead = [workspace]() {
        int shown = 0;
        for (auto *page : workspace->stack()->findChildren<viewDataSetPgae *>(QString(), Qt::FindDirectChildrenOnly))
            if (page->isVisible() && workspace->stack()->currentWidget() != page)
                ++shown;
        return shown;
    };
    EXPECT_EQ(0, visibleAhead());
    EXPECT_TRUE(clickReachesTheList());
    TALVERO_WAIT_EQ(true, workspace->isPicturePageWhole(), 10000);
    EXPECT_EQ(0, visibleAhead());
    EXPECT_TRUE(clickReachesTheList());
    EXPECT_EQ(CPrimaryWidget::PageDataSetList, workspace->stack()->currentIndex());
}

// A route that waits for the page, then the user leaves the data set area
// (the workspace's stack shows another area): the route is not run later
// behind the user's back, and no picture download starts after the leave.
TEST_F(PicturePageBuild, LeavingTheAreaBeforeThePageIsWholeDropsTheRoute)
{
    const int id = knownSet("detect");
    QStackedWidget areas;
    areas.resize(1920, 1000);
    auto *otherArea = new QWidget;
    areas.addWidget(otherArea);
    CPrimaryWidget *workspace = freshWorkspace();
    areas.addWidget(workspace);
    // The fixture owns the workspace: it leaves the stack before the stack goes.
    struct Detach
    {
        QStackedWidget *areas;
        QWidget *page;
        ~Detach()
        {
            areas->removeWidget(page);
            page->setParent(nullptr);
        }
    } detach{&areas, workspace};
    areas.setCurrentWidget(otherArea);
    areas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&areas));
    m_log->clear();

    // A set's pictures asked for as the area comes (a jump from another
    // area), and the user leaves the area before the page is whole.
    workspace->slotsingleSetViewed(id, QString(), QStringLiteral("detect"), QString());
    ASSERT_TRUE(workspace->isPicturePageRoutePending());
    areas.setCurrentWidget(workspace);
    areas.setCurrentWidget(otherArea);

    TALVERO_WAIT_EQ(true, workspace->isPicturePageWhole(), 10000);
    QTest::qWait(200);
    EXPECT_EQ(CPrimaryWidget::PageDataSetList, workspace->stack()->currentIndex());
    EXPECT_EQ(QStringList{utf8("数据集管理")}, titles());
    EXPECT_EQ(0, m_log->count("start dowload pics")) << m_log->joined();
}
