#pragma once

#include "SliceInfo.h"

#include <QFont>
#include <QGraphicsObject>
#include <QVector>

class SliceScene;

// The 24-pixel band at the top of the time line. It owns the time line's
// scale: how many milliseconds one ruler step covers and how many pixels one
// step takes; every other item converts between frames and pixels with it.
class TimeRulerItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr int kTableSize = 20;
    static const unsigned kStepTable[kTableSize];  // milliseconds per ruler step
    static const double kDensityTable[kTableSize]; // the 1-2-5 series from 0.000005 to 10

    // One tick of the ruler as painted.
    struct Tick
    {
        int index = 0;     // i: the tick's number, frame i x frames per tick
        double x = 0;
        bool major = false;
        QString label;     // empty when no label stands at the tick
    };

    explicit TimeRulerItem(SliceScene *scene);

    // Stores the width and recomputes the scale. False for a width of 0 or
    // less (nothing changes), for a slice without duration (the scale stays)
    // and for a slice too long for the step table (the scale is dropped:
    // nothing is laid out until a slice that fits).
    bool CalculateResolution(double width);

    // "%02d:%02d.%d" (minutes, seconds, milliseconds) below an hour,
    // "%02d:%02d:%02d" from an hour on.
    static QString FormatTime(qint64 ms);
    // The time line's text font: "微软雅黑" at 12 pixels (or the fallback
    // the system picks).
    static QFont TimelineFont();

    bool HasScale() const;
    double MsPerPixel() const;
    double PixelsPerFrame() const;
    double XOfFrame(double frame) const { return Timeline::kLeftMargin + frame * PixelsPerFrame(); }
    // The frame at scene x, truncated; 0 without a scale.
    int FrameAtX(double x) const;
    unsigned MsPerStep() const { return kStepTable[m_stepIndex]; }
    double Density() const { return kDensityTable[m_densityIndex]; }

    // The ticks between the visible frames, with their labels.
    QVector<Tick> TicksBetween(int firstFrame, int lastFrame) const;

    // Tells the scene that the ruler's extent may change (a new width).
    void PrepareGeometryChange() { prepareGeometryChange(); }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Written and read by the scene.
    SliceInfo m_slice;
    double m_width = 0;
    double m_pixelsPerStep = 0;
    int m_stepIndex = 0;
    int m_densityIndex = 0;
    double m_endMarkerX = Timeline::kLeftMargin;
    QPointF m_hoverPos{-1, -1};

signals:
    // More than 10 pixels per frame: zooming in stops here.
    void Sig_LimitZoomOut();

private:
    bool ticksDrawable() const;

    SliceScene *m_scene;
};
