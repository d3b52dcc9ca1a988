/*
 * Places, moves and paints a marker that consists of one centre point. DragLastPoint both sets the
 * centre and finishes the dot, so there is no separate closing step. The centre is held in
 * m_centre and, once placed, as the only entry of m_points; code that changes one must update the
 * other.
 */
#include "CDot.h"

#include "GeometryHelpers.h"

#include <QGraphicsRectItem>
#include <QPainter>

#include <new>

CDot::CDot() = default;

bool CDot::IsValidPoints(const QVector<QPointF>&) const
{
    return true;
}

bool CDot::IsValidShape() const
{
    return true;
}

// Only remembers the clamped press position; the centre is set by DragLastPoint.
void CDot::AddPoint(const QPointF& p)
{
    m_moveAnchor = ClampPointToRect(QRectF(m_limitRect), p);
}

void CDot::DragLastPoint(const QPointF& p)
{
    const QPointF clamped = ClampPointToRect(QRectF(m_limitRect), p);
    m_centre = clamped;
    m_points = {m_centre};
    m_moveTarget = clamped;
    SetFinished(true);
}

void CDot::SetMoveAnchor(const QPointF& p)
{
    m_moveAnchor = p;
}

// The anchor advances with every call, so each delta is just the latest step: from anchor (10, 10)
// to (13, 9) the dot shifts by (3, -1).
void CDot::MoveTo(const QPointF& p)
{
    if (!m_editable)
        return;
    const QPointF delta = p - m_moveAnchor;
    m_moveAnchor = p;
    for (QPointF& v : m_points)
        v += delta;
    if (!m_points.isEmpty())
        m_centre = m_points.first();
    m_boundingRect = SquareAroundCentre(m_itemSize).toRect();
}

bool CDot::PaintVertices(QPainter*)
{
    return m_selected;
}

bool CDot::HitVertex(const QPoint&)
{
    return false;
}

bool CDot::HitRotateZone(const QPoint&) const
{
    return false;
}

bool CDot::HitEdge(const QPoint&)
{
    return false;
}

// One zero side is enough to replace both, so 0 x 5 also becomes 1 x 1.
void CDot::EnsureDotSize()
{
    if (m_dotSize.width() == 0 || m_dotSize.height() == 0)
        m_dotSize = QSizeF(1, 1);
}

// Only the centre is mapped, so the marker keeps its pixel size at every zoom. A dot width of 4
// gives a radius of 5 and cross arms of 2.
void CDot::Paint(QPainter* painter)
{
    EnsureDotSize();
    const QPointF c = MapPointToWidget(m_centre);
    const double r = m_dotSize.width() + 1;
    painter->drawEllipse(c, r, r);
    const double h = m_dotSize.width() * 0.5;
    painter->drawLine(QPointF(c.x() - h, c.y()), QPointF(c.x() + h, c.y()));
    painter->drawLine(QPointF(c.x(), c.y() - h), QPointF(c.x(), c.y() + h));
    if (m_id != 0)
        PaintLabel(painter, c.toPoint(), m_label);
}

// The item merely has to exist; the test uses the square around the centre. With a hit size of 2,
// a centre at (10, 10) accepts 9 to 11 on both axes.
bool CDot::Contains(const QPoint& point)
{
    if (!m_item)
        return false;
    EnsureDotSize();
    return SquareAroundCentre(m_hitSize).contains(QPointF(point));
}

void CDot::ApplyEdit()
{
}

void CDot::Resize(const QPointF&)
{
}

void CDot::MoveEdge(const QPoint&)
{
}

void CDot::SetFinished(bool finished)
{
    m_finished = finished;
}

bool CDot::IsPolyShape() const
{
    return false;
}

QRectF CDot::SquareAroundCentre(int side) const
{
    const float half = float(side) / 2.0f;
    return QRectF(m_centre.x() - double(half), m_centre.y() - double(half), side, side);
}

void CDot::SetGraphicsItem()
{
    const QRectF square = SquareAroundCentre(m_itemSize);
    QGraphicsItem* item = new (std::nothrow) QGraphicsRectItem(square);
    if (!item)
        return;
    ReplaceItem(item);
    // Must follow ReplaceItem, which has just stored the item's own bounds, where the pen width
    // can count too.
    m_boundingRect = square.toRect();
}

// A list that does not hold exactly one point is ignored and the old centre stays.
void CDot::SetPoints(const QVector<QPointF>& points)
{
    if (points.size() != 1)
        return;
    m_points = points;
    m_centre = points.first();
}

// Reports 2 for a finished dot although GetPoints returns one point, so it is no index bound for
// that list.
int CDot::GetPointCount() const
{
    return m_finished ? 2 : 0;
}

// Overrides the base reset with nothing, so the ID, flags and centre survive.
void CDot::ClearPoints()
{
}

QVector<QPointF> CDot::GetPoints() const
{
    return {m_centre};
}

void CDot::SetRotateStart(const QPointF&)
{
}

void CDot::Rotate(const QPointF&, bool)
{
}
