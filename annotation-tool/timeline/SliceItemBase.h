#pragma once

#include "SliceInfo.h"

#include <QGraphicsObject>

// Base of the track item and the frame flags: a copy of the slice, a width
// that only ever grows and the pixels per frame of the current scale.
class SliceItemBase : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit SliceItemBase(const SliceInfo &info, QGraphicsItem *parent = nullptr);

    // Refused (false) for 0 or less and for a width that does not exceed the
    // current one by 0.01 or more.
    bool SetWidth(double width);
    // Refused (false) for 0 or less; the width grows to frame count x value
    // when that exceeds it by 0.01 or more.
    bool SetPixelsPerFrame(double pixelsPerFrame);

    double Width() const { return m_width; }
    double PixelsPerFrame() const { return m_pixelsPerFrame; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    virtual bool DrawItem(QPainter *painter) = 0;

    SliceInfo m_sliceInfo;

protected:
    double m_width = 0;
    double m_pixelsPerFrame = 0;
};
