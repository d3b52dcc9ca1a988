#pragma once

#include "SliceItemBase.h"

class SliceScene;

// The track: a dark band 30 pixels high with "<frame>F" labels beside every
// fifth tick of the ruler.
class VideoSliceItem : public SliceItemBase
{
    Q_OBJECT
public:
    VideoSliceItem(const SliceInfo &info, QObject *parentObject);

    // The labels between the visible frames: (x, text).
    QVector<QPair<double, QString>> FrameLabels() const;

    QRectF boundingRect() const override;
    bool DrawItem(QPainter *painter) override;

private:
    SliceScene *m_scene;
};
