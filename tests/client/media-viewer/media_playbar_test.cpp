// The play bar: time range, slider and time field feeding each other, the
// button's state, and the slider that jumps to a click.

#include "media-viewer/CAISilder.h"
#include "media-viewer/CVideoVidora.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>

#include <gtest/gtest.h>

namespace {

// Exercises the play bar by itself, without a video. The time range, the slider of 100 steps and
// the time field are tied together: a time set in the field moves the slider to the step that
// holds it, and the field then shows where that step starts. The bar is given a size and shown
// before each test, because the click test needs a slider that has been laid out.
class PlayBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_bar.resize(800, 48);
        m_bar.show();
    }
    QTimeEdit *field() { return m_bar.getStartTimeEdit(); }
    CAISilder *slider() { return m_bar.getVideoSlider(); }

    CVideoVidora m_bar;
};

} // namespace

TEST_F(PlayBar, StartsPausedOnTenMinutesAndRefusesRangesThatDoNotGoForward)
{
    EXPECT_FALSE(m_bar.isPlaying());
    EXPECT_EQ(m_bar.getEndTimeEdit()->time(), QTime(0, 10, 0));
    EXPECT_EQ(field()->time(), QTime(0, 0, 0));
    EXPECT_EQ(slider()->maximum(), 100);

    ASSERT_TRUE(m_bar.setTimeRange(QTime(0, 0, 0), QTime(0, 3, 0)));
    field()->setTime(QTime(0, 1, 30));
    // 90 s of 180 s is step 50. The slider and field now hold values a refused range could
    // disturb.
    ASSERT_EQ(slider()->value(), 50);
    const struct
    {
        QTime start;
        QTime end;
    } refused[] = {{QTime(0, 0, 0), QTime(0, 0, 0)}, {QTime(0, 0, 5), QTime(0, 0, 4)}, {QTime(), QTime(0, 1, 0)},
                   {QTime(0, 0, 0), QTime(25, 0, 0)}};
    for (const auto &row : refused) {
        EXPECT_FALSE(m_bar.setTimeRange(row.start, row.end)) << row.end.toString().toStdString();
        EXPECT_EQ(m_bar.getEndTimeEdit()->time(), QTime(0, 3, 0));
        EXPECT_EQ(field()->time(), QTime(0, 1, 30));
        EXPECT_EQ(slider()->value(), 50);
    }
}

TEST_F(PlayBar, FieldAndSliderShowTheStartOfTheSliderStepThatHoldsTheTime)
{
    ASSERT_TRUE(m_bar.setTimeRange(QTime(0, 0, 0), QTime(0, 0, 7)));
    field()->setTime(QTime(0, 0, 1));
    // One step is 7000 / 100 = 70 ms, and 1000 / 70 is 14.3, so step 14 is taken, which starts at
    // 980 ms.
    EXPECT_EQ(slider()->value(), 14);
    EXPECT_EQ(field()->time(), QTime(0, 0, 0, 980));
    EXPECT_EQ(field()->text(), QStringLiteral("00:00:00"));
    field()->setTime(field()->time().addSecs(1));
    // 980 + 1000 = 1980 ms lies in step 28, which starts at 1960 ms. The rounding does not stop
    // the clock from advancing.
    EXPECT_EQ(slider()->value(), 28);
    EXPECT_EQ(field()->time(), QTime(0, 0, 1, 960));
    EXPECT_EQ(field()->text(), QStringLiteral("00:00:01"));

    // A time past the end leaves the slider; the field keeps it.
    EXPECT_FALSE(m_bar.setProgressTime(QTime(0, 0, 9)));
    EXPECT_EQ(slider()->value(), 28);
}

TEST_F(PlayBar, LongVideosKeepTheirPlaceWithoutOverflow)
{
    // 100 x 20 h in ms is far beyond 32 bits.
    ASSERT_TRUE(m_bar.setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59)));
    EXPECT_TRUE(m_bar.setProgressTime(QTime(20, 0, 0)));
    // 72,000,000 ms * 100 = 7,200,000,000, and divided by the range of 86,399,000 ms this gives
    // 83.3.
    EXPECT_EQ(slider()->value(), 83);
    slider()->setValue(50);
    // Half the range is 11:59:59.5, just short of noon, so the hour is 11.
    EXPECT_EQ(field()->time().hour(), 11);
}

TEST_F(PlayBar, OnlyTheButtonReportsItsState)
{
    QSignalSpy reported(&m_bar, &CVideoVidora::VideoButtonStateChanged);
    // The argument has the opposite sense of isPlaying(): false means playing and shows the stop
    // icon, true means paused and shows the play icon.
    m_bar.setPlayState(false);
    EXPECT_TRUE(m_bar.isPlaying());
    EXPECT_TRUE(m_bar.playButton()->styleSheet().contains(QStringLiteral("ico_vedio_stop_W_s_nor.png")));
    m_bar.setPlayState(true);
    EXPECT_TRUE(m_bar.playButton()->styleSheet().contains(QStringLiteral("ico_vedio_play_W_m_hov.png")));
    EXPECT_EQ(reported.count(), 0);

    m_bar.playButton()->click();
    ASSERT_EQ(reported.count(), 1);
    // The signal carries true for playing, unlike the argument of setPlayState.
    EXPECT_TRUE(reported.at(0).at(0).toBool());
    EXPECT_TRUE(m_bar.isPlaying());
}

TEST_F(PlayBar, AClickOnTheGrooveMovesTheHandleThereAndReleasesTheSlider)
{
    QSignalSpy released(slider(), &QSlider::sliderReleased);
    QSignalSpy changed(slider(), &CAISilder::SignalValueChangedReleased);
    const QPoint near(slider()->width() * 3 / 4, slider()->height() / 2);
    QTest::mouseClick(slider(), Qt::LeftButton, Qt::NoModifier, near);
    // The tolerance allows for the width of the handle and the margins of the groove.
    EXPECT_NEAR(slider()->value(), 75, 3);
    EXPECT_EQ(released.count(), 1);
    EXPECT_EQ(changed.count(), 1);

    // A button the style does not page with does nothing at all.
    const int before = slider()->value();
    QSignalSpy pressed(slider(), &CAISilder::SignalPressed);
    // The press is near the left end while the handle stands near 75, so a reaction would clearly
    // change the value.
    QTest::mousePress(slider(), Qt::RightButton, Qt::NoModifier, QPoint(5, slider()->height() / 2));
    EXPECT_EQ(slider()->value(), before);
    EXPECT_EQ(pressed.count(), 0);
    QTest::mouseRelease(slider(), Qt::RightButton, Qt::NoModifier, QPoint(5, slider()->height() / 2));
}
