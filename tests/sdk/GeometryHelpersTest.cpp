/*
 * Pins the geometry helpers to exact results, with most weight on degenerate input: coinciding
 * points, parallel lines, empty lists and rectangles too small to clamp into. Each test calls free
 * functions or a line object directly, and no state passes from one test to the next. Several
 * expected values include rounding error or a tie-break, so a mathematically equal rewrite of a
 * helper can still fail here.
 */
#include "GeometryHelpers.h"
#include "QtPrinters.h"
#include "LineEquation.h"

#include <gtest/gtest.h>

TEST(GeometryHelpers, LineEquationEdgeCases)
{
    const LineEquation tiny = LineEquation::FromPoints(QPointF(1, 1), QPointF(1 + 1e-13, 1 + 1e-13));
    EXPECT_FALSE(tiny.IsValid());
    // Seeded with a value no intersection here would give, so the later check shows that a failed
    // Intersect leaves its output alone.
    QPointF out(7, 7);
    EXPECT_FALSE(tiny.Intersect(LineEquation(1, 0, 0), out));

    // Determinant a1·b2 − b1·a2 of 5e-7 counts as parallel, 2e-6 does not.
    EXPECT_FALSE(LineEquation(1, 0, -1).Intersect(LineEquation(0, 5e-7, 0), out));
    EXPECT_EQ(out, QPointF(7, 7));
    EXPECT_TRUE(LineEquation(1, 0, -1).Intersect(LineEquation(0, 2e-6, 0), out));
    EXPECT_EQ(out, QPointF(1, 0));

    const LineEquation xAxis(0, 1, 0);
    // A point within a small distance of the line counts as lying on it and comes back unchanged,
    // while one 4 away drops to its foot (3, 0).
    EXPECT_EQ(xAxis.ProjectPoint(QPointF(3, 5e-5)), QPointF(3, 5e-5));
    EXPECT_EQ(xAxis.ProjectPoint(QPointF(3, 4)), QPointF(3, 0));
    EXPECT_EQ(LineEquation().ProjectPoint(QPointF(3, 4)), QPointF(3, 4));

    EXPECT_EQ(LineEquation::FromPoints(QPointF(0, 0), QPointF(5, 0)).AngleDegrees(), 0.0);
    EXPECT_EQ(LineEquation::FromPoints(QPointF(0, 0), QPointF(0, 5)).AngleDegrees(), 90.0);
    // With y growing downwards, a line falling to the right reads as -45, yet the vertical one
    // above reads as +90.
    EXPECT_NEAR(LineEquation::FromPoints(QPointF(0, 0), QPointF(1, 1)).AngleDegrees(), -45.0, 1e-9);

    const LineEquation parallel = xAxis.ParallelThrough(QPointF(4, 9));
    EXPECT_EQ(parallel.ProjectPoint(QPointF(4, 0)), QPointF(4, 9));
}

TEST(GeometryHelpers, PixelNeighboursAndPaths)
{
    EXPECT_TRUE(PixelNeighbours(QPoint(3, 3), 6).isEmpty());
    EXPECT_EQ(PixelNeighbours(QPoint(3, 3), 4), QVector<QPoint>({{3, 2}, {2, 3}, {4, 3}, {3, 4}}));
    // Both ends are left out of a path, so touching or equal pixels give an empty one. Diagonal
    // steps come first: from (0, 0) to (3, 1) the path is (1, 1), (2, 1).
    EXPECT_TRUE(PixelPath(QPoint(0, 0), QPoint(1, 1)).isEmpty());
    EXPECT_TRUE(PixelPath(QPoint(2, 2), QPoint(2, 2)).isEmpty());
    EXPECT_EQ(PixelPath(QPoint(0, 0), QPoint(3, 1)), QVector<QPoint>({{1, 1}, {2, 1}}));
    EXPECT_EQ(PixelPath(QPoint(0, 0), QPoint(0, 3)), QVector<QPoint>({{0, 1}, {0, 2}}));
}

TEST(GeometryHelpers, ClampingIntoRectangles)
{
    const QRectF picture(0, 0, 100, 50);
    // A coordinate past the far edge is pulled to one less than the edge, 120 to 99, but 100
    // exactly on the edge stays. A rectangle of width 1 leaves the point untouched.
    EXPECT_EQ(ClampPointToRect(picture, QPointF(120, -3)), QPointF(99, 0));
    EXPECT_EQ(ClampPointToRect(picture, QPointF(100, 20)), QPointF(100, 20));
    EXPECT_EQ(ClampPointToRect(QRectF(0, 0, 1.0, 50), QPointF(1e6, -1e6)), QPointF(1e6, -1e6));

    QRect r(-10, 5, 300, 20);
    // The second rectangle is passed by reference and changed as well as returned: x from -10 to
    // 289 is cut to 0 to 99, y stays 5 to 24.
    EXPECT_EQ(ClampRectToRect(QRect(0, 0, 100, 50), r), QRect(QPoint(0, 5), QPoint(99, 24)));
    EXPECT_EQ(r, QRect(QPoint(0, 5), QPoint(99, 24)));
}

TEST(GeometryHelpers, PointHashTable)
{
    // The decimal digits of x and y are joined, 12 and 345 to 12345. A negative x puts a 1 in
    // front, a negative y a 2. Joined numbers too big for 32 bits give 0. Collisions such as (1,
    // 23) and (12, 3) are expected.
    const struct {
        QPoint p;
        unsigned int seed;
        unsigned int hash;
    } cases[] = {
        {{12, 345}, 0, 12345u},
        {{-5, 7}, 0, 157u},
        {{5, -7}, 0, 257u},
        {{50000, 50000}, 0, 0u},
        {{1, 23}, 0, 123u},
        {{12, 3}, 0, 123u},
        {{12, 345}, 1, 12344u},
        {{-2147483647 - 1, 0}, 0, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("(%1,%2)").arg(c.p.x()).arg(c.p.y()).toStdString());
        EXPECT_EQ(PointHash(c.p, c.seed), c.hash);
    }
}

TEST(GeometryHelpers, DistancesTable)
{
    EXPECT_EQ(PointDistance(QPointF(0, 0), QPointF(3, 4)), 5.0);
    EXPECT_EQ(PointDistance(QPointF(1, 1), QPointF(1 + 1e-13, 1 + 1e-13)), 0.0);

    // Beyond an end the distance runs to that end, so 15 on a segment up to 10 gives 5. A segment
    // of no length is measured as a point: (4, 4) to (7, 8) is 5.
    const struct {
        QPointF a, b, p;
        double distance;
    } segments[] = {
        {{0, 0}, {10, 0}, {5, 5}, 5.0},
        {{0, 0}, {10, 0}, {15, 0}, 5.0},
        {{10, 0}, {20, 0}, {30, 0}, 10.0},
        {{10, 10}, {0, 0}, {5, 5}, 0.0},
        {{4, 4}, {4, 4}, {7, 8}, 5.0},
    };
    for (const auto& s : segments)
        EXPECT_NEAR(PointToSegmentDistance(s.a, s.b, s.p), s.distance, 1e-12);

    // Heron's formula decides: 4.999999999999983 is below the tolerance.
    EXPECT_EQ(PointToSegmentDistance(QPointF(0, 0), QPointF(100, 0), QPointF(50, 5)), 4.999999999999983);
    EXPECT_TRUE(IsNearSegment(QPointF(0, 0), QPointF(100, 0), QPointF(50, 5), 5));
    EXPECT_TRUE(IsNearSegment(QPointF(0, 0), QPointF(100, 0), QPointF(50, 4), 5));
    // This point lies on the segment but 3 from its start, within the tolerance of 5, and still
    // does not count as near.
    EXPECT_FALSE(IsNearSegment(QPointF(0, 0), QPointF(100, 0), QPointF(3, 0), 5));
    EXPECT_FALSE(IsNearSegment(QPointF(0, 0), QPointF(100, 0), QPointF(50, 6), 5));
}

TEST(GeometryHelpers, NearestCentroidCorners)
{
    // All three points are 8 away in Manhattan distance, so the first in the list wins. The
    // straight-line version below settles its tie at 5 the same way.
    EXPECT_EQ(NearestPointManhattan({{4, 4}, {2, 6}, {8, 0}}, QPoint(0, 0)), QPoint(4, 4));
    EXPECT_EQ(NearestPointManhattan({}, QPoint(3, 3)), QPoint(3, 3));
    EXPECT_EQ(NearestPoint({}, QPointF(2, 3)), QPointF(2, 3));
    EXPECT_EQ(NearestPoint({{10, 0}, {3, 4}, {0, 5}}, QPointF(0, 0)), QPointF(3, 4));
    EXPECT_EQ(Centroid({}), QPointF(0, 0));
    EXPECT_EQ(Centroid({{0, 0}, {10, 0}, {5, 9}}), QPointF(5, 3));
    EXPECT_EQ(RectCorners(QRectF(1, 2, 10, 20)), QVector<QPointF>({{1, 2}, {11, 2}, {11, 22}, {1, 22}}));
}

TEST(GeometryHelpers, RotationAndSweep)
{
    const QPointF turned = RotatePoint(QPointF(10, 0), QPointF(5, 5), 90);
    // The exact answer 10 is 1.8e-14 away, outside the tolerance, so the helper's own rounding is
    // part of what is checked.
    EXPECT_NEAR(turned.x(), 9.999999999999982, 1e-14);
    EXPECT_NEAR(turned.y(), 10.000000000000018, 1e-14);
    EXPECT_EQ(RotatePoint(QPointF(5, 5), QPointF(5, 5), 37), QPointF(5, 5));

    EXPECT_EQ(SweepAngle(QPointF(10, 5), QPointF(5, 10), QPointF(5, 5)), 89.9999999999998);
    EXPECT_EQ(SweepAngle(QPointF(10, 5), QPointF(0, 5), QPointF(5, 5)), 179.9999999999996);
    EXPECT_NEAR(SweepAngle(QPointF(10, 5), QPointF(10, 4), QPointF(5, 5)), -11.309932474020195, 1e-12);
}

TEST(GeometryHelpers, MinimumPointCounts)
{
    // Types 3 and 5 are tried on both sides of their limit: 2 points fail and 3 pass, 0 fail and 1
    // passes.
    const struct {
        int count, type;
        bool enough;
    } cases[] = {{2, 3, false}, {3, 3, true}, {2, 7, true}, {1, 5, true}, {0, 5, false},
                 {1, 8, false}, {2, 2, true}, {1, 6, false}, {2, 42, true}};
    for (const auto& c : cases)
        EXPECT_EQ(HasMinPointCount(c.count, c.type), c.enough) << c.count << " of type " << c.type;
}
