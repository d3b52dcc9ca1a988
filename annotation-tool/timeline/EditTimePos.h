#pragma once

#include <QGraphicsObject>
#include <QPixmap>

class SliceScene;

// The position cursor: a 14 x 184 marker with a label of its frame (and,
// for a picture sequence, the picture's file name).
class EditTimePos : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit EditTimePos(SliceScene *scene);

    // "序号:<frame>f,文件:<name>" for a picture, shortened to
    // "序号:<frame>f" when wider than 300 pixels; "<frame>f" otherwise.
    QString LabelText() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    int m_frame = 0;
    bool m_pressed = false;
    bool m_hovered = false;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    SliceScene *m_scene;
    QPixmap m_normal;
    QPixmap m_hover;
    QPixmap m_selected;
};
