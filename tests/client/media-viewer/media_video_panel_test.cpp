// The check-video panel over the real player: opening, the port kept per
// panel, seconds stepped by its own frames, seeking, pausing, failures.

#include "media-viewer/CVideoVidora.h"
#include "media-viewer/ShowVideoWidget.h"

#include "QtWait.h"
#include "TarnetCapture.h"
#include "TestMedia.h"

#include <QTemporaryDir>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives a ShowVideoWidget with clips that are encoded for the run and then really played. The
// clips are made once for the suite in a shared temporary folder, and an error in making them is
// kept as text that fails every SetUp. Each test has its own visible panel, opens a file through
// setVideoPath, and reads the caller's record, the play bar, the port and the frame counter.
// Frames arrive on their own while events are processed, so progress is awaited with a time limit.
class VideoPanel : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        // No B-frames (-bf 0), so frames are stored in the order in which they are shown.
        const QStringList x264{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-bf", "0"};
        s_error = TestMedia::make({"testsrc=size=160x120:rate=25"}, QStringList{"-t", "3"} + x264, clip());
        // Tried only if the first clip succeeded, so its error is not overwritten. A key frame
        // every 5 frames at 5 per second gives a seek one in each second.
        if (s_error.isEmpty())
            s_error = TestMedia::make({"testsrc=size=64x48:rate=5"}, QStringList{"-t", "180", "-g", "5"} + x264,
                                      longClip());
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without clips or a panel.
        ASSERT_TRUE(s_error.isEmpty()) << s_error.toStdString();
        m_panel = std::make_unique<ShowVideoWidget>();
        m_panel->resize(640, 360);
        m_panel->show();
    }
    static QString clip() { return s_dir->filePath(QStringLiteral("三秒.mp4")); }
    static QString longClip() { return s_dir->filePath(QStringLiteral("long.mp4")); }
    QTimeEdit *field() { return m_panel->playControl()->getStartTimeEdit(); }

    static QTemporaryDir *s_dir;
    static QString s_error;
    // Held by pointer so that a test can destroy the panel while it plays.
    std::unique_ptr<ShowVideoWidget> m_panel;
};

QTemporaryDir *VideoPanel::s_dir = nullptr;
QString VideoPanel::s_error;

} // namespace

TEST_F(VideoPanel, OpensAFileFillsTheCallersRecordAndStepsSecondsOnItsOwnFrames)
{
    _VideoParam_ param;
    // A non-zero start value proves that opening writes this field; otherwise the 0 below would
    // show nothing.
    param.reserved = 7;
    m_panel->setVideoPath(clip().toStdString(), &param);
    // 3 s at 25 frames per second are 75 frames and 3000 ms.
    EXPECT_EQ(param.frameCount, 75);
    EXPECT_EQ(param.duration, 3000);
    EXPECT_EQ(param.reserved, 0);
    EXPECT_EQ(param.width, 160);
    EXPECT_EQ(param.height, 120);
    EXPECT_EQ(param.frameRate, 25);
    EXPECT_TRUE(m_panel->isPlaying());
    EXPECT_TRUE(m_panel->playControl()->isPlaying());
    EXPECT_EQ(m_panel->playControl()->getEndTimeEdit()->time(), QTime(0, 0, 3));
    TALVERO_WAIT_TRUE(field()->time() >= QTime(0, 0, 1), 5000);

    // A second file plays on the same port.
    const long port = m_panel->port();
    m_panel->setVideoPath(clip().toStdString(), &param);
    EXPECT_EQ(m_panel->port(), port);
    ShowVideoWidget other;
    other.setVideoPath(clip().toStdString(), &param);
    // Two panels alive together must not share a port, even on the same file.
    EXPECT_NE(other.port(), port);
    EXPECT_GE(port, 0);
}

TEST_F(VideoPanel, ASecondEndsWithEveryRateFramesAndARateOfZeroCountsAsTwentyFive)
{
    // A second ends when the counter is a multiple of the rate, 0 included: 50 at 25 ends one, 25
    // at 30 does not. Rate 0 is taken as 25, so 25 ends a second and 24 does not.
    const struct
    {
        int counter;
        int rate;
        bool ends;
    } rows[] = {{1, 25, false}, {25, 25, true}, {50, 25, true}, {30, 30, true}, {25, 30, false},
                {25, 0, true},  {24, 0, false}, {0, 25, true}};
    for (const auto &row : rows)
        EXPECT_EQ(ShowVideoWidget::endsSecond(row.counter, row.rate), row.ends) << row.counter << "/" << row.rate;
}

TEST_F(VideoPanel, SeekingGoesToTheRelativePositionOfTheChosenTime)
{
    _VideoParam_ param;
    m_panel->setVideoPath(longClip().toStdString(), &param);
    ASSERT_EQ(param.duration, 180000);
    // The field only holds the chosen time; changeVideoFrame reads it and seeks. 1:30 of 3:00 is
    // one half, and the tolerance of 10 frames is two seconds of this clip.
    field()->setTime(QTime(0, 1, 30));
    m_panel->changeVideoFrame();
    // Half of 180 s at 5 frames per second.
    EXPECT_NEAR(m_panel->frameCounter(), 450, 10);
    EXPECT_TRUE(m_panel->isPlaying());
}

TEST_F(VideoPanel, PausingTwiceIsOnePauseAndNothingRunsWithoutAFile)
{
    // Before any file: the button and the slider start and seek nothing.
    m_panel->playControl()->slotsChangeVideoButtonState();
    EXPECT_FALSE(m_panel->isPlaying());
    EXPECT_FALSE(m_panel->playControl()->isPlaying());
    m_panel->changeVideoFrame();
    // -1 means that no port is held: neither the button nor the slider took one.
    EXPECT_EQ(m_panel->port(), -1);

    _VideoParam_ param;
    m_panel->setVideoPath(clip().toStdString(), &param);
    m_panel->changeVideoPlayState(false);
    // The state is set, not toggled, so the same call again must not resume playing.
    m_panel->changeVideoPlayState(false);
    EXPECT_FALSE(m_panel->isPlaying());
    EXPECT_FALSE(m_panel->playControl()->isPlaying());
    const int frames = m_panel->frameCounter();
    QTest::qWait(300);
    // One more frame is allowed, for one already on its way when the pause came.
    EXPECT_LE(m_panel->frameCounter(), frames + 1);
    m_panel->changeVideoPlayState(true);
    TALVERO_WAIT_TRUE(m_panel->frameCounter() > frames + 3, 3000);
}

TEST_F(VideoPanel, AFailedOpenIsLoggedAndLeavesRecordAndPlayBarAlone)
{
    TarnetCapture log;
    _VideoParam_ param;
    // A marker value: it survives only if the failed open leaves the record unwritten.
    param.frameCount = 11;
    m_panel->setVideoPath(s_dir->filePath(QStringLiteral("没有.mp4")).toStdString(), &param);
    EXPECT_EQ(param.frameCount, 11);
    // Ten minutes is what the bar of a panel shows before a file has been opened.
    EXPECT_EQ(m_panel->playControl()->getEndTimeEdit()->time(), QTime(0, 10, 0));
    TALVERO_WAIT_TRUE(log.contains("] Vidora4_OpenFile failed, errorCode:"), 2000);
    EXPECT_TRUE(log.contains("[ShowVideoWidget::setVideoPath line=")) << log.joined();
    EXPECT_EQ(log.lines().front().module, "TalveroCore");
}

TEST_F(VideoPanel, DestroyingAPlayingPanelStopsItsFrames)
{
    _VideoParam_ param;
    m_panel->setVideoPath(clip().toStdString(), &param);
    TALVERO_WAIT_TRUE(m_panel->frameCounter() > 5, 3000);
    m_panel.reset();
    QTest::qWait(100);  // a queued second of the dead panel would crash here
}
