#pragma once

// Draws a two-corner shape (rectangle, square, circle, line) the way the
// drawing window does: press, drag, second click, the creation edit, the
// graphics item.

#include <QPointF>

template <typename Shape>
void DrawTwoCorners(Shape& shape, const QPointF& from, const QPointF& to)
{
    shape.SetCreating(true);
    shape.AddPoint(from);
    shape.DragLastPoint(to);
    shape.AddPoint(to);
    shape.ApplyEdit();
    shape.SetCreating(false);
    shape.SetGraphicsItem();
}
