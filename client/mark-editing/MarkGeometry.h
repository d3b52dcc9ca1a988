#pragma once

// Coordinates of the mark editors: marks and pointer positions are fractions
// (0 to 1) of the shown picture's width and height.

#include "mark-editing/MarkRecordTypes.h"

#include "PictureDefine.h"

#include <QPoint>
#include <QSize>

#include <algorithm>

namespace markgeom {

// A widget pixel position as fractions of the widget's size.
inline MARK_POINT toFraction(const QPoint &pos, const QSize &size)
{
    MARK_POINT point;
    point.x = size.width() > 0 ? static_cast<float>(static_cast<double>(pos.x()) / size.width()) : 0.0f;
    point.y = size.height() > 0 ? static_cast<float>(static_cast<double>(pos.y()) / size.height()) : 0.0f;
    return point;
}

// A fraction of a length in pixels, truncated toward zero.
inline int toPixel(float fraction, int length)
{
    return static_cast<int>(static_cast<float>(length) * fraction);
}

inline float clampUnit(float value)
{
    return value >= 1.0f ? 1.0f : (value <= 0.0f ? 0.0f : value);
}

// The rectangle with x1 <= x2 and y1 <= y2; everything else kept.
inline _MarkRect_ normalised(const _MarkRect_ &rect)
{
    _MarkRect_ result = rect;
    result.x1 = std::min(rect.x1, rect.x2);
    result.y1 = std::min(rect.y1, rect.y2);
    result.x2 = std::max(rect.x1, rect.x2);
    result.y2 = std::max(rect.y1, rect.y2);
    return result;
}

// Moves the rectangle, keeping its size, until it lies inside 0 ... 1.
inline void shiftInside(_MarkRect_ &rect)
{
    if (rect.x1 < 0.0f) {
        rect.x2 += -rect.x1;
        rect.x1 = 0.0f;
    }
    if (rect.y1 < 0.0f) {
        rect.y2 += -rect.y1;
        rect.y1 = 0.0f;
    }
    if (rect.x2 > 1.0f) {
        rect.x1 -= rect.x2 - 1.0f;
        rect.x2 = 1.0f;
    }
    if (rect.y2 > 1.0f) {
        rect.y1 -= rect.y2 - 1.0f;
        rect.y2 = 1.0f;
    }
}

inline void setCoordinates(_MarkRect_ &target, const _MarkRect_ &source)
{
    target.x1 = source.x1;
    target.y1 = source.y1;
    target.x2 = source.x2;
    target.y2 = source.y2;
}

} // namespace markgeom
