#pragma once

#include <QtGlobal>

class QColor;
class QWidget;

// The dashed border of a drop zone or of a choice card, painted on `widget`
// from its paint event (or a filter of it). Dashes and gaps are three device
// pixels long, so the pattern keeps its look on a scaled screen.
//
// Without a corner radius: the four edges, one pixel wide, each stopping
// short of the corners, which stay open. With a radius (in device pixels
// per unit of scale): a rounded outline of `penWidth`, antialiased.
void paintDashedBorder(QWidget *widget, const QColor &color, qreal cornerRadius = 0, int penWidth = 1);
