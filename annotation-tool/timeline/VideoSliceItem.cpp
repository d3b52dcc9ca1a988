/*
 * Paints the dark track band and writes frame numbers on it, using the scale held by the scene's
 * ruler. FrameLabels works out positions and texts on the ruler's tick grid, and DrawItem only
 * draws what it returns.
 */
#include "VideoSliceItem.h"

#include "SliceScene.h"
#include "TimeRulerItem.h"

#include <QFont>
#include <QPainter>

// The cast gives null when the parent is not a SliceScene, and FrameLabels then returns no labels.
VideoSliceItem::VideoSliceItem(const SliceInfo &info, QObject *parentObject)
    : SliceItemBase(info)
    , m_scene(qobject_cast<SliceScene *>(parentObject))
{
}

QRectF VideoSliceItem::boundingRect() const
{
    return QRectF(0, 0, m_width, 30);
}

QVector<QPair<double, QString>> VideoSliceItem::FrameLabels() const
{
    QVector<QPair<double, QString>> labels;
    const TimeRulerItem *ruler = m_scene ? m_scene->Ruler() : nullptr;
    if (!ruler || !ruler->HasScale())
        return labels;
    const double d = ruler->Density();
    const float step = float(ruler->PixelsPerFrame() / d);
    const int first = m_scene->GetFirstVisibleFrame();
    const int last = m_scene->GetLastVisibleFrame();
    // The loop has no condition of its own: density is positive, so h grows until it passes the
    // last visible frame.
    for (qint64 g = qint64(first * d / 10);; ++g) {
        const double h = double(g) * (10 / d);
        if (h > last)
            break;
        // At density 0.5 a tick is 20 frames, so the labels read 0F, 100F, 200F.
        if (g % 5 == 0) {
            const double x = double(g - m_sliceInfo.startFrame) * 10 * step + Timeline::kLeftMargin + 1;
            labels.append({x, QString::number(h, 'g', 6) + QStringLiteral("F")});
        }
    }
    return labels;
}

bool VideoSliceItem::DrawItem(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, m_width, 30), QColor(61, 61, 61));
    painter->setPen(QPen(QColor(216, 216, 216), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter->setFont(TimeRulerItem::TimelineFont());
    for (const auto &label : FrameLabels())
        painter->drawText(QRectF(label.first, 0, 55, 16), Qt::AlignLeft, label.second);
    return true;
}
