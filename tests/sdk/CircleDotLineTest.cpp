/*
 * Checks circles, lines and dots: the points they build from a drag, hit testing, resizing,
 * validity and painting. Circles and lines are drawn with DrawTwoCorners, while a dot takes its
 * place from DragLastPoint. Resizing depends on order: the shape is selected, HitVertex picks a
 * handle, and Resize then moves that handle. Painting is judged by what a RecordingPaintDevice
 * holds after the painter has ended.
 */
#include "CCircle.h"
#include "CDot.h"
#include "CLine.h"
#include "CRect.h"
#include "QtPrinters.h"
#include "ShapeDrawing.h"
#include "RecordingPaintDevice.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

using Points = QVector<QPointF>;

} // namespace

TEST(CircleShape, EightHandlesFromTheTwoCorners)
{
    CCircle circle;
    EXPECT_FALSE(circle.Contains(QPoint(0, 0)));
    DrawTwoCorners(circle, QPointF(0, 0), QPointF(40, 20));
    // The order is the two drawn corners, the other two corners, then the midpoints of the top,
    // bottom, left and right edges.
    EXPECT_EQ(circle.GetPoints(), Points({{0, 0}, {40, 20}, {0, 20}, {40, 0}, {20, 0}, {20, 20}, {0, 10}, {40, 10}}));
    EXPECT_TRUE(circle.Contains(QPoint(20, 10)));
    // (1, 1) is inside the bounding box but outside the ellipse: (19/20)² + (9/10)² is about 1.71,
    // above 1.
    EXPECT_FALSE(circle.Contains(QPoint(1, 1)));
    circle.SetShowPointIndex(true);
    EXPECT_FALSE(circle.IsShowPointIndex());
}

TEST(CircleShape, HandlesMoveOnlyTheCoordinatesTheyCarry)
{
    const struct {
        QPointF handle, to, start, end;
    } cases[] = {
        {{20, 0}, {25, -5}, {0, -5}, {40, 20}},  // top-edge midpoint: y only
        {{40, 10}, {55, 3}, {0, 0}, {55, 20}},   // right-edge midpoint: x only
        {{40, 20}, {60, 30}, {0, 0}, {60, 30}},  // corner: both
    };
    for (const auto& c : cases) {
        CCircle circle;
        // The limit reaches into negative coordinates so that the first case can move the top edge
        // to y = -5 without being clamped.
        circle.SetLimitRect(QRect(-50, -50, 200, 200));
        DrawTwoCorners(circle, QPointF(0, 0), QPointF(40, 20));
        circle.SetSelected(true);
        ASSERT_TRUE(circle.HitVertex(c.handle.toPoint()));
        circle.Resize(c.to);
        circle.ApplyEdit();
        EXPECT_EQ(circle.GetStart(), c.start);
        EXPECT_EQ(circle.GetEnd(), c.end);
        EXPECT_EQ(circle.GetPoints().size(), 8);
    }
}

TEST(CircleShape, PaintsTheEllipseThroughTheViewMapping)
{
    CCircle circle;
    DrawTwoCorners(circle, QPointF(10, 20), QPointF(50, 60));
    circle.SetZoom(2.0f);
    circle.SetScale(1.0f, 0.5f);
    circle.SetOffset(QPointF(10, 10));
    circle.SetViewOrigin(QPoint(5, 5));
    // Zoom and scale give x = 10 * 2 * 1 = 20 and y = 20 * 2 * 0.5 = 20; taking off the offset 10
    // and adding the view origin 5 fits the expected 15.
    EXPECT_EQ(circle.MapPointToWidget(QPointF(10, 20)), QPointF(15, 15));
    RecordingPaintDevice device;
    QPainter painter(&device);
    circle.Paint(&painter);
    painter.end();
    ASSERT_EQ(device.record().ellipses.size(), 1u);
    EXPECT_EQ(device.record().ellipses.front(), QRectF(QPointF(15, 15), QPointF(95, 55)));
}

TEST(LineShape, SizeRuleNeedsOnlyOneDirection)
{
    CLine line;
    line.SetMinSize(QSizeF(20, 20));
    DrawTwoCorners(line, QPointF(0, 0), QPointF(3, 50));
    // The drag is 3 wide and 50 high against a minimum of 20 each way. One sufficient direction
    // validates the line, whereas the rectangle below needs both.
    EXPECT_TRUE(line.IsValidShape());
    EXPECT_EQ(line.GetPoints(), Points({{0, 0}, {3, 50}}));
    CRect rect;
    rect.SetMinSize(QSizeF(20, 20));
    DrawTwoCorners(rect, QPointF(0, 0), QPointF(3, 50));
    EXPECT_FALSE(rect.IsValidShape());
    EXPECT_FALSE(line.IsValidPoints({{0, 0}}));
}

TEST(LineShape, ContainsNearTheSegmentButNotAtItsEnds)
{
    CLine line;
    DrawTwoCorners(line, QPointF(10, 10), QPointF(110, 10));
    EXPECT_TRUE(line.Contains(QPoint(60, 12)));
    EXPECT_FALSE(line.Contains(QPoint(60, 16)));
    EXPECT_FALSE(line.Contains(QPoint(112, 10))); // within the end's vertex reach
    // Two pixels off the line counts as a hit at its middle but not here, where the start vertex's
    // reach takes precedence.
    EXPECT_FALSE(line.Contains(QPoint(10, 12)));
}

TEST(LineShape, ResizeMovesTheSelectedEndClamped)
{
    CLine line;
    line.SetLimitRect(QRect(0, 0, 100, 100));
    line.SetMinSize(QSizeF(20, 20));
    DrawTwoCorners(line, QPointF(10, 10), QPointF(60, 10));
    line.SetSelected(true);
    ASSERT_TRUE(line.HitVertex(QPoint(60, 11)));
    line.Resize(QPointF(150, 40));
    // A QRect from 0 with width 100 has its right edge at 99, so x = 150 is clamped to 99.
    EXPECT_EQ(line.GetPoints(), Points({{10, 10}, {99, 40}}));
    line.Resize(QPointF(15, 12)); // shorter than the minimum in both directions
    // The new end would be only 5 and 2 away from (10, 10), so Resize leaves the previous points
    // untouched.
    EXPECT_EQ(line.GetPoints(), Points({{10, 10}, {99, 40}}));
}

TEST(DotShape, PlacedByTheDragAndHitWithinOnePixel)
{
    CDot dot;
    dot.SetLimitRect(QRect(0, 0, 100, 100));
    EXPECT_EQ(dot.GetPointCount(), 0);
    dot.AddPoint(QPointF(20, 20));
    dot.DragLastPoint(QPointF(130, 30));
    EXPECT_TRUE(dot.IsFinished());
    // The count jumps from 0 to 2 although GetPoints() holds just the centre, so it must not be
    // used to index that list.
    EXPECT_EQ(dot.GetPointCount(), 2);
    EXPECT_EQ(dot.GetPoints(), Points({{99, 30}}));
    EXPECT_FALSE(dot.Contains(QPoint(99, 30))); // no item yet
    dot.SetGraphicsItem();
    EXPECT_TRUE(dot.Contains(QPoint(98, 30)));
    EXPECT_TRUE(dot.Contains(QPoint(99, 31)));
    EXPECT_FALSE(dot.Contains(QPoint(97, 30)));

    // A list of two points is ignored and the centre stays; only a single point replaces it.
    dot.SetPoints({{1, 1}, {2, 2}});
    EXPECT_EQ(dot.GetPoints(), Points({{99, 30}}));
    dot.SetPoints({{40, 40}});
    EXPECT_EQ(dot.GetCentre(), QPointF(40, 40));

    // MoveTo works relative to this anchor. With the anchor on the centre, the shift of (5, 3)
    // lands the dot exactly on the target.
    dot.SetMoveAnchor(QPointF(40, 40));
    dot.MoveTo(QPointF(45, 43));
    EXPECT_EQ(dot.GetCentre(), QPointF(45, 43));
}

TEST(DotShape, ZeroMarkerSizeIsPaintedAsOnePixel)
{
    CDot dot;
    dot.DragLastPoint(QPointF(50, 50));
    dot.SetId(3);
    MRK_LABEL_INFO label;
    label.items.append({QStringLiteral("点"), QColor(Qt::red)});
    dot.SetLabel(label);
    RecordingPaintDevice device;
    QPainter painter(&device);
    const int lineDrop = int(painter.fontMetrics().ascent() * 1.5);
    dot.Paint(&painter);
    painter.end();
    // No marker size was set beforehand; after painting it reads 1x1, while the ellipse drawn is
    // 4x4 around (50, 50).
    EXPECT_EQ(dot.GetDotSize(), QSizeF(1, 1));
    ASSERT_EQ(device.record().ellipses.size(), 1u);
    EXPECT_EQ(device.record().ellipses.front(), QRectF(48, 48, 4, 4));
    EXPECT_EQ(device.record().lines.size(), 2u);
    ASSERT_EQ(device.record().texts.size(), 1u);
    // No room is reserved for the ID beside a dot.
    EXPECT_EQ(device.record().texts.front().position, QPointF(50, 50 + lineDrop));
}
