#pragma once

#include "CShape.h"

// Rectangle (type 2): four vertices that keep their right angles while a
// corner or an edge is dragged, also after a rotation.
class CRect : public CShape
{
public:
    CRect();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool HitVertex(const QPoint& widgetPoint) override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    void SetGraphicsItem() override;
    void SetSelectedPoint(const QPointF& p, int index) override;

    int GetSelectedIndex() const { return m_selectedIndex; }

private:
    int m_selectedIndex = 0;
};
