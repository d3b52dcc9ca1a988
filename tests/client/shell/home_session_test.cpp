// What the home window, its workspace and their pages keep for a session
// ends with it: after a logout, and on the way to and from the enterprise
// data service, the next kind opens as after the workspace's own return.
#include "home_fixture.h"

#include "FakeContent.h"
#include "NavigationPress.h"
#include "QtWait.h"

#include "ClientTestSupport.h"
#include "compare-marking/CContrastCutWidget.h"
#include "compare-marking/CContrastMarkWidget.h"
#include "compare-marking/CContrastPGOverly.h"
#include "compare-marking/CContrastPictureWidget.h"
#include "compare-marking/ContrastPicMarkedWidget.h"
#include "hub/AISignalStation.h"
#include "hub/DownloadedPictureList.h"
#include "model-checking-flow/CCheckModel.h"
#include "data-set-management/CDateSetMangerTableView.h"
#include "data-set-management/CPrimaryWidget.h"
#include "eds/AIEDSCS.h"
#include "eds/CEDSIntroductionDlg.h"
#include "hub/CDataCenter.h"
#include "models/CModelManger.h"
#include "shell/CNavigationBar.h"
#include "shell/TalveroCS.h"

#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "CRadioGroup.h"
#include "CMenu.h"

#include "TalveroCore.h"

#include <QAction>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QFrame>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <mutex>

namespace hometest {
namespace {

class HomeSession : public HomeFixture
{
protected:
    // The confirm flags are the process's: a page's hold does not reach the
    // next test.
    void TearDown() override
    {
        HomeFixture::TearDown();
        CDataCenter *center = CDataCenter::instance();
        center->setCrumbConfirm(false);
        center->setCloseConfirm(false);
        center->setNavigationConfirm(false);
        center->setReturnConfirm(false);
    }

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
    // its row does.
    void openComparison(ContrastPicMarkedWidget **out)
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
        m_dataSetId = id;
        *out = page;
    }

    // The same, put in full-window mode with its button.
    void openFullWindowComparison(ContrastPicMarkedWidget **out)
    {
        ASSERT_NO_FATAL_FAILURE(openComparison(out));
        ContrastPicMarkedWidget *page = *out;
        CPrimaryWidget *area = workspace()->dataSetPage();
        QTest::mouseClick(page->fullScreenButton(), Qt::LeftButton);
        TALVERO_WAIT_TRUE(!titleFrame()->isVisible() && !area->titleFrame()->isVisible(), 3000);
        QTest::qWait(200);  // the animation has ended: the stack covers the bar and the title
    }

    // One foreground picture on the page, as the core delivers it, with a
    // rectangle drawn on it and not saved.
    void markWithoutSaving(ContrastPicMarkedWidget *page)
    {
        page->forePictures()->setPacing({50, 1});
        DownloadPicInfo record;
        record.PicID = 1;
        record.dataSetID = m_dataSetId;
        record.taskId = page->taskId();
        record.total = 1;
        record.imgType = 2;
        record.fileID = "F1";
        record.labelItemId = "S1";
        record.width = 1000;
        record.height = 500;
        const QString path = m_pictures.filePath(QStringLiteral("F1.png"));
        QImage image(1000, 500, QImage::Format_RGB32);
        image.fill(Qt::darkYellow);
        image.save(path, "PNG");
        record.localPath = path.toStdString();
        emit CDataCenter::instance()->getCore()->downloadPicRes(record);
        TALVERO_WAIT_TRUE(page->currentForeIndex() == 1, 10000);
        clienttest::settle();
        _MarkRect_ rect;
        rect.x1 = 0.1f;
        rect.y1 = 0.2f;
        rect.x2 = 0.5f;
        rect.y2 = 0.6f;
        page->foreMarkWidget()->pane()->pictureWidget()->markOverlay()->setSelectRect(rect);
        ASSERT_TRUE(page->foreMarkWidget()->isMarkChanged());
        ASSERT_TRUE(CDataCenter::instance()->isCloseConfirm());
    }

    // The checking area with a check running.
    void runACheck()
    {
        home()->switchToParticularWidget(1);
        clienttest::pressEntry(workspace()->navigationBar()->entry(AREA_CHECK));
        TALVERO_WAIT_TRUE(workspace()->areaStack()->currentWidget() == workspace()->areaPage(AREA_CHECK), 5000);
        workspace()->checkPage()->SlotIsCheckModel(true);
        ASSERT_TRUE(CDataCenter::instance()->isReturnConfirm());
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
    int m_dataSetId = 0;
    QTemporaryDir m_pictures;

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

// A check running at a logout: the core cancels it, and the checking area
// gives up its hold on the workspace with it, so that the next session's way
// back from the enterprise data service is not held up by a check that is
// gone.
TEST_F(HomeSession, ALogoutEndsTheHoldOfARunningCheck)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    ASSERT_NO_FATAL_FAILURE(runACheck());
    ASSERT_NO_FATAL_FAILURE(logoutAndLoginAgain());
    EXPECT_FALSE(workspace()->checkPage()->isChecking());
    EXPECT_FALSE(CDataCenter::instance()->isNavigationConfirm());
    EXPECT_FALSE(CDataCenter::instance()->isReturnConfirm());
    EXPECT_EQ(AREA_MODEL_MANAGER, workspace()->navigationBar()->getIndexSelected());

    DialogAnswerer answerer("checkLeaveDialog", true);
    ASSERT_NO_FATAL_FAILURE(toTheServiceAndBack());
    QTest::qWait(50);
    EXPECT_TRUE(answerer.questions.isEmpty());
    EXPECT_EQ(static_cast<int>(CHomePage::SelectPage), stack()->currentIndex());
}

// The way back from the enterprise data service is the workspace's return:
// a check still running asks there, shown again for it; agreed, the check
// stops and the cards show; refused, the user stays on the check.
TEST_F(HomeSession, TheWayBackFromTheServiceLetsTheHoldingPageAsk)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        if (!workspace()->checkPage() || !workspace()->checkPage()->isChecking()) {
            ASSERT_NO_FATAL_FAILURE(runACheck());
        }
        DialogAnswerer answerer("checkLeaveDialog", agree);
        menuEntry("企业数据服务")->trigger();
        QTest::mouseClick(home()->edsPage()->returnButton(), Qt::LeftButton);
        TALVERO_WAIT_EQ(answerer.questions.size(), 1, 5000);
        QTest::qWait(50);
        EXPECT_EQ(agree ? static_cast<int>(CHomePage::SelectPage) : static_cast<int>(CHomePage::WorkspacePage),
                  stack()->currentIndex());
        EXPECT_EQ(!agree, workspace()->checkPage()->isChecking());
        EXPECT_EQ(!agree, CDataCenter::instance()->isReturnConfirm());
        EXPECT_EQ(agree ? workspace()->areaPage(AREA_MODEL_MANAGER) : workspace()->areaPage(AREA_CHECK),
                  workspace()->areaStack()->currentWidget());
        EXPECT_EQ(agree, home()->findChild<QWidget *>(QStringLiteral("m_BottomPageFrame"))->isVisible());
    }
}

// Unsaved marks behind the enterprise data service: a logout from there
// shows the marking page again for its question, and goes on once the user
// agrees; before, the hidden page answered nothing and no logout came.
TEST_F(HomeSession, ALogoutFromTheServiceAsksTheMarkingPageBehindIt)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    ASSERT_TRUE(m_pictures.isValid());
    ContrastPicMarkedWidget *page = nullptr;
    ASSERT_NO_FATAL_FAILURE(openComparison(&page));
    ASSERT_NO_FATAL_FAILURE(markWithoutSaving(page));
    menuEntry("企业数据服务")->trigger();
    ASSERT_FALSE(page->isVisible());

    DialogAnswerer logout("homeTipDialog", true);
    menuEntry("退出账号")->trigger();
    // The logout's own question is answered; the page's comes next.
    QString asked;
    clienttest::whenModalShows<Lumafold::CModalTipDialog>([&asked](Lumafold::CModalTipDialog *dialog) {
        asked = dialog->contentText();
        dialog->GetConfirmBtn()->click();
    });
    TALVERO_WAIT_TRUE(m_startup->loginPage()->isVisible(), 5000);
    EXPECT_EQ(QString::fromUtf8("当前标注信息未保存，确定关闭客户端吗？"), asked);
    EXPECT_FALSE(CDataCenter::instance()->isCloseConfirm());
    EXPECT_EQ(CHomePage::ExitNone, home()->pendingExit());
}

// A logout that a marking page held up and the user then refused is over:
// the close button afterwards does what it does (to the tray), it does not
// finish the old logout.
TEST_F(HomeSession, ARefusedLogoutDoesNotComeBackWithTheCloseButton)
{
    setUserValue("CloseWindowsExitClient", "0");
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->setTrayProbe([] { return true; });
    // A marking page that holds the close and refuses when asked.
    int asked = 0;
    CDataCenter::instance()->setCloseConfirm(true);
    QMetaObject::Connection refuse = QObject::connect(AISignalStation::instance(), &AISignalStation::signalExeCloseResopnse,
                                             home(), [&asked]() { ++asked; }, Qt::QueuedConnection);
    {
        DialogAnswerer answerer("homeTipDialog", true);
        menuEntry("退出账号")->trigger();
        TALVERO_WAIT_EQ(asked, 1, 5000);
    }
    // The user saves the marks, then closes the window.
    CDataCenter::instance()->setCloseConfirm(false);
    QTest::mouseClick(homeChild<QPushButton>("m_closeBtn"), Qt::LeftButton);
    QTest::qWait(50);
    QObject::disconnect(refuse);
    EXPECT_TRUE(home()->isHidden());
    EXPECT_FALSE(m_startup->loginPage()->isVisible());
    EXPECT_EQ(CHomePage::ExitNone, home()->pendingExit());
    EXPECT_EQ(1, asked);
}

// The enterprise data service shows its instructions once a visit; a logout
// from it ends the visit as its return does, so the next session's first
// visit shows them again.
TEST_F(HomeSession, TheServiceShowsItsInstructionsAgainAfterALogoutFromIt)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    menuEntry("企业数据服务")->trigger();
    ASSERT_TRUE(home()->edsPage()->introductionDialog());
    TALVERO_WAIT_TRUE(home()->edsPage()->introductionDialog()->isVisible(), 3000);
    ASSERT_NO_FATAL_FAILURE(logoutAndLoginAgain());
    EXPECT_FALSE(home()->edsPage()->introductionDialog()->isVisible());
    menuEntry("企业数据服务")->trigger();
    TALVERO_WAIT_TRUE(home()->edsPage()->introductionDialog()->isVisible(), 3000);
}

// The check sets chosen in the data set area, then another area, then a
// logout: the next session's data set area lists the training sets, as after
// the workspace's return.
TEST_F(HomeSession, ALogoutBringsTheDataSetAreaBackToTheTrainingSets)
{
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    home()->switchToParticularWidget(1);
    clienttest::pressEntry(workspace()->navigationBar()->entry(AREA_DATA_SET));
    TALVERO_WAIT_TRUE(workspace()->areaStack()->currentWidget() == workspace()->dataSetPage(), 5000);
    CDateSetMangerTableView *list = workspace()->dataSetPage()->dataSetList();
    emit list->natureChoice()->buttonClicked(1);
    ASSERT_EQ(1, CDataCenter::instance()->getDataSetNature());
    clienttest::pressEntry(workspace()->navigationBar()->entry(AREA_MODEL_MANAGER));
    TALVERO_WAIT_TRUE(workspace()->areaStack()->currentWidget() == workspace()->modelManagerPage(), 5000);
    ASSERT_NO_FATAL_FAILURE(logoutAndLoginAgain());
    EXPECT_EQ(0, CDataCenter::instance()->getDataSetNature());

    home()->switchToParticularWidget(1);
    clienttest::pressEntry(workspace()->navigationBar()->entry(AREA_DATA_SET));
    TALVERO_WAIT_TRUE(workspace()->areaStack()->currentWidget() == workspace()->dataSetPage(), 5000);
    EXPECT_EQ(0, list->natureChoice()->checkedItem());
    EXPECT_EQ(QString::fromUtf8("创建训练集"), list->createButton()->text());
}

// A logout from the maximised window: the next login shows it normal, and
// the title bar's button says so (its icon maximises again).
TEST_F(HomeSession, ALogoutFromTheMaximisedWindowLeavesTheButtonOnMaximise)
{
    const ScopedScreenGeometry larger(QRect(0, 0, 1920, 1080));
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    auto *maximise = homeChild<QPushButton>("m_FullScreenBtn");
    const QImage maximiseIcon = maximise->icon().pixmap(24, 24).toImage();
    maximise->click();
    TALVERO_WAIT_TRUE(home()->isMaximized(), 5000);
    ASSERT_TRUE(CDataCenter::instance()->isMainWindowMaximized());
    ASSERT_NE(maximiseIcon, maximise->icon().pixmap(24, 24).toImage());

    ASSERT_NO_FATAL_FAILURE(logoutAndLoginAgain());
    EXPECT_FALSE(home()->isMaximized());
    EXPECT_FALSE(CDataCenter::instance()->isMainWindowMaximized());
    EXPECT_EQ(maximiseIcon, maximise->icon().pixmap(24, 24).toImage());
    maximise->click();
    TALVERO_WAIT_TRUE(home()->isMaximized(), 5000);
    maximise->click();
    TALVERO_WAIT_TRUE(!home()->isMaximized(), 5000);
}

// The user menu holds the pointer while it is open: its button, left for an
// entry, does not keep its hover look into the page the entry opens (nor
// into the next login); closed with the pointer back on it, it keeps it.
TEST_F(HomeSession, TheMenuButtonLosesItsHoverLookWhenThePointerLeftItForTheMenu)
{
    const struct
    {
        const char *name;
        bool chooseEntry;
    } rows[] = {
        {"an entry chosen, the pointer away", true},
        {"closed with the pointer on the button", false},
    };
    ASSERT_NO_FATAL_FAILURE(startAndLogin());
    auto *button = homeChild<QPushButton>("m_TitleConfigBtn");
    const QRgb hover = qRgb(233, 234, 235);
    auto corner = [button]() { return button->grab().toImage().pixel(1, 1); };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QTest::mouseMove(button, button->rect().center());
        TALVERO_WAIT_TRUE(button->testAttribute(Qt::WA_UnderMouse), 3000);
        ASSERT_EQ(hover, corner());
        const bool chooseEntry = row.chooseEntry;
        QTimer::singleShot(200, home(), [this, button, chooseEntry]() {
            QWidget *popup = QApplication::activePopupWidget();
            if (!popup)
                return;
            if (chooseEntry) {
                QTest::mouseMove(stack(), QPoint(100, 300));
                const QRect entry = home()->userMenu()->actionGeometry(menuEntry("企业数据服务"));
                QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, entry.center());
            } else {
                QTest::mouseMove(button, button->rect().center());
                QTest::keyClick(popup, Qt::Key_Escape);
            }
        });
        QTest::mouseClick(button, Qt::LeftButton);  // the menu runs until the timer closes it
        QTest::qWait(50);
        EXPECT_EQ(row.chooseEntry ? static_cast<int>(CHomePage::EdsPage) : static_cast<int>(CHomePage::SelectPage),
                  stack()->currentIndex());
        EXPECT_EQ(!row.chooseEntry, button->testAttribute(Qt::WA_UnderMouse));
        EXPECT_EQ(!row.chooseEntry, corner() == hover);
        if (row.chooseEntry) {
            QTest::mouseClick(home()->edsPage()->returnButton(), Qt::LeftButton);
            TALVERO_WAIT_EQ(stack()->currentIndex(), static_cast<int>(CHomePage::SelectPage), 3000);
        }
    }
}

} // namespace
} // namespace hometest

