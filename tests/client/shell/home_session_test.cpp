// What the home window, its workspace and their pages keep for a session
// ends with it: after a logout, and on the way to and from the enterprise
// data service, the next kind opens as after the workspace's own return.
#include "home_fixture.h"

#include "FakeContent.h"
#include "NavigationPress.h"
#include "QtWait.h"

#include "compare-marking/ContrastPicMarkedWidget.h"
#include "data-set-management/CPrimaryWidget.h"
#include "eds/AIEDSCS.h"
#include "hub/CDataCenter.h"
#include "models/CModelManger.h"
#include "shell/CNavigationBar.h"
#include "shell/TalveroCS.h"

#include "CIconPushButton.h"
#include "CMenu.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <mutex>

namespace hometest {
namespace {

class HomeSession : public HomeFixture
{
protected:
    // An image-comparison data set with one empty scene set, on the fake.
    int addContrastDataSet()
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords &records = m_fake.state().records;
        FakeDataSet set;
        set.id = records.newId();
        set.name = "scenes";
        set.dataSetType = DATASET_IMAGE_CONTRAST;
        set.hybridType = BIRD_TYPE_NONE;
        set.createTime = records.newCreateTime();
        records.dataSets.insert(records.dataSets.begin(), set);
        FakeContent::of(m_fake.state()).dataSets[set.id].labels.push_back(FakeTagNode{"S1", "scene", "", 0, {}});
        return set.id;
    }

    TalveroCS *workspace() const { return home()->workspace(); }
    QAction *menuEntry(const char *text) const
    {
        for (QAction *action : home()->userMenu()->actions())
            if (action->text() == QString::fromUtf8(text))
                return action;
        return nullptr;
    }

    // The comparison page of a new data set opened from the data set area, as
    // its row does, and put in full-window mode with its button.
    void openFullWindowComparison(ContrastPicMarkedWidget **out)
    {
        CDataCenter::instance()->SetPopupShowStatus(ContrastPicMarkedWidget::kHintKey, false);
        const int id = addContrastDataSet();
        home()->switchToParticularWidget(10);
        clienttest::pressEntry(workspace()->navigationBar()->entry(AREA_DATA_SET));
        CPrimaryWidget *area = workspace()->dataSetPage();
        TALVERO_WAIT_TRUE(workspace()->areaStack()->currentWidget() == area, 5000);
        DataSetVerInfo record;
        TALVERO_WAIT_TRUE(CDataCenter::instance()->getDataSetByID(id, record), 5000);
        m_normalStack = workspace()->areaStack()->geometry();
        area->slotsSkipToContrastPicMarkedWidget(id);
        auto *page = area->findChild<ContrastPicMarkedWidget *>();
        ASSERT_TRUE(page && page->isVisible());
        QTest::mouseClick(page->fullScreenButton(), Qt::LeftButton);
        TALVERO_WAIT_TRUE(!titleFrame()->isVisible() && !area->titleFrame()->isVisible(), 3000);
        QTest::qWait(200);  // the animation has ended: the stack covers the bar and the title
        *out = page;
    }

    QFrame *titleFrame() const { return workspace()->findChild<QFrame *>(QStringLiteral("Titleframe")); }

public:
    void logoutAndLoginAgain()
    {
        {
            DialogAnswerer answerer("homeTipDialog", true);
            menuEntry("退出账号")->trigger();
            TALVERO_WAIT_TRUE(m_startup->loginPage()->isVisible(), 5000);
        }
        loginChild<QLineEdit>("user_qle")->setText(QStringLiteral("tester"));
        loginChild<QLineEdit>("psw_qle")->setText(QStringLiteral("Passw0rd"));
        QTest::mouseClick(loginChild<QPushButton>("login_qpb"), Qt::LeftButton);
        TALVERO_WAIT_TRUE(home()->isVisible(), 10000);
        TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
    }

    void toTheServiceAndBack()
    {
        menuEntry("企业数据服务")->trigger();
        ASSERT_EQ(static_cast<int>(CHomePage::EdsPage), stack()->currentIndex());
        // Nothing of the mode is left while the service is shown.
        EXPECT_FALSE(workspace()->isFullWindow());
        QTest::mouseClick(home()->edsPage()->returnButton(), Qt::LeftButton);
        TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
        // The workspace's own return, queued, is over before a card is chosen.
        QTest::qWait(50);
    }

protected:
    QRect m_normalStack;

public:
    using Leave = void (HomeSession::*)();
};

// The comparison page in full-window mode, left by a logout or by the way to
// the enterprise data service and back: the next kind opens on the model area
// with the navigation bar, the title and the return button, the area stack in
// its place, and the page's button reads "全屏模式" again; the navigation
// answers a click.
TEST_F(HomeSession, FullWindowModeEndsWithEveryWayOutOfTheComparisonPage)
{
    const struct
    {
        const char *name;
        HomeSession::Leave leave;
    } rows[] = {
        {"logout", &HomeSession::logoutAndLoginAgain},
        {"enterprise data service", &HomeSession::toTheServiceAndBack},
    };
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ContrastPicMarkedWidget *page = nullptr;
        ASSERT_NO_FATAL_FAILURE(openFullWindowComparison(&page));
        ASSERT_TRUE(workspace()->isFullWindow());
        ASSERT_NO_FATAL_FAILURE((this->*row.leave)());

        home()->switchToParticularWidget(1);
        QTest::qWait(200);  // what the page's own end of the mode sends has arrived
        EXPECT_FALSE(workspace()->isFullWindow());
        EXPECT_EQ(static_cast<QWidget *>(workspace()->modelManagerPage()), workspace()->areaStack()->currentWidget());
        EXPECT_TRUE(workspace()->modelManagerPage()->isVisible());
        EXPECT_TRUE(workspace()->navigationBar()->isVisible());
        EXPECT_TRUE(titleFrame()->isVisible());
        EXPECT_TRUE(workspace()->findChild<QPushButton *>(QStringLiteral("returnbtn"))->isVisible());
        EXPECT_EQ(m_normalStack, workspace()->areaStack()->geometry());
        EXPECT_FALSE(page->isFullScreen());
        EXPECT_EQ(QString::fromUtf8("全屏模式"), page->fullScreenButton()->text());
        EXPECT_TRUE(page->findChild<QFrame *>(QStringLiteral("commandFrame"))->isVisibleTo(page));

        clienttest::pressEntry(workspace()->navigationBar()->entry(AREA_TRAINING));
        TALVERO_WAIT_TRUE(workspace()->areaStack()->currentWidget() == workspace()->areaPage(AREA_TRAINING), 5000);
        QTest::mouseClick(workspace()->findChild<QPushButton *>(QStringLiteral("returnbtn")), Qt::LeftButton);
        TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
    }
}

} // namespace
} // namespace hometest
