/*
 * Stores scale and width for track items, announcing geometry changes before they happen, and
 * leaves the painting to the subclass's DrawItem.
 */
#include "SliceItemBase.h"

SliceItemBase::SliceItemBase(const SliceInfo &info, QGraphicsItem *parent)
    : QGraphicsObject(parent)
    , m_sliceInfo(info)
{
    setAcceptHoverEvents(true);
}

bool SliceItemBase::SetWidth(double width)
{
    if (width <= 0 || width - m_width < 0.01)
        return false;
    prepareGeometryChange();
    m_width = width;
    return true;
}

bool SliceItemBase::SetPixelsPerFrame(double pixelsPerFrame)
{
    if (pixelsPerFrame <= 0)
        return false;
    prepareGeometryChange();
    const double width = double(m_sliceInfo.frameCount) * pixelsPerFrame;
    if (width > 0 && width - m_width >= 0.01)
        m_width = width;
    // Kept even when the width is not: after 1000 frames at 0.5, a scale of 0.25 leaves the width
    // at 500.
    m_pixelsPerFrame = pixelsPerFrame;
    return true;
}

void SliceItemBase::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    DrawItem(painter);
}
