#pragma once

#include "CShape.h"

// Ellipse (type 4) in the rectangle between its two creation corners, with
// eight handles: the corners and the edge midpoints of that rectangle.
class CCircle : public CShape
{
public:
    CCircle();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool HitRotateZone(const QPoint& widgetPoint) const override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    void SetGraphicsItem() override;
    bool IsShowPointIndex() const override;
};
