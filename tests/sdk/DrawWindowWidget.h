#pragma once

// A caller's widget that forwards its events to a drawing window, the way
// the SDK's exports are meant to be used.

#include "CShapeManager.h"

#include <QWidget>

#include <memory>

class DrawWindowWidget : public QWidget
{
public:
    explicit DrawWindowWidget(QSize size)
    {
        resize(size);
        setMouseTracking(true);
        manager.Init(this);
        manager.ResizeEvent();
    }

    CShapeManager manager;

protected:
    void paintEvent(QPaintEvent*) override { manager.Paint(); }
    void resizeEvent(QResizeEvent*) override { manager.ResizeEvent(); }
    void wheelEvent(QWheelEvent* event) override { manager.WheelEvent(event); }
    void mousePressEvent(QMouseEvent* event) override { manager.MousePressEvent(event); }
    void mouseMoveEvent(QMouseEvent* event) override { manager.MouseMoveEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { manager.MouseReleaseEvent(event); }
};

// A solid picture as the player hands it over: RGB32 rows without padding.
inline int ShowFrame(CShapeManager& manager, int width, int height, unsigned int frameNo, QRgb colour = 0xff406080)
{
    std::vector<QRgb> pixels(size_t(width) * size_t(height), colour);
    return manager.SetRGBData(reinterpret_cast<unsigned char*>(pixels.data()), width, height, frameNo);
}

// A record with normalised points.
inline MRK_SHAPE_INFO MakeRecord(int id, int type, std::initializer_list<MRK_NORM_POINT> points)
{
    MRK_SHAPE_INFO info;
    info.shapeId = id;
    info.shapeType = type;
    info.selected = 0;
    info.selectable = 1;
    for (const MRK_NORM_POINT& p : points)
        info.points.append(p);
    return info;
}
