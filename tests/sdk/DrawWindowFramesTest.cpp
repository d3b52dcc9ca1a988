/*
 * Checks how CShapeManager takes in a picture and keeps the view on it: fitting, refused input,
 * loading by path, zooming, resizing and the cursor pictures. The tests build their own
 * DrawWindowWidget, since they need other widget and picture sizes, and read the outcome from
 * View(), GetPicture() and the returned codes. The last test switches the working folder, which is
 * shared by the whole process, and has to put it back.
 */
#include "CBaseShape.h"
#include "DebugMessageCatcher.h"
#include "DrawWindowWidget.h"
#include "QtPrinters.h"

#include <QDir>
#include <QImage>
#include <QResource>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

TEST(DrawWindowFrames, AFrameIsFittedIntoTheWidget)
{
    DrawWindowWidget widget(QSize(1000, 700));
    ASSERT_EQ(ShowFrame(widget.manager, 1920, 1080, 1), 0);
    const ViewGeometry& view = widget.manager.View();
    // The width limits the fit: 1080 * 1000 / 1920 = 562.5, cut to 562. The remaining 700 - 562 =
    // 138 rows are split evenly, which puts the picture 69 down.
    EXPECT_EQ(view.fittedSize, QSize(1000, 562));
    EXPECT_EQ(view.pictureOffset, QPoint(0, 69));
    EXPECT_EQ(view.referenceSize, QSize(1000, 562));
    EXPECT_EQ(widget.manager.GetPicture().format(), QImage::Format_RGB32);
}

TEST(DrawWindowFrames, RefusedInputAnswersItsCode)
{
    DrawWindowWidget widget(QSize(400, 400));
    unsigned char pixel[4] = {0, 0, 0, 0};
    EXPECT_EQ(widget.manager.SetRGBData(nullptr, 10, 10, 0), CShapeManager::kBadArgument);
    EXPECT_EQ(widget.manager.SetRGBData(pixel, 0, 1, 0), CShapeManager::kBadArgument);
    EXPECT_EQ(widget.manager.SetRGBData(pixel, 1, 0, 0), CShapeManager::kBadArgument);
    // With 65416 as both width and height, the data pointer is taken as a file path and not as
    // pixels.
    QByteArray path = QByteArrayLiteral("/nonexistent/picture.png");
    EXPECT_EQ(widget.manager.SetRGBData(reinterpret_cast<unsigned char*>(path.data()), 65416, 65416, 0),
        CShapeManager::kNoPicture);
    EXPECT_TRUE(widget.manager.GetPicture().isNull());
}

TEST(DrawWindowFrames, APalettePictureByPathIsConvertedToThirtyTwoBits)
{
    QTemporaryDir dir;
    QImage palette(64, 32, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    // In an indexed image the fill value is a palette index, so 1 means the blue entry.
    palette.fill(1);
    const QString file = dir.filePath(QStringLiteral("palette.png"));
    ASSERT_TRUE(palette.save(file));
    DrawWindowWidget widget(QSize(400, 400));
    QByteArray path = QFile::encodeName(file);
    ASSERT_EQ(widget.manager.SetRGBData(reinterpret_cast<unsigned char*>(path.data()), 65416, 65416, 0), 0);
    const QImage shown = widget.manager.GetPicture();
    EXPECT_EQ(shown.format(), QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(64, 32));
    EXPECT_EQ(shown.pixel(3, 3), qRgb(0, 0, 255));
}

TEST(DrawWindowFrames, ANewFrameNumberEmptiesShapesAndRecordsTheSameOneKeepsThem)
{
    DrawWindowWidget widget(QSize(400, 400));
    ShowFrame(widget.manager, 1000, 500, 5);
    MRK_SHAPE_INFO rect = MakeRecord(1, MRK_SHAPE_RECT, {{0.1f, 0.1f}, {0.5f, 0.5f}});
    const QList<MRK_SHAPE_INFO*> records{&rect};
    ASSERT_EQ(widget.manager.SetFrameShapesInfo(5, &records), 0);
    // Adds 2 to the starting zoom of 1. The 3 must survive showing frame 5 again.
    widget.manager.ZoomAt(QPoint(200, 200), 2);
    ShowFrame(widget.manager, 1000, 500, 5);
    EXPECT_EQ(widget.manager.Shapes().size(), 1);
    EXPECT_FLOAT_EQ(widget.manager.View().zoom, 3.0f);
    ShowFrame(widget.manager, 1000, 500, 6);
    EXPECT_TRUE(widget.manager.Shapes().isEmpty());
    // Starts at -1 so that the check below shows that 6 is not reported for a frame without
    // records.
    int frameNo = -1;
    QList<MRK_SHAPE_INFO*> out;
    widget.manager.GetShapesInfo(&frameNo, &out);
    EXPECT_EQ(frameNo, -1);
    EXPECT_TRUE(out.isEmpty());
}

TEST(DrawWindowFrames, WheelAndResizeZoom)
{
    DrawWindowWidget widget(QSize(400, 400));
    ShowFrame(widget.manager, 1000, 500, 0);
    // Hands the event straight to the manager and returns the zoom after it, so the checks below
    // read as a sequence in which each starts from the zoom the last one left.
    const auto wheel = [&widget](int delta) {
        QWheelEvent event(QPointF(200, 200), QPointF(200, 200), QPoint(), QPoint(0, delta), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        widget.manager.WheelEvent(&event);
        return widget.manager.View().zoom;
    };
    EXPECT_FLOAT_EQ(wheel(120), 2.0f);
    // A turn of 60 changes nothing, while the -73 further down already counts as a whole step of
    // 1.
    EXPECT_FLOAT_EQ(wheel(60), 2.0f);
    EXPECT_FLOAT_EQ(wheel(120), 3.0f);
    EXPECT_FLOAT_EQ(wheel(-73), 2.0f);
    EXPECT_FLOAT_EQ(wheel(-120), 1.0f);
    // Zoom 1 is the lower limit, so another step down has no effect.
    EXPECT_FLOAT_EQ(wheel(-120), 1.0f);
    // Zooms in first, so that the resize has a zoom to reset.
    wheel(360);
    widget.resize(600, 300);
    widget.manager.ResizeEvent();
    EXPECT_FLOAT_EQ(widget.manager.View().zoom, 1.0f);
    // A 1000 x 500 picture has the same 2:1 shape as the new widget and fills it completely.
    EXPECT_EQ(widget.manager.View().fittedSize, QSize(600, 300));
    EXPECT_EQ(widget.manager.View().viewOrigin, QPointF(0, 0));
}

TEST(DrawWindowFrames, ImageCoordinateBeforeAnyPictureIsZero)
{
    DrawWindowWidget widget(QSize(400, 400));
    EXPECT_EQ(widget.manager.GetImageCoordinate(QPointF(100, 100)), QPointF(0, 0));
    CShapeManager unbound;
    EXPECT_EQ(unbound.Init(nullptr), CShapeManager::kNullArgument);
}

TEST(DrawWindowFrames, ZoomOntoAShapeWithoutVerticesIsRefused)
{
    DrawWindowWidget widget(QSize(400, 400));
    ShowFrame(widget.manager, 1000, 500, 0);
    // A fresh polygon that has no vertices and is not in the manager's list, so the test deletes
    // it itself.
    CBaseShape* empty = widget.manager.GetShapeObject(MRK_SHAPE_POLYGON);
    QPoint corner;
    int zoom = 0;
    EXPECT_EQ(widget.manager.CalcZoomForShape(empty, &corner, &zoom), CShapeManager::kWrongState);
    EXPECT_EQ(widget.manager.CalcZoomForShape(nullptr, &corner, &zoom), CShapeManager::kNullArgument);
    delete empty;
    // With no shape selected there is nothing to move, and the answer is false.
    EXPECT_FALSE(widget.manager.MoveSelectShape(QPointF(5, 5)));
}

TEST(DrawWindowFrames, CursorPicturesComeFromTheWorkingFolder)
{
    const QString old = QDir::currentPath();
    {
        // An empty folder holds no cursor resource file, so registering it must fail.
        QTemporaryDir elsewhere;
        QDir::setCurrent(elsewhere.path());
        // The message comes while the widget is being built, so the catcher has to exist first.
        // The block ends this catcher before the next one starts.
        DebugMessageCatcher catcher;
        DrawWindowWidget widget(QSize(100, 100));
        EXPECT_TRUE(catcher.Saw(QStringLiteral("register cursor resources failure")));
        EXPECT_TRUE(QImage(QStringLiteral(":/ico/resources/360_nor.png")).isNull());
    }
    QDir::setCurrent(QStringLiteral(MRK_CURSOR_FOLDER));
    DebugMessageCatcher catcher;
    DrawWindowWidget widget(QSize(100, 100));
    QDir::setCurrent(old);
    EXPECT_FALSE(catcher.Saw(QStringLiteral("register cursor resources failure")));
    EXPECT_EQ(QImage(QStringLiteral(":/ico/resources/360_nor.png")).size(), QSize(30, 30));
    EXPECT_EQ(QImage(QStringLiteral(":/ico/resources/cursor-vsplit.png")).size(), QSize(30, 30));
    // Registered under its relative name: leave the other tests without it.
    QDir::setCurrent(QStringLiteral(MRK_CURSOR_FOLDER));
    EXPECT_TRUE(QResource::unregisterResource(QStringLiteral("DrawProcess.rcc")));
    QDir::setCurrent(old);
}
