/*
 * Checks a paintable pixel mask and the perspective warp that cuts a quadrilateral out of a
 * picture. The mask takes its size from a picture, then single pixels, lines and fills add to it,
 * and a pixel once painted refuses later colours. Lines start from the last painted pixel, so the
 * order of painting calls matters. The warp tests look at the output size, the orientation and the
 * refusal of unusable corners.
 */
#include "CPixelMask.h"
#include "PerspectiveWarp.h"
#include "QtPrinters.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

QImage Picture(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    return picture;
}

// Collects the coordinates of all pixels that are not 0, the value of an unpainted one, so a test
// can compare the complete mask and catch stray pixels.
std::set<std::pair<int, int>> PaintedPixels(const QImage& mask)
{
    std::set<std::pair<int, int>> pixels;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.pixel(x, y) != 0)
                pixels.insert({x, y});
        }
    }
    return pixels;
}

} // namespace

TEST(PixelMask, PixelsKeepTheirFirstColour)
{
    CPixelMask mask;
    mask.PaintPixel(QPoint(1, 1), Qt::red, 1); // no picture yet
    EXPECT_EQ(mask.PaintedCount(), 0);

    mask.InitMask(Picture(40, 30));
    EXPECT_EQ(mask.GetMask().size(), QSize(40, 30));
    EXPECT_EQ(mask.GetMask().format(), QImage::Format_ARGB32);
    // The low alpha shows that the colour is stored as given and not blended with anything.
    const QColor translucent(10, 20, 30, 40);
    mask.PaintPixel(QPoint(5, 6), translucent, 1);
    // The pixel is taken, so both the blue and the value 2 are dropped. The next two points lie
    // just outside the 40 columns, and none of the three refused calls moves the last pixel.
    mask.PaintPixel(QPoint(5, 6), Qt::blue, 2);
    mask.PaintPixel(QPoint(40, 6), Qt::blue, 1);
    mask.PaintPixel(QPoint(-1, 6), Qt::blue, 1);
    EXPECT_EQ(mask.GetMask().pixel(5, 6), translucent.rgba());
    EXPECT_EQ(mask.PaintedValue(QPoint(5, 6)), 1);
    EXPECT_EQ(mask.PaintedCount(), 1);
    EXPECT_EQ(mask.GetLast(), QPoint(5, 6));
    EXPECT_EQ(PaintedPixels(mask.GetMask()).size(), 1u);
}

TEST(PixelMask, LineRunsFromTheLastPaintedPixel)
{
    CPixelMask mask;
    mask.InitMask(Picture(40, 30));
    mask.PaintPixel(QPoint(10, 10), Qt::red, 1);
    // The line adds the pixels between and its end: (11, 11), (12, 11), then (13, 11). Its start
    // is red only because it was painted before.
    mask.PaintLine(QPoint(13, 11), Qt::red, 1);
    EXPECT_EQ(PaintedPixels(mask.GetMask()), (std::set<std::pair<int, int>>{{10, 10}, {11, 11}, {12, 11}, {13, 11}}));
    EXPECT_EQ(mask.GetLast(), QPoint(13, 11));

    // After a clear the first line starts at (0, 0); a new picture keeps
    // the last pixel.
    mask.Reset();
    EXPECT_TRUE(mask.GetMask().isNull());
    EXPECT_EQ(mask.GetLast(), QPoint(0, 0));
    mask.InitMask(Picture(40, 30));
    // The starting point (0, 0) was never painted and the line leaves it out, so just (1, 0) and
    // (2, 0) appear.
    mask.PaintLine(QPoint(2, 0), Qt::red, 1);
    EXPECT_EQ(PaintedPixels(mask.GetMask()), (std::set<std::pair<int, int>>{{1, 0}, {2, 0}}));
    mask.InitMask(Picture(40, 30));
    EXPECT_TRUE(PaintedPixels(mask.GetMask()).empty());
    EXPECT_EQ(mask.GetLast(), QPoint(2, 0));
}

TEST(PixelMask, FillStaysInsideItsOutlineAndLeaksThroughAGap)
{
    CPixelMask closed;
    closed.InitMask(Picture(40, 30));
    for (int i = 10; i <= 20; ++i) {
        // Each corner comes up twice, but a repeat is refused and not counted, so the outline is 4
        // * 11 - 4 = 40 pixels. Inside it, 11 to 19 both ways leaves 9 * 9.
        for (const QPoint& p : {QPoint(i, 10), QPoint(i, 20), QPoint(10, i), QPoint(20, i)})
            closed.PaintPixel(p, Qt::red, 1);
    }
    const int outline = closed.PaintedCount();
    closed.FillRegion(QPoint(15, 15), Qt::green, 1);
    EXPECT_EQ(closed.PaintedCount(), outline + 9 * 9);
    EXPECT_EQ(closed.GetMask().pixel(15, 15), QColor(Qt::green).rgba());
    EXPECT_EQ(closed.GetMask().pixel(10, 15), QColor(Qt::red).rgba());
    EXPECT_EQ(closed.GetMask().pixel(0, 0), 0u);

    // A diamond drawn as lines has diagonal steps. The search walks only
    // 4 neighbours, and no 4-step crosses a diagonal step, so this outline
    // holds too; only a real gap lets the fill out.
    CPixelMask diamond;
    diamond.InitMask(Picture(40, 30));
    diamond.PaintPixel(QPoint(15, 5), Qt::red, 1);
    // Each line goes on from the end of the one before, so the corners must stay in this order.
    // The last one closes the outline at the starting pixel.
    for (const QPoint& p : {QPoint(25, 15), QPoint(15, 25), QPoint(5, 15), QPoint(15, 5)})
        diamond.PaintLine(p, Qt::red, 1);
    const int diamondOutline = diamond.PaintedCount();
    diamond.FillRegion(QPoint(15, 15), Qt::green, 1);
    EXPECT_EQ(diamond.GetMask().pixel(0, 0), 0u);
    // The inside is every pixel with |dx| + |dy| of at most 9 from the centre, which is 2 * 9 * 10
    // + 1 = 181.
    EXPECT_EQ(diamond.PaintedCount(), diamondOutline + 181);

    CPixelMask gap;
    gap.InitMask(Picture(40, 30));
    for (int i = 10; i <= 20; ++i) {
        for (const QPoint& p : {QPoint(i, 10), QPoint(i, 20), QPoint(10, i), QPoint(20, i)}) {
            // One pixel in the middle of the right side stays open, enough for the fill to reach
            // all 1200 pixels together with the 39 of the outline.
            if (p != QPoint(20, 15))
                gap.PaintPixel(p, Qt::red, 1);
        }
    }
    gap.FillRegion(QPoint(15, 15), Qt::green, 1);
    EXPECT_EQ(gap.GetMask().pixel(0, 0), QColor(Qt::green).rgba());
    EXPECT_EQ(gap.PaintedCount(), 40 * 30);

    CPixelMask outside;
    outside.InitMask(Picture(4, 3));
    // Column 4 is one past the last of a mask 4 wide, so nothing is filled. From (0, 0), with no
    // outline, the fill stops at the mask's edges after 4 * 3 pixels.
    outside.FillRegion(QPoint(4, 0), Qt::green, 1);
    EXPECT_EQ(outside.PaintedCount(), 0);
    outside.FillRegion(QPoint(0, 0), Qt::green, 1);
    EXPECT_EQ(outside.PaintedCount(), 12);
}

TEST(PerspectiveWarp, RectangleOfExactlyTheAskedSize)
{
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x)
            picture.setPixel(x, y, QColor(Qt::blue).rgb());
    }
    // Corners go top left, top right, bottom right, bottom left, and are pixel positions, hence
    // 199 and not 200. Output column 10 of 400 comes from about column 5, which is red, and 390
    // from about 194, which is blue.
    const QPolygonF whole({{0, 0}, {199, 0}, {199, 99}, {0, 99}});
    const QImage upright = WarpQuadToRect(picture, whole, QRect(0, 0, 400, 300));
    ASSERT_EQ(upright.size(), QSize(400, 300));
    EXPECT_EQ(QColor(upright.pixel(10, 150)), QColor(Qt::red));
    EXPECT_EQ(QColor(upright.pixel(390, 150)), QColor(Qt::blue));

    // Left and right corners are swapped, so the output's left edge shows the blue right side of
    // the picture.
    const QPolygonF mirrored({{199, 0}, {0, 0}, {0, 99}, {199, 99}});
    const QImage flipped = WarpQuadToRect(picture, mirrored, QRect(0, 0, 400, 300));
    ASSERT_EQ(flipped.size(), QSize(400, 300));
    EXPECT_EQ(QColor(flipped.pixel(10, 150)), QColor(Qt::blue));

    const QPolygonF tilted({{30, 10}, {80, 20}, {70, 90}, {20, 70}});
    // A tilted shape must still fill exactly the asked rectangle, not the larger bounding box of
    // the whole transformed picture.
    EXPECT_EQ(WarpQuadToRect(picture, tilted, QRect(0, 0, 400, 300)).size(), QSize(400, 300));
    EXPECT_EQ(WarpQuadToRect(picture, tilted, QRect(0, 0, 7, 5)).size(), QSize(7, 5));
}

TEST(PerspectiveWarp, BadInputGivesANullImage)
{
    const QImage picture = Picture(50, 50);
    EXPECT_TRUE(WarpQuadToQuad(picture, QPolygonF({{0, 0}, {10, 0}, {10, 10}}), QPolygonF({{0, 0}, {9, 0}, {9, 9}, {0, 9}})).isNull());
    EXPECT_TRUE(WarpQuadToRect(QImage(), QPolygonF({{0, 0}, {10, 0}, {10, 10}, {0, 10}}), QRect(0, 0, 40, 30)).isNull());
    EXPECT_TRUE(WarpQuadToRect(picture, QPolygonF({{0, 0}, {10, 0}, {10, 10}}), QRect(0, 0, 40, 30)).isNull());
    // Three points on one line: no projective transform.
    EXPECT_TRUE(WarpQuadToRect(picture, QPolygonF({{0, 0}, {10, 0}, {20, 0}, {0, 10}}), QRect(0, 0, 40, 30)).isNull());

    QTransform out;
    // The determinant is 1 * 4 - 2 * 2 = 0, so there is no inverse.
    EXPECT_FALSE(InvertTransform(QTransform(1, 2, 2, 4, 0, 0), out));
    // The unit square maps to one twice as large, so the inverse must bring (2, 2) back to (1, 1).
    ASSERT_TRUE(QuadToQuad(QPolygonF({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), QPolygonF({{0, 0}, {2, 0}, {2, 2}, {0, 2}}), out));
    QTransform back;
    ASSERT_TRUE(InvertTransform(out, back));
    EXPECT_EQ(back.map(QPointF(2, 2)), QPointF(1, 1));
}
