/*
 * Holds a size and a colour; the colour is fixed at construction, while the size can change
 * through SetSize, which boundingRect and paint then both follow.
 */
#pragma once

#include <QColor>
#include <QGraphicsObject>

// A plain filled rectangle: the time line's two backgrounds.
class SliceBkgItem : public QGraphicsObject
{
    Q_OBJECT
public:
    SliceBkgItem(double width, double height, const QColor &color);

    void SetSize(double width, double height);
    QColor Color() const { return m_color; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    double m_width;
    double m_height;
    QColor m_color;
};
