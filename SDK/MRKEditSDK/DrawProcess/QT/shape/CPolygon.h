#pragma once

#include "CPolygonShape.h"

// Closed polygon (type 3); after a union or difference its vertex list may
// hold several rings joined at the first vertex.
class CPolygon : public CPolygonShape
{
public:
    CPolygon();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    bool InsertPoint(const QPoint& p) override;
};
