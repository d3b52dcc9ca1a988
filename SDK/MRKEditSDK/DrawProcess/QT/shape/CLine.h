#pragma once

#include "CShape.h"

// Straight segment (type 6) between two points.
class CLine : public CShape
{
public:
    CLine();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    void SetGraphicsItem() override;

private:
    // The two ends: the vertices, or the creation corners while the
    // vertex list does not hold two points.
    void Ends(QPointF& a, QPointF& b) const;
};
