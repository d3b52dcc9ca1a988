/*
 * Checks the arithmetic that places a picture inside a widget and maps points between the two.
 * Each test starts from a view fitted to a fresh picture, then zooms or resizes it and compares
 * the resulting fields. FitNewPicture sets the reference size that shapes are drawn against, while
 * a later Fit keeps that reference and expresses the new size through scaleX and scaleY. Zoom and
 * origin come on top of that scale.
 */
#include "QtPrinters.h"
#include "ViewGeometry.h"

#include <gtest/gtest.h>

namespace {

ViewGeometry Fitted(QSize widget, QSize picture)
{
    ViewGeometry view;
    view.FitNewPicture(widget.width(), widget.height(), picture.width(), picture.height());
    return view;
}

} // namespace

// The tighter side decides the scale, fractions are cut off, and the spare room is halved. For
// 1920x1080 in 1000x700 the height is 1000 * 1080 / 1920 = 562.5, cut to 562, and the offset is
// (700 - 562) / 2 = 69.
TEST(ViewGeometry, FitsThePictureCentredWithItsAspectKept)
{
    struct Case
    {
        QSize widget, picture, fitted;
        QPoint offset;
    };
    const Case cases[] = {
        {{400, 400}, {1000, 500}, {400, 200}, {0, 100}},
        {{1000, 700}, {1920, 1080}, {1000, 562}, {0, 69}},
        {{400, 400}, {500, 1000}, {200, 400}, {100, 0}},
        {{300, 300}, {300, 300}, {300, 300}, {0, 0}},
    };
    for (const Case& c : cases) {
        ViewGeometry view = Fitted(c.widget, c.picture);
        EXPECT_EQ(view.fittedSize, c.fitted) << c.picture.width();
        EXPECT_EQ(view.referenceSize, c.fitted);
        EXPECT_EQ(view.pictureOffset, c.offset);
        // The resize path fits the same way.
        ViewGeometry resized = view;
        resized.Fit(c.widget.width(), c.widget.height());
        EXPECT_EQ(resized.fittedSize, c.fitted);
        EXPECT_EQ(resized.pictureOffset, c.offset);
        EXPECT_FLOAT_EQ(resized.scaleX, 1.0f);
    }
}

// The two directions turn at different values: upwards the first step comes at 80, downwards
// already at -73. 240 gives 3 steps, so a step is not one 120 unit.
TEST(ViewGeometry, WheelDeltasStepWholeNotches)
{
    const int deltas[][2] = {{120, 1}, {-120, -1}, {60, 0}, {-73, -1}, {79, 0}, {80, 1}, {-72, 0}, {240, 3}};
    for (const auto& d : deltas)
        EXPECT_EQ(ViewGeometry::WheelStep(d[0]), d[1]) << d[0];
}

TEST(ViewGeometry, ZoomKeepsThePointUnderTheMouseAndStaysWithinItsLimits)
{
    ViewGeometry view = Fitted({1000, 700}, {1920, 1080});
    const QPoint mouse(300, 200);
    const QPointF before = view.WidgetToPicture(QPointF(mouse));
    EXPECT_TRUE(view.ZoomAt(mouse, 1));
    EXPECT_FLOAT_EQ(view.zoom, 2.0f);
    const QPointF after = view.WidgetToPicture(QPointF(mouse));
    EXPECT_NEAR(after.x(), before.x(), 1.0);
    EXPECT_NEAR(after.y(), before.y(), 1.0);
    // The visible rectangle is a window of the fitted size on the enlarged picture, so zooming
    // moves it but does not grow it.
    EXPECT_EQ(view.visibleRect.size(), view.fittedSize);
    view.ZoomAt(mouse, 100);
    EXPECT_FLOAT_EQ(view.zoom, 20.0f);
    // False does not mean that nothing changed: this call takes the zoom from 20 down to its floor
    // of 1 and resets the origin.
    EXPECT_FALSE(view.ZoomAt(QPoint(0, 0), -2147483648.0f));
    EXPECT_FLOAT_EQ(view.zoom, 1.0f);
    EXPECT_EQ(view.viewOrigin, QPointF(0, 0));
    EXPECT_EQ(view.visibleRect, QRect(QPoint(0, 0), view.fittedSize));
}

TEST(ViewGeometry, ResizeOfAZoomedViewRescalesItsOrigin)
{
    ViewGeometry view = Fitted({1000, 700}, {1920, 1080});
    view.ZoomAt(QPoint(500, 300), 1);
    const QPointF origin = view.storedViewOrigin;
    view.Fit(500, 350);
    EXPECT_FLOAT_EQ(view.scaleX, 0.5f);
    EXPECT_EQ(view.viewOrigin, QPointF(int(origin.x() * view.scaleX), int(origin.y() * view.scaleY)));
    // At zoom 1 a fit puts the origin back to (0,0) whatever it was.
    view.zoom = 1.0f;
    // A deliberately wrong origin, so that the reset by Fit shows.
    view.viewOrigin = QPointF(40, 40);
    view.Fit(1000, 700);
    EXPECT_EQ(view.viewOrigin, QPointF(0, 0));
}

TEST(ViewGeometry, NormalisedPointsSurviveZoomPanAndResize)
{
    ViewGeometry view = Fitted({1000, 700}, {1920, 1080});
    // Reference (500, 281) is the picture's centre; map it to the widget and back.
    const auto widgetOf = [&view](QPointF reference) {
        // Same order as the view: reference to current fit, then zoom, then origin and offset.
        // Each axis needs its own scale, because 640x480 fits 640x360, giving 0.64 across but 360
        // / 562 = 0.6406 down.
        const QPointF display = QPointF(reference.x() * view.scaleX, reference.y() * view.scaleY) * view.zoom;
        return display - view.viewOrigin + QPointF(view.pictureOffset);
    };
    const QPointF centre(500, 281);
    const QPointF normalised(centre.x() / 1000.0, centre.y() / 562.0);
    view.ZoomAt(QPoint(123, 456), 3);
    EXPECT_NEAR(view.GetImageCoordinate(widgetOf(centre)).x(), normalised.x(), 1e-6);
    view.Fit(640, 480);
    EXPECT_NEAR(view.GetImageCoordinate(widgetOf(centre)).x(), normalised.x(), 1e-6);
    EXPECT_NEAR(view.GetImageCoordinate(widgetOf(centre)).y(), normalised.y(), 1e-6);
}

TEST(ViewGeometry, PictureAreaEdgesAndPixelScale)
{
    ViewGeometry view = Fitted({400, 400}, {1000, 500});
    EXPECT_TRUE(view.IsInPictureArea(QPoint(0, 100), 0));
    EXPECT_FALSE(view.IsInPictureArea(QPoint(-1, 100), 0));
    EXPECT_FALSE(view.IsInPictureArea(QPoint(0, 99), 0));
    EXPECT_TRUE(view.IsInPictureArea(QPoint(399, 299), 0));
    // The last argument is a margin that shrinks the area on its edges: with 2, the first point
    // inside moves from (0,100) to (2,102).
    EXPECT_FALSE(view.IsInPictureArea(QPoint(1, 101), 2));
    EXPECT_TRUE(view.IsInPictureArea(QPoint(2, 102), 2));
    EXPECT_EQ(view.PictureArea(), QRectF(0, 0, 400, 200));
    EXPECT_NEAR(view.PixelScale().width(), 0.4, 1e-6);
    // Four steps take the zoom from 1 to 5, so 0.4 becomes 2.0.
    view.ZoomAt(QPoint(200, 200), 4);
    EXPECT_NEAR(view.PixelScale().width(), 2.0, 0.02);
    EXPECT_EQ(ViewGeometry().GetImageCoordinate(QPointF(5, 5)), QPointF(0, 0));
    EXPECT_EQ(ViewGeometry().PixelScale(), QSizeF(0, 0));
}

TEST(ViewGeometry, ANewPictureSizeAfterAResizeMapsShapesOneToOne)
{
    ViewGeometry view = Fitted({1000, 700}, {1920, 1080});
    view.Fit(500, 350);
    // 800x600 is limited by the height here and fits as 466x350. That must become the new
    // reference; keeping the old width of 1000 would leave the scale below 1.
    view.FitNewPicture(500, 350, 800, 600);
    EXPECT_EQ(view.referenceSize, view.fittedSize);
    EXPECT_FLOAT_EQ(view.scaleX, 1.0f);
    EXPECT_EQ(view.PictureArea(), QRectF(QPointF(0, 0), QSizeF(view.fittedSize)));
}
