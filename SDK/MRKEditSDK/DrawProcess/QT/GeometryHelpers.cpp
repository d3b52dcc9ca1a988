/*
 * Steps between pixels, clamps points and rectangles, measures distances, finds nearest points,
 * and rotates or combines outlines. No state is kept between calls. PixelPath walks over
 * PixelNeighbours, ClampRectToRect limits two corners with ClampPointToRect, and IsNearSegment
 * joins PointToSegmentDistance with PointDistance. ClampRectToRect also overwrites its second
 * argument.
 */
#include "GeometryHelpers.h"

#include <QPolygonF>
#include <QString>

#include <cmath>
#include <cstdlib>

QVector<QPoint> PixelNeighbours(const QPoint& p, int connectivity)
{
    const int x = p.x();
    const int y = p.y();
    if (connectivity == 8) {
        return {QPoint(x - 1, y - 1), QPoint(x, y - 1), QPoint(x + 1, y - 1), QPoint(x - 1, y),
                QPoint(x + 1, y),     QPoint(x - 1, y + 1), QPoint(x, y + 1), QPoint(x + 1, y + 1)};
    }
    if (connectivity == 4)
        return {QPoint(x, y - 1), QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y + 1)};
    return {};
}

QVector<QPoint> PixelPath(const QPoint& start, const QPoint& end)
{
    QVector<QPoint> path;
    if (start == end || PixelNeighbours(start, 8).contains(end))
        return path;
    QPoint cur = start;
    while (cur != end) {
        const QVector<QPoint> neighbours = PixelNeighbours(cur, 8);
        // A diagonal step towards end shortens the Manhattan length by two, so the walk goes
        // diagonally first and then straight: (0, 0) to (3, 1) visits (1, 1) and (2, 1). Some
        // neighbour is closer than cur until end is reached, so the loop finishes.
        QPoint best = neighbours.first();
        int bestLength = (end - best).manhattanLength();
        for (const QPoint& n : neighbours) {
            const int length = (end - n).manhattanLength();
            if (length < bestLength) {
                best = n;
                bestLength = length;
            }
        }
        if (best == end)
            break;
        path.append(best);
        cur = best;
    }
    return path;
}

QPointF ClampPointToRect(const QRectF& rect, const QPointF& p)
{
    // A point outside on one axis is limited on both: in a 100 by 50 rectangle at the origin,
    // (100, 60) becomes (99, 49), while (100, 20) stays.
    if (rect.width() <= 1 || rect.height() <= 1 || rect.contains(p))
        return p;
    const float left = float(rect.left());
    const float top = float(rect.top());
    const float right = float(rect.left() + rect.width());
    const float bottom = float(rect.top() + rect.height());
    float x = float(p.x());
    float y = float(p.y());
    if (left > x)
        x = left;
    else if (x > right - 1)
        x = right - 1;
    if (top > y)
        y = top;
    else if (y > bottom - 1)
        y = bottom - 1;
    return QPointF(double(x), double(y));
}

QRect ClampRectToRect(const QRect& bounds, QRect& r)
{
    const QRectF b(bounds);
    const QPoint tl = ClampPointToRect(b, QPointF(r.topLeft())).toPoint();
    // QRect::bottomRight is the last pixel, matching the clamp's limit of right - 1. With bounds
    // 100 by 100 at the origin, a 70 by 70 rectangle at (-10, -10) becomes 60 by 60 at (0, 0).
    const QPoint br = ClampPointToRect(b, QPointF(r.bottomRight())).toPoint();
    r = QRect(tl, br);
    return r;
}

unsigned int PointHash(const QPoint& p, unsigned int seed)
{
    const int k = (p.x() < 0 ? 1 : 0) + (p.y() < 0 ? 2 : 0);
    // The sign digit leads, so (-3, 12) reads 1312. Widening to 64 bits before llabs keeps the
    // smallest int from overflowing.
    const QString text = QString::number(k) + QString::number(std::llabs(qint64(p.x())))
                         + QString::number(std::llabs(qint64(p.y())));
    bool ok = false;
    const unsigned int value = text.toUInt(&ok);
    return (ok ? value : 0u) ^ seed;
}

double PointDistance(const QPointF& p, const QPointF& q)
{
    if (p == q)
        return 0.0;
    const double dx = p.x() - q.x();
    const double dy = p.y() - q.y();
    return std::sqrt(dx * dx + dy * dy);
}

double PointToSegmentDistance(const QPointF& a, const QPointF& b, const QPointF& p)
{
    const double sa = (p.x() - a.x()) * (p.x() - a.x()) + (p.y() - a.y()) * (p.y() - a.y());
    const double sb = (p.x() - b.x()) * (p.x() - b.x()) + (p.y() - b.y()) * (p.y() - b.y());
    const double sab = (b.x() - a.x()) * (b.x() - a.x()) + (b.y() - a.y()) * (b.y() - a.y());
    const double da = std::sqrt(sa);
    const double db = std::sqrt(sb);
    const double ab = std::sqrt(sab);
    // Points in line with the segment come first. When a and b coincide, one of these returns is
    // taken, so the division by ab below never sees zero.
    if (da + db == ab)
        return 0.0;
    if (da + ab == db)
        return da;
    if (db + ab == da)
        return db;
    // The angle at a is obtuse here, so the perpendicular misses the segment and a is nearest; the
    // next test mirrors this for b.
    if (sb > sa + sab)
        return da;
    if (sa > sb + sab)
        return db;
    // Heron's formula gives the triangle's area, and twice that over the base is the height. For a
    // = (0, 0), b = (4, 0), p = (0, 3), s is 6, the area 6 and the distance 3.
    const double s = (da + db + ab) / 2.0;
    const double area = std::sqrt(s * (s - da) * (s - db) * (s - ab));
    return 2.0 * area / ab;
}

bool IsNearSegment(const QPointF& a, const QPointF& b, const QPointF& p, unsigned int tolerance)
{
    const double t = double(tolerance);
    // Both comparisons are strict, so a tolerance of 0 matches nothing.
    return PointToSegmentDistance(a, b, p) < t && qMin(PointDistance(p, b), PointDistance(p, a)) > t;
}

QPoint NearestPointManhattan(const QVector<QPoint>& points, const QPoint& reference)
{
    if (points.isEmpty())
        return reference;
    QPoint best = points.first();
    int bestLength = (best - reference).manhattanLength();
    for (const QPoint& p : points) {
        const int length = (p - reference).manhattanLength();
        if (length < bestLength) {
            best = p;
            bestLength = length;
        }
    }
    return best;
}

QPointF NearestPoint(const QVector<QPointF>& points, const QPointF& reference)
{
    if (points.isEmpty())
        return reference;
    QPointF best = points.first();
    float bestDistance = float(PointDistance(best, reference));
    for (const QPointF& p : points) {
        // Comparing as floats makes differences below float precision ties, which the earlier
        // point wins.
        const float d = float(PointDistance(p, reference));
        if (d < bestDistance) {
            best = p;
            bestDistance = d;
        }
    }
    return best;
}

// Mean of the points, not the centre of the enclosed area; an empty list gives (0, 0).
QPointF Centroid(const QVector<QPointF>& points)
{
    if (points.isEmpty())
        return QPointF(0, 0);
    double sx = 0.0;
    double sy = 0.0;
    for (const QPointF& p : points) {
        sx += p.x();
        sy += p.y();
    }
    return QPointF(sx / points.size(), sy / points.size());
}

QVector<QPointF> RectCorners(const QRectF& r)
{
    return {r.topLeft(), QPointF(r.bottomRight().x(), r.top()), r.bottomRight(),
            QPointF(r.left(), r.bottomRight().y())};
}

QPointF RotatePoint(const QPointF& p, const QPointF& centre, double angleDegrees)
{
    if (p == centre)
        return p;
    const double phi = angleDegrees * kDrawPi / 180.0;
    const double cs = std::cos(phi);
    const double sn = std::sin(phi);
    // The 2x2 rotation matrix times (x, y), plus the translation column.
    const double rx = cs * p.x() + (-sn) * p.y();
    const double ry = sn * p.x() + cs * p.y();
    // The translation keeps centre fixed: (3, 0) turned 90 degrees about (2, 0) is (0, 3) plus (2,
    // -2), so (2, 1).
    const double tx = (1.0 - cs) * centre.x() + sn * centre.y();
    const double ty = (1.0 - cs) * centre.y() - sn * centre.x();
    return QPointF(rx + tx, ry + ty);
}

double SweepAngle(const QPointF& start, const QPointF& current, const QPointF& centre)
{
    // With x passed first, atan2 measures from the +y axis, so start minus current is positive
    // from +x towards +y, as in RotatePoint.
    const double a1 = std::atan2(start.x() - centre.x(), start.y() - centre.y());
    const double a2 = std::atan2(current.x() - centre.x(), current.y() - centre.y());
    double d = a1 - a2;
    // Takes the shorter way round: 170 minus -170 degrees is 340 and becomes -20.
    if (d > kDrawPi)
        d -= 2 * kDrawPi;
    else if (d < -kDrawPi)
        d += 2 * kDrawPi;
    return d * 180.0 / kDrawPi;
}

bool HasMinPointCount(int count, int typeCode)
{
    int minimum = 2;
    if (typeCode == 3)
        minimum = 3;
    else if (typeCode == 5)
        minimum = 1;
    return count >= minimum;
}

QVector<QPointF> CombineOutlines(const QVector<QPointF>& a, const QVector<QPointF>& b, bool unite)
{
    const QPolygonF first(a);
    const QPolygonF second(b);
    QPolygonF result = unite ? first.united(second) : first.subtracted(second);
    if (!result.isEmpty())
        result.removeLast();
    return result;
}
