/*
 * Handles a polygon whose last vertex connects back to the first, which is why edge indices wrap
 * around. HitEdge records the edge under the cursor and MoveEdge then shifts that edge, so the hit
 * test has to come first. Resize and MoveEdge work on a copy and replace m_points only when the
 * result is valid.
 */
#include "CPolygon.h"

#include "GeometryHelpers.h"
#include "LineEquation.h"

#include <QGraphicsItem>
#include <QPainter>

CPolygon::CPolygon() = default;

bool CPolygon::IsValidPoints(const QVector<QPointF>& points) const
{
    const QRectF bounds = OutlineBounds(points);
    // Both sides must reach the minimum, so a polygon flattened to a thin line is refused.
    return bounds.width() >= m_minSize.width() && bounds.height() >= m_minSize.height();
}

bool CPolygon::IsValidShape() const
{
    const QRectF bounds = CurrentBounds();
    return bounds.width() >= m_minSize.width() && bounds.height() >= m_minSize.height();
}

bool CPolygon::HitEdge(const QPoint& widgetPoint)
{
    m_hitEdge = -1;
    const int n = m_points.size();
    for (int i = 0; i < n; ++i) {
        const QPointF a(MapToWidget(m_points.at(i).toPoint()));
        // The modulo adds the closing edge: with 4 vertices, i = 3 joins vertex 3 to vertex 0.
        const QPointF b(MapToWidget(m_points.at((i + 1) % n).toPoint()));
        if (IsNearSegment(a, b, QPointF(widgetPoint), 5)) {
            m_hitEdge = i;
            m_edgeAngle = LineEquation::FromPoints(a, b).AngleDegrees();
            return true;
        }
    }
    return false;
}

void CPolygon::Paint(QPainter* painter)
{
    ApplyPenStyle(painter);
    if (m_finished)
        PaintRings(painter, m_points);
    else
        PaintOpenChain(painter, true);
    PaintLabelAndNumbers(painter);
}

bool CPolygon::Contains(const QPoint& point)
{
    return ItemContainsPoint(point);
}

void CPolygon::ApplyEdit()
{
}

void CPolygon::Resize(const QPointF& p)
{
    if (!m_editable || m_selectedIndex < 0 || m_selectedIndex >= m_points.size())
        return;
    QVector<QPointF> candidate = m_points;
    candidate[m_selectedIndex] = ClampPointToRect(QRectF(m_limitRect), p);
    if (IsValidPoints(candidate))
        m_points = candidate;
}

void CPolygon::MoveEdge(const QPoint& p)
{
    const int n = m_points.size();
    if (n < 2 || m_hitEdge < 0 || m_hitEdge >= n)
        return;
    const int ia = m_hitEdge % n;
    const int ib = (m_hitEdge + 1) % n;
    const LineEquation moved = LineEquation::FromPoints(m_points.at(ia), m_points.at(ib)).ParallelThrough(QPointF(p));
    QVector<QPointF> candidate = m_points;
    // Both ends are projected onto the shifted line, so the edge keeps its length and direction:
    // (0,0)-(10,0) dragged to (4,3) becomes (0,3)-(10,3).
    candidate[ia] = moved.ProjectPoint(m_points.at(ia));
    candidate[ib] = moved.ProjectPoint(m_points.at(ib));
    // A move past the limit is refused as a whole, because clamping single vertices would bend the
    // edge.
    if (!AllInsideLimit(candidate))
        return;
    if (IsValidPoints(candidate))
        m_points = candidate;
}

bool CPolygon::InsertPoint(const QPoint& p)
{
    return InsertNearest(p, true);
}
