/*
 * Stands in for a real surface under QPainter: the device hands its one engine to the painter,
 * which reports state changes and drawing calls, and the engine appends what it records to public
 * vectors that a test reads through record(). Order is kept within a vector but not between
 * vectors. Records pile up over successive painters, since begin() clears nothing.
 */
#pragma once

// A paint device that records what a painter draws on it (texts with their
// baseline positions and fonts, polygons, ellipses, rectangles, lines), so
// a shape's painting can be checked call by call.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPolygonF>
#include <QTextItem>

#include <memory>
#include <vector>

struct RecordedText
{
    QString text;
    QPointF position;
    int pointSize = 0;
    QColor color;
};

class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        // The painter reports a changed pen before the next draw call, so the copy kept here gives
        // later texts their colour.
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // The point size is -1 for a font whose size was set in pixels.
        texts.push_back({item.text(), p, item.font().pointSize(), m_pen.color()});
    }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        // The draw mode is dropped, so an open polyline and a closed polygon are recorded alike.
        polygons.emplace_back(QVector<QPointF>(points, points + count));
    }
    void drawEllipse(const QRectF& r) override { ellipses.push_back(r); }
    void drawRects(const QRectF* rects, int count) override { rectangles.insert(rectangles.end(), rects, rects + count); }
    void drawLines(const QLineF* lines, int count) override { this->lines.insert(this->lines.end(), lines, lines + count); }
    void drawPath(const QPainterPath&) override {}

    std::vector<RecordedText> texts;
    std::vector<QPolygonF> polygons;
    std::vector<QRectF> ellipses;
    std::vector<QRectF> rectangles;
    std::vector<QLineF> lines;

private:
    QPen m_pen;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RecordingPaintEngine& record() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        // Fixed values keep font sizes independent of the screen: at 96 dots per inch, 12 points
        // make 12 * 96 / 72 = 16 pixels.
        switch (metric) {
        case PdmWidth:
            return 400;
        case PdmHeight:
            return 300;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    // Mutable because paintEngine() is const yet must return a writable engine.
    mutable RecordingPaintEngine m_engine;
};
