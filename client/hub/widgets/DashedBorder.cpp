/*
 * Strokes a dashed frame on the widget: a positive radius draws one rounded path and returns,
 * otherwise four separate lines are drawn.
 */
#include "hub/widgets/DashedBorder.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QWidget>

void paintDashedBorder(QWidget *widget, const QColor &color, qreal cornerRadius, int penWidth)
{
    QPainter painter(widget);
    QPen pen(color);
    pen.setWidth(penWidth);
    const qreal ratio = widget->devicePixelRatioF();
    const qreal dash = 3 * ratio;
    // Qt counts dash lengths in pen widths: at ratio 1 a pen of 1 gives 3 px, a pen of 2 gives 6
    // px.
    pen.setDashPattern({dash, dash, dash, dash});
    const qreal w = widget->width();
    const qreal h = widget->height();
    if (cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(pen);
        QPainterPath path;
        const qreal radius = cornerRadius * ratio;
        // Inset by 1 so that a 2 px pen, centred on the path, stays inside the widget.
        path.addRoundedRect(QRectF(1, 1, w - 2, h - 2), radius, radius);
        painter.drawPath(path);
        return;
    }
    painter.setPen(pen);
    painter.drawLine(QPointF(2, 0), QPointF(w - 2, 0));
    painter.drawLine(QPointF(0.5, 1), QPointF(0.5, h - 1));
    painter.drawLine(QPointF(w - 1, 2), QPointF(w - 1, h - 2));
    painter.drawLine(QPointF(2, h - 1), QPointF(w - 2, h - 1));
}
