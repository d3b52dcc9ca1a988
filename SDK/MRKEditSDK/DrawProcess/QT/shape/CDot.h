#pragma once

#include "CBaseShape.h"

// Point marker (type 5): a small circle with a cross at its centre.
class CDot : public CBaseShape
{
public:
    CDot();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    void AddPoint(const QPointF& p) override;
    void DragLastPoint(const QPointF& p) override;
    void SetMoveAnchor(const QPointF& p) override;
    void MoveTo(const QPointF& p) override;
    bool PaintVertices(QPainter* painter) override;
    bool HitVertex(const QPoint& widgetPoint) override;
    bool HitRotateZone(const QPoint& widgetPoint) const override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    void SetFinished(bool finished) override;
    bool IsPolyShape() const override;
    void SetGraphicsItem() override;
    void SetPoints(const QVector<QPointF>& points) override;
    int GetPointCount() const override;
    void ClearPoints() override;
    QVector<QPointF> GetPoints() const override;
    void SetRotateStart(const QPointF& p) override;
    void Rotate(const QPointF& p, bool final) override;

    QPointF GetCentre() const { return m_centre; }

private:
    // The square of the given side around the centre.
    QRectF SquareAroundCentre(int side) const;
    // A dot with no marker size is painted and hit as a 1 x 1 dot.
    void EnsureDotSize();

    int m_hitSize = 2;
    int m_itemSize = 1;
    QPointF m_centre;
};
