#include "DataSetWorkspaceFixture.h"
#include "ClientTestSupport.h"

#include "FakeContent.h"
#include "QtWait.h"
#include "compare-marking/ContrastPicMarkedWidget.h"
#include "data-set-browsing/ShowContrastPicPage.h"
#include "data-set-browsing/showBackgroudPicPage.h"
#include "data-set-browsing/showForegroundPicPage.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CFancyTabWidget.h"
#include "CNomalMessage.h"

#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using clienttest::utf8;

} // namespace

class ScenePictures : public DataSetWorkspaceFixture
{
protected:
    // A scene set "S1" with `background` and `foreground` pictures, of which
    // `marked` foreground ones are marked.
    ShowContrastPicPage *openScene(int background, int foreground, int marked)
    {
        m_id = addDataSet("scenes", DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, 0, background + foreground);
        addScene(m_id, "S1", "scene", background, foreground, marked);
        open(APPLICATION_IMAGE_CONTRAST);
        DataSetVerInfo record;
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(m_id, record); }, 5000));
        auto *page = static_cast<ShowContrastPicPage *>(m_workspace->ensurePage(CPrimaryWidget::PageScenePictures));
        page->show();
        return page;
    }

    // The scene "S1" of eleven background pictures, opened, with its list
    // given the first picture of the page's download; that picture.
    DownloadPicInfo openElevenAndDeliverTheFirst(ShowContrastPicPage *&page)
    {
        page = openScene(11, 0, 0);
        EXPECT_TRUE(page->showContrastPicInfo(m_id, QStringLiteral("S1"), QStringLiteral("scene")));
        DownloadPicInfo record;
        record.PicID = 1;
        record.dataSetID = m_id;
        record.taskId = page->taskId();
        record.total = 11;
        page->backgroundPage()->slotdownloadPicRes(record);
        return record;
    }

    std::vector<FakeRequest> listRequests() const
    {
        std::vector<FakeRequest> list;
        for (const FakeRequest &request : m_fake.requests())
            if (request.path.find("/datasets/file/") != std::string::npos
                && request.path.find("list/query") != std::string::npos && request.hasField("pageSize")
                && request.field("pageSize") != "1")
                list.push_back(request);
        return list;
    }

    int m_id = 0;
};

TEST_F(ScenePictures, TabsCountBothKindsAndRouteResultsToTheShownList)
{
    ShowContrastPicPage *page = openScene(2, 3, 1);
    ASSERT_TRUE(page->showContrastPicInfo(m_id, QStringLiteral("S1"), QStringLiteral("scene")));
    EXPECT_EQ(utf8("背景图 (2)"), page->tabs()->tabText(0));
    EXPECT_EQ(utf8("前景图 (3)"), page->tabs()->tabText(1));

    // Only the background list takes the running task's results.
    DownloadPicInfo record;
    record.PicID = 1;
    record.dataSetID = m_id;
    record.taskId = page->taskId();
    record.total = 2;
    emit CDataCenter::instance()->getCore()->downloadPicRes(record);
    TALVERO_WAIT_EQ(2, page->backgroundPage()->storedCount(), 3000);
    EXPECT_EQ(0, page->foregroundPage()->storedCount());

    // The foreground tab asks for foreground pictures in the marked state.
    m_fake.clearRequests();
    page->tabs()->setCurrentIndex(1);
    TALVERO_WAIT_EQ(1, page->picState(), 3000);
    TALVERO_WAIT_TRUE(!listRequests().empty(), 5000);
    EXPECT_EQ("2", listRequests().back().field("imgType"));
    EXPECT_EQ("S1", listRequests().back().field("labelItemId"));
    EXPECT_EQ(0, page->backgroundPage()->storedCount());

    // "未标注" switches to the unmarked foreground list.
    page->foregroundPage()->TableTitleFrameClicked(1);
    EXPECT_EQ(2, page->picState());
}

TEST_F(ScenePictures, DeletingTheOnlyPictureOfTheLastPageReloadsThePageBefore)
{
    ShowContrastPicPage *page = nullptr;
    DownloadPicInfo record = openElevenAndDeliverTheFirst(page);
    showBackgroudPicPage *list = page->backgroundPage();
    list->pagingCtrl()->setCurrentPageSilent(1);
    record.PicID = 11;
    record.fileID = "P11";
    list->slotdownloadPicRes(record);
    QSignalSpy counted(list, &ScenePicListPage::viewPicNUmber);
    const int before = page->taskId();
    list->slotsDeleteBtnClicked(11);
    EXPECT_EQ(1, counted.count());
    TALVERO_WAIT_TRUE(page->taskId() != before, 3000);
    EXPECT_EQ(0, list->pagingCtrl()->currentPage());
    EXPECT_EQ(utf8("背景图 (10)"), page->tabs()->tabText(0));
}

TEST_F(ScenePictures, ARefusedPageDownloadIsShownAndTheListTakesNoLateResult)
{
    ShowContrastPicPage *page = nullptr;
    DownloadPicInfo record = openElevenAndDeliverTheFirst(page);
    showBackgroudPicPage *list = page->backgroundPage();
    ASSERT_EQ(11, list->storedCount());

    // Without its core the client starts no download.
    CDataCenter::instance()->finitCore();
    list->pagingCtrl()->setCurrentPage(1);

    TALVERO_WAIT_TRUE(shownToast(page) != nullptr, 3000);
    EXPECT_EQ(utf8("图片下载失败：无法启动下载任务"), shownToast(page)->msgText());
    EXPECT_EQ(-1, page->taskId());
    EXPECT_EQ(0, list->storedCount());

    // A picture of the superseded download is no longer the list's.
    list->slotdownloadPicRes(record);
    EXPECT_EQ(0, list->storedCount());
}

// The scene set shows its background and foreground pictures, no more: a
// tab added to it would list foreground pictures under an empty page.
TEST_F(ScenePictures, TheTabsAreTheTwoKindsAndNoneCanBeAdded)
{
    ShowContrastPicPage *page = openScene(2, 3, 1);
    EXPECT_EQ(2, page->tabs()->count());
    EXPECT_FALSE(page->tabs()->addButton()->isVisibleTo(page));
}

// "标注图片" leaves the scene set for its marking page, which downloads the
// scene's pictures itself: the list left behind must not start a download
// of its own afterwards, which would stop the marking page's.
TEST_F(ScenePictures, LeavingForTheMarkingPageStartsNoListBehindIt)
{
    ShowContrastPicPage *page = openScene(2, 3, 1);
    // The marking page's one-time hint has its own test.
    CDataCenter::instance()->SetPopupShowStatus(ContrastPicMarkedWidget::kHintKey, false);
    m_workspace->show();
    m_workspace->slotSceneViewPageViewed(m_id, "S1", QStringLiteral("scene"));
    page->tabs()->setCurrentIndex(1);
    TALVERO_WAIT_EQ(1, page->picState(), 3000);
    ASSERT_GE(page->taskId(), 0);

    QSignalSpy marking(page, &ShowContrastPicPage::skipTocontrastMarkWidget);
    page->foregroundPage()->findChild<QPushButton *>(QStringLiteral("MarkPicBtn"))->click();
    ASSERT_EQ(1, marking.count());
    // Whatever the click queued has run once this queued call has.
    bool settled = false;
    QMetaObject::invokeMethod(page, [&settled]() { settled = true; }, Qt::QueuedConnection);
    TALVERO_WAIT_TRUE(settled, 3000);
    EXPECT_EQ(-1, page->taskId());
    EXPECT_EQ(0, page->tabs()->currentIndex());
}

TEST_F(ScenePictures, ScreenGrab)
{
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    ShowContrastPicPage *page = openScene(3, 4, 2);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(200, 150, 90));
    const QString path = m_dir.filePath(QStringLiteral("scene.png"));
    image.save(path);
    page->setParent(nullptr);
    page->resize(1920, 1080);
    page->show();
    ASSERT_TRUE(page->showContrastPicInfo(m_id, QStringLiteral("S1"), QStringLiteral("scene")));
    for (int i = 1; i <= 3; ++i) {
        DownloadPicInfo record;
        record.PicID = i;
        record.dataSetID = m_id;
        record.taskId = page->taskId();
        record.total = 3;
        record.localPath = path.toStdString();
        record.imgName = u8"背景_" + std::to_string(i) + ".png";
        page->backgroundPage()->slotdownloadPicRes(record);
    }
    QTest::qWait(2500);
    page->grab().save(QString::fromUtf8(out + "-scene.png"));
    page->tabs()->setCurrentIndex(1);
    QTest::qWait(500);
    page->grab().save(QString::fromUtf8(out + "-scene-foreground.png"));
    page->setParent(m_workspace.get());
}
