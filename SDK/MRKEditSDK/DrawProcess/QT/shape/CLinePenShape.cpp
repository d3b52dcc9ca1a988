/*
 * Keeps a free-hand stroke as one list of points that grows while the mouse moves and is later
 * shifted, united or subtracted as a whole. AddPoint and DragLastPoint both append, clamped to
 * m_limitRect. The vertex, edge and rotation operations are stubs that report no hit or do
 * nothing, so a finished stroke changes only through MoveTo, Combine, SetPoints and ClearPoints.
 */
#include "CLinePenShape.h"

#include "GeometryHelpers.h"

CLinePenShape::CLinePenShape() = default;

bool CLinePenShape::IsValidPoints(const QVector<QPointF>&) const
{
    return true;
}

bool CLinePenShape::IsValidShape() const
{
    return true;
}

bool CLinePenShape::Combine(CBaseShape* other, bool unite)
{
    if (!other)
        return false;
    // The other outline goes through whole coordinates before it is combined, for a union as well
    // as a difference; the stroke's own points are passed unrounded.
    QVector<QPointF> rounded;
    for (const QPoint& p : ToIntPoints(other->GetPoints()))
        rounded.append(QPointF(p));
    m_penPoints = CombineOutlines(m_penPoints, rounded, unite);
    return true;
}

bool CLinePenShape::UniteShape(CBaseShape* other)
{
    return Combine(other, true);
}

bool CLinePenShape::SubtractShape(CBaseShape* other)
{
    return Combine(other, false);
}

void CLinePenShape::AddPoint(const QPointF& p)
{
    m_penPoints.append(ClampPointToRect(QRectF(m_limitRect), p));
}

void CLinePenShape::DragLastPoint(const QPointF& p)
{
    const QPointF clamped = ClampPointToRect(QRectF(m_limitRect), p);
    // A repeat of the last position is dropped, so a resting mouse, or one pushed against the
    // limit, adds no duplicates.
    if (m_penPoints.isEmpty() || m_penPoints.last() != clamped)
        m_penPoints.append(clamped);
}

void CLinePenShape::SetMoveAnchor(const QPointF& p)
{
    m_moveAnchor = p;
}

void CLinePenShape::MoveTo(const QPointF& p)
{
    if (!m_editable)
        return;
    m_moveTarget = p;
    const QPointF delta = p - m_moveAnchor;
    for (QPointF& v : m_penPoints)
        v += delta;
    // The anchor follows the pointer, so each call adds only the newest step: anchor 10, then 13
    // and 15, shifts by 3 and then 2.
    m_moveAnchor = p;
}

bool CLinePenShape::PaintVertices(QPainter*)
{
    return false;
}

bool CLinePenShape::HitVertex(const QPoint&)
{
    return false;
}

bool CLinePenShape::HitRotateZone(const QPoint&) const
{
    return false;
}

bool CLinePenShape::HitEdge(const QPoint&)
{
    return false;
}

void CLinePenShape::SetFinished(bool)
{
    m_finished = true;
}

bool CLinePenShape::IsPolyShape() const
{
    return true;
}

void CLinePenShape::SetPoints(const QVector<QPointF>& points)
{
    m_penPoints = points;
    SetGraphicsItem();
}

int CLinePenShape::GetPointCount() const
{
    return m_penPoints.size();
}

void CLinePenShape::ClearPoints()
{
    m_penPoints.clear();
}

QVector<QPointF> CLinePenShape::GetPoints() const
{
    return m_penPoints;
}

void CLinePenShape::SetRotateStart(const QPointF&)
{
}

void CLinePenShape::Rotate(const QPointF&, bool)
{
}

bool CLinePenShape::IsShowPointIndex() const
{
    return false;
}
