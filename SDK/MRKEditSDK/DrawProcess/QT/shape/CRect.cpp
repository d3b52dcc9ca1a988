/*
 * Keeps four vertices in ring order and recomputes them so that the angles hold while a corner or
 * an edge is dragged. During creation the vertices are derived from the two creation corners;
 * afterwards Resize uses the corner chosen by HitVertex and MoveEdge the edge chosen by HitEdge.
 * Both build a candidate first and store it only if it stays inside the limit, has distinct
 * vertices and is large enough.
 */
#include "CRect.h"

#include "DrawDebug.h"
#include "GeometryHelpers.h"
#include "LineEquation.h"

#include <QGraphicsPolygonItem>
#include <QGraphicsRectItem>
#include <QPolygonF>

#include <new>

CRect::CRect() = default;

bool CRect::IsValidPoints(const QVector<QPointF>& points) const
{
    return IsValidQuad(points);
}

bool CRect::IsValidShape() const
{
    return IsValidPoints(m_points);
}

bool CRect::HitVertex(const QPoint& widgetPoint)
{
    // The index is passed by reference and written only on a hit, so a miss leaves the previous
    // corner selected.
    return HitQuadVertex(widgetPoint, m_selectedIndex);
}

bool CRect::HitEdge(const QPoint& widgetPoint)
{
    m_hitEdge = -1;
    if (m_points.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        const QPointF a(MapToWidget(m_points.at(i).toPoint()));
        const QPointF b(MapToWidget(m_points.at((i + 1) % 4).toPoint()));
        if (IsNearSegment(a, b, QPointF(widgetPoint), 5)) {
            m_hitEdge = i;
            m_edgeAngle = LineEquation::FromPoints(a, b).AngleDegrees();
            return true;
        }
    }
    return false;
}

void CRect::Paint(QPainter* painter)
{
    PaintQuad(painter, m_points, true);
}

bool CRect::Contains(const QPoint& point)
{
    return ItemContains(point);
}

void CRect::ApplyEdit()
{
    if (!m_creating)
        return;
    // Index 2 is the corner built from m_end, the one under the pointer during creation.
    m_selectedIndex = 2;
    Resize(QPointF(m_end.toPoint()));
}

void CRect::Resize(const QPointF& p)
{
    if (!m_editable)
        return;
    if (m_creating) {
        // While creating, p is not used and the corners come from start and end: (0,0) and (10,5)
        // give (0,0), (10,0), (10,5), (0,5). No minimum size is checked here.
        m_points = {m_start, QPointF(m_end.x(), m_start.y()), m_end, QPointF(m_start.x(), m_end.y())};
        return;
    }
    if (m_selectedIndex < 0 || m_points.size() != 4)
        return;
    const QPointF moved = ClampPointToRect(QRectF(m_limitRect), p);
    // The vertices are renamed from the dragged corner a, so c is the opposite corner, which stays
    // fixed, and b and d are its neighbours.
    const int i = m_selectedIndex % 4;
    const QPointF a = m_points.at(i);
    const QPointF b = m_points.at((i + 1) % 4);
    const QPointF c = m_points.at((i + 2) % 4);
    const QPointF d = m_points.at((i + 3) % 4);

    // The neighbours slide along the edges that meet at the opposite corner.
    QPointF newB = b;
    // With a (0,0), b (10,0), c (10,10), d (0,10) and a dragged to (2,3), b becomes (10,3) and d
    // becomes (2,10). Working with lines instead of x and y makes this hold for a rotated
    // rectangle too.
    LineEquation::FromPoints(c, b).Intersect(LineEquation::FromPoints(a, b).ParallelThrough(moved), newB);
    QPointF newD = d;
    LineEquation::FromPoints(c, d).Intersect(LineEquation::FromPoints(a, d).ParallelThrough(moved), newD);

    const QVector<QPointF> candidate = {moved, newB, c, newD};
    if (!AllInsideLimit(candidate))
        return;
    if (HasDistinctVertices(candidate) && IsValidPoints(candidate)) {
        // The candidate starts at the dragged corner, so it is written back with offset i to keep
        // the stored vertex order.
        for (int k = 0; k < 4; ++k)
            m_points[(i + k) % 4] = candidate.at(k);
    } else {
        MRK_DRAW_DEBUG(MRK_MODULE_RECT) << "valid size:" << candidate;
    }
}

void CRect::MoveEdge(const QPoint& p)
{
    if (!m_editable || m_points.size() != 4 || m_hitEdge < 0 || m_hitEdge > 3)
        return;
    const int e = m_hitEdge;
    const QPointF a = m_points.at(e);
    const QPointF b = m_points.at((e + 1) % 4);
    const QPointF c = m_points.at((e + 2) % 4);
    const QPointF d = m_points.at((e + 3) % 4);

    // The edge moves parallel to itself and its ends slide along the two adjoining edges; the
    // opposite edge c-d does not move.
    const LineEquation moved = LineEquation::FromPoints(a, b).ParallelThrough(QPointF(p));
    QPointF newA = a;
    moved.Intersect(LineEquation::FromPoints(d, a), newA);
    QPointF newB = b;
    moved.Intersect(LineEquation::FromPoints(c, b), newB);

    const QVector<QPointF> candidate = {newA, newB, c, d};
    if (!AllInsideLimit(candidate))
        return;
    if (HasDistinctVertices(candidate) && IsValidPoints(candidate)) {
        m_points[e] = newA;
        m_points[(e + 1) % 4] = newB;
    }
}

void CRect::SetGraphicsItem()
{
    // The old item is replaced by null first, so a failed allocation does not leave an outdated
    // outline in place.
    ReplaceItem(nullptr);
    QGraphicsItem* item = nullptr;
    if (m_points.size() != 4)
        item = new (std::nothrow) QGraphicsRectItem(QRectF(m_start, m_end));
    else
        item = new (std::nothrow) QGraphicsPolygonItem(QPolygonF(m_points));
    if (!item) {
        MRK_DRAW_DEBUG(MRK_MODULE_RECT) << "CRect::SetGraphicsItem() Alloc Failure";
        return;
    }
    ReplaceItem(item);
}

void CRect::SetSelectedPoint(const QPointF& p, int index)
{
    m_selectedPoint = p;
    m_selectedIndex = index;
}
