#pragma once

#include "CBaseShape.h"

// Shapes drawn by pressing at one corner and dragging to the opposite one
// (rectangle, square, circle, line): the two creation corners, the click
// count, moving, vertex handles, vertex and rotation-ring hit tests, and
// rotation about the centroid.
class CShape : public CBaseShape
{
public:
    CShape();

    bool IsValidShape() const override;
    bool IsFinished() override;
    void AddPoint(const QPointF& p) override;
    void DragLastPoint(const QPointF& p) override;
    void SetMoveAnchor(const QPointF& p) override;
    void MoveTo(const QPointF& p) override;
    bool PaintVertices(QPainter* painter) override;
    bool HitVertex(const QPoint& widgetPoint) override;
    bool HitRotateZone(const QPoint& widgetPoint) const override;
    void SetFinished(bool finished) override;
    bool IsPolyShape() const override;
    void SetPoints(const QVector<QPointF>& points) override;
    int GetPointCount() const override;
    void ClearPoints() override;
    QVector<QPointF> GetPoints() const override;
    void SetRotateStart(const QPointF& p) override;
    void Rotate(const QPointF& p, bool final) override;

    QPointF GetStart() const { return m_start; }
    QPointF GetEnd() const { return m_end; }

protected:
    // Size rule of rectangles and squares: with four vertices the lengths of
    // the first two edges, otherwise the creation corners.
    bool IsValidQuad(const QVector<QPointF>& points) const;
    // No two vertices fall on the same pixel.
    static bool HasDistinctVertices(const QVector<QPointF>& points);
    // Vertex hit of a four-vertex shape, measured to the unrounded mapped
    // vertex; the last vertex within reach wins and its index is returned.
    bool HitQuadVertex(const QPoint& widgetPoint, int& index);
    bool ItemContains(const QPoint& point) const;
    // Outline (or the rectangle between the corners when quad is empty and
    // fallback is set), label and vertex numbers.
    void PaintQuad(QPainter* painter, const QVector<QPointF>& quad, bool rectFallback);
    // Adds the translation from the move anchor to corners and vertices.
    bool TranslateBy(const QPointF& p);

    QPointF m_start;
    QPointF m_end;
    int m_stepCount = 0;
};
