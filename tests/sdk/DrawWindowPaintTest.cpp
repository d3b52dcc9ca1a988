/*
 * Paints the window into an image and checks single pixels of it. One test compares the fill of a
 * shape being moved with that of a resting one; the other looks for the ticks and lines of the
 * cross under the mouse. Both use a black picture, so that what is painted over it can be read
 * directly from the colour channels.
 */
#include "CBaseShape.h"
#include "DrawWindowWidget.h"
#include "QtPrinters.h"

#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

MRK_SHAPE_INFO FilledRect(int id, MRK_NORM_POINT from, MRK_NORM_POINT to, int selected)
{
    MRK_SHAPE_INFO info = MakeRecord(id, MRK_SHAPE_RECT, {from, to});
    info.fillOpacity = 0.3f;
    info.selected = selected;
    return info;
}

// The limits leave some room, so a red that is slightly blended with its surroundings still
// counts.
bool IsRed(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

} // namespace

TEST(DrawWindowPaint, TheShapeUnderTheMouseFillsAtTwiceTheOpacity)
{
    DrawWindowWidget widget(QSize(400, 400));
    ShowFrame(widget.manager, 400, 400, 1, 0xff000000);
    MRK_SHAPE_INFO moving = FilledRect(1, {0.1f, 0.1f}, {0.4f, 0.4f}, 1);
    MRK_SHAPE_INFO other = FilledRect(2, {0.6f, 0.6f}, {0.9f, 0.9f}, 0);
    const QList<MRK_SHAPE_INFO*> records{&moving, &other};
    ASSERT_EQ(widget.manager.SetFrameShapesInfo(1, &records), 0);
    // The press on the selected shape's body makes it the shape being moved.
    QTest::mousePress(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    ASSERT_EQ(widget.manager.GetOperationState(), int(MRK_STATE_MOVED));
    const QImage shot = widget.grab().toImage();
    const QRgb current = shot.pixel(100, 100);
    const QRgb still = shot.pixel(300, 300);
    // Over black a full channel shows as opacity times 255: 0.3 gives about 76 for the resting
    // shape, and the doubled 0.6 gives 153 for the moving one.
    EXPECT_NEAR(qRed(current), 0.6 * 255, 2);
    EXPECT_NEAR(qGreen(current), 0.6 * 255, 2);
    EXPECT_NEAR(qRed(still), 0.3 * 255, 2);
    EXPECT_EQ(qBlue(still), 0);
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
}

TEST(DrawWindowPaint, CrossTicksFollowThePixelScale)
{
    DrawWindowWidget widget(QSize(600, 300));
    ShowFrame(widget.manager, 400, 200, 1, 0xff000000);
    const MRK_CROSS_INFO cross{1, 10, 4};
    widget.manager.SetEnableCross(&cross, 0);
    // The cross is drawn at the mouse position, so this move puts its centre at (300, 150).
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 150), QPointF(300, 150), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
    const QImage shot = widget.grab().toImage();
    // The 400 x 200 picture is fitted into 600 x 300, a scale of 1.5, so 15 widget pixels are 10
    // picture pixels.
    EXPECT_NEAR(widget.manager.GetPixelScale().width(), 1.5, 1e-6);
    // Three ticks on each side, 15 pixels apart, 10 pixels high.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_TRUE(IsRed(shot.pixel(300 - 15 * i, 144))) << i;
        EXPECT_TRUE(IsRed(shot.pixel(300 + 15 * i, 144))) << i;
        // Row 144 is 6 above the horizontal line, and 7 pixels past a tick is about halfway to the
        // next, so nothing red may be there.
        EXPECT_FALSE(IsRed(shot.pixel(300 - 15 * i - 7, 144))) << i;
    }
    // A fourth tick would stand 4 * 15 = 60 pixels from the centre.
    EXPECT_FALSE(IsRed(shot.pixel(300 - 60, 144)));
    // Far from the centre on both axes, these two pixels belong to the long lines of the cross.
    EXPECT_TRUE(IsRed(shot.pixel(300, 20)));
    EXPECT_TRUE(IsRed(shot.pixel(20, 150)));
}
