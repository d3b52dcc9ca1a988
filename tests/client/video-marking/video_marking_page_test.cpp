// The video marking page opened from the data set workspace on videos stored
// on the fake platform: frames, inheriting, no-target videos, saving through
// the switch tile and leaving with unsaved marks; the list page around it
// and its behaviour side bar.

#include "ClientTestSupport.h"
#include "DataSetWorkspaceFixture.h"

#include "FakeContent.h"
#include "FakeState.h"
#include "data-set-management/CPrimaryWidget.h"
#include "hub/AISignalStation.h"
#include "hub/ClientConstants.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "video-marking/MainMarkVideoWidget.h"
#include "video-marking/MarkVideo.h"
#include "video-marking/MarkVideoWidget.h"
#include "video-marking/VideoMarkSiderBar.h"
#include "video-marking/VideoMarkSiderSubctrl.h"
#include "video-marking/VideoMarkedWidget.h"
#include "video-marking/videoSwitchWidget.h"

#include "CModalTipDialog.h"
#include "CNomalMessage.h"
#include "CIconTextPushButton.h"
#include "CPrimaryButton.h"
#include "TalveroCore.h"
#include "transport/CHttpClient.h"
#include "workers/CVideoManager.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

using clienttest::settle;
using clienttest::utf8;

namespace {

QJsonObject pageMarkEntry(int frame, int behavior, const char *tag, double x1 = 0.1, double y1 = 0.2, double x2 = 0.3,
                  double y2 = 0.6)
{
    QJsonObject mark;
    mark.insert(QStringLiteral("frameNo"), frame);
    mark.insert(QStringLiteral("behaviorId"), behavior);
    mark.insert(QStringLiteral("labelTagId"), QString::fromUtf8(tag));
    mark.insert(QStringLiteral("tagCoord"), QStringLiteral("%1 %2 %3 %2 %3 %4 %1 %4").arg(x1).arg(y1).arg(x2).arg(y2));
    return mark;
}

}  // namespace

class VideoMarkingPage : public DataSetWorkspaceFixture
{
protected:
    // A behaviour data set of `videos` videos of `frames` frames each, with
    // the tags walk (L1), run (L2) and the no-target tag (L0).
    int addVideoSet(int videos, int frames = 20)
    {
        const int id = addDataSet("behaviours", DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL, 0, videos);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[id];
        for (const auto &tag : {std::make_pair("L0", "无目标"), std::make_pair("L1", "walk"), std::make_pair("L2", "run")}) {
            FakeTagNode node;
            node.id = tag.first;
            node.name = tag.second;
            content.labels.push_back(node);
        }
        for (int i = 1; i <= videos; ++i) {
            FakeFile file;
            file.id = "V" + std::to_string(id) + "_" + std::to_string(i);
            file.name = "clip" + std::to_string(i) + ".mp4";
            file.width = 1920;
            file.height = 1080;
            file.isTag = 2;
            file.videoInfo = std::to_string(frames) + ",800,1000,1920,1080,25";
            content.files.push_back(file);
        }
        return id;
    }

    void setMarks(int id, int video, const QJsonArray &marks, int isTag = 3)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeFile &file = FakeContent::of(m_fake.state()).dataSets[id].files[static_cast<size_t>(video - 1)];
        file.marks = marks;
        file.isTag = isTag;
    }

    QJsonArray storedMarks(int id, int video)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        return FakeContent::of(m_fake.state()).dataSets[id].files[static_cast<size_t>(video - 1)].marks;
    }

    // Opens the data set through the workspace, hands the page the entries
    // of its `videos` videos (the fake serves no thumbnails) and waits for
    // video 1.
    VideoMarkedWidget *openSet(int id, int videos, int frames = 20, bool waitForVideo = true)
    {
        open(APPLICATION_VIDEO_BEHAVIOR);
        m_workspace->show();
        DataSetVerInfo record;
        EXPECT_TRUE(QTest::qWaitFor([&]() { return CDataCenter::instance()->getDataSetByID(id, record); }, 5000));
        m_workspace->slotsMarkVideoViewed(id);
        auto *list = m_workspace->findChild<VideoMarkedWidget *>();
        EXPECT_NE(nullptr, list);
        if (!list)
            return nullptr;
        for (int i = 1; i <= videos; ++i) {
            const QString cover = m_dir.filePath(QStringLiteral("cover%1.jpeg").arg(i));
            QImage image(320, 180, QImage::Format_RGB32);
            image.fill(QColor::fromHsv(i * 50 % 360, 120, 180));
            image.save(cover);
            DownloadPicInfo entry;
            entry.PicID = i;
            entry.dataSetID = id;
            entry.taskId = list->taskId();
            entry.total = videos;
            entry.localPath = cover.toStdString();
            entry.fileID = "V" + std::to_string(id) + "_" + std::to_string(i);
            entry.videoInfo.id = entry.fileID;
            entry.videoInfo.frameCount = frames;
            entry.videoInfo.frameWidth = 1920;
            entry.videoInfo.frameHeight = 1080;
            list->slotdownloadPicRes(entry);
        }
        if (waitForVideo) {
            EXPECT_TRUE(QTest::qWaitFor([&]() { return list->currentIndex() == 1; }, 5000));
        }
        return list;
    }

    // Frame pictures of 1920 x 1080 as the decoder writes them.
    void deliverFrames(std::initializer_list<int> numbers)
    {
        TalveroCore *core = CDataCenter::instance()->getCore();
        for (int n : numbers) {
            const QString path = m_dir.filePath(QStringLiteral("frame%1.jpeg").arg(n));
            if (!QFile::exists(path)) {
                QImage image(1920, 1080, QImage::Format_RGB32);
                image.fill(QColor(40 + n * 8, 90, 120));
                QPainter painter(&image);
                painter.setPen(Qt::white);
                painter.setFont(QFont(QStringLiteral("Sans"), 80));
                painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("frame %1").arg(n));
                painter.end();
                image.save(path);
            }
            VedioFrameInfo frame;
            frame.frameNo = n;
            frame.picPath = path.toStdString();
            emit core->PraseVideoFrame(frame);
        }
    }

    // Video 1 with behaviour 1 of walk on frames 1 to 16, opened with those frames.
    VideoMarkedWidget *openWithOneBehaviour(int id)
    {
        QJsonArray marks;
        for (int frame : {1, 6, 11, 16})
            marks.append(pageMarkEntry(frame, 1, "L1"));
        setMarks(id, 1, marks);
        VideoMarkedWidget *list = openSet(id, 1);
        if (list)
            deliverFrames({1, 6, 11, 16});
        return list;
    }

    void TearDown() override
    {
        CHttpClient::getInstance()->setRequestObserver(nullptr);
        DataSetWorkspaceFixture::TearDown();
    }

    // The list entry of `video` of data set `id` at `position` of the list
    // the page asked for last.
    DownloadPicInfo entryOf(VideoMarkedWidget *list, int id, int position, int video, int total, int frames = 20)
    {
        DownloadPicInfo entry;
        entry.PicID = position;
        entry.dataSetID = id;
        entry.taskId = list->taskId();
        entry.total = total;
        entry.fileID = "V" + std::to_string(id) + "_" + std::to_string(video);
        entry.videoInfo.id = entry.fileID;
        entry.videoInfo.frameCount = frames;
        entry.videoInfo.frameWidth = 1920;
        entry.videoInfo.frameHeight = 1080;
        return entry;
    }

    // Each video's frames have a colour of their own.
    static QColor colourOf(int video) { return QColor(QColor::fromHsv(video * 97 % 360, 255, 200).rgb()); }

    VedioFrameInfo frameOf(int video, int n)
    {
        const QString path = m_dir.filePath(QStringLiteral("video%1-frame%2.png").arg(video).arg(n));
        if (!QFile::exists(path)) {
            QImage image(192, 108, QImage::Format_RGB32);
            image.fill(colourOf(video));
            image.save(path, "PNG");
        }
        VedioFrameInfo frame;
        frame.frameNo = n;
        frame.picPath = path.toStdString();
        return frame;
    }

    // Frames of `video` reported by the capture's thread, as the core's
    // extraction reports them: they wait in the GUI thread's queue, in
    // flight, until it runs its events.
    void reportFrames(int video, std::initializer_list<int> numbers)
    {
        std::vector<VedioFrameInfo> frames;
        for (int n : numbers)
            frames.push_back(frameOf(video, n));
        std::thread capture([&frames] {
            for (const VedioFrameInfo &frame : frames)
                CVideoManager::getInstance()->emitVideoFrame(frame);
        });
        capture.join();
    }

    // Runs `action` once, on the GUI thread, when the client next asks the
    // platform for `route`: what a request's wait delivers of the queue.
    void onNextRequest(const char *route, std::function<void()> action)
    {
        auto pending = std::make_shared<std::function<void()>>(std::move(action));
        CHttpClient::getInstance()->setRequestObserver([route = std::string(route), pending](const std::string &url, int) {
            if (!*pending || url.find(route) == std::string::npos || QThread::currentThread() != qApp->thread())
                return;
            const std::function<void()> run = std::move(*pending);
            *pending = nullptr;
            run();
        });
    }

    // The colour of the picture on the canvas; invalid while none is shown.
    static QColor shownColour(MarkVideoWidget *page)
    {
        const QPixmap shown = page->ui().MarkWidget->holder()->pictureLabel()->pixmap(Qt::ReturnByValue);
        if (shown.isNull())
            return QColor();
        const QImage image = shown.toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    // The behaviour ids of the boxes the page holds for the video, frame by frame.
    static std::map<int, std::vector<int>> storedBehaviours(MarkVideoWidget *page)
    {
        std::map<int, std::vector<int>> behaviours;
        for (const auto &frame : page->store().frames()) {
            for (const VedioRectMarkInfo &box : frame.second.marks)
                behaviours[frame.first].push_back(box.behaviorId);
        }
        return behaviours;
    }

    static QJsonArray behaviourMarks(int behavior, const char *tag)
    {
        QJsonArray marks;
        for (int frame : {1, 6, 11, 16})
            marks.append(pageMarkEntry(frame, behavior, tag));
        return marks;
    }

    QString questionTitle;
    // Answers the next question and remembers its title.
    void answerQuestion(bool confirm)
    {
        questionTitle.clear();
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, timer, confirm] {
            auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            timer->stop();
            timer->deleteLater();
            questionTitle = dialog->contentTitle();
            (confirm ? dialog->GetConfirmBtn() : dialog->GetCancelBtn())->click();
        });
        timer->start(10);
    }
};

TEST_F(VideoMarkingPage, OpensTheStripDropsAStrayFirstFrameAndAsksAfterInheriting)
{
    const int id = addVideoSet(1);
    setMarks(id, 1, QJsonArray{pageMarkEntry(1, 1, "L1")});
    VideoMarkedWidget *list = openSet(id, 1, 12);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    EXPECT_EQ(3, page->stripEntryCount());

    deliverFrames({6});
    EXPECT_EQ(0, page->receivedFrames());
    deliverFrames({1, 6, 11});
    EXPECT_EQ(3, page->receivedFrames());
    EXPECT_EQ(0, page->currentEntry());
    EXPECT_FALSE(page->isModified());

    page->SlotCatNextPic();
    EXPECT_EQ(1, page->currentEntry());
    ASSERT_TRUE(page->ui().inheritMarkBtn->isEnabled());
    page->SlotInheritMark();
    EXPECT_TRUE(page->isModified());
    EXPECT_EQ(1, page->ui().MarkWidget->canvas()->boxes().size());

    QSignalSpy leaving(AISignalStation::instance(), &AISignalStation::signalContinueCrumbProcess);
    answerQuestion(false);
    emit AISignalStation::instance()->signalsDataSetCrumbResponse(0);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !questionTitle.isEmpty(); }, 3000));
    EXPECT_EQ(utf8("是否保存标注"), questionTitle);
    EXPECT_EQ(0, leaving.count());
    EXPECT_TRUE(page->isModified());
}

TEST_F(VideoMarkingPage, BoxesStayWithTheFrameShownWhateverTheStripReports)
{
    const int id = addVideoSet(1);
    setMarks(id, 1, QJsonArray{pageMarkEntry(1, 1, "L1")});
    VideoMarkedWidget *list = openSet(id, 1);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    ShareWidget::PCFilePreviewWidget *strip = page->ui().PicFileWidget;
    deliverFrames({1, 6});

    // A click on an entry whose frame has not arrived: the selection goes
    // back to the frame shown, which stays.
    strip->setCurrentRow(3);
    page->SlotShowPicture(1, 4);
    EXPECT_EQ(0, page->currentEntry());
    EXPECT_EQ(1, strip->currentNumber());

    // A later report with a wrong previous entry must not move frame 1's
    // boxes onto another frame.
    page->SlotShowPicture(4, 2);
    EXPECT_EQ(1, page->currentEntry());
    _SingleFrameMark_ marks;
    EXPECT_TRUE(page->store().getFrameMarks(1, marks));
    EXPECT_FALSE(page->store().getFrameMarks(16, marks));

    // Undo brings back boxes that differ from what was saved: leaving asks.
    page->SlotInheritMark();
    page->setModified(false);
    page->SlotClearMark();
    page->setModified(false);
    page->undoFrameMark();
    EXPECT_TRUE(page->isModified());
}

TEST_F(VideoMarkingPage, ALoneNoTargetBoxOpensAsANoTargetVideo)
{
    const int id = addVideoSet(1);
    setMarks(id, 1, QJsonArray{QJsonObject{{"labelTagId", "L0"}}});
    VideoMarkedWidget *list = openSet(id, 1);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    EXPECT_TRUE(page->isNoTarget());
    EXPECT_TRUE(list->isNoTarget());
    EXPECT_EQ(utf8("取消设置为无目标"), list->ui().BriftlessnessBtn->text());
    EXPECT_TRUE(page->store().frames().empty());
    EXPECT_TRUE(page->ui().MarkWidget->canvas()->isNoTarget());
}

TEST_F(VideoMarkingPage, TheSwitchTileSavesFirstOrShowsTheRefusal)
{
    const int id = addVideoSet(1);
    VideoMarkedWidget *list = openWithOneBehaviour(id);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;

    // No change: the panel opens at once, nothing is posted.
    setMarks(id, 1, QJsonArray(), 3);
    emit page->ui().switchWidget->Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list->ui().titleContentFrame->isVisible(); }, 3000));
    EXPECT_TRUE(storedMarks(id, 1).isEmpty());
    list->ui().titleContentFrame->hide();

    page->SlotChangeMark();
    emit page->ui().switchWidget->Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list->ui().titleContentFrame->isVisible(); }, 3000));
    EXPECT_EQ(4, storedMarks(id, 1).size());
    ASSERT_NE(nullptr, page->lastToast());
    EXPECT_EQ(utf8("保存成功"), page->lastToast()->msgText());
    EXPECT_FALSE(page->isModified());
    EXPECT_FALSE(CDataCenter::instance()->isCrumbConfirm());
    list->ui().titleContentFrame->hide();

    // A behaviour under 4 frames is refused and the page stays.
    BasicBehaviorTag drop;
    drop.behaviorId = 1;
    page->removeBehaviorMarks(drop);
    page->ui().MarkWidget->setShownMarks(_SingleFrameMark_());
    _SingleFrameMark_ shortRun;
    VedioRectMarkInfo box;
    box.x2 = box.y2 = 0.5f;
    box.behaviorId = 2;
    box.tag.labelTagId = "L2";
    shortRun.marks = {box};
    page->ui().MarkWidget->setShownMarks(shortRun);
    page->SlotChangeMark();
    emit page->ui().switchWidget->Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return page->lastFailureDialog() != nullptr; }, 3000));
    EXPECT_EQ(utf8("保存标注失败"), page->lastFailureDialog()->contentTitle());
    EXPECT_EQ(utf8("run(ID:2)标注少于4帧,起始帧为:1"), page->lastFailureDialog()->contentText());
    settle();
    EXPECT_FALSE(list->ui().titleContentFrame->isVisible());
    EXPECT_TRUE(page->isModified());
}

// A behaviour whose tag the platform deleted meanwhile is refused before the
// record is sent, with the reason, and the page keeps its marks.
TEST_F(VideoMarkingPage, ABehaviourOfATagTheSetNoLongerHasIsNotSaved)
{
    const int id = addVideoSet(1);
    VideoMarkedWidget *list = openWithOneBehaviour(id);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::removeNode(FakeContent::of(m_fake.state()).dataSets[id].labels, "L1");
    }
    page->SlotChangeMark();
    m_fake.clearRequests();
    emit page->ui().switchWidget->Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return page->lastFailureDialog() != nullptr; }, 3000));
    EXPECT_EQ(utf8("有标注框未选择标签或者数据集下没相应的标签"), page->lastFailureDialog()->contentText());
    EXPECT_EQ(0, m_fake.countTo("/algorithms/datasets/label-info/add"));
    EXPECT_TRUE(page->isModified());
}

TEST_F(VideoMarkingPage, LeavingSavesOrClosesWithoutSaving)
{
    const int id = addVideoSet(1);
    VideoMarkedWidget *list = openWithOneBehaviour(id);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    AISignalStation *station = AISignalStation::instance();

    // "保存并离开": saved, then the navigation goes on with its indices.
    setMarks(id, 1, QJsonArray());
    page->SlotChangeMark();
    QSignalSpy navigation(station, &AISignalStation::signalNavigationProcess);
    answerQuestion(true);
    emit station->signalNavigationResponse(1, 2);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return navigation.count() == 1; }, 3000));
    EXPECT_EQ(utf8("是否保存标注"), questionTitle);
    EXPECT_EQ((QList<QVariant>{1, 2}), navigation.first());
    EXPECT_EQ(4, storedMarks(id, 1).size());
    EXPECT_FALSE(page->isModified());

    // Closing the client: "确定" discards the change.
    setMarks(id, 1, QJsonArray());
    page->SlotChangeMark();
    QSignalSpy closing(station, &AISignalStation::signalCloseEventProcess);
    answerQuestion(true);
    emit station->signalExeCloseResopnse();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return closing.count() == 1; }, 3000));
    EXPECT_EQ(utf8("是否关闭客户端"), questionTitle);
    EXPECT_TRUE(storedMarks(id, 1).isEmpty());
    EXPECT_FALSE(page->isModified());
}

TEST_F(VideoMarkingPage, ListFillsInArrivalOrderAndCountsTheFilters)
{
    // Counts: 5 with behaviours, 2 no-target, 3 unmarked.
    const int id = addVideoSet(10);
    for (int video = 1; video <= 5; ++video)
        setMarks(id, video, QJsonArray{pageMarkEntry(1, 1, "L1")});
    for (int video = 6; video <= 7; ++video)
        setMarks(id, video, QJsonArray(), 3);
    VideoMarkedWidget *list = openSet(id, 0, 20, false);
    ASSERT_NE(nullptr, list);
    QStringList texts;
    for (QAbstractButton *button : list->ui().m_TableTitleFrame->findChildren<QAbstractButton *>())
        texts << button->text();
    for (const char *text : {"全部(10)", "有行为标注(5)", "无目标标注(2)", "未标注(3)"})
        EXPECT_TRUE(texts.contains(utf8(text))) << text;
}

// Leaving the list for the data sets empties it: every filter counts 0,
// without asking for the counts of a data set it no longer has (which
// failed, logged as an error, on every way back to the list).
TEST_F(VideoMarkingPage, LeavingTheListZeroesItsCountsWithoutAskingForNoSet)
{
    const int id = addVideoSet(3);
    setMarks(id, 1, QJsonArray{pageMarkEntry(1, 1, "L1")});
    VideoMarkedWidget *list = openSet(id, 0, 20, false);
    ASSERT_NE(nullptr, list);
    const auto counts = [list]() {
        QStringList texts;
        for (QAbstractButton *button : list->ui().m_TableTitleFrame->findChildren<QAbstractButton *>())
            texts << button->text();
        texts.sort();
        return texts;
    };
    EXPECT_TRUE(counts().contains(utf8("全部(3)")));

    m_log->clear();
    // Back to the list, then again as on the next entry to the data sets.
    for (int leave = 0; leave < 2; ++leave) {
        m_workspace->responseCrumbClickEvents(0);
        settle();
    }
    EXPECT_EQ(-1, list->dataSet().dataSetID);
    QStringList zero;
    for (const char *text : {"全部(0)", "有行为标注(0)", "无目标标注(0)", "未标注(0)"})
        zero << utf8(text);
    zero.sort();
    EXPECT_EQ(zero, counts());
    // Only the page's own errors count: the set's thumbnail downloads, which
    // the fake does not serve, may fail in the core at any moment of this.
    for (const TarnetCapture::Line &line : m_log->lines()) {
        if (line.module == kModule) {
            EXPECT_NE(TARNET_ERROR, line.level) << line.module << ": " << line.text;
        }
    }
}

TEST_F(VideoMarkingPage, EntriesOpenVideoOneOnlyWithEntryOneAndForeignOnesAreDropped)
{
    const int id = addVideoSet(0);
    VideoMarkedWidget *list = openSet(id, 0, 20, false);
    ASSERT_NE(nullptr, list);
    list->videoList()->setPacing({200, 10});
    auto make = [&](int position, int dataSet, int task) {
        DownloadPicInfo record;
        record.PicID = position;
        record.dataSetID = dataSet;
        record.taskId = task;
        record.total = 3;
        record.videoInfo.id = "X" + std::to_string(position);
        record.videoInfo.frameCount = 10;
        return record;
    };
    DownloadPicInfo foreignSet = make(1, id + 1, list->taskId());
    DownloadPicInfo foreignTask = make(1, id, list->taskId() + 7);
    list->slotdownloadPicRes(foreignSet);
    list->slotdownloadPicRes(foreignTask);
    for (int position : {2, 3}) {
        DownloadPicInfo record = make(position, id, list->taskId());
        list->slotdownloadPicRes(record);
    }
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list->videoList()->contains(3); }, 3000));
    settle();
    EXPECT_EQ(3, list->ui().videoFileWidget->rowCount());
    EXPECT_EQ(-1, list->currentIndex());
    EXPECT_FALSE(list->videoList()->contains(1));
    DownloadPicInfo first = make(1, id, list->taskId());
    list->slotdownloadPicRes(first);
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list->currentIndex() == 1; }, 3000));
    EXPECT_EQ(2, list->ui().showPICWidget->stripEntryCount());
}

// The ways the user leaves the open video for another one.
enum class VideoSwitch
{
    SwitchPanel,     // a video of the switch panel's strip ("切换视频")
    Filter,          // a filter of the panel: its list's first video opens
    LeaveAndReturn,  // back to the data sets, then into another data set
};

class VideoSwitchInFlight : public VideoMarkingPage, public ::testing::WithParamInterface<VideoSwitch>
{
};

// Video 1 has just opened and its capture's first frames are still on their
// way, queued or delivered while the next video opens, when the user moves
// to another video. None of them shows, or takes a place in the strip, under
// the video opened next; that one shows its own frames with its own boxes,
// and stepping back and forth stays among them.
TEST_P(VideoSwitchInFlight, NothingOfTheVideoLeftShowsOrIsStoredUnderTheNext)
{
    const int id = addVideoSet(2);
    setMarks(id, 1, behaviourMarks(1, "L1"));
    setMarks(id, 2, behaviourMarks(7, "L2"));
    const bool otherSet = GetParam() == VideoSwitch::LeaveAndReturn;
    const int nextSet = otherSet ? addVideoSet(1) : id;
    if (otherSet)
        setMarks(nextSet, 1, behaviourMarks(7, "L2"));
    const std::string nextVideo = "V" + std::to_string(nextSet) + (otherSet ? "_1" : "_2");
    VideoMarkedWidget *list = openSet(id, 2);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    ASSERT_EQ(0, page->receivedFrames());
    // The list places its entries in its own time: video 2 can be chosen once it is there.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->videoList()->contains(2); }, 5000));
    DataSetVerInfo record;
    ASSERT_TRUE(QTest::qWaitFor([&] { return CDataCenter::instance()->getDataSetByID(nextSet, record); }, 5000));

    reportFrames(1, {1, 6});
    onNextRequest("/datasets/videos/iframe", [this] {
        TalveroCore *core = CDataCenter::instance()->getCore();
        emit core->PraseVideoFrame(frameOf(1, 1));
        emit core->PraseVideoFrame(frameOf(1, 6));
    });
    switch (GetParam()) {
    case VideoSwitch::SwitchPanel:
        emit list->ui().videoFileWidget->signalCurPageChanged(1, 2);
        break;
    case VideoSwitch::Filter: {
        emit list->ui().m_TableTitleFrame->buttonClicked(1);
        DownloadPicInfo entry = entryOf(list, id, 1, 2, 1);
        list->slotdownloadPicRes(entry);
        break;
    }
    case VideoSwitch::LeaveAndReturn: {
        m_workspace->responseCrumbClickEvents(0);
        settle();
        m_workspace->slotsMarkVideoViewed(nextSet);
        DownloadPicInfo entry = entryOf(list, nextSet, 1, 1, 1);
        list->slotdownloadPicRes(entry);
        break;
    }
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->video().id == nextVideo; }, 5000)) << page->video().id;
    settle();
    const std::map<int, std::vector<int>> nextBoxes{{1, {7}}, {6, {7}}, {11, {7}}, {16, {7}}};
    EXPECT_EQ(0, page->receivedFrames());
    EXPECT_EQ(-1, page->currentEntry());
    EXPECT_FALSE(shownColour(page).isValid());
    EXPECT_EQ(nextBoxes, storedBehaviours(page));

    reportFrames(2, {1, 6});
    settle();
    ASSERT_EQ(2, page->receivedFrames());
    EXPECT_EQ(0, page->currentEntry());
    EXPECT_EQ(colourOf(2), shownColour(page));
    ASSERT_EQ(1, page->ui().MarkWidget->canvas()->boxes().size());
    page->SlotCatNextPic();
    page->SlotCatNextPic();
    EXPECT_EQ(1, page->currentEntry());
    EXPECT_EQ(colourOf(2), shownColour(page));
    page->SlotCatPrePic();
    page->SlotCatPrePic();
    EXPECT_EQ(0, page->currentEntry());
    EXPECT_EQ(colourOf(2), shownColour(page));
    EXPECT_EQ(nextBoxes, storedBehaviours(page));
    EXPECT_FALSE(page->isModified());
}

INSTANTIATE_TEST_SUITE_P(Paths, VideoSwitchInFlight,
                         ::testing::Values(VideoSwitch::SwitchPanel, VideoSwitch::Filter, VideoSwitch::LeaveAndReturn),
                         [](const ::testing::TestParamInfo<VideoSwitch> &info) {
                             switch (info.param) {
                             case VideoSwitch::SwitchPanel: return std::string("SwitchPanel");
                             case VideoSwitch::Filter: return std::string("Filter");
                             case VideoSwitch::LeaveAndReturn: return std::string("LeaveAndReturn");
                             }
                             return std::string();
                         });

// The first frame can arrive while the page still waits for the video's
// boxes: it shows with them, and the page keeps them as they were read.
TEST_F(VideoMarkingPage, AFirstFrameArrivingWhileTheBoxesLoadShowsWithThem)
{
    const int id = addVideoSet(1);
    setMarks(id, 1, behaviourMarks(1, "L1"));
    onNextRequest("/label-info/query",
                  [this] { emit CDataCenter::instance()->getCore()->PraseVideoFrame(frameOf(1, 1)); });
    VideoMarkedWidget *list = openSet(id, 1);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    settle();
    EXPECT_EQ(1, page->receivedFrames());
    EXPECT_EQ(0, page->currentEntry());
    EXPECT_EQ(colourOf(1), shownColour(page));
    EXPECT_EQ(1, page->ui().MarkWidget->canvas()->boxes().size());
    EXPECT_EQ((std::map<int, std::vector<int>>{{1, {1}}, {6, {1}}, {11, {1}}, {16, {1}}}), storedBehaviours(page));
    EXPECT_FALSE(page->isModified());
}

// A video can open while another is still loading (the list's first video
// opens itself when its entry arrives): the page then holds the video opened
// last with only its own boxes, the list and the switch tile name that
// video, and saving sends its boxes to it alone.
TEST_F(VideoMarkingPage, AVideoOpenedWhileAnotherLoadsKeepsOnlyItsOwnBoxes)
{
    const int id = addVideoSet(2);
    setMarks(id, 1, behaviourMarks(1, "L1"));
    setMarks(id, 2, behaviourMarks(7, "L2"));
    VideoMarkedWidget *list = openSet(id, 2);
    ASSERT_NE(nullptr, list);
    MarkVideoWidget *page = list->ui().showPICWidget;
    const std::string first = "V" + std::to_string(id) + "_1";
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->videoList()->contains(2); }, 5000));

    onNextRequest("/label-info/query", [list] { list->slotsShowParticularIndexWidget(-1, 1); });
    emit list->ui().videoFileWidget->signalCurPageChanged(1, 2);
    settle();
    EXPECT_EQ(first, page->video().id);
    EXPECT_EQ(1, list->currentIndex());
    EXPECT_EQ(1, list->ui().videoFileWidget->currentNumber());
    EXPECT_EQ(first, page->ui().switchWidget->videoFile().fileID);
    EXPECT_EQ((std::map<int, std::vector<int>>{{1, {1}}, {6, {1}}, {11, {1}}, {16, {1}}}), storedBehaviours(page));

    setMarks(id, 1, QJsonArray());
    reportFrames(1, {1});
    settle();
    page->SlotChangeMark();
    emit page->ui().switchWidget->Clicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isModified(); }, 3000));
    const QJsonArray saved = storedMarks(id, 1);
    EXPECT_EQ(4, saved.size());
    for (const QJsonValue &mark : saved)
        EXPECT_EQ(1, mark.toObject().value(QStringLiteral("behaviorId")).toInt());
    EXPECT_EQ(behaviourMarks(7, "L2"), storedMarks(id, 2));
}

TEST(VideoSideBar, DeletingATagsOnlyBehaviourAnnouncesTheBehaviour)
{
    QStandardItemModel model;
    auto *tag = new QStandardItem(QStringLiteral("walk"));
    tag->setData(QStringLiteral("L1"), VideoSideBarRoles::IdRole);
    auto *behavior = new QStandardItem(utf8("行为ID:3"));
    behavior->setData(QStringList{utf8("行为ID:3")}, VideoSideBarRoles::TextsRole);
    behavior->setData(3, VideoSideBarRoles::IdRole);
    behavior->setData(false, VideoSideBarRoles::InFrameRole);
    behavior->setData(false, VideoSideBarRoles::SpanCompleteRole);
    tag->appendRow(behavior);
    model.appendRow(tag);

    VideoMarkSiderBar bar;
    bar.setModel(&model, -1);
    ASSERT_EQ(1, bar.rows().size());
    QFrame *row = bar.rows().first()->behaviorRows().first().first;
    EXPECT_EQ(utf8("该行为跨度不足4帧，不满足训练要求"), row->toolTip());

    QSignalSpy behaviours(&bar, &VideoMarkSiderBar::Tagdelete);
    QSignalSpy tags(&bar, &VideoMarkSiderBar::rootTagDelete);
    QString title;
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &title] {
        auto *dialog = qobject_cast<Lumafold::CModalTipDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        title = dialog->contentTitle();
        dialog->GetConfirmBtn()->click();
    });
    timer->start(10);
    bar.onAlreadyDelTag(reinterpret_cast<quintptr>(row));
    EXPECT_EQ(utf8("确定删除所选行为？"), title);
    ASSERT_EQ(1, behaviours.count());
    EXPECT_EQ(3, behaviours.first().first().toInt());
    EXPECT_EQ(0, tags.count());
    EXPECT_EQ(0, model.rowCount());
}

// Every tool bar label shows whole in the client's own fonts: each button is
// as wide as its picture and its text need.
TEST_F(VideoMarkingPage, ToolBarLabelsShowWhole)
{
    const clienttest::ScopedBaseStyle style;
    ASSERT_TRUE(style.ok());
    const int id = addVideoSet(1);
    VideoMarkedWidget *list = openSet(id, 1);
    ASSERT_NE(nullptr, list);
    m_workspace->resize(1280, 800);
    settle();
    const MarkVideoWidget::Ui &ui = list->ui().showPICWidget->ui();
    for (QPushButton *button : {static_cast<QPushButton *>(ui.MarkBtn), static_cast<QPushButton *>(ui.MoveBtn),
                                static_cast<QPushButton *>(ui.RevokeBtn), static_cast<QPushButton *>(ui.EnlargeBtn),
                                static_cast<QPushButton *>(ui.ShrinkBtn), static_cast<QPushButton *>(ui.ResetBtn),
                                static_cast<QPushButton *>(ui.shortCutPopBtn),
                                static_cast<QPushButton *>(ui.ClearMarkBtn)}) {
        const QString text = button->text();
        const int picture = button->icon().isNull() ? 0 : button->iconSize().width();
        const int needed = button->fontMetrics().horizontalAdvance(text) + picture;
        EXPECT_GE(button->width(), needed) << text.toStdString();
        EXPECT_GE(button->width(), button->sizeHint().width()) << text.toStdString();
        EXPECT_TRUE(button->isVisible()) << text.toStdString();
    }
}

// TALVERO_GRAB names a file prefix: the marking page with two behaviours'
// boxes and its side bar, then with the switch-video panel slid in.
//   TALVERO_GRAB=/tmp/shot client_tests --gtest_filter='VideoMarkingPage.Screens'
TEST_F(VideoMarkingPage, Screens)
{
    const QString out = QString::fromLocal8Bit(qgetenv("TALVERO_GRAB"));
    if (out.isEmpty())
        GTEST_SKIP() << "TALVERO_GRAB not set";
    const int id = addVideoSet(6);
    QJsonArray marks;
    for (int frame : {1, 6, 11, 16})
        marks.append(pageMarkEntry(frame, 1, "L1", 0.12, 0.18, 0.34, 0.82));
    for (int frame : {1, 6})
        marks.append(pageMarkEntry(frame, 2, "L2", 0.55, 0.3, 0.78, 0.7));
    setMarks(id, 1, marks);
    VideoMarkedWidget *list = openSet(id, 6);
    ASSERT_NE(nullptr, list);
    m_workspace->resize(1920, 1080);
    MarkVideoWidget *page = list->ui().showPICWidget;
    deliverFrames({1, 6, 11, 16});
    page->selectBehaviorMark(1);
    QTest::qWait(800);
    m_workspace->grab().save(out + QStringLiteral("-video-marking.png"));
    emit page->signalChangeVideoFile();
    QTest::qWait(1200);
    m_workspace->grab().save(out + QStringLiteral("-video-switch-panel.png"));
}
