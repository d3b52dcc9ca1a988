/*
 * Checks the picture page from its smallest parts upward: single thumbnails and the empty panel
 * first, then the flow that fills thumbnails from a worker, then the whole page with its tabs,
 * pager and download results. A page test opens a set, calls showPicInfo to start a download task,
 * hands the page results through deliver, and then waits for the store, the pager and the flow to
 * follow. Filling and delivery are asynchronous, so positive outcomes are polled with a deadline,
 * while outcomes that must not happen get a fixed wait before the check. The flow tests use one
 * real image on disk, so pictures load there without any download.
 */
#include "PicturePageFixture.h"
#include "ClientTestSupport.h"

#include "QtWait.h"
#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "data-set-browsing/VideoFlowOutWidegt.h"
#include "data-set-browsing/singlevideopart.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-browsing/viewDataSetPgae.h"
#include "data-set-browsing/viewMultiSelectFrame.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "media-viewer/CPlayVideoWidget.h"

#include "CComboButton.h"
#include "CModalTipDialog.h"
#include "CPushButton.h"
#include "CNomalMessage.h"
#include "data-set-browsing/BrowsingToast.h"
#include "CScrollArea.h"

using Lumafold::CScrollArea;
#include "TalveroCore.h"
#include "CIniProfile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

namespace {

using clienttest::utf8;

// The state to count is passed as a pointer to member, so one counter serves both isOccupied and
// isLoaded. The two differ: a placeholder that has just an ID occupies its thumbnail, but the
// thumbnail counts as loaded once its picture record has been applied.
int countThumbnails(const PicFlowOutWidget &flow, bool (singleviewpart::*state)() const)
{
    const auto &pool = flow.thumbnails();
    return static_cast<int>(std::count_if(pool.begin(), pool.end(), [state](singleviewpart *p) { return (p->*state)(); }));
}

std::vector<int> loadedIds(const PicFlowOutWidget &flow)
{
    std::vector<int> ids;
    for (singleviewpart *part : flow.thumbnails())
        if (part->isLoaded())
            ids.push_back(part->picID());
    // Sorted so that a test can compare with a literal list whatever order the pool holds its
    // thumbnails in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(BatchBar, TheDeleteButtonsShowTheirWholeTexts)
{
    // The client's own style pads its icon-and-text buttons.
    clienttest::ScopedBaseStyle style;
    viewMultiSelectFrame bar;
    for (const char *name : {"MultiDeleteBtn", "singleDleteBtn"}) {
        auto *button = bar.findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, button) << name;
        // A widget that was not shown yet has not been polished, so its size hint would leave out
        // the padding the style adds and a button too narrow for its text could pass.
        button->ensurePolished();
        EXPECT_LE(button->sizeHint().width(), button->width()) << name << " " << button->text().toStdString();
    }
}

TEST(EmptyPicturePanel, TextsFollowTheKindOfList)
{
    EmptyReLoadPictureWidget panel;
    EXPECT_EQ(utf8("暂无图片"), panel.titleText());
    EXPECT_EQ(utf8("请先创建标签，标注图片后再上传标注文件"), panel.tipText());
    // The kind decides both texts. Kinds 6 and 7 speak of videos, 0 and 8 of pictures, and -1
    // gives the same texts as 8.
    const struct
    {
        int kind;
        const char *title;
        const char *tip;
    } cases[] = {{6, "暂无视频", "请在当前标签下上传视频"},
                 {7, "暂无视频", "请先上传视频"},
                 {0, "暂无图片", "请在当前标签下上传图片"},
                 {8, "暂无图片", "请先上传图片"},
                 {-1, "暂无图片", "请先上传图片"}};
    for (const auto &c : cases) {
        // A foreign tip is put in before each case. Kinds 8 and -1 share their texts, so without
        // it the last case would pass even if setEmptyState left the tip alone.
        panel.setTipText(QStringLiteral("x"));
        panel.setEmptyState(c.kind);
        EXPECT_EQ(utf8(c.title), panel.titleText()) << c.kind;
        EXPECT_EQ(utf8(c.tip), panel.tipText()) << c.kind;
    }
}

TEST(PictureThumbnail, ADownloadedPictureShowsItsMarkState)
{
    // The badge needs a name as well as a state: a marked record with an empty name shows none.
    // The states run on one reused thumbnail, so the unknown state must also clear the badge the
    // unmarked one left.
    const struct
    {
        int state;
        const char *name;
        const char *badge;
    } cases[] = {{PIC_MARK_STATE_MARKED, "a.jpg", "已标注"},
                 {PIC_MARK_STATE_WAIT_CONFIRM, "a.jpg", "待确认"},
                 {PIC_MARK_STATE_UNMARKED, "a.jpg", "未标注"},
                 {PIC_MARK_STATE_UNKNOWN, "a.jpg", ""},
                 {PIC_MARK_STATE_MARKED, "", ""}};  // a placeholder
    singleviewpart part;
    for (const auto &c : cases) {
        DownloadPicInfo record = named(1);
        record.imgName = c.name;
        record.markState = c.state;
        part.setPicInfo(record, QImage());
        EXPECT_EQ(utf8(c.badge), part.markStateText()) << c.state << c.name;
    }
    part.resetPicInfo();
    EXPECT_TRUE(part.markStateText().isEmpty());
}

// A picture or cover whose file could not be downloaded still shows: a
// "cannot load" picture in its place, its name under it, and a click opens
// it as any other.
TEST(PictureThumbnail, AFileThatDidNotDownloadShowsWhyWithItsNameAndStillOpens)
{
    singleviewpart picture;
    singlevideopart video;
    // The two widgets name the same things differently (setPicInfo and setVideoInfo, hasPicture
    // and hasCover), so each row wraps its calls in lambdas and the loop below stays common. The
    // lambdas capture the widgets by reference, so both are declared before the table.
    const struct
    {
        const char *name;
        QWidget *part;
        std::function<void(const DownloadPicInfo &)> show;
        std::function<bool()> hasPicture;
        std::function<QString()> shownName;
        std::function<void()> click;
    } parts[] = {
        {"picture", &picture, [&](const DownloadPicInfo &r) { picture.setPicInfo(r, QImage()); },
         [&] { return picture.hasPicture(); }, [&] { return picture.shownName(); },
         [&] { picture.slotsignalPartClicked(); }},
        {"video", &video, [&](const DownloadPicInfo &r) { video.setVideoInfo(r, QImage()); },
         [&] { return video.hasCover(); }, [&] { return video.shownName(); },
         [&] { video.slotsignalPartClicked(); }},
    };
    for (const auto &part : parts) {
        SCOPED_TRACE(part.name);
        DownloadPicInfo record = named(7);
        record.imgName = "lost.jpg";
        // The image handed over is null, as it also is for a record still waiting for its file;
        // this flag is what tells the two apart.
        record.downloadFailed = true;
        part.show(record);
        EXPECT_TRUE(part.hasPicture()) << "an empty grey square says nothing";
        EXPECT_EQ(QStringLiteral("lost.jpg"), part.shownName());
        // The row holds a plain QWidget pointer, so the signal is looked up by its text at run
        // time; both widget classes must keep the signature signalPartClicked(int) for the spy to
        // connect.
        QSignalSpy opened(part.part, SIGNAL(signalPartClicked(int)));
        part.click();
        ASSERT_EQ(1, opened.count());
        EXPECT_EQ(7, opened.at(0).at(0).toInt());
    }
}

// The delete button of a thumbnail asks first; only "确认" deletes.
TEST(PictureThumbnail, DeletingAsksWithConfirmAndOnlyConfirmReportsThePicture)
{
    const struct
    {
        const char *name;
        bool confirm;
        int reports;
    } cases[] = {{"confirmed", true, 1}, {"cancelled", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        singleviewpart part;
        part.setPicInfo(named(5), QImage());
        QSignalSpy deleted(&part, &singleviewpart::signalDeleteBtnClicked);
        QString confirmText;
        bool confirmShown = false;
        // The slot called below blocks in the dialog's own event loop. The timer is therefore
        // armed first, and it fires inside that loop, where the dialog is the active modal widget.
        QTimer::singleShot(0, &part, [&]() {
            auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Text and visibility are noted before the click, because the click ends the dialog.
            // If no dialog came up, both keep their initial values and the checks after the slot
            // fail.
            confirmText = dialog->GetConfirmBtn()->text();
            confirmShown = dialog->GetConfirmBtn()->isVisibleTo(dialog);
            (c.confirm ? dialog->GetConfirmBtn() : dialog->GetCancelBtn())->click();
        });
        part.slotsignalDelteBtnClicked();
        EXPECT_EQ(utf8("确认"), confirmText);
        EXPECT_TRUE(confirmShown);
        // Must stop the test on a mismatch, since the next step reads the first recorded signal
        // and there would be none to read.
        ASSERT_EQ(c.reports, deleted.count());
        if (c.reports) {
            EXPECT_EQ(5, deleted.at(0).at(0).toInt());
        }
    }
}

TEST(PictureThumbnail, LongNamesBreakIntoFittingLinesThatAlwaysEnd)
{
    singleviewpart part;
    const QFontMetrics metrics(part.font());
    // One name that may fit as it is, one of 80 equal letters with no natural place to break, and
    // one mixing accented Latin letters with Chinese characters of another width.
    const QString names[] = {QStringLiteral("short.jpg"), QString(80, QLatin1Char('a')),
                             utf8("éèàüöäÿ文件名很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长的图片.jpg")};
    for (const QString &name : names) {
        const QString broken = singleviewpart::elideText(metrics, name, 248);
        // Breaking inserts line feeds and drops nothing: with them removed, the full name is back,
        // without an ellipsis.
        EXPECT_EQ(name, QString(broken).remove(QLatin1Char('\n')));
        for (const QString &line : broken.split(QLatin1Char('\n'))) {
            EXPECT_FALSE(line.isEmpty()) << name.toStdString();
            // A single character may be wider than the limit, because it cannot be split further;
            // any longer line has to fit the 248 pixels.
            EXPECT_TRUE(line.size() == 1 || metrics.horizontalAdvance(line) <= 248) << line.toStdString();
        }
    }
    // Narrower than one character: one character a line, and it ends.
    EXPECT_EQ(QStringLiteral("a\nb\nc"), singleviewpart::elideText(metrics, QStringLiteral("abc"), 1));
}

// Gives the flow tests a real 400 by 300 image in a temporary folder. The folder is a member, so
// the file stays for the whole test and goes with the fixture.
class PictureFlow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::blue);
        m_path = m_dir.filePath(QStringLiteral("p.png"));
        ASSERT_TRUE(image.save(m_path));
    }

    // Makes records with IDs 1 to count that all point at the same image file, so ID n belongs to
    // position n - 1 and a test can tell records apart by ID alone.
    QList<DownloadPicInfo> batch(int count) const
    {
        QList<DownloadPicInfo> list;
        for (int i = 1; i <= count; ++i)
            list.append(named(i, m_path));
        return list;
    }

    QTemporaryDir m_dir;
    QString m_path;
};

TEST_F(PictureFlow, FillsAPageOfAtMostFortyAndShowsTheChosenNumber)
{
    PicFlowOutWidget flow;
    EXPECT_EQ(10, flow.shownNumber());

    // One more than the pool holds. The batch is refused as a whole and not cut to 40, so no
    // thumbnail becomes occupied.
    flow.excuteShowPicTask(batch(41));
    flow.waitForFill();
    QCoreApplication::processEvents();
    EXPECT_EQ(0, countThumbnails(flow, &singleviewpart::isOccupied));

    flow.excuteShowPicTask(batch(40));
    TALVERO_WAIT_EQ(40, countThumbnails(flow, &singleviewpart::isLoaded), 5000);
    EXPECT_TRUE(flow.thumbnails()[39]->hasPicture());

    // 0 and 41 lie just outside the accepted range of 1 to 40; they leave the shown number at 10
    // instead of being clamped to the nearest limit.
    for (int ignored : {0, 41}) {
        flow.updateShowPicNumber(ignored);
        EXPECT_EQ(10, flow.shownNumber());
    }
    flow.updateShowPicNumber(20);
    // The flow itself is not on screen, so isVisible would be false for every thumbnail; isHidden
    // tells what was set on the thumbnail itself. With 20 shown, index 19 is not hidden and index
    // 20 is.
    for (int i = 0; i < PicFlowOutWidget::kPoolSize; ++i)
        EXPECT_EQ(i < 20, !flow.thumbnails()[i]->isHidden()) << i;
}

TEST_F(PictureFlow, BuildsTheShownThumbnailsFirstAndTheOthersWhenAPageNeedsThem)
{
    // Opening the page waits only for the thumbnails it shows.
    PicFlowOutWidget flow;
    // Looks up the child widgets that exist at the moment, since the question here is how many
    // were built and not how many the pool can hold.
    const auto built = [&flow]() { return flow.findChildren<singleviewpart *>(); };
    const auto loaded = [&built]() {
        const auto parts = built();
        return static_cast<int>(std::count_if(parts.begin(), parts.end(), [](singleviewpart *p) { return p->isLoaded(); }));
    };
    // Ten is the shown number a new flow starts with, so construction costs ten thumbnails and not
    // forty.
    EXPECT_EQ(10, built().size());

    // A page placed beyond the shown number builds the thumbnails it fills.
    flow.excuteShowPicTask(batch(25));
    TALVERO_WAIT_EQ(25, loaded(), 5000);
    EXPECT_EQ(25, built().size());

    // Raising the shown number to 30 builds the five thumbnails still lacking. They are not hidden
    // but have no record, so the loaded count stays at 25.
    flow.updateShowPicNumber(30);
    const auto parts = built();
    ASSERT_EQ(30, parts.size());
    EXPECT_EQ(30, static_cast<int>(std::count_if(parts.begin(), parts.end(), [](singleviewpart *p) { return !p->isHidden(); })));
    EXPECT_EQ(25, loaded());
}

TEST_F(PictureFlow, QueuedRecordsLandOnTheirWaitingThumbnailAndStopAfterStopWork)
{
    PicFlowOutWidget flow;
    QList<DownloadPicInfo> page;
    for (int i = 21; i <= 23; ++i) {
        // A placeholder carries an ID without name or file. It reserves the thumbnail on which a
        // later record with the same ID lands.
        DownloadPicInfo placeholder;
        placeholder.PicID = i;
        page.append(placeholder);
    }
    flow.excuteShowPicTask(page);
    // Queued while the page is still being distributed: applied at the first
    // tick after the fill.
    flow.enqueuePicture(named(22, m_path));
    // No thumbnail waits for ID 99, so this record is dropped; it neither takes a free thumbnail
    // nor replaces one of the three placeholders.
    flow.enqueuePicture(named(99, m_path));
    TALVERO_WAIT_EQ(std::vector<int>{22}, loadedIds(flow), 5000);
    EXPECT_EQ(3, countThumbnails(flow, &singleviewpart::isOccupied));

    // A new page's reset drops what the old page still had on its way; the
    // running worker is not waited out (its loop goes on).
    flow.stopShowTask();
    // Comes after the stop, so that the old fill does not occupy thumbnails again once they have
    // been emptied.
    flow.resetAllThumbnails();
    EXPECT_EQ(0, countThumbnails(flow, &singleviewpart::isOccupied));

    flow.excuteShowPicTask(page);
    // The fill is finished before the work is stopped, so a placeholder for ID 21 can be waiting.
    // The record sent next is then ignored because of the stop and not for want of a place.
    flow.waitForFill();
    flow.stopWork();
    flow.enqueuePicture(named(21, m_path));
    // An ignored record gives no sign to wait for, so the test allows a fixed time in which a
    // wrongly accepted one would have loaded.
    QTest::qWait(1300);
    EXPECT_TRUE(loadedIds(flow).empty());
    // Fill task and worker decided; every thumbnail changed on the GUI thread.
    EXPECT_EQ(0, ThumbnailFlow::offGuiThreadChanges());
}

// The picture and video thumbnails fill the page's width: the columns run
// from the left edge to the right one, in the default window's page (1030
// wide beside its scroll bar) as in a maximised one.
TEST_F(PictureFlow, ThumbnailsFillTheWidthFromEdgeToEdge)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    PicFlowOutWidget pictures;
    VideoFlowOutWidegt videos;
    // The picture and video pools hold different widget types. Each row copies its pool into a
    // list of plain widgets, so one loop can measure both.
    const struct
    {
        const char *name;
        ThumbnailFlow *flow;
        std::function<std::vector<QWidget *>()> thumbnails;
    } flows[] = {
        {"pictures", &pictures, [&] { const auto all = pictures.thumbnails();
                                      return std::vector<QWidget *>(all.begin(), all.end()); }},
        {"videos", &videos, [&] { const auto all = videos.thumbnails();
                                  return std::vector<QWidget *>(all.begin(), all.end()); }},
    };
    for (const auto &flow : flows) {
        for (const int width : {1030, 1650}) {
            SCOPED_TRACE(std::string(flow.name) + " " + std::to_string(width));
            // The layout is given its geometry directly, with the height it asks for at that
            // width, so the positions can be measured without showing a window.
            flow.flow->layout()->setGeometry(QRect(0, 0, width, flow.flow->layout()->heightForWidth(width)));
            int right = 0;
            // Both extremes start at the opposite edge. A flow without a single unhidden thumbnail
            // would keep left at the full width and right at 0, and so fail instead of passing by
            // accident.
            int left = width;
            for (QWidget *thumbnail : flow.thumbnails()) {
                if (thumbnail->isHidden())
                    continue;
                left = std::min(left, thumbnail->x());
                // QRect::right() is the last pixel inside, hence the added one: a thumbnail at x
                // 780 and 250 wide has its right at 1029, and 1030 is the edge to compare.
                right = std::max(right, thumbnail->geometry().right() + 1);
            }
            EXPECT_EQ(0, left);
            EXPECT_EQ(width, right);
        }
    }
    // Four columns in the default window's page.
    pictures.layout()->setGeometry(QRect(0, 0, 1030, pictures.layout()->heightForWidth(1030)));
    const auto parts = pictures.thumbnails();
    EXPECT_EQ(parts[0]->y(), parts[3]->y());
    // Indices 0 and 3 share a row and index 4 starts the next, so a row holds four thumbnails.
    EXPECT_LT(parts[3]->y(), parts[4]->y());
}

TEST_F(PictureFlow, QuittingAfterAFlowWasDestroyedDoesNotReachIt)
{
    {
        // The flow goes out of scope with a record queued and a fill perhaps still running.
        // Stopping the work threads afterwards must not touch the destroyed flow; the test fails
        // by crashing, so reaching the end is the result.
        PicFlowOutWidget flow;
        flow.enqueuePicture(named(1, m_path));
        flow.excuteShowPicTask(batch(5));
    }
    CDataCenter::instance()->stopAllWorkThreads();
    SUCCEED();
}

TEST_F(PicturePage, TakesOnlyItsOwnTaskAndQueuesOnlyTheShownPage)
{
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    ASSERT_GE(page->taskId(), 0);
    PicFlowOutWidget *flow = page->flow();

    DownloadPicInfo other = result(page, 1);
    // The first foreign record has the right set but another task, the second the right task but
    // another set. Both must be refused, so a record has to match on both.
    other.taskId = page->taskId() + 1;
    deliver(page, other);
    other = result(page, 1);
    other.dataSetID = m_id + 1000;
    deliver(page, other);
    QTest::qWait(50);
    // The page's own task may have delivered the set's three files by now
    // (they cannot download here, so they come flagged as such); nothing of
    // another task or set is taken.
    EXPECT_LE(page->storedCount(), 3);
    EXPECT_NE("p1.jpg", page->findPicInfo(1).imgName);

    // 57 pictures at 20 a page, on page 1: the flow gets 21 to 40.
    page->pagingCtrl()->setPageSizes(57, {10, 20, 30, 40});
    // Index 1 of the sizes is 20 a page. Pages count from 0, so page 1 covers positions 20 to 39,
    // which are the IDs 21 to 40.
    page->pagingCtrl()->setPageSizeIndex(1);
    QTest::qWait(50);
    page->pagingCtrl()->setCurrentPageSilent(1);
    page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0);
    ASSERT_EQ(20, page->pagingCtrl()->pageSize());
    ASSERT_EQ(1, page->pagingCtrl()->currentPage());
    deliver(page, result(page, 25));
    // One result is enough to reach 57: the record carries the total of the list, and the store
    // then has an entry for each position, most of them still without a name.
    TALVERO_WAIT_EQ(57, page->storedCount(), 3000);
    flow->waitForFill();
    // Waiting for the fill is not enough by itself, because the thumbnails change on the GUI
    // thread and may do so a little after the fill has ended.
    TALVERO_WAIT_EQ(20, countThumbnails(*flow, &singleviewpart::isOccupied), 3000);
    std::vector<int> ids;
    for (singleviewpart *part : flow->thumbnails())
        if (part->isOccupied())
            ids.push_back(part->picID());
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(20u, ids.size());
    EXPECT_EQ(21, ids.front());
    EXPECT_EQ(40, ids.back());
    // Of the twenty occupied thumbnails just the one whose result arrived is loaded; the other
    // nineteen stay placeholders.
    TALVERO_WAIT_EQ(std::vector<int>{25}, loadedIds(*flow), 4000);

    // Position 45 is kept but not shown.
    deliver(page, result(page, 45));
    // Waits until the store has the record, so that the check after the pause concerns a record
    // the page did accept. ID 45 is position 44, which belongs to page 2.
    TALVERO_WAIT_EQ(std::string("p45.jpg"), page->findPicInfo(45).imgName, 3000);
    QTest::qWait(1200);
    EXPECT_EQ(std::vector<int>{25}, loadedIds(*flow));
}

TEST_F(PicturePage, TabsCountByKindAndAnEmptySetShowsThePanelUntilAResultComes)
{
    viewDataSetPgae *page = openSet(APPLICATION_OCR, DATASET_OCR, 2);
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    CAIRadioGroup *tabs = page->filterTabs();
    const auto first = tabs->findChildren<QAbstractButton *>();
    // The fourth button is read further down, so a shorter row must stop the test here.
    ASSERT_GE(first.size(), 4);
    QStringList texts;
    for (QAbstractButton *button : first)
        texts << button->text();
    EXPECT_TRUE(texts.contains(utf8("全部 (2)"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(utf8("未标注 (2)"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts.contains(utf8("已标注 (0)"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(first.at(3)->isHidden());

    // A set without pictures: the empty panel, no tab row.
    const int empty = addDataSet("none", DATASET_DETECTION);
    open(APPLICATION_DETECTION);
    DataSetVerInfo record;
    ASSERT_TRUE(WaitKnown(empty, record));
    m_id = empty;
    ASSERT_TRUE(page->showPicInfo(empty, QString(), QStringLiteral("none"), QString(), 0));
    auto *scroll = page->findChild<CScrollArea *>(QStringLiteral("scrollArea"));
    // The scroll area holds either the flow or the empty panel, so which widget it has tells what
    // the page is showing.
    EXPECT_EQ(static_cast<QWidget *>(page->emptyPanel()), scroll->widget());
    EXPECT_EQ(utf8("请先上传图片"), page->emptyPanel()->tipText());
    EXPECT_FALSE(page->isListShown());

    // The core's count was out of date: the first result brings the list back.
    deliver(page, result(page, 1, 1));
    TALVERO_WAIT_TRUE(page->isListShown(), 3000);
    EXPECT_EQ(static_cast<QWidget *>(page->flow()), scroll->widget());
}

// A filter that holds no picture empties the pager and says so, and the
// next filter with pictures brings the list back.
TEST_F(PicturePage, AnEmptyFilterEmptiesThePagerAndShowsWhy)
{
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    deliver(page, result(page, 1, 3));
    TALVERO_WAIT_EQ(3, page->pagingCtrl()->totalCount(), 3000);
    auto *scroll = page->findChild<CScrollArea *>(QStringLiteral("scrollArea"));
    ASSERT_EQ(static_cast<QWidget *>(page->flow()), scroll->widget());

    // The last argument of showPicInfo selects the filter: 0 lists all the pictures and 4 those
    // marked as having no target, which this set has none of.
    const int withoutTargets = 4;
    QStringList texts;
    for (QAbstractButton *button : page->filterTabs()->findChildren<QAbstractButton *>())
        texts << button->text();
    ASSERT_TRUE(texts.contains(utf8("无目标标注 (0)"))) << texts.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), withoutTargets));
    EXPECT_EQ(0, page->pagingCtrl()->totalCount());
    // An empty pager stays on page 0; it does not go to -1.
    EXPECT_EQ(0, page->pagingCtrl()->currentPage());
    EXPECT_EQ(static_cast<QWidget *>(page->emptyPanel()), scroll->widget());
    // This tip differs from the one for a set without pictures, and the tabs stay visible, so the
    // user can still choose another filter.
    EXPECT_EQ(utf8("当前筛选条件下暂无图片"), page->emptyPanel()->tipText());
    EXPECT_TRUE(page->filterTabs()->isVisibleTo(page));

    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    deliver(page, result(page, 1, 3));
    TALVERO_WAIT_EQ(3, page->pagingCtrl()->totalCount(), 3000);
    EXPECT_EQ(static_cast<QWidget *>(page->flow()), scroll->widget());
}

TEST_F(PicturePage, DeletingTheLastPictureOfTheLastPageStepsBack)
{
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    // Eleven pictures at ten a page make two pages, and page 1 holds just the last picture.
    deliver(page, result(page, 1, 11));
    TALVERO_WAIT_EQ(11, page->storedCount(), 3000);
    page->pagingCtrl()->setCurrentPageSilent(1);
    page->ReloadPicView();
    // The list now holds 10: the reload finds page 1 empty after the first
    // result and the next reload steps back to page 0.
    deliver(page, result(page, 1, 10));
    TALVERO_WAIT_EQ(10, page->storedCount(), 3000);
    page->ReloadPicView();
    // Ten pictures fill page 0 exactly, so page 1 no longer exists and the pager has to step back
    // by one.
    EXPECT_EQ(0, page->pagingCtrl()->currentPage());

    // An emptied list stays on page 0.
    page->ReloadPicView();
    EXPECT_EQ(0, page->pagingCtrl()->currentPage());
}

TEST_F(PicturePage, ARefusedDownloadIsShownAndTheEmptiedPageTakesNoLateResult)
{
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    deliver(page, result(page, 1, 11));
    TALVERO_WAIT_EQ(11, page->storedCount(), 3000);
    page->flow()->waitForFill();
    // The page must really be full before the refusal, or its being empty afterwards would prove
    // nothing.
    TALVERO_WAIT_EQ(10, countThumbnails(*page->flow(), &singleviewpart::isOccupied), 3000);
    // Still on its way from the download the page change supersedes.
    const DownloadPicInfo late = result(page, 2, 11);

    // Without its core the client starts no download.
    CDataCenter::instance()->finitCore();
    // Changing the page asks for a new download. The old task is given up although the new one
    // cannot start, which is why the late record made above has no task left to belong to.
    page->pagingCtrl()->setCurrentPage(1);

    TALVERO_WAIT_TRUE(shownToast(page) != nullptr, 3000);
    EXPECT_EQ(utf8("图片下载失败：无法启动下载任务"), shownToast(page)->msgText());
    EXPECT_EQ(1, shownToast(page)->state());

    // The emptied page waits for no task: it stays empty.
    EXPECT_EQ(-1, page->taskId());
    EXPECT_EQ(0, page->storedCount());
    TALVERO_WAIT_EQ(0, countThumbnails(*page->flow(), &singleviewpart::isOccupied), 3000);
    deliver(page, late);
    QTest::qWait(50);
    EXPECT_EQ(0, page->storedCount());
    EXPECT_EQ(0, countThumbnails(*page->flow(), &singleviewpart::isOccupied));

    // Further messages replace it instead of piling up hidden ones.
    showBrowsingToast(page, page, QStringLiteral("again"), 1);
    showBrowsingToast(page, page, QStringLiteral("once more"), 0);
    const auto messages = page->findChildren<Lumafold::CNomalMessage *>(QString(), Qt::FindDirectChildrenOnly);
    // Counts the message widgets directly under the page, hidden ones included, so an old message
    // that was merely hidden would show up here.
    ASSERT_EQ(1, messages.size());
    EXPECT_EQ(QStringLiteral("once more"), messages.front()->msgText());
}

TEST_F(PicturePage, AClickedPictureOpensInTheLargeViewerAndMarkingThereComesBackToThePage)
{
    CPlayVideoWidget viewer;
    CDataCenter::instance()->setBigPicViewer(&viewer);
    // The data centre keeps a plain pointer to the local viewer. This guard is declared after the
    // viewer and so destroyed before it, also when an assertion ends the test early; the fixture
    // then tears down with no dangling pointer registered.
    struct Unregister {
        ~Unregister() { CDataCenter::instance()->setBigPicViewer(nullptr); }
    } unregister;
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    for (int picID = 1; picID <= 3; ++picID)
        deliver(page, result(page, picID, 3));
    TALVERO_WAIT_EQ(3, page->storedCount(), 3000);

    page->slotssignalPartClicked(2);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(3, viewer.itemCount());
    // The viewer counts from 0, so picture ID 2 opens at index 1, and the whole list of three is
    // handed over, not just the clicked picture.
    EXPECT_EQ(1, viewer.currentIndex());

    QSignalSpy marking(page, &viewDataSetPgae::sigSkipParIndexMarkWidget);
    viewer.skipToMark();
    TALVERO_WAIT_EQ(1, marking.count(), 3000);
    EXPECT_EQ(m_id, marking.at(0).at(0).toInt());
    // The signal carries the set and the position in the list, not the picture ID: ID 2 is
    // reported as 1.
    EXPECT_EQ(1, marking.at(0).at(1).toInt());
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(PicturePage, OpeningADetectionSetListsItsFirstPageOnceAndShowsSetTags)
{
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    // As the list's "查看" opens it: the workspace (and the page) not on
    // screen yet.
    m_workspace->hide();
    // Opening the set may already have logged downloads; they must not be counted with those of
    // the route below.
    m_log->clear();
    m_workspace->slotsingleSetViewed(m_id, QString(), QStringLiteral("pics"), QString());
    // Whatever the paging bar queued runs now.
    QTest::qWait(300);
    // Setting up the pager can itself ask for a page. Exactly one start shows that this was not
    // added to the download the route begins.
    EXPECT_EQ(1, m_log->count("start dowload pics")) << m_log->joined();
    EXPECT_EQ(0, m_log->count("ReloadPicView")) << m_log->joined();

    m_workspace->show();
    auto *setTags = page->findChild<QWidget *>(QStringLiteral("setTipsBtn"));
    ASSERT_NE(nullptr, setTags);
    // Unlike isVisibleTo, isVisible also needs every ancestor to be shown, so it is checked after
    // the workspace is back on screen.
    EXPECT_TRUE(setTags->isVisible());
}

// The picture page with the editions flag set, which the batch button needs.
class PicturePageKinds : public PicturePage
{
protected:
    void SetUp() override
    {
        // The folder and the flag are written before the base set-up runs, so the flag is there
        // before the client is started and the page is made. Despite its extension, the file is
        // handled as an INI profile.
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("local")));
        ASSERT_TRUE(CIniProfile::writeString((m_dir.path() + QStringLiteral("/local/VUzevir.dll")).toStdString(),
                                             "CLIENTCONFIG", "ClientEditions", "1"));
        PicturePage::SetUp();
    }

    // The parts of the page a user sees, by name, the top row first.
    static std::string shownParts(viewDataSetPgae *page)
    {
        std::string shown;
        // A part that does not exist is left out just like a hidden one. Visibility is taken
        // relative to the page, so the page itself need not be on screen.
        const auto add = [&](QWidget *part, const char *name) {
            if (part && part->isVisibleTo(page))
                shown += std::string(shown.empty() ? "" : " ") + name;
        };
        // Inside this function the name hides the record maker called named that other tests use.
        const auto named = [page](const char *name) { return page->findChild<QWidget *>(QString::fromLatin1(name)); };
        for (const char *name : {"UploadPicbtn", "setTipsBtn", "MarkPicBtn"})
            add(named(name), name);
        // The mark-file button goes by the name of its kind of control.
        if (auto *markFile = page->findChild<Lumafold::CComboButton *>()) {
            add(markFile, "UpLoadMarkFileBtn");
            add(markFile->rightButton(), "menu");
        }
        for (const char *name : {"confirmMarkResultNBtn", "BatchOperationBtn", "ViewDataQualitybtn",
                                 "MultiDeleteFrame_2", "m_TableTitleFrame", "MultiDeleteFrame", "searchlineEdit"})
            add(named(name), name);
        return shown;
    }
};

// What the page offers for a set follows from the set's kind alone: the
// same after any other kind was shown, with or without pictures in the set.
TEST_F(PicturePageKinds, EveryPartFollowsTheShownSetWhicheverKindCameBefore)
{
    // The expected row has two pieces: actions holds for the kind with or without pictures, while
    // overList is added when the set has some. A single-label set gives "UploadPicbtn
    // MultiDeleteFrame_2" with pictures and "UploadPicbtn" without.
    struct Kind
    {
        const char *name;
        int application;
        DATASET_TYPE type;
        DATASET_BIRD_TYPE bird;
        // The top row's parts for the kind, and what it shows over a list.
        const char *actions;
        const char *overList;
    };
    const Kind kinds[] = {
        {"single-label", APPLICATION_SINGLE_CLASSIFY, DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "UploadPicbtn",
         "MultiDeleteFrame_2"},
        {"detection", APPLICATION_DETECTION, DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL,
         "UploadPicbtn setTipsBtn MarkPicBtn UpLoadMarkFileBtn menu BatchOperationBtn ViewDataQualitybtn",
         "m_TableTitleFrame MultiDeleteFrame searchlineEdit"},
        {"mixed", APPLICATION_BLEND, DATASET_BLEND, BIRD_TYPE_BLEND,
         "UploadPicbtn setTipsBtn MarkPicBtn UpLoadMarkFileBtn menu BatchOperationBtn",
         "m_TableTitleFrame MultiDeleteFrame searchlineEdit"},
        {"multi-label", APPLICATION_MULTI_CLASSIFY, DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
         "UploadPicbtn MarkPicBtn", "MultiDeleteFrame_2"},
        {"mixed detection", APPLICATION_BLEND_DETECTION, DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION,
         "setTipsBtn MarkPicBtn UpLoadMarkFileBtn menu", "m_TableTitleFrame MultiDeleteFrame searchlineEdit"},
        {"OCR", APPLICATION_OCR, DATASET_OCR, BIRD_TYPE_NONE,
         "UploadPicbtn MarkPicBtn UpLoadMarkFileBtn BatchOperationBtn", "m_TableTitleFrame MultiDeleteFrame"},
    };
    // Each kind has a set with a picture and one without.
    std::map<std::pair<int, bool>, int> sets;
    for (const Kind &kind : kinds) {
        for (const bool pictures : {true, false}) {
            const int id = addDataSet(std::string(pictures ? "full " : "empty ") + kind.name, kind.type, kind.bird, 0,
                                      pictures ? 1 : 0);
            if (pictures)
                addFile(id);
            sets[{kind.application, pictures}] = id;
        }
    }
    // As the user does it: the kind chosen, then the set's "查看".
    const auto view = [&](const Kind &kind, bool pictures) {
        const int id = sets.at({kind.application, pictures});
        open(kind.application);
        DataSetVerInfo record;
        ASSERT_TRUE(WaitKnown(id, record));
        const QString name = QString::fromStdString(record.dataName);
        // Multi-label sets are opened through a route of their own that takes no tag argument.
        if (kind.application == APPLICATION_MULTI_CLASSIFY)
            m_workspace->slotMultiClassfySetViewed(id, QString(), name);
        else
            m_workspace->slotsingleSetViewed(id, QString(), name, QString());
    };
    open(APPLICATION_DETECTION);
    m_workspace->show();
    // The page is fetched once and serves every combination below. Anything one kind leaves behind
    // on it is therefore still there when the next kind opens, which is what the test looks for.
    auto *page = static_cast<viewDataSetPgae *>(m_workspace->ensurePage(CPrimaryWidget::PagePictures));
    // Six kinds before, six after, each with and without pictures, make 72 combinations, among
    // them a kind following itself.
    for (const Kind &before : kinds) {
        for (const Kind &kind : kinds) {
            for (const bool pictures : {true, false}) {
                SCOPED_TRACE(std::string(kind.name) + (pictures ? " set" : " set without pictures")
                             + " after one of kind " + before.name);
                // The earlier set is opened with pictures, so the parts that belong over a list
                // have been shown and must go when the next set has none.
                ASSERT_NO_FATAL_FAILURE(view(before, true));
                ASSERT_NO_FATAL_FAILURE(view(kind, pictures));
                EXPECT_EQ(std::string(kind.actions) + (pictures ? std::string(" ") + kind.overList : std::string()),
                          shownParts(page));
            }
        }
    }
}

TEST_F(PicturePage, ScreenGrab)
{
    // The variable names the file the grab is written to. Unset or empty, the test is skipped, so
    // a normal run writes no picture.
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    viewDataSetPgae *page = openSet(APPLICATION_DETECTION, DATASET_DETECTION, 3);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(QColor(90, 140, 200));
    const QString path = m_dir.filePath(QStringLiteral("grab.png"));
    image.save(path);
    // Taken out of the workspace, the page becomes a window of its own, and the size set next is
    // not overruled by the workspace's layout.
    page->setParent(nullptr);
    page->resize(1920, 1080);
    page->show();
    ASSERT_TRUE(page->showPicInfo(m_id, QString(), QStringLiteral("pics"), QString(), 0));
    // A total of 13 is more than one page of ten, so the grab shows the pager with a second page.
    DownloadPicInfo first = result(page, 1, 13);
    deliver(page, first);
    for (int i = 1; i <= 10; ++i) {
        DownloadPicInfo record = result(page, i, 13);
        record.localPath = path.toStdString();
        // The third picture gets a name of 60 letters to show how a long name breaks; the others
        // have short names with Chinese characters.
        record.imgName = i == 3 ? std::string(60, 'x') + ".png" : u8"图片_" + std::to_string(i) + ".png";
        // The remainder spreads the three states over the page: 3, 6 and 9 are marked, 1, 4, 7 and
        // 10 unmarked, and 2, 5 and 8 wait for confirmation.
        record.markState = i % 3 == 0 ? PIC_MARK_STATE_MARKED : i % 3 == 1 ? PIC_MARK_STATE_UNMARKED
                                                                            : PIC_MARK_STATE_WAIT_CONFIRM;
        deliver(page, record);
    }
    // Leaves the flow's worker time to load the images before the page is drawn into the file.
    QTest::qWait(2500);
    page->grab().save(QString::fromUtf8(out));
    // Hands the page back to the workspace, which owns its children and destroys them with itself.
    page->setParent(m_workspace.get());
}
