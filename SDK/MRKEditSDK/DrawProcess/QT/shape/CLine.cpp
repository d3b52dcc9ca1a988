/*
 * Handles a straight segment whose ends come from m_points once that holds two points, and from
 * m_start and m_end before that. Painting, hit testing and the graphics item all get them through
 * Ends. ApplyEdit carries the creation ends into m_points, and Resize then edits them there.
 */
#include "CLine.h"

#include "GeometryHelpers.h"

#include <QGraphicsLineItem>
#include <QPainter>

#include <new>

CLine::CLine() = default;

bool CLine::IsValidPoints(const QVector<QPointF>& points) const
{
    if (points.size() != 2)
        return false;
    // One axis is enough, since a horizontal line has no height: with a 5 x 5 minimum, (0, 0) to
    // (20, 0) passes and (0, 0) to (3, 4) fails.
    return qAbs(points.at(0).x() - points.at(1).x()) >= m_minSize.width()
           || qAbs(points.at(0).y() - points.at(1).y()) >= m_minSize.height();
}

bool CLine::IsValidShape() const
{
    return IsValidPoints(m_points);
}

bool CLine::HitEdge(const QPoint&)
{
    return false;
}

void CLine::Ends(QPointF& a, QPointF& b) const
{
    if (m_points.size() == 2) {
        a = m_points.at(0);
        b = m_points.at(1);
    } else {
        a = m_start;
        b = m_end;
    }
}

void CLine::Paint(QPainter* painter)
{
    ApplyPenStyle(painter);
    QPointF a;
    QPointF b;
    Ends(a, b);
    painter->drawLine(MapPointToWidget(a), MapPointToWidget(b));
    PaintIdLabel(painter, GetPoints());
    if (IsShowPointIndex())
        PaintPointIndex(painter, MapPointsToWidget(GetPoints()));
}

bool CLine::Contains(const QPoint& point)
{
    QPointF a;
    QPointF b;
    Ends(a, b);
    if (m_points.size() == 2) {
        a = QPointF(a.toPoint());
        b = QPointF(b.toPoint());
    }
    // Compared in widget pixels, so the tolerance of 5 does not grow with zoom; at zoom 2 it spans
    // 2.5 picture units.
    return IsNearSegment(MapPointToWidget(a), MapPointToWidget(b), QPointF(MapToWidget(point)), 5);
}

void CLine::ApplyEdit()
{
    // Outside creation a copy would overwrite what Resize stored in m_points.
    if (m_creating)
        m_points = {m_start, m_end};
}

void CLine::Resize(const QPointF& p)
{
    if (!m_editable)
        return;
    const QPointF moved = ClampPointToRect(QRectF(m_limitRect), p);
    QVector<QPointF> candidate = m_points;
    for (QPointF& v : candidate) {
        if (v == m_selectedPoint) {
            v = moved;
            // Stops at the first match, so two coinciding ends do not move together.
            break;
        }
    }
    if (IsValidPoints(candidate)) {
        m_points = candidate;
        m_selectedPoint = moved;
    }
}

void CLine::MoveEdge(const QPoint&)
{
}

void CLine::SetGraphicsItem()
{
    QPointF a;
    QPointF b;
    Ends(a, b);
    if (m_points.size() == 2) {
        a = QPointF(a.toPoint());
        b = QPointF(b.toPoint());
    }
    QGraphicsItem* item = new (std::nothrow) QGraphicsLineItem(QLineF(a, b));
    if (item)
        ReplaceItem(item);
}
