/*
 * Declares the point list of a stroke and the operations that work on it as a whole. Vertex, edge
 * and rotation handling is overridden here only to switch it off, which leaves painting and the
 * graphics item to the derived class.
 */
#pragma once

#include "CBaseShape.h"

// Free-hand stroke: every new mouse position becomes a point. Once drawn it
// is a closed region that can be moved and combined, never vertex-edited.
class CLinePenShape : public CBaseShape
{
public:
    CLinePenShape();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool UniteShape(CBaseShape* other) override;
    bool SubtractShape(CBaseShape* other) override;
    void AddPoint(const QPointF& p) override;
    void DragLastPoint(const QPointF& p) override;
    void SetMoveAnchor(const QPointF& p) override;
    void MoveTo(const QPointF& p) override;
    bool PaintVertices(QPainter* painter) override;
    bool HitVertex(const QPoint& widgetPoint) override;
    bool HitRotateZone(const QPoint& widgetPoint) const override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void SetFinished(bool finished) override;
    bool IsPolyShape() const override;
    void SetPoints(const QVector<QPointF>& points) override;
    int GetPointCount() const override;
    void ClearPoints() override;
    QVector<QPointF> GetPoints() const override;
    void SetRotateStart(const QPointF& p) override;
    void Rotate(const QPointF& p, bool final) override;
    bool IsShowPointIndex() const override;

protected:
    // Shared by union and difference; a null other returns false and leaves the stroke unchanged.
    bool Combine(CBaseShape* other, bool unite);

    // Clamped to the limit rectangle on input, but MoveTo, Combine and SetPoints store their
    // results without clamping.
    QVector<QPointF> m_penPoints;
};
