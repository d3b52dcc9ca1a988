#pragma once

#include "CShape.h"

// Square (type 9): drawn from one corner; a dragged corner moves while the
// opposite one stays, and the side follows the longer drag direction when
// that square fits, else the shorter one.
class CSquare : public CShape
{
public:
    CSquare();

    bool IsValidPoints(const QVector<QPointF>& points) const override;
    bool IsValidShape() const override;
    bool HitVertex(const QPoint& widgetPoint) override;
    bool HitEdge(const QPoint& widgetPoint) override;
    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    void SetFinished(bool finished) override;
    void SetGraphicsItem() override;
    void SetSelectedPoint(const QPointF& p, int index) override;

    // The square from a towards b with the longer or the shorter side;
    // empty when a and b share an x or a y.
    static QVector<QPointF> MakeSquare(const QPointF& a, const QPointF& b, bool useLonger);
    // The longer square if it is acceptable here, else the shorter one.
    bool FitSquare(const QPointF& a, const QPointF& b, QVector<QPointF>& square) const;

    int GetSelectedIndex() const { return m_selectedIndex; }

private:
    bool IsAcceptableSquare(const QVector<QPointF>& square) const;

    int m_selectedIndex = 0;
};
