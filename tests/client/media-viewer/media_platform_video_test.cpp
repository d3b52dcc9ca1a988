// The display's platform video against the fake platform: the key-frame
// query of a seek, play and pause, and whose time the core's seconds move.

#include "LoggedInClientFixture.h"

#include "media-viewer/CPlayVideoLabelWidget.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "media-viewer/CShowPictureWidget.h"
#include "media-viewer/CVideoVidora.h"

#include "hub/CDataCenter.h"

#include "ClientTestSupport.h"
#include "FakeContent.h"
#include "FakeObjectStorage.h"
#include "FakePictureStore.h"
#include "transport/CHttpClient.h"
#include "QtWait.h"
#include "TalveroCore.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QLabel>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTimeEdit>

namespace {

// Drives a picture display, and in the later tests the whole viewer, against the fake platform and
// reads back both what the widgets show and what was asked of the platform. The fixture's video
// lasts 180 s and has 4500 frames, 25 a second, which makes the frame number of a seek easy to
// predict. A display has to be put into video mode and given a video before seeks and the core's
// one-second signal act on it. The viewer tests build their own items and take only the data set
// from the fixture.
class PlatformVideo : public LoggedInClientFixture
{
protected:
    void SetUp() override
    {
        // The base comes first, because the data set id below is read from what it prepares.
        LoggedInClientFixture::SetUp();
        m_dataSet.dataSetID = m_detectionRect.dataSetID;
        m_video.id = "V9";
        m_video.duration = 180000;
        m_video.frameCount = 4500;
        m_display.reset(new CShowPictureWidget);
        m_display->resize(800, 450);
        m_display->show();
    }
    void TearDown() override
    {
        // Playing is stopped while the display still exists, and the display goes before the base
        // takes down what it works with.
        CDataCenter::instance()->stopPlay();
        m_display.reset();
        LoggedInClientFixture::TearDown();
    }
    QTimeEdit *field() { return m_display->playControl()->getStartTimeEdit(); }
    // Returns the frame number of the latest key-frame query as the text that was sent. "none"
    // means no query arrived and "no frameNo" means one arrived without that field, so a failed
    // check tells the two apart.
    std::string lastFrameAsked()
    {
        const std::vector<FakeRequest> asked = m_fake.requestsTo("/algorithms/datasets/videos/iframe");
        if (asked.empty())
            return "none";
        for (const auto &field : asked.back().form)
            if (field.first == "frameNo")
                return field.second;
        return "no frameNo";
    }

    _DataSetVerInfo_ m_dataSet;
    _VideoInfo_ m_video;
    std::unique_ptr<CShowPictureWidget> m_display;
};

} // namespace

TEST_F(PlatformVideo, ASeekAsksForTheFrameOfTheChosenTimeThenPlays)
{
    m_display->setVideoMode(true);
    m_display->playDataSetVideo(m_dataSet, m_video);
    EXPECT_EQ(m_display->playControl()->getEndTimeEdit()->time(), QTime(0, 3, 0));
    // Pausing first makes the later check meaningful: the seek itself has to start playing again.
    // Here false means paused.
    m_display->changeVideoPlayState(false);
    EXPECT_FALSE(m_display->playControl()->isPlaying());

    // 90 s of 180 s is half the range, so the frame is 4500 / 2 = 2250. Half is also exactly a
    // slider step, so the field does not round the time down.
    field()->setTime(QTime(0, 1, 30));
    m_display->changeVideoFrame();
    EXPECT_EQ(lastFrameAsked(), "2250");
    EXPECT_TRUE(m_display->isPlaying());
    EXPECT_TRUE(m_display->playControl()->isPlaying());

    // Under one second there is only frame 0; the bar keeps its range.
    _VideoInfo_ blink = m_video;
    // 600 ms hold no whole second, so the new range would run from 0 to 0. The play bar refuses
    // such a range and keeps the end of the previous video.
    blink.duration = 600;
    m_display->playDataSetVideo(m_dataSet, blink);
    EXPECT_EQ(m_display->playControl()->getEndTimeEdit()->time(), QTime(0, 3, 0));
    m_display->changeVideoFrame();
    EXPECT_EQ(lastFrameAsked(), "0");
}

TEST_F(PlatformVideo, TheCoresSecondsMoveOnlyADisplayShowingAPlatformVideo)
{
    // A second display that never enters video mode; it must stay at zero while the same core
    // signal moves the other one.
    CShowPictureWidget pictures;
    TalveroCore *core = CDataCenter::instance()->getCore();
    ASSERT_TRUE(core);
    m_display->setVideoMode(true);
    // Slots connected directly run before emit returns, so the field can be checked on the next
    // line.
    emit core->VideoTimeAddOneSecond();
    EXPECT_EQ(field()->time(), QTime(0, 0, 0));  // no video taken over yet

    m_display->playDataSetVideo(m_dataSet, m_video);
    emit core->VideoTimeAddOneSecond();
    emit core->VideoTimeAddOneSecond();
    // Two seconds of 180 are 1.1 slider steps of 1.8 s. Step 1 starts at 1.8 s, so the seconds
    // read 1 rather than 2.
    EXPECT_EQ(field()->time().second(), 1);  // shown at the start of its slider step
    EXPECT_EQ(pictures.playControl()->getStartTimeEdit()->time(), QTime(0, 0, 0));

    m_display->setVideoMode(false);
    // Read after the switch, so whatever leaving video mode does to the field is not mistaken for
    // the effect of the signal.
    const QTime before = field()->time();
    emit core->VideoTimeAddOneSecond();
    EXPECT_EQ(field()->time(), before);
}

TEST_F(PlatformVideo, TheViewerCollectsAVideosTagNamesFrameByFrameUpToSixtyFour)
{
    clienttest::ScopedClientState state;
    CDataCenter::instance()->setApplicationType(APPLICATION_VIDEO_BEHAVIOR);
    // Video one: 70 names in its first frame and one more later; video two:
    // 63 names in frame 1, then two in frame 2.
    const auto box = [](int frame, const QString &name) {
        return QJsonObject{{"frameNo", frame}, {"behaviorId", 1}, {"labelTagId", name}, {"labelName", name},
                           {"tagCoord", "0.1 0.1 0.3 0.3"}};
    };
    FakeFile crowded;
    crowded.id = "VA";
    FakeFile growing;
    growing.id = "VB";
    for (int i = 0; i < 70; ++i)
        crowded.marks.append(box(1, QStringLiteral("行为%1").arg(i)));
    // With 70 names in frame 1 the limit of 64 is already reached, so this later name must not
    // appear.
    crowded.marks.append(box(5, QStringLiteral("迟到")));
    for (int i = 0; i < 63; ++i)
        growing.marks.append(box(1, QStringLiteral("动作%1").arg(i)));
    growing.marks.append(box(2, QStringLiteral("甲")));
    growing.marks.append(box(2, QStringLiteral("乙")));
    {
        // The inner block gives the mutex back before the viewer sends its queries to the fake.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &files = FakeContent::of(m_fake.state()).dataSets[m_dataSet.dataSetID].files;
        files.push_back(crowded);
        files.push_back(growing);
    }
    QList<_DownloadPicInfo_> items;
    for (const char *id : {"VA", "VB"}) {
        // The items carry no marks, so the names in the panel can only come from the platform's
        // answers.
        _DownloadPicInfo_ item;
        item.videoInfo.id = id;
        item.videoInfo.fileName = std::string(id) + ".mp4";
        item.videoInfo.duration = 4000;
        items.append(item);
    }
    CPlayVideoWidget viewer;
    viewer.show();
    m_dataSet.dataSetType = DATASET_VIDEO_BEHAVIOR;
    viewer.showPicture(m_dataSet, 1, items);
    QStandardItemModel *names = viewer.tagPanel()->tagModel();
    ASSERT_EQ(names->rowCount(), 64);
    // The names count from 0, so the last of the 64 rows is number 63 and the remaining six of
    // that frame are cut off.
    EXPECT_EQ(names->item(63)->text(), QStringLiteral("行为63"));
    EXPECT_EQ(lastFrameAsked(), "0");
    EXPECT_FALSE(m_log->contains("play video failed")) << m_log->joined();
    EXPECT_EQ(viewer.display()->playControl()->getEndTimeEdit()->time(), QTime(0, 0, 4));

    viewer.SlotNextPic();
    // The list starts again for the next video. Its 63 names from frame 1 take rows 0 to 62, the
    // first name of frame 2 takes the last row, and the second finds no room.
    ASSERT_EQ(names->rowCount(), 64);
    EXPECT_EQ(names->item(62)->text(), QStringLiteral("动作62"));
    EXPECT_EQ(names->item(63)->text(), QStringLiteral("甲"));
    EXPECT_EQ(viewer.nameLabel()->text(), QStringLiteral("VB.mp4"));
}

TEST_F(PlatformVideo, TheViewerSavesThePictureInViewIntoTheChosenFolderOnly)
{
    clienttest::ScopedClientState state;
    CDataCenter::instance()->setApplicationType(APPLICATION_DETECTION);
    FakeObjectStorage storage(m_fake);
    std::string error;
    ASSERT_TRUE(storage.start(&error)) << error;
    const std::string png = QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA"
                                                   "60e6kgAAAABJRU5ErkJggg==").toStdString();
    FakeFile file;
    file.id = "P1";
    // The name climbs out of the folder. Only its last part may be used, so the picture has to
    // land in the chosen folder as x.png.
    file.name = "../x.png";
    file.key = "0123456789abcdef";
    // The picture is stored enciphered with the file's own key; the comparison with the plain
    // bytes at the end proves that saving deciphers it.
    ASSERT_TRUE(FakePictureStore::add(m_fake, storage, m_dataSet.dataSetID, file,
                                      FakePictureStore::encipher(png, file.key, "image/png")));
    std::vector<_DownloadPicInfo_> listed;
    int total = 0;
    int pages = 0;
    m_dataSet.dataSetType = DATASET_DETECTION;
    // The item is fetched with the client's own query instead of being built by hand, so it holds
    // what the viewer would get in use. A result of 0 is success.
    ASSERT_EQ(CHttpClient::getInstance()->QueryVideoAPI(m_dataSet, "", 0, 1, 10, 0, listed, total, pages), 0);
    QList<_DownloadPicInfo_> items;
    // The data set may list other files as well; only the one added here is shown.
    for (const _DownloadPicInfo_ &item : listed)
        if (item.fileID == "P1")
            items.append(item);
    ASSERT_EQ(items.size(), 1);

    QTemporaryDir target;
    CPlayVideoWidget viewer;
    viewer.show();
    viewer.showPicture(m_dataSet, 1, items);
    int asked = 0;
    // Stands in for the folder dialog. The first call returns an empty path, as a cancelled dialog
    // does, and later calls return the temporary folder.
    viewer.setFolderChooser([&](QWidget *, const QString &, const QString &) {
        ++asked;
        return asked == 1 ? QString() : target.path();
    });
    // Created before the first download, so that an export wrongly started by the cancelled one is
    // counted too.
    QSignalSpy finished(CDataCenter::instance()->getCore(), &TalveroCore::signalFinishExportData);
    viewer.SlotDownloadPic();  // cancelled: nothing is saved or asked
    // Runs the event loop for a while, giving an export that should not exist time to report
    // itself.
    QTest::qWait(200);
    EXPECT_EQ(finished.count(), 0);
    viewer.SlotDownloadPic();
    TALVERO_WAIT_EQ(finished.count(), 1, 20000);
    EXPECT_TRUE(finished.at(0).at(0).toBool()) << finished.at(0).at(1).toString().toStdString();
    QFile saved(QDir(target.path()).filePath(QStringLiteral("x.png")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), png);
    // Exactly one file: nothing partial or enciphered is left beside the picture.
    EXPECT_EQ(QDir(target.path()).entryList(QDir::Files).size(), 1);
    storage.stop();
}
