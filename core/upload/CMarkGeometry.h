#pragma once

#include "TalveroCoreExport.h"

#include <string>

// Checks and conversions of the marks read from a mark file: clamping of
// points, the quadrilateral test that also yields its pixel text, and the
// rule for recognised OCR texts. Pure functions, safe on any thread.
class TALVEROCORE_EXPORT CMarkGeometry
{
public:
    struct Point
    {
        float x = 0.0f;  // normalised: 0 left edge, 1 right edge
        float y = 0.0f;  // normalised: 0 top edge, 1 bottom edge
    };

    // x into [0, width] and y into [0, height]; a negative value becomes 0.
    static void clampPoint(int& x, int& y, int width, int height);
    // Each into [0, 1].
    static void clampRatio(float& x, float& y);

    // True when no two of the four points are equal in both coordinates.
    static bool isPointsDistinct(const Point points[4]);
    // True for a convex quadrilateral given clockwise; one given
    // counter-clockwise is reversed in place and then passes. `coordText`
    // gets the corners in pixels, "x1 y1 x2 y2 x3 y3 x4 y4" (empty when two
    // corners coincide). On failure `reason` is 14.
    static bool checkQuadrilateral(Point points[4], int width, int height, int& reason, std::string& coordText);

    // 1 to 35 characters, each ASCII from "!" to U+007F or a CJK ideograph
    // U+4E00 to U+9FA5, after "·" has been read as "1"; no blank.
    static bool judgeOCRTextLegal(const std::string& text);

    // "x1 y1 x2 y1 x2 y2 x1 y2": a rectangle's corners clockwise from the top left.
    static std::string rectangleText(int x1, int y1, int x2, int y2);
};
