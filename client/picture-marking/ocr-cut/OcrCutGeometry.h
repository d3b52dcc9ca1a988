#pragma once

// The plane geometry of the OCR text-region cut, kept to the arithmetic the
// cut has always used (single precision where it was single precision), so
// that the four orientations come out the same on every platform.

#include <cmath>

namespace ocrcut {

// Where point 2 lies against the line through points 0 and 1 (y grows
// downwards): 1 above it, 2 on it, 3 below it; for a vertical line 4 left of
// it, 5 on it, 6 right of it.
inline int sideOfLine(float x0, float y0, float x1, float y1, float x2, float y2)
{
    const double dx = double(x0 - x1);
    if (-0.001 <= dx && dx <= 0.001) {
        const double along = double(x2 - x0);
        if (-0.001 <= along && along <= 0.001)
            return 5;
        return x2 > x0 ? 6 : 4;
    }
    const float k = (y0 - y1) / (x0 - x1);
    const float b = y0 - x0 * k;
    const float d = (x2 * k + b) - y2;
    if (double(d) > 1e-6)
        return 1;
    if (-1e-6 < double(d) && double(d) < 1e-6)
        return 2;
    return 3;
}

// The rotation in degrees (clockwise on screen, as QTransform::rotate turns)
// that makes the edge p0-p1 the bottom base line with p2, and so the rest of
// the quadrilateral, above it.
inline double edgeRotationAngle(int x0, int y0, int x1, int y1, int x2, int y2)
{
    if (x0 == x1)
        return x0 < x2 ? -90.0 : 90.0;
    if (y0 == y1)
        return y0 < y2 ? 180.0 : 0.0;
    // The y axis upwards.
    y0 = static_cast<int>(1.0 - y0);
    y1 = static_cast<int>(1.0 - y1);
    y2 = static_cast<int>(1.0 - y2);
    const float k = static_cast<float>((y0 - y1) * 1.0 / (x0 - x1));
    const float b = y0 - x0 * k;
    const float d = x2 * k + b - y2;
    const float degrees = std::atan(k) * 180.0f;
    const double a = degrees / 3.1415926;
    if (double(d) < 1e-6)
        return a;
    return k > 0 ? a - 180.0 : a + 180.0;
}

}  // namespace ocrcut
