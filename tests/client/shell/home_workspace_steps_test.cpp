// The workspace's model and data set areas, made over turns of the event loop
// when first opened: hidden until whole, then shown with their first page;
// what the user chose meanwhile is what shows.
#include "home_fixture.h"

#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/widgets/CDrawnLinkRow.h"
#include "hub/widgets/CTableOperatorIndexWidget.h"
#include "models/CModelManger.h"
#include "models/CModelTableView.h"
#include "shell/CNavigationBar.h"
#include "shell/CNavigetonChildBar.h"
#include "NavigationPress.h"
#include "shell/TalveroCS.h"

#include "QtWait.h"

#include "CBaseComboBox.h"
#include "CTableView.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTest>

#include <functional>
#include <mutex>

namespace hometest {
namespace {

using WorkspaceSteps = HomeFixture;

// Runs `onShow` when the watched widget gets its show event.
class ShowProbe : public QObject
{
public:
    ShowProbe(QWidget *watched, std::function<void()> onShow) : m_onShow(std::move(onShow))
    {
        watched->installEventFilter(this);
    }
    int shows = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            ++shows;
            m_onShow();
        }
        return false;
    }

private:
    std::function<void()> m_onShow;
};


QStringList shownNames(CModelTableView *list)
{
    QStringList names;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        names << list->model()->item(row, CModelTableView::ColName)->text();
    return names;
}

QStackedWidget *rawAreaStack(TalveroCS *workspace)
{
    // Not areaStack(): that one finishes a page still being made.
    return workspace->findChild<QStackedWidget *>(QStringLiteral("m_stackedMainWidget"));
}

// The detection workspace with 数据集管理 just pressed: its area is made over
// the next turns.
TalveroCS *pressTheDataSetEntry(CHomePage *home)
{
    TalveroCS *workspace = home->workspace();
    home->switchToParticularWidget(1);
    clienttest::pressEntry(workspace->navigationBar()->entry(AREA_DATA_SET));
    return workspace;
}

TEST_F(WorkspaceSteps, TheModelAreaShowsOnlyWholeWithItsFirstPageDrawn)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (int i = 0; i < 14; ++i)
            m_fake.state().records.addModel(MODEL_DETECTION, "detector-" + std::to_string(i), 1);
    }
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = home()->workspace();
    home()->switchToParticularWidget(1);
    // The title is there at once; the area is being made, hidden and outside the stack.
    EXPECT_EQ(QString::fromUtf8("物体检测模型"), workspace->findChild<QLabel *>(QStringLiteral("label_Typename"))->text());
    ASSERT_TRUE(workspace->isModelAreaPending());
    EXPECT_EQ(0, rawAreaStack(workspace)->count());
    auto *models = workspace->findChild<CModelManger *>();
    ASSERT_TRUE(models);
    EXPECT_FALSE(models->isVisible());

    int rowsAtShow = -1;
    int visibleCellsAtShow = -1;
    QStringList namesAtShow;
    ShowProbe probe(models, [&]() {
        CModelTableView *list = models->modelList();
        rowsAtShow = list->model()->rowCount();
        namesAtShow = shownNames(list);
        visibleCellsAtShow = 0;
        for (int row = 0; row < rowsAtShow; ++row)
            if (list->tableView()->indexWidget(list->model()->index(row, CModelTableView::ColOperations)))
                ++visibleCellsAtShow;
    });
    TALVERO_WAIT_TRUE(!workspace->isModelAreaPending(), 5000);
    CModelTableView *list = models->modelList();
    ASSERT_EQ(14u, list->allModels().size());
    QStringList firstTen;
    for (int i = 0; i < 10; ++i)
        firstTen << QString::fromStdString(list->allModels()[static_cast<size_t>(i)].modelName);
    EXPECT_EQ(1, probe.shows);
    EXPECT_EQ(10, rowsAtShow);
    EXPECT_EQ(firstTen, namesAtShow);
    EXPECT_EQ(10, visibleCellsAtShow);
    EXPECT_EQ(static_cast<QWidget *>(models), rawAreaStack(workspace)->currentWidget());
    EXPECT_TRUE(models->isVisible());
    EXPECT_EQ(QList<int>{CModelManger::ListPage}, models->pageHistory());
    // The cells made ahead became the rows' cells; none is left over, none doubled.
    EXPECT_EQ(0, list->spareCellCount());
    EXPECT_EQ(10, list->tableView()->viewport()->findChildren<CTableOperatorIndexWidget *>(QString(),
                                                                                          Qt::FindDirectChildrenOnly)
                      .size());
}

// The kind chosen last is the kind whose list shows, even when the area was
// started for another one.
TEST_F(WorkspaceSteps, AKindChosenBeforeTheModelAreaIsWholeIsTheKindItShows)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.addModel(MODEL_DETECTION, "detector", 1);
        m_fake.state().records.addModel(MODEL_OCR, "reader-1", 1);
        m_fake.state().records.addModel(MODEL_OCR, "reader-2", 1);
    }
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = home()->workspace();
    home()->switchToParticularWidget(1);
    ASSERT_TRUE(workspace->isModelAreaPending());
    home()->SwitchToOridinaryPage();
    home()->switchToParticularWidget(5);
    ASSERT_TRUE(workspace->isModelAreaPending());
    TALVERO_WAIT_TRUE(!workspace->isModelAreaPending(), 5000);
    auto *models = workspace->findChild<CModelManger *>();
    ASSERT_TRUE(models);
    QStringList names = shownNames(models->modelList());
    names.sort();
    EXPECT_EQ((QStringList{QStringLiteral("reader-1"), QStringLiteral("reader-2")}), names);
    EXPECT_EQ(QString::fromUtf8("图像文字识别模型"), workspace->findChild<QLabel *>(QStringLiteral("label_Typename"))->text());
    EXPECT_TRUE(models->isVisible());
}

// The data set area chosen before the model area is whole: the model area is
// finished at once and stays behind, the data set area shows with its list
// once readied, and the bar shows the data set area throughout.
TEST_F(WorkspaceSteps, TheDataSetAreaChosenBeforeTheModelAreaIsWholeIsTheAreaShown)
{
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.addLoginLoad(0, 0, 120);
    }
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = home()->workspace();
    home()->switchToParticularWidget(1);
    ASSERT_TRUE(workspace->isModelAreaPending());
    clienttest::pressEntry(workspace->navigationBar()->entry(AREA_DATA_SET));
    EXPECT_FALSE(workspace->isModelAreaPending());
    ASSERT_TRUE(workspace->isDataSetAreaPending());
    EXPECT_EQ(AREA_DATA_SET, workspace->navigationBar()->getIndexSelected());
    CPrimaryWidget *dataSets = workspace->dataSetPage();
    ASSERT_TRUE(dataSets);
    EXPECT_FALSE(dataSets->isVisible());
    // Readied ahead: the cells of the first page's rows, hidden.
    TALVERO_WAIT_TRUE(!workspace->isDataSetAreaPending(), 5000);
    auto *models = workspace->findChild<CModelManger *>();
    ASSERT_TRUE(models);
    EXPECT_EQ(2, rawAreaStack(workspace)->count());
    EXPECT_EQ(static_cast<QWidget *>(dataSets), rawAreaStack(workspace)->currentWidget());
    EXPECT_TRUE(dataSets->isVisible());
    EXPECT_FALSE(models->isVisible());
    EXPECT_EQ(AREA_DATA_SET, workspace->navigationBar()->getIndexSelected());
    CDateSetMangerTableView *list = dataSets->dataSetList();
    TALVERO_WAIT_TRUE(list->model() && list->model()->rowCount() == 10, 5000);
    EXPECT_EQ(0, list->spareRowCount());
    // Detection sets without marks offer the way to mark: the choices made
    // ahead are the rows' choices, none left over.
    EXPECT_EQ(10, list->tableView()->viewport()->findChildren<Lumafold::CBaseComboBox *>(QString(),
                                                                                        Qt::FindDirectChildrenOnly)
                      .size());
    EXPECT_EQ(10, list->tableView()->viewport()->findChildren<CDrawnLinkRow *>(QStringLiteral("operations"),
                                                                              Qt::FindDirectChildrenOnly)
                      .size());
    // Back to the model area: shown and drawn again, as any switch does.
    clienttest::pressEntry(workspace->navigationBar()->entry(AREA_MODEL_MANAGER));
    EXPECT_EQ(static_cast<QWidget *>(models), rawAreaStack(workspace)->currentWidget());
    EXPECT_TRUE(models->isVisible());
}

// A page asked for by another route while the data set area is being readied
// is the whole, shown area.
TEST_F(WorkspaceSteps, AnotherRouteToTheDataSetAreaFinishesItsReadying)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = pressTheDataSetEntry(home());
    ASSERT_TRUE(workspace->isDataSetAreaPending());
    workspace->slotsSkipToDataSetWidget();
    EXPECT_FALSE(workspace->isDataSetAreaPending());
    EXPECT_EQ(static_cast<QWidget *>(workspace->dataSetPage()), rawAreaStack(workspace)->currentWidget());
    EXPECT_TRUE(workspace->dataSetPage()->isVisible());
}

// The data set area is made over turns after the click; a slot of the area
// reached before its list is made (a signal of another page, say) makes the
// rest at once and finds its pages there.
TEST_F(WorkspaceSteps, ASlotReachedBeforeTheDataSetAreaIsMadeMakesItFirst)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    TalveroCS *workspace = pressTheDataSetEntry(home());
    ASSERT_TRUE(workspace->isDataSetAreaPending());
    auto *dataSets = workspace->findChild<CPrimaryWidget *>();
    ASSERT_TRUE(dataSets);
    ASSERT_FALSE(dataSets->isWhole());
    EXPECT_FALSE(dataSets->dataSetList());
    dataSets->slotSelectedTypeChanged();
    ASSERT_TRUE(dataSets->isWhole());
    ASSERT_TRUE(dataSets->dataSetList());
    EXPECT_EQ(static_cast<QWidget *>(dataSets->dataSetList()), dataSets->stack()->currentWidget());
    TALVERO_WAIT_TRUE(!workspace->isDataSetAreaPending(), 5000);
    EXPECT_EQ(static_cast<QWidget *>(dataSets), rawAreaStack(workspace)->currentWidget());
    EXPECT_TRUE(dataSets->dataSetList()->isVisible());
}

} // namespace
} // namespace hometest

namespace hometest {
namespace {

// The model area and the data set area of a workspace opened for the first
// time, as the user sees them.
TEST_F(WorkspaceSteps, ScreenGrab)
{
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        for (int i = 0; i < 14; ++i)
            m_fake.state().records.addModel(MODEL_DETECTION, "detector-" + std::to_string(i), i % 3);
        m_fake.state().records.addLoginLoad(0, 0, 120);
    }
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->resize(1920, 1080);
    QTest::qWait(200);
    home()->switchToParticularWidget(1);
    QTest::qWait(600);
    EXPECT_TRUE(home()->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/workspace-model-area.png")));
    clienttest::pressEntry(home()->workspace()->navigationBar()->entry(AREA_DATA_SET));
    QTest::qWait(800);
    EXPECT_TRUE(home()->grab().save(QString::fromLocal8Bit(out) + QStringLiteral("/workspace-data-set-area.png")));
}

} // namespace
} // namespace hometest
