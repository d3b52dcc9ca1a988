/*
 * Paints one solid rectangle from its own origin and lets it be resized later.
 */
#include "SliceBkgItem.h"

#include <QPainter>

SliceBkgItem::SliceBkgItem(double width, double height, const QColor &color)
    : m_width(width)
    , m_height(height)
    , m_color(color)
{
}

void SliceBkgItem::SetSize(double width, double height)
{
    // Must precede the new size, or the scene keeps stale bounds.
    prepareGeometryChange();
    m_width = width;
    m_height = height;
}

QRectF SliceBkgItem::boundingRect() const
{
    return QRectF(0, 0, m_width, m_height);
}

void SliceBkgItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->fillRect(boundingRect(), m_color);
}
