#pragma once

// Plane-geometry and pixel-raster helpers of the drawing engine: pure
// functions over Qt's value types, safe on any thread.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QVector>

// π as the drawing engine has always used it: the 13-decimal literal.
constexpr double kDrawPi = 3.1415926535898;

// Neighbours of a pixel in a fixed order; connectivity 8 or 4, else none.
QVector<QPoint> PixelNeighbours(const QPoint& p, int connectivity);
// The 8-connected pixels strictly between start and end.
QVector<QPoint> PixelPath(const QPoint& start, const QPoint& end);
// Into [left, right - 1] x [top, bottom - 1]; unchanged inside the rectangle
// (edges included) or when the rectangle is at most one pixel wide or high.
QPointF ClampPointToRect(const QRectF& rect, const QPointF& p);
QRect ClampRectToRect(const QRect& bounds, QRect& r);
// Decimal text of the sign bits, |x| and |y| read back as a number, XOR
// seed; 0 when the text does not fit into 32 bits.
unsigned int PointHash(const QPoint& p, unsigned int seed = 0);

double PointDistance(const QPointF& p, const QPointF& q);
double PointToSegmentDistance(const QPointF& a, const QPointF& b, const QPointF& p);
// Near the segment but not near either of its ends.
bool IsNearSegment(const QPointF& a, const QPointF& b, const QPointF& p, unsigned int tolerance);
QPoint NearestPointManhattan(const QVector<QPoint>& points, const QPoint& reference);
QPointF NearestPoint(const QVector<QPointF>& points, const QPointF& reference);
QPointF Centroid(const QVector<QPointF>& points);
QVector<QPointF> RectCorners(const QRectF& r);
// Positive angles turn from +x towards +y (clockwise on screen).
QPointF RotatePoint(const QPointF& p, const QPointF& centre, double angleDegrees);
double SweepAngle(const QPointF& start, const QPointF& current, const QPointF& centre);
bool HasMinPointCount(int count, int typeCode);

// Union or difference of two outlines through Qt's polygon set operations,
// without the closing repeat of the first point; several rings follow one
// another joined at the first point. Empty when nothing is left.
QVector<QPointF> CombineOutlines(const QVector<QPointF>& a, const QVector<QPointF>& b, bool unite);
