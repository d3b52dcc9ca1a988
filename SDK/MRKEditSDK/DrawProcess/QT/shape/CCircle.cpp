/*
 * Draws and edits an ellipse defined by two opposite corners, m_start and m_end. Resize moves only
 * those corners; the handles in m_points and the graphics item keep the old geometry until
 * ApplyEdit and SetGraphicsItem run. Hit tests and IsValidShape read the item, painting reads the
 * corners.
 */
#include "CCircle.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QPainter>
#include <QPolygonF>

#include <new>

CCircle::CCircle() = default;

// Both sides must reach the minimum, and an exact match passes.
bool CCircle::IsValidPoints(const QVector<QPointF>& points) const
{
    const QRectF bounds = QGraphicsPolygonItem(QPolygonF(points)).boundingRect();
    return bounds.width() >= m_minSize.width() && bounds.height() >= m_minSize.height();
}

bool CCircle::IsValidShape() const
{
    if (!m_item)
        return IsValidPoints(m_points);
    const QRectF bounds = m_item->boundingRect();
    return bounds.width() >= m_minSize.width() && bounds.height() >= m_minSize.height();
}

bool CCircle::HitRotateZone(const QPoint&) const
{
    return false;
}

bool CCircle::HitEdge(const QPoint&)
{
    return false;
}

void CCircle::Paint(QPainter* painter)
{
    ApplyPenStyle(painter);
    painter->drawEllipse(QRectF(MapPointToWidget(m_start), MapPointToWidget(m_end)));
    PaintIdLabel(painter, GetPoints());
}

bool CCircle::Contains(const QPoint& point)
{
    return ItemContains(point);
}

// The order is the two creation corners, the other two corners, then the midpoints. Corners (0, 0)
// and (10, 20) give the midpoints (5, 0), (5, 20), (0, 10) and (10, 10).
void CCircle::ApplyEdit()
{
    const double mx = (m_start.x() + m_end.x()) / 2;
    const double my = (m_start.y() + m_end.y()) / 2;
    m_points = {m_start,
                m_end,
                QPointF(m_start.x(), m_end.y()),
                QPointF(m_end.x(), m_start.y()),
                QPointF(mx, m_start.y()),
                QPointF(mx, m_end.y()),
                QPointF(m_start.x(), my),
                QPointF(m_end.x(), my)};
}

// With corners (0, 0) and (10, 20), dragging handle (10, 10) to (14, 12) matches only the end's x,
// so the end becomes (14, 20). A step that leaves the limit or gets too small is dropped whole,
// not clamped.
void CCircle::Resize(const QPointF& p)
{
    if (!m_editable)
        return;
    QPointF s = m_start;
    QPointF e = m_end;
    // A corner handle carries both coordinates, an edge midpoint one.
    if (m_selectedPoint.x() == s.x())
        s.setX(p.x());
    else if (m_selectedPoint.x() == e.x())
        e.setX(p.x());
    if (m_selectedPoint.y() == s.y())
        s.setY(p.y());
    else if (m_selectedPoint.y() == e.y())
        e.setY(p.y());
    const QVector<QPointF> candidate = {s, QPointF(s.x(), e.y()), e, QPointF(e.x(), s.y())};
    if (!AllInsideLimit(candidate))
        return;
    if (IsValidPoints(candidate)) {
        m_start = s;
        m_end = e;
        m_selectedPoint = p;
    }
}

void CCircle::MoveEdge(const QPoint&)
{
}

void CCircle::SetGraphicsItem()
{
    QGraphicsItem* item = new (std::nothrow)
        QGraphicsEllipseItem(m_start.x(), m_start.y(), m_end.x() - m_start.x(), m_end.y() - m_start.y());
    // A failed allocation keeps the previous item.
    if (!item)
        return;
    ReplaceItem(item);
}

bool CCircle::IsShowPointIndex() const
{
    return false;
}
