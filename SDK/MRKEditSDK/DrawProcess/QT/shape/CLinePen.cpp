/*
 * Draws the stroke as loose pieces while it is being created and as rings afterwards, and builds
 * its polygon item from the same points.
 */
#include "CLinePen.h"

#include <QGraphicsPolygonItem>
#include <QPainter>
#include <QPolygonF>

#include <new>

CLinePen::CLinePen() = default;

void CLinePen::Paint(QPainter* painter)
{
    ApplyPenStyle(painter);
    if (m_creating) {
        // Starting at 1 pairs each point with the one before it, so an empty or one-point stroke
        // draws no line.
        for (int i = 1; i < m_penPoints.size(); ++i)
            painter->drawLine(MapPointToWidget(m_penPoints.at(i - 1)), MapPointToWidget(m_penPoints.at(i)));
    } else {
        PaintRings(painter, m_penPoints);
    }
    if (!m_penPoints.isEmpty())
        PaintIdLabel(painter, m_penPoints);
}

bool CLinePen::Contains(const QPoint& point)
{
    return ItemContainsPoint(point);
}

void CLinePen::ApplyEdit()
{
}

void CLinePen::Resize(const QPointF&)
{
}

void CLinePen::MoveEdge(const QPoint&)
{
}

void CLinePen::SetGraphicsItem()
{
    QGraphicsItem* item = new (std::nothrow) QGraphicsPolygonItem(QPolygonF(m_penPoints));
    if (item)
        ReplaceItem(item);
}
