/*
 * Exercises the browsing of video sets at three levels: a single thumbnail, the flow that arranges
 * forty of them, and the page that lists a set served by a fake. Thumbnail and flow tests build
 * the widget alone and feed it records from video(). Page tests go through openSet(), which
 * registers a set with the fake and opens the page, then showVideoInfo(), which starts the
 * listing. Only after that may result() build a record, because it copies the page's current task
 * id and the page drops records of another task. m_id names the set opened last, so a second
 * openSet() in one test redirects later records to the new set.
 */
#include "DataSetWorkspaceFixture.h"

#include "FakeContent.h"
#include "QtWait.h"
#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/VideoDataSetPage.h"
#include "data-set-browsing/VideoFlowOutWidegt.h"
#include "data-set-browsing/singlevideopart.h"
#include "data-set-browsing/singleviewpart.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/videoEmptyFrame.h"

#include "CNomalMessage.h"
#include "ClientTestSupport.h"
#include "data-set-browsing/BrowsingPaging.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using clienttest::utf8;

// Fills in the position, name, id and duration only. The page also checks where a record comes
// from, so page tests add the set, task and total through result().
DownloadPicInfo video(int position, int durationMs = 0, const std::string &name = "v.mp4")
{
    DownloadPicInfo record;
    record.PicID = position;
    record.imgName = name;
    record.videoInfo.id = "V" + std::to_string(position);
    record.videoInfo.duration = durationMs;
    return record;
}

} // namespace

TEST(VideoThumbnail, ShowsTheDurationAsHoursMinutesSeconds)
{
    // 3725000 ms is 3600 s + 120 s + 5 s, hence 01:02:05. 999 ms is cut down to zero seconds, not
    // rounded up.
    const struct
    {
        int ms;
        const char *shown;
    } cases[] = {{3725000, "01:02:05"}, {999, "00:00:00"}, {59000, "00:00:59"}};
    singlevideopart part;
    auto *time = part.findChild<QTimeEdit *>();
    for (const auto &c : cases) {
        part.setVideoInfo(video(1, c.ms));
        // The time field is looked up again after each update, so the check reads the one the tile
        // holds now. The assignment inside the assertion is intended.
        ASSERT_NE(nullptr, time = part.findChild<QTimeEdit *>());
        EXPECT_EQ(QString::fromLatin1(c.shown), time->time().toString(QStringLiteral("hh:mm:ss"))) << c.ms;
    }
    // A day or more is no valid time: the last one stays.
    part.setVideoInfo(video(1, 24 * 3600 * 1000));
    // 86400000 ms is one past the last millisecond QTime accepts, so the 59 s of the loop's final
    // case are still displayed.
    EXPECT_EQ(QStringLiteral("00:00:59"), time->time().toString(QStringLiteral("hh:mm:ss")));

    // A reset frees the tile and drops its name but keeps its position, here still 1.
    part.resetVideoInfo();
    EXPECT_EQ(1, part.getPicID());
    EXPECT_FALSE(part.isInUse());
    EXPECT_FALSE(part.hasVideoName());
}

// A name shows in the lines its label holds whole; a longer one ends the last
// of them in "…" and the tool tip keeps it whole. Under the client's base
// style, on the video and the picture thumbnail, plain and hovered (the
// bolder font measures wider).
TEST(ThumbnailNames, ALongNameEndsInAnEllipsisOnTheLastLineTheLabelHolds)
{
    // Declared before the tiles so that they are built, measured and destroyed while the style is
    // in force.
    const clienttest::ScopedBaseStyle baseStyle;
    ASSERT_TRUE(baseStyle.ok());

    singlevideopart video;
    singleviewpart picture;
    const struct
    {
        const char *kind;
        QWidget *part;
        std::function<void(const QString &)> setName;
    } tiles[] = {{"video", &video, [&](const QString &name) { video.setVideoName(name); }},
                 {"picture", &picture, [&](const QString &name) { picture.setPicName(name); }}};

    auto *videoLabel = video.findChild<QLabel *>(QStringLiteral("picnameLabel"));
    ASSERT_NE(nullptr, videoLabel);
    // Grows the name to one and a half label widths: too wide for one line, with half a line spare
    // for ".mp4" and the bolder hover font. With a 100 px label and 7 px letters the loop stops at
    // 22 letters, 154 px.
    QString twoLines;
    while (QFontMetrics(videoLabel->font()).horizontalAdvance(twoLines) < videoLabel->width() * 3 / 2)
        twoLines += QLatin1Char('v');
    const struct
    {
        QString name;
        bool cut;
    } names[] = {{utf8("视频_1.mp4"), false},
                 {twoLines + QStringLiteral(".mp4"), false},
                 {utf8("很长的视频文件名称").repeated(12) + QStringLiteral(".mp4"), true},
                 {QString(300, QLatin1Char('v')) + QStringLiteral(".mp4"), true},
                 {QStringLiteral("a long name with spaces ").repeated(10) + QStringLiteral(".mp4"), true}};
    for (const auto &tile : tiles) {
        auto *label = tile.part->findChild<QLabel *>(QStringLiteral("picnameLabel"));
        ASSERT_NE(nullptr, label);
        for (const auto &n : names) {
            tile.setName(n.name);
            // Leave comes first, so each name is measured in the plain font before the hovered
            // one. The events are sent directly, which needs neither a visible window nor a real
            // mouse.
            for (QEvent::Type hover : {QEvent::Leave, QEvent::Enter}) {
                SCOPED_TRACE(testing::Message() << tile.kind << (hover == QEvent::Enter ? " hovered " : " ")
                                                << n.name.toStdString());
                QEvent event(hover);
                QApplication::sendEvent(tile.part, &event);
                // Taken after the event, because hovering changes the label's font and with it all
                // the widths below.
                const QFontMetrics metrics(label->font());
                const QString shown = label->text();
                const QStringList lines = shown.split(QLatin1Char('\n'));
                // Asks the label itself how tall its text becomes at this width, which would also
                // reveal a line it had to wrap further.
                EXPECT_LE(label->heightForWidth(label->width()), label->height());
                // Whole lines only: a 40 px label with 18 px line spacing holds 2, and the
                // remaining 4 px count for nothing.
                const int holds = label->height() / metrics.lineSpacing();
                EXPECT_LE(lines.size(), holds);
                for (const QString &line : lines)
                    EXPECT_LE(metrics.horizontalAdvance(line), label->width()) << line.toStdString();
                EXPECT_EQ(n.cut, shown.endsWith(QChar(0x2026)));
                // The tile breaks the lines itself with newlines, so the pieces are joined again
                // before they are compared with the name.
                QString kept = QString(shown).remove(QLatin1Char('\n'));
                if (n.cut) {
                    // Without the ellipsis the rest must be an exact start of the name, so a space
                    // at a line break may not get lost either.
                    kept.chop(1);
                    EXPECT_TRUE(n.name.startsWith(kept));
                    // A name may be cut only once all lines are used; an ellipsis on the first of
                    // two lines would waste room.
                    EXPECT_EQ(holds, lines.size());
                } else {
                    EXPECT_EQ(n.name, kept);
                }
                EXPECT_EQ(n.name, label->toolTip());
            }
        }
    }
}

TEST(VideoFlow, ShowsAtLeastTenAndEveryChangeEmptiesTheThumbnails)
{
    VideoFlowOutWidegt flow;
    // The flow is never shown here, so isVisible() would be false for each tile. isHidden() tells
    // which ones were hidden explicitly.
    const auto visible = [&]() {
        const auto all = flow.thumbnails();
        return static_cast<int>(std::count_if(all.begin(), all.end(), [](singlevideopart *p) { return !p->isHidden(); }));
    };
    EXPECT_EQ(40u, flow.thumbnails().size());
    EXPECT_EQ(10, visible());
    // Requests from 1 to 40 are accepted, with anything below ten raised to ten: 5 shows 10. 0 and
    // 41 are refused and leave the ten set at the start of the pass.
    const struct
    {
        int asked;
        int shown;
    } cases[] = {{20, 20}, {5, 10}, {0, 10}, {41, 10}, {40, 40}};
    for (const auto &c : cases) {
        // Each pass starts from ten tiles and two videos, so a refused request has a known state
        // to leave untouched.
        flow.updateShowVideoNumber(10);
        flow.excuteShowVideoTask({video(1), video(2)});
        flow.waitForFill();
        TALVERO_WAIT_TRUE(flow.thumbnails()[1]->isInUse(), 3000);
        flow.updateShowVideoNumber(c.asked);
        EXPECT_EQ(c.shown, visible()) << c.asked;
        // An accepted request empties the tiles even if the visible count stays the same, as with
        // 5, where ten were shown before and after. A refused one keeps the first video in place.
        const bool accepted = c.asked >= 1 && c.asked <= 40;
        EXPECT_EQ(!accepted, flow.thumbnails()[0]->isInUse()) << c.asked;
    }
}

TEST(VideoFlow, AQueuedVideoCompletesOnlyItsWaitingPlaceholder)
{
    VideoFlowOutWidegt flow;
    // Ten records without a name put ten waiting placeholders in the flow, at positions 1 to 10.
    QList<DownloadPicInfo> page;
    for (int i = 1; i <= 10; ++i)
        page.append(video(i, 0, std::string()));
    flow.excuteShowVideoTask(page);
    // Position 3 matches the third placeholder, index 2. Position 12 has no placeholder among the
    // ten, so its record must not name any tile.
    flow.enqueueVideo(video(3, 5000, "three.mp4"));
    flow.enqueueVideo(video(12, 5000, "twelve.mp4"));
    TALVERO_WAIT_TRUE(flow.thumbnails()[2]->hasVideoName(), 4000);
    EXPECT_EQ(3, flow.thumbnails()[2]->getPicID());
    int named = 0;
    for (singlevideopart *part : flow.thumbnails())
        named += part->hasVideoName() ? 1 : 0;
    EXPECT_EQ(1, named);
    // A second record for a completed thumbnail is dropped.
    flow.enqueueVideo(video(3, 5000, "again.mp4"));
    // A dropped record leaves nothing to wait for, so the test gives the queue a fixed time in
    // which a wrong change would show.
    QTest::qWait(1300);
    EXPECT_EQ(QStringLiteral("three.mp4"), flow.thumbnails()[2]->shownName());
    EXPECT_EQ(0, ThumbnailFlow::offGuiThreadChanges());
}

TEST(VideoEmptyFrame, KeepsASquareAsTallAsTheFrameInTheMiddle)
{
    videoEmptyFrame frame;
    for (const QSize size : {QSize(400, 100), QSize(300, 200)}) {
        frame.resize(size);
        frame.show();
        // Lets the pending resize and layout events run, otherwise the geometry read next could be
        // that of the previous size.
        QCoreApplication::processEvents();
        const QRect picture = frame.pictureLabel()->geometry();
        EXPECT_EQ(QSize(size.height(), size.height()), picture.size());
        // One pixel of tolerance covers integer rounding: a 100 px square from x = 150 to 249 in a
        // 400 px frame has its centre at 199, not 200.
        EXPECT_NEAR(size.width() / 2, picture.center().x(), 1);
    }
}

class VideoPage : public DataSetWorkspaceFixture
{
protected:
    // The page sees only the records a test delivers: the fake's files cannot
    // download here, and would otherwise come too, flagged as such.
    VideoPage() { BrowsingPaging::setListFailures(false); }
    // The switch is static and outlives the fixture, so it is turned on again for the tests that
    // follow in the same process.
    ~VideoPage() override { BrowsingPaging::setListFailures(true); }

    // Each entry of `states` makes one file: 3 is marked, 0 has no targets, 2 is unmarked and 7 is
    // still waiting. Files get the ids VF1, VF2 and so on, in order. The set becomes m_id, which
    // result() reads.
    VideoDataSetPage *openSet(int application, DATASET_TYPE type, const std::vector<int> &states)
    {
        m_id = addDataSet("videos", type, BIRD_TYPE_NONE, 0, static_cast<int>(states.size()));
        {
            // The fake's content is shared, so it is changed under the fake's mutex. The block
            // ends before open(), so the lock is not held while the client loads.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            auto &content = FakeContent::of(m_fake.state()).dataSets[m_id];
            content.labels.push_back(FakeTagNode{"T1", "cat", "", 0, {}});
            int n = 0;
            for (int state : states) {
                FakeFile file;
                file.id = "VF" + std::to_string(++n);
                file.name = "v.mp4";
                // The fake stores "no targets" as tagged, 3, but without a mark. A state of 3 gets
                // the same value plus one empty mark below, and that mark alone tells the two
                // apart.
                file.isTag = state == 0 ? 3 : state;
                if (state == 3)
                    file.marks.append(QJsonObject());
                content.files.push_back(file);
            }
        }
        open(application);
        DataSetVerInfo record;
        // The set reaches the data centre asynchronously, and the page needs it there. EXPECT is
        // used because a fatal assertion cannot stand in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(m_id, record); }, 5000));
        auto *page = static_cast<VideoDataSetPage *>(m_workspace->ensurePage(CPrimaryWidget::PageVideos));
        page->show();
        return page;
    }

    // Packs a folder holding one dummy .mp4 and returns the path of the package. Callers check it
    // for being empty before use.
    QString makeZip()
    {
        const QString folder = m_dir.filePath(QStringLiteral("videosrc"));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/a.mp4"));
        file.open(QIODevice::WriteOnly);
        file.write("not really a video");
        file.close();
        const QString zip = m_dir.filePath(QStringLiteral("videos.zip"));
        return clienttest::zipFolder(folder, zip);
    }

    // `position` counts through the whole set, not within a page: at ten a page, 11 is the first
    // video of page 1. The task id is read now, so a record built before the page starts another
    // download belongs to the old one.
    DownloadPicInfo result(const VideoDataSetPage *page, int position, int total) const
    {
        DownloadPicInfo record = video(position);
        record.dataSetID = m_id;
        record.taskId = page->taskId();
        record.total = total;
        return record;
    }

    int m_id = 0;
};

TEST_F(VideoPage, CountsTheFiltersAndTakesOnlyItsOwnTask)
{
    // 2 with behaviour marks, 1 without targets, 3 unmarked, 1 waiting.
    VideoDataSetPage *page = openSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, {3, 3, 0, 2, 2, 2, 7});
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    QStringList texts;
    for (QAbstractButton *button : page->filterTabs()->findChildren<QAbstractButton *>())
        texts << button->text();
    for (const char *expected : {"全部 (6)", "有行为标注 (2)", "无目标 (1)", "未标注 (3)"})
        EXPECT_TRUE(texts.contains(utf8(expected))) << expected << " in " << texts.join('|').toStdString();

    // An id one above the page's own stands for a foreign task; set and position are right, so
    // only the task can be the reason to refuse it.
    DownloadPicInfo stale = result(page, 1, 7);
    stale.taskId = page->taskId() + 1;
    stale.imgName = "stale.mp4";
    page->slotdownloadPicRes(stale);
    // The page's own task may already have delivered the set's videos (they
    // cannot download here, so they come flagged as such); the stale one is
    // never taken.
    EXPECT_TRUE(page->storedCount() == 0 || page->storedCount() == 7) << page->storedCount();
    EXPECT_NE("stale.mp4", page->findPicInfo(stale.PicID).imgName);
    DownloadPicInfo own = result(page, 1, 7);
    page->slotdownloadPicRes(own);
    // A single record with a total of 7 gives the list all seven entries; the others need not have
    // arrived.
    EXPECT_EQ(7, page->storedCount());

    // The unmarked filter asks for state 2.
    m_fake.clearRequests();
    // The index of the tab and the state it selects are different numbers: tab 3 stands for state
    // 2.
    page->TitleFrameClicked(3);
    EXPECT_EQ(2, page->currentState());
    // Either list query will do, since the test does not depend on whether the page asks by page
    // number or by offset.
    TALVERO_WAIT_TRUE(m_fake.countTo("/algorithms/datasets/file/page-list/query")
                          + m_fake.countTo("/algorithms/datasets/file/offset-list/query") > 0, 5000);
}

// A filter that holds no video empties the pager and says so; the next
// filter with videos brings the list back.
TEST_F(VideoPage, AnEmptyFilterEmptiesThePagerAndShowsWhy)
{
    // 1 with behaviour marks, none without targets, 2 unmarked.
    VideoDataSetPage *page = openSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, {3, 2, 2});
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    DownloadPicInfo first = result(page, 1, 3);
    page->slotdownloadPicRes(first);
    ASSERT_EQ(3, page->pagingCtrl()->totalCount());

    // The filter's own number for videos without targets. The set holds files of states 3 and 2
    // only, so nothing matches it.
    const int noTarget = 4;
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), noTarget));
    EXPECT_EQ(0, page->pagingCtrl()->totalCount());
    EXPECT_FALSE(page->isListShown());
    EXPECT_TRUE(page->emptyPanel()->isVisibleTo(page));
    EXPECT_EQ(utf8("当前筛选条件下暂无视频"), page->emptyPanel()->tipText());

    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    // Built anew after the filter changed: the first record carries the task id of the earlier
    // listing and would be dropped.
    DownloadPicInfo again = result(page, 1, 3);
    page->slotdownloadPicRes(again);
    EXPECT_TRUE(page->isListShown());
    EXPECT_EQ(3, page->pagingCtrl()->totalCount());
}

// A package goes up as material or under the tag; a bare video chosen where
// a zip package is asked for is refused with a text the user sees, before
// the core is asked to unpack it.
TEST_F(VideoPage, UploadsBehaviourVideosAsMaterialAndClassifiedOnesUnderTheTag)
{
    const QString zip = makeZip();
    ASSERT_FALSE(zip.isEmpty());
    const QString bare = m_dir.filePath(QStringLiteral("walk.MP4"));
    QFile file(bare);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a package");
    file.close();
    // `chosen` is a reference to one of the two paths above, which therefore have to outlive the
    // table. `returns` tells whether the page goes back to the primary widget, which happens only
    // after a successful upload.
    const struct
    {
        int application;
        DATASET_TYPE type;
        const char *tag;
        const QString &chosen;
        const char *toast;
        bool returns;
    } cases[] = {
        {APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, "", zip, "视频压缩包上传成功", true},
        {APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, "cat", zip, "视频压缩包上传成功", true},
        // The tag's own name is what names the upload's folder.
        {APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, "", zip, "图片解压失败", false},
        {APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, "cat", bare, "请上传压缩包文件", false},
        {APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, "cat", bare, "请上传压缩包文件", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.application) + " " + c.tag + " " + c.chosen.toStdString());
        VideoDataSetPage *page = openSet(c.application, c.type, {2});
        ASSERT_TRUE(page->showVideoInfo(m_id, QStringLiteral("T1"), QString(), utf8(c.tag), 0));
        // Replaces the file dialog, which would block the test, and answers with this pass's file.
        page->setFileChooser([&](const QString &, const QString &) { return c.chosen; });
        // Toasts left from the previous pass would be found again below and spoil the comparison
        // with exactly one text.
        qDeleteAll(page->findChildren<Lumafold::CNomalMessage *>());
        QSignalSpy back(page, &VideoDataSetPage::signalReturnToPrimaryWidget);
        page->findChild<QPushButton *>(QStringLiteral("UploadVideobtn"))->click();
        ASSERT_NE(nullptr, page->tipsDialog());
        page->tipsDialog()->GetConfirmBtn()->click();
        // Unpacking starts asynchronously; the signal and the toasts can be judged only when it
        // has finished.
        clienttest::finishZipStarts(page);
        EXPECT_EQ(c.returns ? 1 : 0, back.count());
        QStringList toasts;
        for (auto *message : page->findChildren<Lumafold::CNomalMessage *>())
            toasts << message->msgText();
        EXPECT_EQ(QStringList{utf8(c.toast)}, toasts);
    }
}

TEST_F(VideoPage, AnEmptySetShowsThePanelAndDeletionsStepBackButNeverBelowPageZero)
{
    VideoDataSetPage *page = openSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, {});
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    EXPECT_FALSE(page->isListShown());
    EXPECT_EQ(utf8("暂无视频"), page->emptyPanel()->titleText());
    EXPECT_EQ(utf8("请先上传视频"), page->emptyPanel()->tipText());
    // An empty list on page 0 stays there and is still asked for.
    int before = page->taskId();
    // Reports an empty page 0. Stepping back from it would give -1, so the pager must stay at 0,
    // while the new task id shows that the list was requested again.
    page->slotcurrentpageChange(0, 0);
    EXPECT_EQ(0, page->pagingCtrl()->currentPage());
    EXPECT_NE(before, page->taskId());

    // Eleven videos at ten a page; the only one of page 1 is deleted.
    page = openSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, std::vector<int>(11, 2));
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    DownloadPicInfo first = result(page, 1, 11);
    page->slotdownloadPicRes(first);
    EXPECT_TRUE(page->isListShown());
    page->pagingCtrl()->setCurrentPageSilent(1);
    DownloadPicInfo last = result(page, 11, 11);
    // The id openSet() gave the eleventh file, so the deletion refers to a file the fake knows.
    last.fileID = "VF11";
    page->slotdownloadPicRes(last);
    before = page->taskId();
    // Takes the position in the set. Ten videos remain, all on page 0, so page 1 would be empty
    // and the page before it is loaded under a new task.
    page->slotsDeleteBtnClicked(11);
    EXPECT_EQ(0, page->pagingCtrl()->currentPage());
    EXPECT_NE(before, page->taskId());
}

// A page shows a thumbnail for each of its videos (waiting ones included)
// and no empty tile beyond them; the last page of eleven holds one.
TEST_F(VideoPage, APageShowsOnlyTheThumbnailsOfItsVideos)
{
    // Eleven videos at ten a page leave 11 - 10 = 1 for page 1; three videos show three tiles,
    // below the ten a flow shows by itself.
    const struct
    {
        int videos;
        int page;
        int shown;
    } rows[] = {{11, 0, 10}, {11, 1, 1}, {3, 0, 3}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.videos) + " videos, page " + std::to_string(row.page));
        VideoDataSetPage *page =
            openSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, std::vector<int>(row.videos, 2));
        ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
        page->pagingCtrl()->setCurrentPageSilent(row.page);
        // The first position of the page: 10 * 1 + 1 = 11 for page 1, and 1 for page 0.
        DownloadPicInfo first = result(page, 10 * row.page + 1, row.videos);
        page->slotdownloadPicRes(first);
        ASSERT_EQ(row.page, page->pagingCtrl()->currentPage());
        page->flow()->waitForFill();
        const auto thumbnails = page->flow()->thumbnails();
        const int visible = static_cast<int>(
            std::count_if(thumbnails.begin(), thumbnails.end(), [](singlevideopart *p) { return !p->isHidden(); }));
        EXPECT_EQ(row.shown, visible);
        // Looks at the last visible tile, index 0 on page 1 and 9 on a full page, to prove that
        // the visible tiles hold videos.
        TALVERO_WAIT_TRUE(thumbnails[static_cast<size_t>(row.shown - 1)]->isInUse(), 5000);
    }
}

// The buttons above the videos show their whole text in the client's style
// ("上传视频" lost its last character at a fixed 96 px).
TEST_F(VideoPage, TheButtonsShowTheirWholeTexts)
{
    const clienttest::ScopedClientStyle style;
    ASSERT_TRUE(style.ok());
    VideoDataSetPage *page = openSet(APPLICATION_VIDEO_CLASSIFY, DATASET_VIDEO_CLASSIFY, {2, 2});
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    m_workspace->resize(1272, 720);
    m_workspace->show();
    // Widths are final only once the layout has run.
    clienttest::settle();
    int checked = 0;
    for (const char *name : {"UploadVideobtn", "MarkVideoBtn", "UpLoadMarkFileBtn"}) {
        auto *button = page->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(nullptr, button) << name;
        // A hidden button may not have been laid out, so its width says nothing.
        if (!button->isVisible())
            continue;
        ++checked;
        EXPECT_GE(button->width(), button->sizeHint().width()) << name;
    }
    // Without this the test would pass with all three buttons hidden and nothing measured.
    EXPECT_GE(checked, 1);
}

TEST_F(VideoPage, ScreenGrab)
{
    // Runs only on request: the variable holds the start of the output path, to which "-video.png"
    // is added.
    const QByteArray out = qgetenv("TALVERO_GRAB");
    if (out.isEmpty())
        GTEST_SKIP();
    // The client's base style gives the names their real font.
    const clienttest::ScopedBaseStyle baseStyle;
    ASSERT_TRUE(baseStyle.ok());
    VideoDataSetPage *page = openSet(APPLICATION_VIDEO_BEHAVIOR, DATASET_VIDEO_BEHAVIOR, {3, 0, 2, 2});
    QImage cover(640, 360, QImage::Format_RGB32);
    cover.fill(QColor(60, 120, 90));
    const QString path = m_dir.filePath(QStringLiteral("cover.png"));
    cover.save(path);
    // As a window of its own the page can take the full size, free of the workspace's layout.
    // Changing the parent hides a widget, so it is shown again below.
    page->setParent(nullptr);
    page->resize(1920, 1080);
    page->show();
    ASSERT_TRUE(page->showVideoInfo(m_id, QString(), QStringLiteral("videos"), QString(), 0));
    for (int i = 1; i <= 4; ++i) {
        DownloadPicInfo record = result(page, i, 4);
        record.localPath = path.toStdString();
        // A short name, one of two lines, and two too long for two lines.
        const std::string names[] = {u8"视频_1.mp4", std::string(40, 'v') + ".mp4",
                                     u8"很长的视频文件名称很长的视频文件名称很长的视频文件名称很长的视频文件名称很长的视频.mp4",
                                     "a long video name with spaces that goes on and on and on and on and on.mp4"};
        record.imgName = names[i - 1];
        // Gives each tile another time, all below a day: the fourth is 14900 s, shown as 04:08:20.
        record.videoInfo.duration = 3725000 * i;
        page->slotdownloadPicRes(record);
    }
    QTest::qWait(2500);
    page->grab().save(QString::fromUtf8(out + "-video.png"));
    // Hands the page back to the workspace, which then owns and deletes it again.
    page->setParent(m_workspace.get());
}
