// The display's platform video against the fake platform: the key-frame
// query of a seek, play and pause, and whose time the core's seconds move.

#include "LoggedInClientFixture.h"

#include "media-viewer/CShowPictureWidget.h"
#include "media-viewer/CVideoVidora.h"

#include "hub/CDataCenter.h"

#include "QtWait.h"
#include "TalveroCore.h"

#include <QFrame>
#include <QTimeEdit>

namespace {

// Plays a stored video in a CShowPictureWidget and reads the outcome from two places: the requests
// the fake platform recorded and the time fields of the play control. Both tests switch the
// display to video mode and then hand it the video with playDataSetVideo. One then moves the start
// field and asks for its frame; the other lets the shared core emit its one-second signal. On the
// way out play is stopped first, then the display goes, and the base fixture is torn down last.
class PlatformVideo : public LoggedInClientFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, because the data set id below is read from its m_detectionRect.
        LoggedInClientFixture::SetUp();
        m_dataSet.dataSetID = m_detectionRect.dataSetID;
        m_video.id = "V9";
        // 180000 ms and 4500 frames make 25 frames a second, the rate behind the frame numbers
        // expected below.
        m_video.duration = 180000;
        m_video.frameCount = 4500;
        m_display.reset(new CShowPictureWidget);
        m_display->resize(800, 450);
        m_display->show();
    }
    void TearDown() override
    {
        CDataCenter::instance()->stopPlay();
        m_display.reset();
        LoggedInClientFixture::TearDown();
    }
    QTimeEdit *field() { return m_display->playControl()->getStartTimeEdit(); }
    std::string lastFrameAsked()
    {
        const std::vector<FakeRequest> asked = m_fake.requestsTo("/algorithms/datasets/videos/iframe");
        // A missing request and a request without the field give different texts, so a failed
        // comparison tells which of the two happened.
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
    m_display->changeVideoPlayState(false);
    EXPECT_FALSE(m_display->playControl()->isPlaying());

    // 90 seconds at 25 frames a second is frame 2250, halfway through the 4500.
    field()->setTime(QTime(0, 1, 30));
    m_display->changeVideoFrame();
    EXPECT_EQ(lastFrameAsked(), "2250");
    EXPECT_TRUE(m_display->isPlaying());
    EXPECT_TRUE(m_display->playControl()->isPlaying());

    // Under one second there is only frame 0; the bar keeps its range.
    _VideoInfo_ blink = m_video;
    blink.duration = 600;
    m_display->playDataSetVideo(m_dataSet, blink);
    EXPECT_EQ(m_display->playControl()->getEndTimeEdit()->time(), QTime(0, 3, 0));
    m_display->changeVideoFrame();
    EXPECT_EQ(lastFrameAsked(), "0");
}

TEST_F(PlatformVideo, TheCoresSecondsMoveOnlyADisplayShowingAPlatformVideo)
{
    CShowPictureWidget pictures;
    TalveroCore *core = CDataCenter::instance()->getCore();
    ASSERT_TRUE(core);
    m_display->setVideoMode(true);
    emit core->VideoTimeAddOneSecond();
    EXPECT_EQ(field()->time(), QTime(0, 0, 0));  // no video taken over yet

    m_display->playDataSetVideo(m_dataSet, m_video);
    emit core->VideoTimeAddOneSecond();
    emit core->VideoTimeAddOneSecond();
    EXPECT_EQ(field()->time().second(), 1);  // shown at the start of its slider step
    // The second display hears the same core but was never given a video, so its field has to stay
    // at zero.
    EXPECT_EQ(pictures.playControl()->getStartTimeEdit()->time(), QTime(0, 0, 0));

    m_display->setVideoMode(false);
    // Read after the mode switch, so that only a change made by the signal could fail the
    // comparison.
    const QTime before = field()->time();
    emit core->VideoTimeAddOneSecond();
    EXPECT_EQ(field()->time(), before);
}
