/*
 * Treats an open chain as a series of separate segments: hit tests and collisions walk the
 * neighbouring vertex pairs and stop at the first match. Nothing joins the last vertex to the
 * first. Resize changes a copy of the vertices and stores it only if the size check passes.
 */
#include "CPolyLine.h"

#include "CLine.h"
#include "GeometryHelpers.h"

#include <QPainter>

#include <cmath>

CPolyLine::CPolyLine() = default;

bool CPolyLine::IsValidPoints(const QVector<QPointF>& points) const
{
    const QRectF bounds = OutlineBounds(points);
    // One side is enough, since a straight chain has almost no extent in the other: with a minimum
    // of 10 by 10, a level chain 50 wide passes.
    return bounds.width() >= m_minSize.width() || bounds.height() >= m_minSize.height();
}

bool CPolyLine::IsValidShape() const
{
    const QRectF bounds = CurrentBounds();
    return bounds.width() >= m_minSize.width() || bounds.height() >= m_minSize.height();
}

bool CPolyLine::CollidesWith(CBaseShape* other)
{
    if (!other)
        return false;
    for (int i = 1; i < m_points.size(); ++i) {
        // A temporary line per segment; finishing it while it is being
        // created puts both ends into its vertex list.
        CLine segment;
        segment.SetCreating(true);
        segment.AddPoint(QPointF(m_points.at(i - 1).toPoint()));
        segment.DragLastPoint(QPointF(m_points.at(i).toPoint()));
        segment.ApplyEdit();
        segment.SetCreating(false);
        segment.SetGraphicsItem();
        // If the other shape is a polyline too, it splits itself in turn, so the test ends up
        // comparing single segments.
        if (other->CollidesWith(&segment))
            return true;
    }
    return false;
}

bool CPolyLine::HitEdge(const QPoint&)
{
    return false;
}

void CPolyLine::Paint(QPainter* painter)
{
    ApplyPenStyle(painter);
    PaintOpenChain(painter, !m_finished);
    PaintLabelAndNumbers(painter);
}

bool CPolyLine::Contains(const QPoint& point)
{
    const QPointF p = MapPointToWidget(QPointF(point));
    for (int i = 1; i < m_points.size(); ++i) {
        const double d = PointToSegmentDistance(MapPointToWidget(m_points.at(i - 1)), MapPointToWidget(m_points.at(i)), p);
        // Both ends and the point are mapped first, so the limit applies in widget coordinates: a
        // distance of 4.9 hits, 5.0 does not.
        if (std::trunc(d) < 5)
            return true;
    }
    return false;
}

void CPolyLine::ApplyEdit()
{
}

void CPolyLine::Resize(const QPointF& p)
{
    if (!m_editable || m_selectedIndex < 0 || m_selectedIndex >= m_points.size())
        return;
    QVector<QPointF> candidate = m_points;
    candidate[m_selectedIndex] = p;
    for (QPointF& v : candidate)
        v = ClampPointToRect(QRectF(m_limitRect), v);
    if (IsValidPoints(candidate))
        m_points = candidate;
}

void CPolyLine::MoveEdge(const QPoint&)
{
}

bool CPolyLine::InsertPoint(const QPoint& p)
{
    return InsertNearest(p, false);
}
