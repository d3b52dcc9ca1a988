/*
 * Drives picture slicing through the drawing window: operation 1 cuts the picture into overlapping
 * views, 2 shows the view with the given index, and 3 goes back to the whole picture. A frame must
 * be shown before the cut, and the cut must come before a view is chosen. Shapes are checked along
 * with the pixels, since their normalised points have to be recalculated for each view.
 */
#include "DrawWindowWidget.h"
#include "ImageSlicer.h"
#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

int Slice(CShapeManager& manager, int operation, int index = 0, int columns = 2, int rows = 2, int overlap = 50)
{
    // Filled by position, so the order here follows the struct and not the parameters of this
    // function.
    const MRK_SLICE_PARAM param{overlap, index, columns, rows, operation};
    return manager.SetImageSlice(&param);
}

} // namespace

TEST(ImageSlicer, CutsOverlappingViewsAndTheWholePicture)
{
    DrawWindowWidget widget(QSize(500, 400));
    ShowFrame(widget.manager, 1000, 800, 2);
    ASSERT_EQ(Slice(widget.manager, 1), 0);
    const ImageSlicer& slicer = *widget.manager.Slicer();
    // A 2x2 cut gives views 0 to 3, and the next index, 4, stands for the whole picture.
    EXPECT_EQ(slicer.GetOrgIndex(), 4);
    // Each cell is 500x400 and grows by the overlap of 50 on its inner sides only, so neighbours
    // share a band 100 pixels wide, x 450 to 549.
    EXPECT_EQ(slicer.GetViewRect(0), QRect(QPoint(0, 0), QPoint(549, 449)));
    EXPECT_EQ(slicer.GetViewRect(1), QRect(QPoint(450, 0), QPoint(999, 449)));
    EXPECT_EQ(slicer.GetViewRect(2), QRect(QPoint(0, 350), QPoint(549, 799)));
    EXPECT_EQ(slicer.GetViewRect(3), QRect(QPoint(450, 350), QPoint(999, 799)));
    EXPECT_EQ(slicer.GetViewRect(4), QRect(0, 0, 1000, 800));
    EXPECT_EQ(Slice(widget.manager, 1), CShapeManager::kWrongState);
    EXPECT_EQ(Slice(widget.manager, 9), CShapeManager::kNullArgument);
    EXPECT_EQ(Slice(widget.manager, 2, 7), CShapeManager::kWrongState);
}

TEST(ImageSlicer, ShapesFollowTheViewsAndComeBackWhole)
{
    DrawWindowWidget widget(QSize(500, 400));
    CShapeManager& manager = widget.manager;
    ShowFrame(manager, 1000, 800, 2);
    MRK_SHAPE_INFO inside = MakeRecord(1, MRK_SHAPE_RECT, {{0.1f, 0.1f}, {0.2f, 0.2f}});
    // Runs from x 300 to 700, past the end of view 0 at 549 and starting before view 1 at 450, so
    // neither view holds it whole and neither shows it.
    MRK_SHAPE_INFO across = MakeRecord(2, MRK_SHAPE_RECT, {{0.3f, 0.1f}, {0.7f, 0.2f}});
    const QList<MRK_SHAPE_INFO*> records{&inside, &across};
    ASSERT_EQ(manager.SetFrameShapesInfo(2, &records), 0);
    ASSERT_EQ(Slice(manager, 1), 0);

    ASSERT_EQ(Slice(manager, 2, 0), 0);
    EXPECT_EQ(manager.GetPicture().size(), QSize(550, 450));
    ASSERT_EQ(manager.Shapes().size(), 1);
    int frameNo = 0;
    QList<MRK_SHAPE_INFO*> shown;
    manager.GetShapesInfo(&frameNo, &shown);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NEAR(shown[0]->points[0].x, 100.0 / 550.0, 1e-3);

    ASSERT_EQ(Slice(manager, 2, 1), 0);
    EXPECT_TRUE(manager.Shapes().isEmpty());
    ASSERT_EQ(Slice(manager, 3), 0);
    EXPECT_EQ(manager.GetPicture().size(), QSize(1000, 800));
    shown.clear();
    manager.GetShapesInfo(&frameNo, &shown);
    ASSERT_EQ(shown.size(), 2);
    // Records are matched by id, so their order after the return does not matter. The tolerance of
    // 2e-3 is 2 pixels across the width of 1000.
    for (const MRK_SHAPE_INFO* record : shown) {
        const MRK_SHAPE_INFO& original = record->shapeId == 1 ? inside : across;
        ASSERT_EQ(record->points.size(), original.points.size());
        for (int i = 0; i < original.points.size(); ++i) {
            EXPECT_NEAR(record->points[i].x, original.points[i].x, 2e-3) << record->shapeId;
            EXPECT_NEAR(record->points[i].y, original.points[i].y, 2e-3) << record->shapeId;
        }
    }
}

TEST(ImageSlicer, APalettePictureSlicesIntoThirtyTwoBitViews)
{
    QTemporaryDir dir;
    // Neither side divides evenly by the 3x2 grid, and 301 one-byte pixels leave padding at the
    // end of each row.
    QImage palette(301, 203, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(10, 20, 30), qRgb(200, 100, 50)});
    palette.fill(0);
    for (int x = 0; x < 301; x += 2)
        palette.setPixel(x, 100, 1);
    const QString file = dir.filePath(QStringLiteral("palette.png"));
    ASSERT_TRUE(palette.save(file));
    DrawWindowWidget widget(QSize(400, 300));
    QByteArray path = QFile::encodeName(file);
    // The buffer holds an encoded file path here instead of pixels, with 65416 given for both
    // width and height.
    ASSERT_EQ(widget.manager.SetRGBData(reinterpret_cast<unsigned char*>(path.data()), 65416, 65416, 0), 0);
    ASSERT_EQ(Slice(widget.manager, 1, 0, 3, 2, 7), 0);
    for (int index = 0; index <= 6; ++index) {
        ASSERT_EQ(Slice(widget.manager, 2, index, 3, 2, 7), 0) << index;
        const QImage view = widget.manager.GetPicture();
        EXPECT_EQ(view.format(), QImage::Format_RGB32);
        EXPECT_EQ(view.size(), widget.manager.Slicer()->GetViewRect(index).size());
    }
    // The loop ended on index 6, the whole picture, and even columns of row 100 hold the second
    // palette colour.
    EXPECT_EQ(widget.manager.GetPicture().pixel(0, 100), qRgb(200, 100, 50));
}
