/*
 * Works out the scale of a time ruler from the slice's time span and the available width, then
 * paints the ruler with it. CalculateResolution stores a step index, the pixels per step and a
 * density index. The conversion methods, TicksBetween and paint all read these three values, so it
 * has to run again after the slice or width changes. While no usable scale is stored, the
 * conversions give 0 and the tick list is empty. The end marker position is refreshed during
 * painting, and the hover mark painted right after relies on it.
 */
#include "TimeRulerItem.h"

#include "SliceScene.h"

#include <QDebug>
#include <QFont>
#include <QPainter>

#include <cmath>

// Must stay ascending: CalculateResolution takes the first entry above the wanted duration as the
// nearest larger step.
const unsigned TimeRulerItem::kStepTable[kTableSize] = {8,     16,    20,    40,    100,    200,    400,
                                                        600,   1000,  2000,  4000,  6000,   12000,  24000,
                                                        36000, 60000, 120000, 240000, 360000, 720000};
// Must stay ascending too: the search stops at the first entry above the pixels per frame and
// steps back one.
const double TimeRulerItem::kDensityTable[kTableSize] = {0.000005, 0.00001, 0.00002, 0.00005, 0.0001, 0.0002, 0.0005,
                                                         0.001,    0.002,   0.005,   0.01,    0.02,   0.05,   0.1,
                                                         0.2,      0.5,     1,       2,       5,      10};

namespace {

// Any value outside the indices 0 to 19 of the step table would do.
constexpr int kNoStep = 36; // "no step chosen yet" while the counts are tried
constexpr int kFirstStepCount = 36;
constexpr int kLastStepCount = 119;
constexpr double kLabelWidth = 55;

} // namespace

TimeRulerItem::TimeRulerItem(SliceScene *scene)
    : m_scene(scene)
{
}

QFont TimeRulerItem::TimelineFont()
{
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(12);
    return font;
}

// Tries each step count from 36 to 119 and keeps the one whose exact step length lies closest
// below a table entry. For a span of 60000 ms, 61 steps give 983 ms, 1.7% under 1000, while 101
// steps give 594 ms, 1.0% under 600, so 600 ms wins. With a width of 1065 a step then takes (1065
// - 55) / 101 = 10 pixels.
bool TimeRulerItem::CalculateResolution(double width)
{
    if (width <= 0)
        return false;
    m_width = width;
    if (m_slice.duration == 0) {
        qDebug() << "TimeRulerItem::CalculateResolution() 插入的文件时长为0";
        return false;
    }
    const unsigned span = unsigned(m_slice.endTime - m_slice.startTime);
    int stepIndex = kNoStep;
    float best = 999999.0f;
    double pixelsPerStep = m_pixelsPerStep;
    bool anyFits = false;
    for (int n = kFirstStepCount; n <= kLastStepCount; ++n) {
        const unsigned d = span / unsigned(n);
        int entry = -1;
        for (int i = 0; i < kTableSize; ++i) {
            if (kStepTable[i] > d) {
                entry = i;
                break;
            }
        }
        // No larger step: this count cannot be shown.
        if (entry < 0)
            continue;
        anyFits = true;
        if (d == 0)
            continue; // an infinite ratio is never taken
        // Relative excess of the table step over the exact one. The comparison below is strict, so
        // on a tie the smaller count stays.
        const float ratio = float(kStepTable[entry] - d) / float(d);
        if (ratio < best) {
            best = ratio;
            stepIndex = entry;
            pixelsPerStep = (width - kLabelWidth) / n;
        }
    }
    if (!anyFits) {
        // Slices longer than the largest step covers: refuse the scale, so
        // that nothing is laid out or divided by it.
        qDebug() << "TimeRulerItem::CalculateResolution() 文件时长超出时间尺范围" << m_slice.duration;
        m_pixelsPerStep = 0;
        m_stepIndex = 0;
        m_densityIndex = 0;
        return false;
    }
    // A span under 36 ms makes d 0 for each count, so nothing was chosen and the smallest step is
    // used.
    m_stepIndex = stepIndex == kNoStep ? 0 : stepIndex;
    m_pixelsPerStep = pixelsPerStep;

    // PixelsPerFrame reads the step index and pixels per step, so both must be stored before this
    // call.
    const double ppf = PixelsPerFrame();
    for (int i = 0; i < kTableSize; ++i) {
        if (kDensityTable[i] > ppf) {
            // Takes the largest density not above the pixels per frame. With 600 ms steps of 10
            // pixels and 40 ms frames, a frame takes 0.667 pixels, which selects 0.5.
            m_densityIndex = i > 0 ? i - 1 : 0;
            break;
        }
    }
    if (ppf > 10) {
        m_densityIndex = kTableSize - 1;
        emit Sig_LimitZoomOut();
    }
    return true;
}

// Hours are taken out of the minutes, so 3661500 ms reads "01:01:01" and 4000 ms reads "00:04.0".
QString TimeRulerItem::FormatTime(qint64 ms)
{
    const qint64 hours = ms / 3600000;
    const qint64 totalSeconds = ms / 1000;
    const qint64 minutes = (totalSeconds - hours * 3600) / 60;
    const qint64 seconds = totalSeconds % 60;
    const qint64 millis = ms - totalSeconds * 1000;
    if (hours != 0)
        return QString::asprintf("%02lld:%02lld:%02lld", hours, minutes, seconds);
    return QString::asprintf("%02lld:%02lld.%lld", minutes, seconds, millis);
}

// Guards the divisions by the pixels per step and by the frame interval. The 0 stored for a slice
// that is too long fails this test.
bool TimeRulerItem::HasScale() const
{
    return m_slice.frameInterval != 0 && m_pixelsPerStep >= 0.000001;
}

double TimeRulerItem::MsPerPixel() const
{
    return HasScale() ? kStepTable[m_stepIndex] / m_pixelsPerStep : 0;
}

// Divides the step's pixels by the frames in a step: 600 ms at 40 ms per frame is 15 frames, so 10
// pixels give 0.667 per frame.
double TimeRulerItem::PixelsPerFrame() const
{
    if (m_slice.frameInterval == 0)
        return 0;
    return m_pixelsPerStep / (kStepTable[m_stepIndex] / double(m_slice.frameInterval));
}

int TimeRulerItem::FrameAtX(double x) const
{
    if (!HasScale())
        return 0;
    return int(MsPerPixel() * (x - Timeline::kLeftMargin) / double(m_slice.frameInterval));
}

// Stricter than HasScale: both indices at 0, as before the first calculation, also mean that no
// ticks are drawn.
bool TimeRulerItem::ticksDrawable() const
{
    return (m_stepIndex > 0 || m_densityIndex > 0) && m_slice.frameInterval != 0 && m_pixelsPerStep >= 0.000001;
}

QVector<TimeRulerItem::Tick> TimeRulerItem::TicksBetween(int firstFrame, int lastFrame) const
{
    QVector<Tick> ticks;
    if (!ticksDrawable())
        return ticks;
    const double f = Density();
    const float s = float(PixelsPerFrame() / f);
    // A tick stands for 10 / density frames: 20 frames at density 0.5, one frame at density 10.
    const qint64 framesPerTick = qint64(10 / f);
    if (framesPerTick <= 0)
        return ticks;
    const double spacing = 10.0 * s;
    // Truncation starts at the tick on or before the first visible frame, so the left edge has no
    // gap.
    for (qint64 i = qint64(firstFrame * f / 10); i * framesPerTick <= lastFrame; ++i) {
        Tick tick;
        tick.index = int(i);
        tick.x = double(i - m_slice.startFrame) * 10.0 * s + Timeline::kLeftMargin;
        tick.major = i % 5 == 0;
        // Tick 0 gets its "0" from paint. Below 15 pixels per tick, labels five ticks apart would
        // crowd their 55-pixel boxes, so the multiples of ten are dropped and 5, 15, 25 remain.
        const bool hidden = i == 0 || m_slice.type == Timeline::kSliceTypeSequence || (i % 10 == 0 && spacing < 15);
        if (tick.major && !hidden)
            tick.label = FormatTime(i * framesPerTick * qint64(m_slice.frameInterval));
        ticks.append(tick);
    }
    return ticks;
}

QRectF TimeRulerItem::boundingRect() const
{
    return QRectF(0, 0, m_width, Timeline::kRulerHeight);
}

void TimeRulerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(QRectF(0, 0, m_width, Timeline::kRulerHeight), Qt::gray);
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setFont(TimelineFont());
    painter->drawText(QRectF(-19, 1, kLabelWidth, 16), Qt::AlignCenter, QStringLiteral("0"));
    // Leaves before the hover mark as well, so only the band and its "0" appear without a scale.
    if (!ticksDrawable())
        return;

    const int first = m_scene ? m_scene->GetFirstVisibleFrame() : 0;
    const int last = m_scene ? m_scene->GetLastVisibleFrame() : int(m_slice.frameCount) - 1;
    const QVector<Tick> ticks = TicksBetween(first, last);
    for (const Tick &tick : ticks) {
        painter->drawLine(QPointF(tick.x, tick.major ? 14.4 : 19.2), QPointF(tick.x, 23));
        if (!tick.label.isEmpty())
            painter->drawText(QRectF(tick.x - 26, 1, kLabelWidth, 16), Qt::AlignCenter, tick.label);
    }
    const bool sequence = m_slice.type == Timeline::kSliceTypeSequence;
    if (!ticks.isEmpty() && ticks.last().x > Timeline::kLeftMargin) {
        const float s = float(PixelsPerFrame() / Density());
        // Density times s gives back the pixels per frame. This is also updated for a sequence,
        // which paints no white end line, because the hover code below compares against it.
        m_endMarkerX = double(m_slice.endFrame - m_slice.startFrame) * Density() * s + Timeline::kLeftMargin;
        if (!sequence) {
            painter->setPen(QPen(Qt::white, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter->drawLine(QPointF(m_endMarkerX, 0), QPointF(m_endMarkerX, 23));
            painter->drawText(QRectF(m_endMarkerX + 1, 10, kLabelWidth, 16), Qt::AlignLeft,
                              FormatTime(m_slice.endTime));
        }
    }

    painter->setPen(QPen(QColor(217, 13, 176, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setFont(TimelineFont());
    const double h = m_hoverPos.x();
    if (h < Timeline::kLeftMargin) {
        painter->drawLine(QPointF(7, 0), QPointF(7, 23));
        painter->drawText(QRectF(8, 0, kLabelWidth, 16), Qt::AlignLeft, QStringLiteral("0"));
    } else if (h > m_endMarkerX) {
        painter->drawLine(QPointF(m_endMarkerX, 0), QPointF(m_endMarkerX, 23));
        // The end frame is exclusive here, so the last frame number shown is one less.
        painter->drawText(QRectF(m_endMarkerX + 1, 0, kLabelWidth, 16), Qt::AlignLeft,
                          QString::number(m_slice.endFrame - 1));
    } else {
        painter->drawLine(QPointF(h, 0), QPointF(h, 23));
        painter->drawText(QRectF(h + 1, 0, kLabelWidth, 16), Qt::AlignLeft, QString::number(FrameAtX(h)));
    }
    // A hover position serves one paint only and has to be set again before the next.
    m_hoverPos = QPointF(-1, -1);
}
