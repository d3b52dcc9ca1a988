/*
 * Exercises rectangles and squares through the steps of a mouse edit: two corners are drawn, then
 * a corner, an edge or the whole shape is dragged or turned. Both take two input points but expose
 * a four-point outline, and the tests compare that outline. Rectangles must keep right angles in
 * any rotation, squares must also keep equal sides, and the limit rectangle and minimum size
 * decide whether a step is clamped, refused or taken.
 */
#include "CRect.h"
#include "CSquare.h"
#include "DebugMessageCatcher.h"
#include "GeometryHelpers.h"
#include "QtPrinters.h"
#include "ShapeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Points = QVector<QPointF>;

// Cosine of the angle at each corner of a four-point outline.
double WorstCornerCosine(const Points& p)
{
    // The largest absolute cosine over the four corners, 0 when all angles are right. It needs
    // four points and sides of nonzero length, because the lengths are divided by.
    double worst = 0.0;
    for (int i = 0; i < 4; ++i) {
        const QPointF u = p[(i + 1) % 4] - p[i];
        // Adding 3 modulo 4 steps back to the previous corner without a negative index.
        const QPointF v = p[(i + 3) % 4] - p[i];
        const double cosine = QPointF::dotProduct(u, v) / (std::hypot(u.x(), u.y()) * std::hypot(v.x(), v.y()));
        worst = qMax(worst, std::fabs(cosine));
    }
    return worst;
}

} // namespace

TEST(RectShape, DrawnFromTwoCorners)
{
    CRect rect;
    DrawTwoCorners(rect, QPointF(10, 10), QPointF(40, 30));
    EXPECT_EQ(rect.GetPoints(), Points({{10, 10}, {40, 10}, {40, 30}, {10, 30}}));
    EXPECT_TRUE(rect.IsFinished());
    EXPECT_EQ(rect.GetPointCount(), 2);
    // A finished rectangle ignores further points: the count stays 2 and the end corner stays put.
    rect.AddPoint(QPointF(90, 90));
    EXPECT_EQ(rect.GetPointCount(), 2);
    EXPECT_EQ(rect.GetEnd(), QPointF(40, 30));
    EXPECT_TRUE(rect.Contains(QPoint(20, 20)));
    EXPECT_FALSE(rect.Contains(QPoint(50, 20)));
    EXPECT_FALSE(CRect().Contains(QPoint(0, 0)));
}

TEST(RectShape, CornerDragBelowTheMinimumChangesNothingAndSaysSo)
{
    CRect low;
    low.SetMinSize(QSizeF(20, 20));
    // Drawing does not enforce the minimum: the height of 19 is stored, and only IsValidShape
    // tells that it is too small.
    DrawTwoCorners(low, QPointF(0, 0), QPointF(40, 19));
    EXPECT_FALSE(low.IsValidShape());

    CRect rect;
    rect.SetMinSize(QSizeF(20, 20));
    DrawTwoCorners(rect, QPointF(0, 0), QPointF(40, 40));
    const Points before = rect.GetPoints();
    rect.SetSelectedPoint(before[2], 2);
    // Has to exist before the resize, whose message it captures.
    DebugMessageCatcher catcher;
    // The height would drop from 40 to 15, below 20, so the outline stays as it was.
    rect.Resize(QPointF(40, 15));
    EXPECT_EQ(rect.GetPoints(), before);
    ASSERT_TRUE(catcher.Saw("valid size:"));
    EXPECT_EQ(catcher.modules.first(), "SDK/MRKEditSDK/DrawProcess/QT/shape/Rect");
}

TEST(RectShape, CornerDragKeepsRightAnglesAfterRotation)
{
    CRect rect;
    rect.SetLimitRect(QRect(0, 0, 400, 300));
    DrawTwoCorners(rect, QPointF(100, 100), QPointF(200, 160));
    const QPointF centre(150, 130);
    // The grip lies 100 to the right of the centre, and turning it 30 degrees about that centre
    // turns the rectangle by as much.
    rect.SetRotateStart(QPointF(250, 130));
    rect.Rotate(RotatePoint(QPointF(250, 130), centre, 30), true);
    EXPECT_NEAR(rect.GetTotalAngle(), 30.0, 1e-9);
    ASSERT_LT(WorstCornerCosine(rect.GetPoints()), 1e-9);

    const Points rotated = rect.GetPoints();
    rect.SetSelectedPoint(rotated[0], 0);
    rect.Resize(rotated[0] + QPointF(-12, -7));
    const Points dragged = rect.GetPoints();
    EXPECT_EQ(dragged[0], rotated[0] + QPointF(-12, -7));
    // The opposite corner is the anchor. The two neighbours are recomputed along the rotated axes,
    // which keeps the angles right.
    EXPECT_EQ(dragged[2], rotated[2]);
    EXPECT_NE(dragged[1], rotated[1]);
    EXPECT_LT(WorstCornerCosine(dragged), 1e-9);
}

TEST(RectShape, CornerDraggedOutsideThePictureIsClampedFirst)
{
    CRect rect;
    rect.SetLimitRect(QRect(0, 0, 400, 300));
    DrawTwoCorners(rect, QPointF(100, 100), QPointF(200, 160));
    rect.SetSelectedPoint(QPointF(100, 100), 0);
    // The target is first clamped to (0,0), and the outline is then built from there to the fixed
    // corner (200,160).
    rect.Resize(QPointF(-50, -40));
    EXPECT_EQ(rect.GetPoints(), Points({{0, 0}, {200, 0}, {200, 160}, {0, 160}}));
}

TEST(RectShape, EdgeAndVertexHits)
{
    CRect rect;
    DrawTwoCorners(rect, QPointF(10, 10), QPointF(110, 60));
    rect.SetSelected(true);
    EXPECT_FALSE(rect.HitEdge(QPoint(13, 12))); // within 5 of the corner
    EXPECT_EQ(rect.GetHitEdge(), -1);
    // The point is 2 from the right side, which runs from vertex 1 to vertex 2 and is therefore
    // edge 1, at 90 degrees.
    EXPECT_TRUE(rect.HitEdge(QPoint(108, 35)));
    EXPECT_EQ(rect.GetHitEdge(), 1);
    EXPECT_EQ(rect.GetEdgeAngle(), 90.0);

    rect.MoveEdge(QPoint(150, 40));
    EXPECT_EQ(rect.GetPoints(), Points({{10, 10}, {150, 10}, {150, 60}, {10, 60}}));

    // Both ends within reach: the later vertex wins, not the nearer one.
    CRect narrow;
    DrawTwoCorners(narrow, QPointF(10, 10), QPointF(13, 40));
    narrow.SetSelected(true);
    EXPECT_TRUE(narrow.HitVertex(QPoint(11, 10)));
    EXPECT_EQ(narrow.GetSelectedIndex(), 1);
    EXPECT_EQ(narrow.GetSelectedPoint(), QPointF(13, 10));
    narrow.SetSelected(false);
    EXPECT_FALSE(narrow.HitVertex(QPoint(11, 10)));
}

TEST(RectShape, RotationTurnsAboutTheTruncatedCentroid)
{
    CRect rect;
    // The limits reach below zero because the turn carries a corner to x = -1, which must not be
    // refused.
    rect.SetLimitRect(QRect(-100, -100, 400, 400));
    rect.SetPoints({{0.5, 0}, {1.5, 0}, {1.5, 1}, {0.5, 1}});
    rect.SetRotateStart(QPointF(1, 0));
    rect.Rotate(QPointF(0, 1), true);
    // About (0, 0), not about the true centre (1, 0.5).
    const Points turned = rect.GetPoints();
    EXPECT_NEAR(turned[0].x(), 0.0, 1e-9);
    EXPECT_NEAR(turned[0].y(), 0.5, 1e-9);
    EXPECT_NEAR(turned[2].x(), -1.0, 1e-9);
    EXPECT_NEAR(turned[2].y(), 1.5, 1e-9);
}

TEST(RectShape, RefusedRotationStepStillAdvancesTheAngles)
{
    CRect rect;
    rect.SetLimitRect(QRect(0, 0, 100, 60));
    DrawTwoCorners(rect, QPointF(5, 20), QPointF(95, 40));
    const Points before = rect.GetPoints();
    rect.SetRotateStart(QPointF(95, 30));
    // Turned about (50,30), the 90 wide box would span y from -15 to 75 in a picture 60 high.
    rect.Rotate(QPointF(50, 75), false); // 90°: the long side would leave the picture
    EXPECT_EQ(rect.GetPoints(), before);
    EXPECT_NEAR(rect.GetLastAngle(), 90.0, 1e-9);
    EXPECT_NEAR(rect.GetTotalAngle(), 90.0, 1e-9);
    // The cursor is now about 0.6 degrees from its start. The total falls from 90 to that value,
    // so the refused step was counted and then taken back.
    rect.Rotate(QPointF(95, 30.5), true); // back to a small angle: follows again
    EXPECT_NE(rect.GetPoints(), before);
    EXPECT_LT(std::fabs(rect.GetTotalAngle()), 1.0);
}

TEST(SquareShape, FitsTheLongerSideElseTheShorter)
{
    // To (30,10) the side is 30 if that fits. In a picture 20 high it does not, so the side is 10.
    // To (-10,30) the square grows left and down, following the direction of the drag. A drag with
    // no width or no height gives no square.
    const struct {
        QRect limit;
        QPointF to;
        Points square;
    } cases[] = {
        {QRect(0, 0, 100, 100), {30, 10}, {{0, 0}, {30, 0}, {30, 30}, {0, 30}}},
        {QRect(0, 0, 100, 20), {30, 10}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {QRect(-50, -50, 100, 100), {-10, 30}, {{0, 0}, {-30, 0}, {-30, 30}, {0, 30}}},
        {QRect(0, 0, 100, 100), {30, 0}, {}},
        {QRect(0, 0, 100, 100), {0, 30}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("to (%1,%2)").arg(c.to.x()).arg(c.to.y()).toStdString());
        CSquare square;
        square.SetLimitRect(c.limit);
        square.SetCreating(true);
        square.AddPoint(QPointF(0, 0));
        square.DragLastPoint(c.to);
        square.ApplyEdit();
        // Anything other than four points counts as no square, whatever the shape holds at that
        // stage.
        EXPECT_EQ(square.GetPoints().size() == 4 ? square.GetPoints() : Points(), c.square);
        square.SetGraphicsItem();
        EXPECT_EQ(square.GetItem() != nullptr, !c.square.isEmpty());
    }
}

TEST(SquareShape, CornerDragKeepsTheOppositeCorner)
{
    CSquare square;
    square.SetLimitRect(QRect(0, 0, 200, 200));
    DrawTwoCorners(square, QPointF(10, 10), QPointF(50, 50));
    ASSERT_EQ(square.GetPoints(), Points({{10, 10}, {50, 10}, {50, 50}, {10, 50}}));
    square.SetSelected(true);
    // Hitting near (50,50) selects that corner, which the resize then moves.
    ASSERT_TRUE(square.HitVertex(QPoint(51, 49)));
    // From the anchor (10,10) the drag measures 70 by 50. The longer side wins, so the corner
    // lands on (80,80) and not under the cursor.
    square.Resize(QPointF(80, 60));
    EXPECT_EQ(square.GetPoints(), Points({{10, 10}, {80, 10}, {80, 80}, {10, 80}}));
    // The point lies on the top edge, far from both corners, but a square offers no edge to drag.
    EXPECT_FALSE(square.HitEdge(QPoint(45, 10)));
}
