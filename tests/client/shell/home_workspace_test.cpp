// The workspace of a model kind on its own: the navigation bar, the jumps
// between areas and the full-window mode.
#include "ClientTestSupport.h"
#include "QtWait.h"

#include "hub/AISignalStation.h"
#include "shell/CNavigationBar.h"
#include "shell/CNavigetonChildBar.h"
#include "NavigationPress.h"
#include "shell/TalveroCS.h"
#include "model-checking-flow/CCheckModel.h"
#include "models/CModelExportAndPublish.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/widgets/AICrumb.h"
#include "models/CModelManger.h"

#include "CFancyTabWidget.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using clienttest::ScopedClientState;

TEST(NavigationBar, APressReportsOnceTheSelectedEntryNothingAndSetIndexIsSilent)
{
    CNavigationBar bar;
    bar.show();
    QSignalSpy changes(&bar, &CNavigationBar::NavgationIndexChanged);
    clienttest::pressEntry(bar.entry(0));
    EXPECT_EQ(0, changes.count());
    clienttest::pressEntry(bar.entry(2));
    ASSERT_EQ(1, changes.count());
    EXPECT_EQ(0, changes.at(0).at(0).toInt());
    EXPECT_EQ(2, changes.at(0).at(1).toInt());
    EXPECT_TRUE(bar.entry(2)->isSelected());
    EXPECT_FALSE(bar.entry(0)->isSelected());

    bar.setIndexClicked(3);
    EXPECT_EQ(1, changes.count());
    EXPECT_EQ(3, bar.getIndexSelected());
    EXPECT_TRUE(bar.entry(3)->isSelected());
    EXPECT_FALSE(bar.entry(2)->isSelected());
    // Outside the entries: the current one is deselected, the index stays.
    bar.setIndexSelected(7);
    EXPECT_EQ(3, bar.getIndexSelected());
    EXPECT_FALSE(bar.entry(3)->isSelected());
}

// The selected entry's title darkens while the pointer is on it and turns
// plain once another entry is pressed; a press re-styles only the entries
// whose look changes (every re-style re-polishes the entry's widgets).
TEST(NavigationBar, APressRestylesOnlyTheEntriesWhoseLookChanges)
{
    CNavigationBar bar;
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    const auto title = [&bar](int index) {
        return bar.entry(index)->findChild<QLabel *>(QStringLiteral("AnchorTitle"));
    };
    clienttest::pressEntry(bar.entry(1));
    CNavigetonChildBar *entry = bar.entry(1);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(entry, &enter);
    EXPECT_TRUE(title(1)->styleSheet().contains(QStringLiteral("rgba(0,0,0,0.70)")));

    struct StyleChanges : QObject
    {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            count += event->type() == QEvent::StyleChange;
            return false;
        }
    };
    std::vector<std::unique_ptr<StyleChanges>> changes;
    for (int i = 0; i < 4; ++i) {
        changes.push_back(std::make_unique<StyleChanges>());
        bar.entry(i)->installEventFilter(changes.back().get());
        title(i)->installEventFilter(changes.back().get());
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(entry, &leave);
    for (auto &change : changes)
        change->count = 0;
    clienttest::pressEntry(bar.entry(2));
    EXPECT_FALSE(title(1)->styleSheet().contains(QStringLiteral("rgba(0,0,0,0.70)")));
    EXPECT_TRUE(bar.entry(2)->isSelected());
    EXPECT_FALSE(bar.entry(1)->isSelected());
    // The entries that were plain and stay plain are left alone.
    EXPECT_EQ(0, changes[0]->count);
    EXPECT_EQ(0, changes[3]->count);
}

// Whether the title comes before the bar shows (the titles measured only
// once they take their style) or after.
TEST(NavigationBar, ATooLongTitleIsElidedWithTheFullTitleAsTip)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    const QString longTitle = QString::fromUtf8("数据集管理数据集管理数据集管理数据集管理数据集管理");
    for (const bool beforeShow : {false, true}) {
        CNavigationBar bar;
        CNavigetonChildBar *entry = bar.entry(1);
        if (beforeShow)
            entry->setTitle(longTitle);
        bar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
        if (!beforeShow)
            entry->setTitle(longTitle);
        auto *label = entry->findChild<QLabel *>(QStringLiteral("AnchorTitle"));
        EXPECT_NE(longTitle, label->text()) << beforeShow;
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << beforeShow;
        EXPECT_EQ(longTitle, label->toolTip()) << beforeShow;
        // Elided in the font it shows in, to the width it has.
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width()) << beforeShow;
        // A short title shows whole.
        const QString shortTitle = QString::fromUtf8("训练模型");
        bar.entry(2)->setTitle(shortTitle);
        EXPECT_EQ(shortTitle, bar.entry(2)->findChild<QLabel *>(QStringLiteral("AnchorTitle"))->text());
    }
}

// The title bar's links show their whole text in the client's fonts.
TEST(WorkspaceTitle, HelpLinksShowTheirWholeText)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    ScopedClientState state;
    TalveroCS workspace;
    workspace.resize(1280, 800);
    workspace.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&workspace));
    for (const char *name : {"helpLinkButton", "NormalQuestionLinkButton"}) {
        auto *link = workspace.findChild<QPushButton *>(QLatin1String(name));
        ASSERT_NE(nullptr, link) << name;
        EXPECT_GE(link->width(), link->sizeHint().width()) << name;
        EXPECT_GE(link->width(), link->fontMetrics().horizontalAdvance(link->text())) << name;
    }
}

class Workspace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_workspace.resize(1280, 700);
        m_workspace.show();
    }
    ScopedClientState m_state;
    TalveroCS m_workspace;
};

// A training record leaves the area actually shown: from a running check the
// check stops, and the target area is shown and highlighted.
TEST_F(Workspace, TrainingRecordJumpsLeaveTheAreaShown)
{
    m_workspace.navigationBar()->setIndexClicked(AREA_CHECK);
    m_workspace.switchArea(AREA_MODEL_MANAGER, AREA_CHECK);
    m_workspace.checkPage()->SlotIsCheckModel(true);
    CDataCenter::instance()->setNavigationConfirm(false);  // the page already let go
    m_workspace.SlotsSwitchToParticularTrainResultExport(7, 70, QString(), QString(), QString());
    EXPECT_EQ(static_cast<QWidget *>(m_workspace.publishPage()), m_workspace.areaStack()->currentWidget());
    EXPECT_EQ(AREA_PUBLISH, m_workspace.navigationBar()->getIndexSelected());
    EXPECT_FALSE(m_workspace.checkPage()->isChecking());
    // The export tab is shown; without a cached version nothing is preselected.
    EXPECT_EQ(CModelExportAndPublish::TabsPage, m_workspace.publishPage()->pageStack()->currentIndex());
    EXPECT_EQ(0, m_workspace.publishPage()->tabs()->currentIndex());

    m_workspace.SlotsSwitchToParticularTrainResultVerify(8, 80, QString(), QString(), QString());
    EXPECT_EQ(static_cast<QWidget *>(m_workspace.checkPage()), m_workspace.areaStack()->currentWidget());
    EXPECT_EQ(AREA_CHECK, m_workspace.navigationBar()->getIndexSelected());
    // Without a cached version the start page shows with nothing chosen.
    EXPECT_EQ(CCheckModel::StartPage, m_workspace.checkPage()->currentPage());
    EXPECT_TRUE(m_workspace.checkPage()->crumbTexts() == QStringList{QString::fromUtf8("校验模型")});
}

// "确定" on a new model's "请至第2步创建数据集" leads to step 2, the data set
// area, with its creation page open.
TEST_F(Workspace, ANewModelLeadsOnToCreatingItsDataSet)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_SINGLE_CLASSIFY);
    m_workspace.changeTitleBarText();
    emit m_workspace.modelManagerPage()->switchToCreateDataSet();
    EXPECT_EQ(static_cast<QWidget *>(m_workspace.dataSetPage()), m_workspace.areaStack()->currentWidget());
    EXPECT_EQ(AREA_DATA_SET, m_workspace.navigationBar()->getIndexSelected());
    EXPECT_EQ((QStringList{QString::fromUtf8("数据集管理"), QString::fromUtf8("创建训练集")}),
              m_workspace.dataSetPage()->crumb()->crumbTexts());
}

TEST_F(Workspace, ShowingOneDataSetSkipsTheVetoAndAnOutOfRangeKindKeepsTheTitle)
{
    CDataCenter::instance()->setApplicationType(APPLICATION_OCR);
    m_workspace.changeTitleBarText();
    auto *name = m_workspace.findChild<QLabel *>(QStringLiteral("label_Typename"));
    EXPECT_EQ(QString::fromUtf8("图像文字识别模型"), name->text());
    CDataCenter::instance()->setApplicationType(12);
    QSignalSpy selected(&m_workspace, &TalveroCS::selectedTypeChanged);
    m_workspace.changeTitleBarText();
    EXPECT_EQ(QString::fromUtf8("图像文字识别模型"), name->text());
    EXPECT_EQ(1, selected.count());

    CDataCenter::instance()->setNavigationConfirm(true);
    emit AISignalStation::instance()->showParticularset(5, QStringLiteral("set"));
    TALVERO_WAIT_EQ(m_workspace.areaStack()->currentWidget(), static_cast<QWidget *>(m_workspace.dataSetPage()), 3000);
    EXPECT_EQ(AREA_DATA_SET, m_workspace.navigationBar()->getIndexSelected());
}

TEST_F(Workspace, FullWindowHidesTheBarAndTitleAtOnceAndShowsThemAfterItsAnimation)
{
    auto *title = m_workspace.findChild<QFrame *>(QStringLiteral("Titleframe"));
    m_workspace.slotsFullConstrastMarkWidget(true);
    EXPECT_FALSE(title->isVisible());
    EXPECT_FALSE(m_workspace.navigationBar()->isVisible());
    m_workspace.slotsFullConstrastMarkWidget(false);
    EXPECT_FALSE(title->isVisible());
    TALVERO_WAIT_TRUE(title->isVisible() && m_workspace.navigationBar()->isVisible(), 3000);
}

} // namespace
