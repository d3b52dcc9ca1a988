/*
 * Keeps a square as four corners in perimeter order, built from two opposite corners. Creating,
 * dragging, painting and making the graphics item go through FitSquare, which tries the longer
 * side, then the shorter, and accepts only a square that passes the limit, distinct-vertex and
 * quad checks.
 */
#include "CSquare.h"

#include "DrawDebug.h"

#include <QGraphicsPolygonItem>
#include <QPolygonF>

#include <new>

CSquare::CSquare() = default;

bool CSquare::IsValidPoints(const QVector<QPointF>& points) const
{
    return IsValidQuad(points);
}

bool CSquare::IsValidShape() const
{
    return IsValidPoints(m_points);
}

bool CSquare::HitVertex(const QPoint& widgetPoint)
{
    return HitQuadVertex(widgetPoint, m_selectedIndex);
}

bool CSquare::HitEdge(const QPoint&)
{
    return false;
}

// Without four stored corners the outline is fitted afresh from m_start and m_end; if nothing
// fits, an empty outline is painted.
void CSquare::Paint(QPainter* painter)
{
    QVector<QPointF> quad = m_points;
    if (quad.size() != 4 && !FitSquare(m_start, m_end, quad))
        quad.clear();
    PaintQuad(painter, quad, false);
}

bool CSquare::Contains(const QPoint& point)
{
    return ItemContains(point);
}

void CSquare::ApplyEdit()
{
    if (!m_creating)
        return;
    // Corner 2 is the one MakeSquare puts opposite the start, so the corner being drawn counts as
    // the selected one.
    m_selectedIndex = 2;
    Resize(m_end);
}

void CSquare::Resize(const QPointF& p)
{
    if (!m_editable)
        return;
    QVector<QPointF> square;
    if (m_creating) {
        m_points.clear();
        if (FitSquare(m_start, m_end, square))
            m_points = square;
        return;
    }
    if (m_selectedIndex < 0 || m_points.size() != 4)
        return;
    // The corner opposite the dragged one is the anchor. FitSquare returns the anchor at 0 and the
    // moved corner at 2, so the result is rotated back: with i = 1 the anchor is corner 3,
    // square[2] goes to 1 and square[0] to 3. If nothing fits, the old corners stay.
    const int i = m_selectedIndex % 4;
    if (!FitSquare(m_points.at((i + 2) % 4), p, square))
        return;
    m_points[i] = square.at(2);
    m_points[(i + 1) % 4] = square.at(3);
    m_points[(i + 2) % 4] = square.at(0);
    m_points[(i + 3) % 4] = square.at(1);
}

void CSquare::MoveEdge(const QPoint&)
{
}

void CSquare::SetFinished(bool finished)
{
    m_finished = finished && AllInsideLimit(m_points) && HasDistinctVertices(m_points);
}

void CSquare::SetGraphicsItem()
{
    ReplaceItem(nullptr);
    QVector<QPointF> square = m_points;
    if (square.size() != 4 && !FitSquare(m_start, m_end, square))
        return;
    QGraphicsItem* item = new (std::nothrow) QGraphicsPolygonItem(QPolygonF(square));
    if (!item) {
        MRK_DRAW_DEBUG(MRK_MODULE_SQUARE) << "CRect::SetGraphicsItem() Alloc Failure";
        return;
    }
    ReplaceItem(item);
}

void CSquare::SetSelectedPoint(const QPointF& p, int index)
{
    m_selectedPoint = p;
    m_selectedIndex = index;
}

QVector<QPointF> CSquare::MakeSquare(const QPointF& a, const QPointF& b, bool useLonger)
{
    if (a.x() == b.x() || a.y() == b.y())
        return {};
    const double dx = qAbs(b.x() - a.x());
    const double dy = qAbs(b.y() - a.y());
    // From (0,0) to (10,-4) the longer side gives the far corner (10,-10), the shorter one (4,-4).
    const double side = useLonger ? qMax(dx, dy) : qMin(dx, dy);
    const QPointF far(a.x() + (b.x() - a.x() > 0 ? side : -side), a.y() + (b.y() - a.y() > 0 ? side : -side));
    return {a, QPointF(far.x(), a.y()), far, QPointF(a.x(), far.y())};
}

bool CSquare::IsAcceptableSquare(const QVector<QPointF>& square) const
{
    return !square.isEmpty() && AllInsideLimit(square) && HasDistinctVertices(square) && IsValidPoints(square);
}

bool CSquare::FitSquare(const QPointF& a, const QPointF& b, QVector<QPointF>& square) const
{
    for (bool useLonger : {true, false}) {
        const QVector<QPointF> candidate = MakeSquare(a, b, useLonger);
        if (IsAcceptableSquare(candidate)) {
            square = candidate;
            return true;
        }
    }
    return false;
}
