// The ruler's scale: steps, pixels per frame, tick density, labels, and the
// slices it refuses.
#include "SliceScene.h"
#include "TimeRulerItem.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Builds a slice that starts at frame 0. For 60000 ms at 40 ms the frame count is 1500; an
// interval of 0 gives 0 frames instead of a division by zero.
SliceInfo videoSlice(int durationMs, unsigned intervalMs)
{
    SliceInfo info;
    info.type = Timeline::kSliceTypeVideo;
    info.frameInterval = intervalMs;
    info.duration = durationMs;
    info.frameCount = intervalMs ? unsigned(durationMs) / intervalMs : 0;
    info.endFrame = int(info.frameCount);
    info.endTime = durationMs;
    return info;
}

TEST(TimeRuler, SixtySecondsInAThousandPixelsGiveSixHundredMsSteps)
{
    TimeRulerItem ruler(nullptr);
    ruler.m_slice = videoSlice(60000, 40);
    ASSERT_TRUE(ruler.CalculateResolution(1000));
    EXPECT_EQ(600u, ruler.MsPerStep());
    // 60000 ms make 100 steps of 600 ms. The figure equals 945 / 101: the width less 55 pixels,
    // spread over those steps plus one.
    EXPECT_NEAR(9.3564, ruler.m_pixelsPerStep, 0.0001);
    // A step of 600 ms holds 15 frames of 40 ms, so this is 9.3564 / 15.
    EXPECT_NEAR(0.62376, ruler.PixelsPerFrame(), 0.00001);
    EXPECT_EQ(15, ruler.m_densityIndex); // 0.5: a tick every 20 frames
    EXPECT_DOUBLE_EQ(7.0, ruler.XOfFrame(0));
    // Frame 0 lies at x 7. The small offset keeps floating-point rounding from landing just below
    // frame 100.
    EXPECT_EQ(100, ruler.FrameAtX(ruler.XOfFrame(100) + 0.01));

    const QVector<TimeRulerItem::Tick> ticks = ruler.TicksBetween(0, 1499);
    ASSERT_GE(ticks.size(), 26);
    // 20 frames at 0.62376 pixels each.
    EXPECT_NEAR(12.475, ticks.at(1).x - ticks.at(0).x, 0.001);
    QStringList labels;
    for (const TimeRulerItem::Tick &tick : ticks) {
        if (!tick.label.isEmpty())
            labels << QStringLiteral("%1=%2").arg(tick.index).arg(tick.label);
    }
    // Ticks under 15 pixels apart: labels at 5, 15, 25 ... only.
    ASSERT_GE(labels.size(), 3);
    // Tick 5 stands at frame 100, which is 100 * 40 = 4000 ms.
    EXPECT_EQ(QStringLiteral("5=00:04.0"), labels.at(0));
    EXPECT_EQ(QStringLiteral("15=00:12.0"), labels.at(1));
    EXPECT_EQ(QStringLiteral("25=00:20.0"), labels.at(2));
    EXPECT_TRUE(ticks.at(5).major);
    EXPECT_FALSE(ticks.at(6).major);
}

TEST(TimeRuler, EdgeScalesAndRefusals)
{
    {
        SCOPED_TRACE("shorter than 36 ms: the step stays unchosen, pixels per step unchanged");
        TimeRulerItem ruler(nullptr);
        ruler.m_slice = videoSlice(30, 10);
        // An arbitrary value set beforehand, so that leaving it alone can be told from computing a
        // new one.
        ruler.m_pixelsPerStep = 3.5;
        EXPECT_TRUE(ruler.CalculateResolution(1000));
        EXPECT_EQ(0, ruler.m_stepIndex);
        EXPECT_DOUBLE_EQ(3.5, ruler.m_pixelsPerStep);
    }
    {
        SCOPED_TRACE("more than 10 pixels per frame: density 19 and the limit signal");
        TimeRulerItem ruler(nullptr);
        ruler.m_slice = videoSlice(400, 40); // 10 frames in 1000 pixels
        QSignalSpy limit(&ruler, &TimeRulerItem::Sig_LimitZoomOut);
        EXPECT_TRUE(ruler.CalculateResolution(1000));
        EXPECT_GT(ruler.PixelsPerFrame(), 10);
        EXPECT_EQ(19, ruler.m_densityIndex);
        EXPECT_EQ(1, limit.count());
        ruler.CalculateResolution(1000);
        // The signal comes with each calculation that hits the limit, not just with the first.
        EXPECT_EQ(2, limit.count());
    }
    {
        SCOPED_TRACE("a width below 55: negative steps, nothing drawn but the 0");
        TimeRulerItem ruler(nullptr);
        ruler.m_slice = videoSlice(60000, 40);
        EXPECT_TRUE(ruler.CalculateResolution(40));
        // The 55 pixels taken off a width of 40 leave -15 to share out. The call still succeeds,
        // so the methods that use the scale must cope with a negative one.
        EXPECT_LT(ruler.m_pixelsPerStep, 0);
        EXPECT_TRUE(ruler.TicksBetween(0, 1499).isEmpty());
        EXPECT_EQ(0, ruler.FrameAtX(500));
    }
    {
        SCOPED_TRACE("no duration or no width: refused, scale kept");
        TimeRulerItem ruler(nullptr);
        ruler.m_slice = videoSlice(60000, 40);
        ASSERT_TRUE(ruler.CalculateResolution(1000));
        // A valid scale was set first; a refusal must leave both the stored width and the pixels
        // per step as they were.
        EXPECT_FALSE(ruler.CalculateResolution(0));
        EXPECT_DOUBLE_EQ(1000, ruler.m_width);
        ruler.m_slice.duration = 0;
        EXPECT_FALSE(ruler.CalculateResolution(800));
        EXPECT_NEAR(9.3564, ruler.m_pixelsPerStep, 0.0001);
    }
    {
        SCOPED_TRACE("30 hours: no step is large enough, the scale is dropped");
        TimeRulerItem ruler(nullptr);
        ruler.m_slice = videoSlice(60000, 40);
        ASSERT_TRUE(ruler.CalculateResolution(1000));
        // 108,000,000 ms still fits an int. Unlike the refusals above, a slice too long for the
        // largest step also discards the earlier scale, so nothing is drawn with a scale that
        // belongs to another slice.
        ruler.m_slice = videoSlice(30 * 3600 * 1000, 40);
        EXPECT_FALSE(ruler.CalculateResolution(1000));
        EXPECT_FALSE(ruler.HasScale());
        EXPECT_EQ(0, ruler.FrameAtX(900)); // no division by a zero scale
        EXPECT_TRUE(ruler.TicksBetween(0, 1000).isEmpty());
    }
    {
        SCOPED_TRACE("23 hours still fit");
        TimeRulerItem ruler(nullptr);
        ruler.m_slice = videoSlice(23 * 3600 * 1000, 40);
        EXPECT_TRUE(ruler.CalculateResolution(1000));
        EXPECT_TRUE(ruler.HasScale());
        // The same step range as above, now ending at index 19, is still enough for 82,800,000 ms.
        EXPECT_EQ(19, ruler.m_stepIndex);
    }
}

TEST(TimeRuler, LabelsSwitchToHoursFromOneHour)
{
    // Below one hour the text is minutes, seconds and milliseconds, the last without padding: a
    // whole second ends in ".0" and 61500 ends in ".500". From 3600000 on it is hours, minutes and
    // seconds, so 5025000 = 3600 + 23 * 60 + 45 seconds reads 01:23:45.
    const struct
    {
        qint64 ms;
        const char *text;
    } rows[] = {
        {0, "00:00.0"}, {4000, "00:04.0"}, {61500, "01:01.500"}, {3599000, "59:59.0"}, {3600000, "01:00:00"},
        {5025000, "01:23:45"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(QString::fromLatin1(row.text), TimeRulerItem::FormatTime(row.ms)) << row.ms;

    TimeRulerItem ruler(nullptr);
    ruler.m_slice = videoSlice(60000, 40);
    // Only the type changes, so the missing labels cannot come from a different scale.
    ruler.m_slice.type = Timeline::kSliceTypeSequence;
    ASSERT_TRUE(ruler.CalculateResolution(1000));
    for (const TimeRulerItem::Tick &tick : ruler.TicksBetween(0, 1499))
        EXPECT_TRUE(tick.label.isEmpty()) << "picture sequences show no time labels";
}

} // namespace
