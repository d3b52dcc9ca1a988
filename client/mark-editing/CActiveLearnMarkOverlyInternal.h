#pragma once

// What the files of CActiveLearnMarkOverly share (CActiveLearnMarkOverly.cpp,
// ...Editing.cpp, ...Display.cpp); included by them alone.

#include "mark-editing/CActiveLearnMarkOverly.h"

namespace {

inline float clamp01(double value)
{
    if (value >= 1.0)
        return 1.0f;
    if (value <= 0.0)
        return 0.0f;
    return static_cast<float>(value);
}

inline float cross(const _MarkPoint_ &a, const _MarkPoint_ &b, const _MarkPoint_ &c)
{
    // Points in a y-up frame: (x, 1 - y).
    const float ax = a.x, ay = 1.0f - a.y, bx = b.x, by = 1.0f - b.y, cx = c.x, cy = 1.0f - c.y;
    return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

}  // namespace
