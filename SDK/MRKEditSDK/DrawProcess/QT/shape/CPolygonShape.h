#pragma once

#include "CBaseShape.h"

// Shapes built vertex by vertex (polygon, polyline): vertex handles and hit
// tests, vertex drag, insert and delete, rotation about the vertices'
// centre, union and difference with another shape.
class CPolygonShape : public CBaseShape
{
public:
    CPolygonShape();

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
    void SetFinished(bool finished) override;
    bool IsPolyShape() const override;
    void SetGraphicsItem() override;
    void SetPoints(const QVector<QPointF>& points) override;
    int GetPointCount() const override;
    void ClearPoints() override;
    QVector<QPointF> GetPoints() const override;
    bool InsertPoint(const QPoint& p) override;
    bool DeleteSelectedPoint() override;
    void SetRotateStart(const QPointF& p) override;
    void Rotate(const QPointF& p, bool final) override;
    void SetSelectedPoint(const QPointF& p, int index) override;

    int GetSelectedIndex() const { return m_selectedIndex; }
    QPointF GetFloatingPoint() const { return m_floatingPoint; }

protected:
    // Bounding rectangle of a polygon item built on the points.
    static QRectF OutlineBounds(const QVector<QPointF>& points);
    // The current outline's bounds: the item's, or a temporary item's.
    QRectF CurrentBounds() const;
    // Inserts p next to the nearest edge of the closed ring, or of the open
    // chain where an end may win; false for a repeated point or no vertices.
    bool InsertNearest(const QPoint& p, bool closedRing);
    // Outline while drawing: the vertices, then the cursor.
    void PaintOpenChain(QPainter* painter, bool withFloatingPoint) const;
    void PaintLabelAndNumbers(QPainter* painter) const;

    int m_selectedIndex = -1;
    QPointF m_floatingPoint;
};
