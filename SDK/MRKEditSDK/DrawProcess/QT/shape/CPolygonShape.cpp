/*
 * Keeps the vertex list behind polygons and polylines, together with the selected vertex and a
 * floating point that follows the cursor. AddPoint fixes a vertex while DragLastPoint moves only
 * the floating point, which is drawn but not stored in the list. A rotation starts with
 * SetRotateStart, which saves the vertices, and each Rotate call computes the outline from that
 * saved copy. The graphics item is a separate copy of the outline and has to be rebuilt with
 * SetGraphicsItem after the vertices change.
 */
#include "CPolygonShape.h"

#include "GeometryHelpers.h"

#include <QGraphicsPolygonItem>
#include <QPainter>
#include <QPolygonF>

#include <limits>
#include <new>

CPolygonShape::CPolygonShape() = default;

bool CPolygonShape::IsValidShape() const
{
    return true;
}

bool CPolygonShape::UniteShape(CBaseShape* other)
{
    if (!other)
        return false;
    m_points = CombineOutlines(m_points, other->GetPoints(), true);
    return true;
}

bool CPolygonShape::SubtractShape(CBaseShape* other)
{
    if (!other)
        return false;
    // The difference converts the other outline to whole coordinates first, while the union passes
    // its points as they are.
    QVector<QPointF> rounded;
    for (const QPoint& p : ToIntPoints(other->GetPoints()))
        rounded.append(QPointF(p));
    m_points = CombineOutlines(m_points, rounded, false);
    return true;
}

void CPolygonShape::AddPoint(const QPointF& p)
{
    const QPointF clamped = ClampPointToRect(QRectF(m_limitRect), p);
    m_points.append(clamped);
    // The floating point starts on the new vertex, so no stray handle or line piece shows until
    // the cursor moves.
    m_floatingPoint = clamped;
    SetSelectedPoint(clamped, m_points.size() - 1);
}

void CPolygonShape::DragLastPoint(const QPointF& p)
{
    m_floatingPoint = ClampPointToRect(QRectF(m_limitRect), p);
}

void CPolygonShape::SetMoveAnchor(const QPointF& p)
{
    m_moveAnchor = p;
}

void CPolygonShape::MoveTo(const QPointF& p)
{
    if (!m_editable)
        return;
    m_moveTarget = p;
    const QPointF delta = p - m_moveAnchor;
    for (QPointF& v : m_points)
        v += delta;
    // Moving the anchor along makes the next delta relative to this position; otherwise earlier
    // steps would be added again.
    m_moveAnchor = p;
}

bool CPolygonShape::PaintVertices(QPainter* painter)
{
    if (!m_selected) {
        // (0,0) stands for no selected vertex, and DeleteSelectedPoint checks for the same value.
        m_selectedPoint = QPointF(0, 0);
        return false;
    }
    painter->setBrush(QBrush(m_penColor, Qt::SolidPattern));
    for (const QPointF& v : m_points) {
        const QPointF centre = MapPointToWidget(v);
        painter->drawEllipse(centre, m_handleRadius, m_handleRadius);
        if (v == m_selectedPoint) {
            // The saved state keeps the yellow pen of the highlight from reaching the handles
            // drawn after it.
            painter->save();
            painter->setPen(QPen(QBrush(Qt::yellow, Qt::SolidPattern), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawEllipse(centre, m_handleRadius + 2, m_handleRadius + 2);
            painter->restore();
        }
    }
    if (!m_points.contains(m_floatingPoint) && !m_finished)
        painter->drawEllipse(MapPointToWidget(m_floatingPoint), m_handleRadius, m_handleRadius);
    return false;
}

bool CPolygonShape::HitVertex(const QPoint& widgetPoint)
{
    if (!m_selected)
        return false;
    // The loop does not stop at a hit, so where handles overlap the vertex with the highest index
    // is selected. A miss keeps the earlier selection.
    bool hit = false;
    for (int i = 0; i < m_points.size(); ++i) {
        if (PointDistance(QPointF(widgetPoint), MapPointToWidget(m_points.at(i))) < m_vertexTolerance) {
            m_selectedIndex = i;
            m_selectedPoint = m_points.at(i);
            hit = true;
        }
    }
    return hit;
}

bool CPolygonShape::HitRotateZone(const QPoint& widgetPoint) const
{
    if (!m_selected)
        return false;
    for (const QPointF& v : m_points) {
        const double d = PointDistance(QPointF(widgetPoint), MapPointToWidget(v));
        // The zone is a ring around each vertex; the gap beyond the vertex tolerance keeps
        // rotating apart from picking the vertex.
        if (d > m_vertexTolerance + m_rotateRingGap && d < m_rotateRingRadius)
            return true;
    }
    return false;
}

void CPolygonShape::SetFinished(bool finished)
{
    m_finished = finished;
}

bool CPolygonShape::IsPolyShape() const
{
    return true;
}

void CPolygonShape::SetGraphicsItem()
{
    QGraphicsItem* item = new (std::nothrow) QGraphicsPolygonItem(QPolygonF(m_points));
    if (item)
        ReplaceItem(item);
}

void CPolygonShape::SetPoints(const QVector<QPointF>& points)
{
    m_points = points;
    SetGraphicsItem();
}

int CPolygonShape::GetPointCount() const
{
    return m_points.size();
}

void CPolygonShape::ClearPoints()
{
    m_points.clear();
}

QVector<QPointF> CPolygonShape::GetPoints() const
{
    return m_points;
}

bool CPolygonShape::InsertPoint(const QPoint&)
{
    return true;
}

bool CPolygonShape::InsertNearest(const QPoint& p, bool closedRing)
{
    const QPointF point(p);
    const int n = m_points.size();
    if (n == 0 || m_points.contains(point))
        return false;
    // With two vertices the new one goes between them for an open chain too, wherever it lies.
    if (n == 2) {
        m_points.insert(1, point);
        return true;
    }
    // The new vertex goes in front of index i when edge i-1 to i is nearest. For a closed ring i =
    // n is the closing edge, and inserting at n appends. On equal distances the earlier edge is
    // kept.
    int index = n;
    double best = std::numeric_limits<double>::max();
    const int lastEdge = closedRing ? n : n - 1;
    for (int i = 1; i <= lastEdge; ++i) {
        const double d = PointToSegmentDistance(m_points.at(i - 1), m_points.at(i % n), point);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    // An end wins a tie because a point beyond it is as far from the end vertex as from the end
    // segment. For (0,0), (10,0), (20,0) and the point (25,0), the last segment and the last
    // vertex are both 5 away, so the point is appended at 3. The point (12,3) is nearest to the
    // last segment and goes in at 2.
    if (!closedRing) {
        if (PointDistance(point, m_points.first()) <= best) {
            best = PointDistance(point, m_points.first());
            index = 0;
        }
        if (PointDistance(point, m_points.last()) <= best)
            index = n;
    }
    m_points.insert(index, point);
    SetGraphicsItem();
    return true;
}

bool CPolygonShape::DeleteSelectedPoint()
{
    const int count = m_points.size();
    // The minimum count for the type applies only to a finished shape; while drawing, vertices can
    // be removed down to one.
    if (m_finished && !HasMinPointCount(count - 1, m_typeCode))
        return false;
    if (m_selectedPoint == QPointF(0, 0) || count < 2)
        return false;
    // The vertex is looked up by its coordinates and not by m_selectedIndex, so the selected point
    // must still equal a stored vertex.
    const int index = FindPointIndex(m_selectedPoint);
    if (index < 0)
        return false;
    m_points.remove(index);
    SetGraphicsItem();
    if (index == 0) {
        // The first vertex has no previous one: no vertex is current.
        m_selectedPoint = QPointF(0, 0);
        m_selectedIndex = -1;
    } else {
        // The previous vertex becomes current, so repeated deletes walk back along the outline:
        // removing index 2 selects index 1.
        m_selectedPoint = m_points.at(index - 1);
        m_selectedIndex = index - 1;
    }
    return true;
}

void CPolygonShape::SetRotateStart(const QPointF& p)
{
    if (!m_editable || m_points.isEmpty())
        return;
    QVector<QPointF> saved;
    saved.reserve(m_points.size());
    for (const QPointF& v : m_points)
        saved.append(QPointF(v.toPoint()));
    BeginRotation(p, saved, IntegerCentroid(m_points));
}

void CPolygonShape::Rotate(const QPointF& p, bool final)
{
    if (!m_editable || !m_rotation.active)
        return;
    AdvanceRotation(p, final);
    QVector<QPointF> candidate = m_points;
    const QVector<QPointF>& saved = m_rotation.savedPoints;
    // Turning the saved points and not the current ones keeps the rounding to whole coordinates
    // from adding up over many steps.
    for (int i = 0; i < saved.size() && i < candidate.size(); ++i)
        candidate[i] = QPointF(RotatePoint(saved.at(i), m_rotation.centre, m_rotation.lastAngle).toPoint());
    // A step that leaves the limit keeps the last outline that fitted, although AdvanceRotation
    // has already run.
    if (!AllInsideLimit(candidate))
        return;
    m_points = candidate;
    if (m_item)
        m_item->setRotation(m_rotation.totalAngle);
}

void CPolygonShape::SetSelectedPoint(const QPointF& p, int index)
{
    m_selectedPoint = p;
    m_selectedIndex = index;
}

QRectF CPolygonShape::OutlineBounds(const QVector<QPointF>& points)
{
    // The item's rectangle may include its pen width, so it can be slightly larger than the spread
    // of the points.
    return QGraphicsPolygonItem(QPolygonF(points)).boundingRect();
}

QRectF CPolygonShape::CurrentBounds() const
{
    // An existing item takes precedence, so vertex changes count here only after SetGraphicsItem
    // has rebuilt it.
    return m_item ? m_item->boundingRect() : OutlineBounds(m_points);
}

void CPolygonShape::PaintOpenChain(QPainter* painter, bool withFloatingPoint) const
{
    QPolygonF chain(MapPointsToWidget(m_points));
    if (withFloatingPoint)
        chain.append(MapPointToWidget(m_floatingPoint));
    painter->drawPolyline(chain);
}

void CPolygonShape::PaintLabelAndNumbers(QPainter* painter) const
{
    if (!m_points.isEmpty())
        PaintIdLabel(painter, m_points);
    if (IsShowPointIndex())
        PaintPointIndex(painter, MapPointsToWidget(m_points));
}
