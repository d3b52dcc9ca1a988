/*
 * Builds a shape from two clicks: the first sets both creation corners, dragging moves the end
 * corner, and the second click fixes it. The derived class turns these corners into vertices in
 * ApplyEdit, so that call has to follow a change of the corners. Moving shifts corners and
 * vertices together, while a rotation recomputes only the vertices from the copy saved by
 * SetRotateStart. Hit tests and handles work only while the shape is selected.
 */
#include "CShape.h"

#include "GeometryHelpers.h"

#include <QGraphicsItem>
#include <QPainter>
#include <QPolygonF>

CShape::CShape() = default;

bool CShape::IsValidShape() const
{
    return true;
}

bool CShape::IsFinished()
{
    // The second click sets the flag on the next query; while the count stays 2,
    // SetFinished(false) is overruled here.
    if (m_stepCount == 2)
        m_finished = true;
    return m_finished;
}

void CShape::AddPoint(const QPointF& p)
{
    const QPointF clamped = ClampPointToRect(QRectF(m_limitRect), p);
    // The first click at (2,3) puts both corners there, a second at (8,9) moves only the end, and
    // later clicks are ignored until ClearPoints resets the count.
    if (m_stepCount == 0)
        m_start = m_end = clamped;
    else if (m_stepCount == 1)
        m_end = clamped;
    else
        return;
    ++m_stepCount;
    m_points = {m_start, m_end};
}

void CShape::DragLastPoint(const QPointF& p)
{
    // Only the corner moves here; m_points keeps its old values until ApplyEdit derives them
    // again.
    m_end = ClampPointToRect(QRectF(m_limitRect), p);
}

void CShape::SetMoveAnchor(const QPointF& p)
{
    m_moveAnchor = p;
}

bool CShape::TranslateBy(const QPointF& p)
{
    if (!m_editable)
        return false;
    m_moveTarget = p;
    const QPointF delta = p - m_moveAnchor;
    m_start += delta;
    m_end += delta;
    // The anchor moves with the pointer, so the next call adds only the distance covered since
    // this one.
    m_moveAnchor = p;
    for (QPointF& v : m_points)
        v += delta;
    return true;
}

void CShape::MoveTo(const QPointF& p)
{
    // A shape that is not editable was not shifted, so its vertices are not derived again either.
    if (TranslateBy(p))
        ApplyEdit();
}

bool CShape::PaintVertices(QPainter* painter)
{
    if (!m_selected)
        return false;
    for (const QPointF& v : m_points) {
        const QPointF centre = MapPointToWidget(v);
        painter->setBrush(QBrush(m_penColor, Qt::SolidPattern));
        painter->drawEllipse(centre, m_handleRadius, m_handleRadius);
        // The highlight depends on exact equality with the selected point, so it disappears once
        // the vertex has moved away from those coordinates.
        if (v == m_selectedPoint) {
            painter->save();
            painter->setPen(QPen(QBrush(Qt::yellow), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawEllipse(centre, m_handleRadius + 2, m_handleRadius + 2);
            painter->restore();
        }
    }
    return false;
}

bool CShape::HitVertex(const QPoint& widgetPoint)
{
    if (!m_selected)
        return false;
    bool hit = false;
    for (const QPointF& v : m_points) {
        // The vertex is rounded before it is mapped, unlike in HitQuadVertex; where handles
        // overlap, the last vertex within reach wins.
        const double d = PointDistance(QPointF(widgetPoint), QPointF(MapToWidget(v.toPoint())));
        if (d < m_vertexTolerance) {
            m_selectedPoint = v;
            hit = true;
        }
    }
    return hit;
}

bool CShape::HitRotateZone(const QPoint& widgetPoint) const
{
    if (!m_selected)
        return false;
    for (const QPointF& v : m_points) {
        const double d = PointDistance(QPointF(widgetPoint), QPointF(MapPointToWidget(v).toPoint()));
        // The ring begins a gap beyond the vertex tolerance, so one position cannot both pick a
        // vertex and rotate about that same vertex's ring.
        if (d > m_vertexTolerance + m_rotateRingGap && d < m_rotateRingRadius)
            return true;
    }
    return false;
}

void CShape::SetFinished(bool finished)
{
    m_finished = finished;
}

bool CShape::IsPolyShape() const
{
    return false;
}

void CShape::SetPoints(const QVector<QPointF>& points)
{
    m_points = points;
    // The vertices must be final before the graphics item is built from them, hence this order.
    ApplyEdit();
    SetGraphicsItem();
}

int CShape::GetPointCount() const
{
    // Counts clicks, not vertices: a finished rectangle with four vertices reports 2.
    return m_stepCount;
}

void CShape::ClearPoints()
{
    // Corners and vertices keep their values until the next AddPoint, which sees a count of 0 and
    // overwrites them.
    m_stepCount = 0;
}

QVector<QPointF> CShape::GetPoints() const
{
    // Before any vertices exist the two creation corners stand in, so callers receive at least two
    // points.
    if (m_points.isEmpty())
        return {m_start, m_end};
    return m_points;
}

void CShape::SetRotateStart(const QPointF& p)
{
    if (!m_editable || m_points.isEmpty())
        return;
    BeginRotation(p, m_points, IntegerCentroid(m_points));
}

void CShape::Rotate(const QPointF& p, bool final)
{
    if (!m_editable || !m_rotation.active)
        return;
    AdvanceRotation(p, final);
    QVector<QPointF> candidate;
    candidate.reserve(m_rotation.savedPoints.size());
    for (const QPointF& v : m_rotation.savedPoints)
        candidate.append(RotatePoint(v, m_rotation.centre, m_rotation.lastAngle));
    // A step outside the limit leaves the vertices as they were; a later step that fits is
    // computed from the saved points again.
    if (!AllInsideLimit(candidate))
        return;
    m_points = candidate;
    if (m_item)
        m_item->setRotation(m_rotation.totalAngle);
}

bool CShape::IsValidQuad(const QVector<QPointF>& points) const
{
    if (points.size() == 4) {
        // Edge lengths do not depend on the angle, so a 30 by 20 rectangle turned by 45 degrees
        // still measures 30 by 20. The cast to float absorbs tiny errors: 19.9999999999 becomes 20
        // and passes a minimum of 20.
        const float w = float(PointDistance(points.at(0), points.at(1)));
        const float h = float(PointDistance(points.at(1), points.at(2)));
        return w >= m_minSize.width() && h >= m_minSize.height();
    }
    // Without four vertices the passed points are not used; the absolute differences allow
    // dragging in either direction.
    return qAbs(m_start.x() - m_end.x()) >= m_minSize.width() && qAbs(m_start.y() - m_end.y()) >= m_minSize.height();
}

bool CShape::HasDistinctVertices(const QVector<QPointF>& points)
{
    const QVector<QPoint> rounded = ToIntPoints(points);
    for (int i = 0; i < rounded.size(); ++i) {
        for (int j = i + 1; j < rounded.size(); ++j) {
            // Compared as whole coordinates, so (10.2,5) and (10.4,5) count as the same vertex and
            // the outline is refused.
            if (rounded.at(i) == rounded.at(j))
                return false;
        }
    }
    return true;
}

bool CShape::HitQuadVertex(const QPoint& widgetPoint, int& index)
{
    if (!m_selected || m_points.size() != 4)
        return false;
    bool hit = false;
    for (int i = 0; i < m_points.size(); ++i) {
        const double d = PointDistance(QPointF(widgetPoint), MapPointToWidget(m_points.at(i)));
        if (d < m_vertexTolerance) {
            m_selectedPoint = m_points.at(i);
            index = i;
            hit = true;
        }
    }
    return hit;
}

bool CShape::ItemContains(const QPoint& point) const
{
    return ItemContainsPoint(point);
}

void CShape::PaintQuad(QPainter* painter, const QVector<QPointF>& quad, bool rectFallback)
{
    ApplyPenStyle(painter);
    if (quad.size() == 4)
        painter->drawPolygon(QPolygonF(MapPointsToWidget(quad)), Qt::OddEvenFill);
    else if (rectFallback)
        painter->drawRect(QRectF(MapPointToWidget(m_start), MapPointToWidget(m_end)));
    PaintIdLabel(painter, GetPoints());
    if (IsShowPointIndex())
        PaintPointIndex(painter, MapPointsToWidget(GetPoints()));
}
