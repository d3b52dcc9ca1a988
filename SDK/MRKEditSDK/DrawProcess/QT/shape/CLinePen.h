#pragma once

#include "CLinePenShape.h"

// Pen line (type 8): line pieces while drawn, a filled region afterwards.
class CLinePen : public CLinePenShape
{
public:
    CLinePen();

    void Paint(QPainter* painter) override;
    bool Contains(const QPoint& point) override;
    void ApplyEdit() override;
    void Resize(const QPointF& p) override;
    void MoveEdge(const QPoint& p) override;
    void SetGraphicsItem() override;
};
