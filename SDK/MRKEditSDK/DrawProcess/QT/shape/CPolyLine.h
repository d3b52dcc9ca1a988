/*
 * Declares a chain that is reshaped through its vertices and not its edges: HitEdge reports no
 * hit, MoveEdge does nothing, and InsertPoint may also extend either end.
 */
#pragma once

#include "CPolygonShape.h"

// Open chain of segments (type 7).
class CPolyLine : public CPolygonShape
{
public:
    CPolyLine();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool CollidesWith(CBaseShape* other) override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    bool InsertPoint(const QPoint& p) override;
};
