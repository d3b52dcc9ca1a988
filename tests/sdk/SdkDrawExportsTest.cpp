// The drawing exports on the caller's widgets (offscreen).

#include "SdkCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <string>

namespace {

// A handle with `count` canvases handed over and a picture shown in window 0.
class SdkDrawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(sdk.handle, nullptr);
        ASSERT_TRUE(folder.isValid());
        picture = (folder.path() + QStringLiteral("/shown.png")).toStdString();
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 0));
        ASSERT_TRUE(image.save(QString::fromStdString(picture)));
        for (SdkCanvas* canvas : {&first, &second})
            canvas->handle = sdk.handle;
    }

    int HandOver()
    {
        QWidget* widgets[] = {&first, &second};
        return MRK_Draw_Set_Widget(sdk.handle, 2, widgets);
    }

    // A rectangle drawn with the mouse on window 0.
    void DrawRectangle()
    {
        ASSERT_EQ(MRK_Draw_Set_ShapeType(sdk.handle, MRK_SHAPE_RECT, 0), 0);
        QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
        QMouseEvent move(QEvent::MouseMove, QPointF(300, 250), QPointF(300, 250), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(&first, &move);
        QTest::mouseRelease(&first, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
        // The click at the end point finishes the rectangle.
        QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
        QTest::mouseRelease(&first, Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
    }

    QList<MRK_SHAPE_INFO*> Shapes()
    {
        int frameNo = -1;
        QList<MRK_SHAPE_INFO*> shapes;
        EXPECT_EQ(MRK_Draw_Get_Shape(sdk.handle, &frameNo, &shapes, 0), 0);
        return shapes;
    }

    ScopedHandle sdk;
    QTemporaryDir folder;
    std::string picture;
    SdkCanvas first{QSize(400, 400)};
    SdkCanvas second{QSize(400, 400)};
};

} // namespace

TEST_F(SdkDrawTest, AColourGivenBeforeTheWidgetsIsUsedByTheWindow)
{
    EXPECT_EQ(MRK_Draw_Set_PenColor(sdk.handle, QColor(0, 0, 255), 0), MRK_ERR_ORDER);
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    DrawRectangle();
    const QList<MRK_SHAPE_INFO*> shapes = Shapes();
    ASSERT_EQ(shapes.size(), 1);
    EXPECT_EQ(shapes[0]->shapeType, int(MRK_SHAPE_RECT));
    EXPECT_EQ(shapes[0]->penColor, QColor(0, 0, 255));
}

TEST_F(SdkDrawTest, BadArgumentsAndMissingWindows)
{
    QWidget* widgets[51] = {};
    EXPECT_EQ(MRK_Draw_Set_Widget(sdk.handle, 0, widgets), MRK_ERR_PARAM);
    EXPECT_EQ(MRK_Draw_Set_Widget(sdk.handle, 51, widgets), MRK_ERR_PARAM);
    ASSERT_EQ(HandOver(), 0);

    struct Case
    {
        const char* what;
        std::function<int()> call;
        int expected;
    };
    const MRK_HANDLE h = sdk.handle;
    const Case cases[] = {
        {"shape type 10", [h] { return MRK_Draw_Set_ShapeType(h, 10, 0); }, MRK_ERR_PARAM},
        {"window index 50", [h] { return MRK_Draw_Set_PenColor(h, QColor(Qt::blue), 50); }, MRK_ERR_PARAM},
        {"window index -1", [h] { return MRK_Draw_Paint(h, -1); }, MRK_ERR_PARAM},
        {"compound code 12", [h] { return MRK_Draw_SetShapeComplexOp(h, 12, 0); }, MRK_ERR_PARAM},
        {"compound code 12 again", [h] { return MRK_Draw_SetShapeComplexOp(h, 12, 0); }, MRK_ERR_PARAM},
        {"compound code 5 as at creation", [h] { return MRK_Draw_SetShapeComplexOp(h, 5, 0); }, 0},
        {"layer operation 4", [h] { return MRK_Draw_Set_Layer(h, 4, 0); }, MRK_ERR_PARAM},
        {"no list to fill", [h] { return MRK_Draw_GetSelectShapes(h, nullptr, 0); }, MRK_ERR_PARAM},
        {"window of a widget never handed over", [h] { return MRK_Draw_Set_Opacity(h, 0.5, 4); },
         MRK_ERR_RESOURCE},
        {"the same window again", [h] { return MRK_Draw_Delete(h, 4); }, MRK_ERR_RESOURCE},
        {"second widget's window", [h] { return MRK_Draw_Set_Opacity(h, 0.5, 1); }, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.what;
}

TEST_F(SdkDrawTest, NothingIsPaintedOrEditedWithTheMouseAfterStop)
{
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    ASSERT_EQ(MRK_Draw_Set_FillColor(sdk.handle, QColor(255, 0, 0), 0), 0);
    ASSERT_EQ(MRK_Draw_Set_Opacity(sdk.handle, 1.0, 0), 0);
    DrawRectangle();
    ASSERT_EQ(Shapes().size(), 1);
    const QImage shown = first.grab().toImage();
    EXPECT_GT(qRed(shown.pixel(200, 180)), 200);

    EXPECT_EQ(MRK_View_Stop(sdk.handle), 0);
    const QImage stopped = first.grab().toImage();
    EXPECT_NE(stopped.pixel(200, 180), shown.pixel(200, 180));
    DrawRectangle();
    EXPECT_EQ(Shapes().size(), 1);
}

TEST_F(SdkDrawTest, AShapeCallbackMayCallBackIntoTheSdk)
{
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    struct Seen
    {
        MRK_HANDLE handle;
        int calls = 0;
        int shapes = -1;
    } seen{sdk.handle};
    const auto callback = [](unsigned long long, const QList<MRK_SHAPE_INFO*>*, unsigned long long user) {
        Seen* s = reinterpret_cast<Seen*>(user);
        int frameNo = 0;
        QList<MRK_SHAPE_INFO*> shapes;
        if (MRK_Draw_Get_Shape(s->handle, &frameNo, &shapes, 0) == 0)
            s->shapes = shapes.size();
        ++s->calls;
    };
    ASSERT_EQ(MRK_Draw_SetNotifyShapeChangeCbFunc(sdk.handle, callback, reinterpret_cast<unsigned long long>(&seen), 0),
              0);
    DrawRectangle();
    EXPECT_GE(seen.calls, 1);
    EXPECT_EQ(seen.shapes, 1);
}

TEST_F(SdkDrawTest, ASingleShapeIsDeletedMagnifiedAndTheMaskHandedOutThroughTheExports)
{
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    QImage mask;
    EXPECT_EQ(MRK_Draw_GetPixelAnnotationMask(sdk.handle, nullptr, 0), MRK_ERR_PARAM);
    ASSERT_EQ(MRK_Draw_GetPixelAnnotationMask(sdk.handle, &mask, 0), 0);
    EXPECT_EQ(mask.size(), QSize(400, 400));

    // Nothing selected: there is no shape to magnify.
    EXPECT_EQ(MRK_Draw_Set_MagnifySelectShape(sdk.handle, 1, 0), int(0x80000003u));
    DrawRectangle();
    const QList<MRK_SHAPE_INFO*> drawn = Shapes();
    ASSERT_EQ(drawn.size(), 1);
    const int shapeId = drawn.front()->shapeId;
    int frameNo = -1;
    QList<MRK_SHAPE_INFO*> shapes;
    ASSERT_EQ(MRK_Draw_Get_Shape(sdk.handle, &frameNo, &shapes, 0), 0);
    EXPECT_EQ(MRK_Draw_Set_MagnifySelectShape(sdk.handle, 1, 0), 0);
    EXPECT_EQ(MRK_Draw_Set_MagnifySelectShape(sdk.handle, 0, 0), 0);

    EXPECT_NE(MRK_Draw_Delete_SingleShape(sdk.handle, frameNo, shapeId + 1000, 0), 0);
    EXPECT_EQ(Shapes().size(), 1);
    EXPECT_EQ(MRK_Draw_Delete_SingleShape(sdk.handle, frameNo, shapeId, 0), 0);
    EXPECT_TRUE(Shapes().isEmpty());
}
