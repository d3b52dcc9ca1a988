/*
 * Paints a circle, a line and a filled arrowhead from left to right across a fixed-size widget,
 * which gets its parent from the layout it is added to.
 */
#include "InheritSetLine.h"

#include <QPainter>
#include <QPainterPath>

InheritSetLine::InheritSetLine()
    : QWidget(nullptr)
{
    setFixedSize(130, 73);
}

void InheritSetLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor blue(53, 105, 244, 255);
    painter.setPen(QPen(blue, 1));
    // Multiplying first matters in integer arithmetic: 73 * 5 / 9 is 40, slightly below the
    // middle.
    const int y = height() * 5 / 9;
    painter.drawEllipse(QRect(0, y - 3, 6, 6));
    const qreal headX = width() - 6.96;
    painter.drawLine(6, y, static_cast<int>(headX), y);
    QPainterPath head;
    head.setFillRule(Qt::OddEvenFill);
    head.moveTo(headX, y - 4);
    head.lineTo(width(), y);
    head.lineTo(headX, y + 4);
    head.closeSubpath();
    painter.fillPath(head, QBrush(blue, Qt::SolidPattern));
}
