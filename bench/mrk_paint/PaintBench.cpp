// The drawing window under load: median time of a paint of a 1080p picture
// with 500 labelled shapes of every type into a 1920 x 1080 offscreen
// widget, of one hover move over 1,000 shapes, and of a frame's hand-over.

#include "CBaseShape.h"
#include "CShapeManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the manager's Paint() from inside the paint event, which leaves the cost of grab() itself
// out of paintMs. The manager needs Init() with this widget before the first paint.
class BenchWidget : public QWidget
{
public:
    CShapeManager manager;
    std::vector<double> paintMs;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QElapsedTimer timer;
        timer.start();
        manager.Paint();
        paintMs.push_back(timer.nsecsElapsed() / 1e6);
    }
};

// Sorts its own copy, so the caller's order stays. An even count gives the upper of the two middle
// values: of 200, the 101st smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// count shapes of the eight types, spread over the picture in a grid.
QList<MRK_SHAPE_INFO> Shapes(int count)
{
    QList<MRK_SHAPE_INFO> records;
    // Coordinates are fractions of the picture. Columns run from x 0.02 to 0.956, and the row
    // count is rounded up: 500 shapes make 13 rows, the last at y 0.897, so even with d added
    // every shape stays below 1.
    const int columns = 40;
    for (int i = 0; i < count; ++i) {
        const float x = 0.02f + 0.024f * float(i % columns);
        const float y = 0.02f + 0.95f * float(i / columns) / float((count + columns - 1) / columns);
        const float d = 0.015f;
        MRK_SHAPE_INFO info;
        info.shapeId = i + 1;
        info.shapeType = 2 + i % 8;
        info.selected = 0;
        info.selectable = 1;
        info.fillOpacity = 0.3f;
        info.label.items.append(MRK_LABEL_ITEM{QStringLiteral("标签%1").arg(i), QColor(Qt::black)});
        switch (info.shapeType) {
        case 5:
            info.points = {{x, y}};
            break;
        case 3:
            info.points = {{x, y}, {x + d, y}, {x + d, y + d}};
            break;
        case 7:
        case 8:
            info.points = {{x, y}, {x + d / 2, y + d}, {x + d, y}};
            break;
        default:
            info.points = {{x, y}, {x + d, y + d}};
            break;
        }
        records.append(info);
    }
    return records;
}

// The pointers refer to this function's own copy of the records, so they are valid only during the
// SetFrameShapesInfo call.
void Load(CShapeManager& manager, QList<MRK_SHAPE_INFO> records)
{
    QList<MRK_SHAPE_INFO*> pointers;
    for (MRK_SHAPE_INFO& r : records)
        pointers.append(&r);
    manager.SetFrameShapesInfo(0, &pointers);
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QDir::setCurrent(QStringLiteral(MRK_CURSOR_FOLDER));
    BenchWidget widget;
    widget.resize(1920, 1080);
    widget.setMouseTracking(true);
    widget.manager.Init(&widget);
    // The widget does not forward resize events, so the manager is told by hand.
    widget.manager.ResizeEvent();

    QImage frame(1920, 1080, QImage::Format_RGB32);
    std::vector<double> frameMs;
    for (int i = 0; i < 60; ++i) {
        // A new colour for each frame, filled before the clock starts so that only the hand-over
        // is timed.
        frame.fill(qRgb(i * 4, 80, 120));
        QElapsedTimer timer;
        timer.start();
        widget.manager.SetRGBData(frame.bits(), 1920, 1080, 0);
        frameMs.push_back(timer.nsecsElapsed() / 1e6);
    }

    Load(widget.manager, Shapes(500));
    for (int i = 0; i < 40; ++i)
        widget.grab();

    Load(widget.manager, Shapes(1000));
    std::vector<double> moveMs;
    for (int i = 0; i < 200; ++i) {
        // Steps of 37 and 53 pixels, wrapped to x 100 to 1799 and y 100 to 999, scatter the moves
        // inside the widget. The event goes straight to the manager, so Qt's dispatch is not
        // timed.
        const QPointF at(100 + (i * 37) % 1700, 100 + (i * 53) % 900);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        widget.manager.MouseMoveEvent(&move);
        moveMs.push_back(timer.nsecsElapsed() / 1e6);
    }

    // Along the edge of a selected rectangle, where every move asks for the
    // edge cursor.
    QList<MRK_SHAPE_INFO> selected = Shapes(1000);
    selected[0].selected = 1;
    Load(widget.manager, selected);
    widget.grab();
    const QRect box = widget.manager.FindShape(0, 1)->GetBoundingRect();
    std::vector<double> edgeMs;
    int edgeCursors = 0;
    for (int i = 0; i < 200; ++i) {
        // Walks one pixel below the top edge and keeps 8 pixels off the corners: a box 29 wide
        // gives offsets 8 to 20, then starts over. The box must be wider than 16 pixels, or the
        // modulo has no valid divisor.
        const QPointF at(box.left() + 8 + i % (box.width() - 16), box.top() + 1);
        QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QElapsedTimer timer;
        timer.start();
        widget.manager.MouseMoveEvent(&move);
        edgeMs.push_back(timer.nsecsElapsed() / 1e6);
        // Qt reports BitmapCursor for a cursor made from an image, so this counts the moves after
        // which the widget had one.
        edgeCursors += widget.cursor().shape() == Qt::BitmapCursor ? 1 : 0;
    }

    std::printf("paint, 1080p picture, 500 labelled shapes: median %.2f ms (aim < 16 ms, %zu paints)\n",
        Median(widget.paintMs), widget.paintMs.size());
    std::printf("hover move over 1000 shapes: median %.3f ms (aim < 1 ms)\n", Median(moveMs));
    std::printf("hover move along a selected shape's edge among 1000 shapes: median %.3f ms (aim < 1 ms, "
                "%d of %zu moves showed the edge cursor)\n",
        Median(edgeMs), edgeCursors, edgeMs.size());
    std::printf("SetRGBData of a 1920 x 1080 frame: median %.2f ms (aim < 3 ms)\n", Median(frameMs));
    return 0;
}
