// The drawing exports on the caller's widgets (offscreen).

#include "SdkCanvas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <set>
#include <string>
#include <vector>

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

    // Boxes on the shown picture, given in widget pixels of the 400 x 400
    // window (the picture fills it), none of them selected.
    void LoadBoxes(const std::vector<QRectF>& boxes)
    {
        int frameNo = -1;
        QList<MRK_SHAPE_INFO*> none;
        ASSERT_EQ(MRK_Draw_Get_Shape(sdk.handle, &frameNo, &none, 0), 0);
        std::vector<MRK_SHAPE_INFO> records(boxes.size());
        QList<MRK_SHAPE_INFO*> pointers;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const QRectF& b = boxes[i];
            MRK_SHAPE_INFO& r = records[i];
            r.shapeId = int(i) + 1;
            r.shapeType = MRK_SHAPE_RECT;
            r.selectable = 1;
            r.selected = 0;
            for (const QPointF& corner : {b.topLeft(), b.topRight(), b.bottomRight(), b.bottomLeft()})
                r.points.append(MRK_NORM_POINT{float(corner.x() / 400), float(corner.y() / 400)});
            pointers.append(&r);
        }
        ASSERT_EQ(MRK_Draw_SetFrameShapesInfo(sdk.handle, frameNo, &pointers, 0), 0);
    }

    // Where a shape's outline lies, in widget pixels.
    QRectF OutlineOf(int shapeId)
    {
        for (const MRK_SHAPE_INFO* s : Shapes()) {
            if (s->shapeId != shapeId || s->points.isEmpty())
                continue;
            QPolygonF outline;
            for (const MRK_NORM_POINT& p : s->points)
                outline << QPointF(p.x * 400, p.y * 400);
            return outline.boundingRect();
        }
        return QRectF();
    }

    // A press, the moves with the button held, and the release at the last
    // point, as the widget hands them over.
    void Drag(QPoint from, const std::vector<QPoint>& path, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mousePress(&first, button, Qt::NoModifier, from);
        for (const QPoint& to : path) {
            QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, button, Qt::NoModifier);
            QCoreApplication::sendEvent(&first, &move);
        }
        QTest::mouseRelease(&first, button, Qt::NoModifier, path.empty() ? from : path.back());
    }

    // A rubber band dragged over the given corners with batch selection on,
    // the way the tool does it while Ctrl is held.
    void Band(QPoint from, QPoint to)
    {
        ASSERT_EQ(MRK_Draw_SetShapeComplexOp(sdk.handle, 4, 0), 0);
        Drag(from, {to});
        ASSERT_EQ(MRK_Draw_SetShapeComplexOp(sdk.handle, 5, 0), 0);
    }

    // Every report of the shape-changed callback: (shape ID, change kind).
    std::vector<std::pair<int, int>> reports;
    void CollectReports()
    {
        const auto collect = [](unsigned long long, const QList<MRK_SHAPE_INFO*>* shapes, unsigned long long user) {
            auto* seen = reinterpret_cast<std::vector<std::pair<int, int>>*>(user);
            for (const MRK_SHAPE_INFO* s : *shapes) {
                if (s->state != MRK_STATE_IDLE)
                    seen->emplace_back(s->shapeId, s->state);
            }
        };
        ASSERT_EQ(MRK_Draw_SetNotifyShapeChangeCbFunc(sdk.handle, collect,
                                                      reinterpret_cast<unsigned long long>(&reports), 0),
                  0);
    }
    std::set<int> ReportedWith(int state) const
    {
        std::set<int> ids;
        for (const auto& r : reports) {
            if (r.second == state)
                ids.insert(r.first);
        }
        return ids;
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

namespace {

void ExpectOutline(const QRectF& actual, const QRectF& expected, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_NEAR(actual.left(), expected.left(), 2);
    EXPECT_NEAR(actual.top(), expected.top(), 2);
    EXPECT_NEAR(actual.right(), expected.right(), 2);
    EXPECT_NEAR(actual.bottom(), expected.bottom(), 2);
}

} // namespace

// One press-drag-release on a box: the press selects it and the same drag
// does what the zone under the press stands for. Box 1 lies at 100..200 in
// both directions; corners, edges and the rotation ring answer only on a
// selected box, so those rows select both boxes with the rubber band first
// and the plain press narrows the selection to box 1.
TEST_F(SdkDrawTest, APressOnABoxStartsTheOperationOfItsZoneInTheSameDrag)
{
    struct Case
    {
        const char* what;
        bool bandFirst;
        QPoint press;
        Qt::MouseButton button;
        std::vector<QPoint> path;
        int kind;
        QRectF outline;
    };
    const Case cases[] = {
        {"body of an unselected box, left button", false, {150, 150}, Qt::LeftButton, {{170, 160}, {190, 170}},
         MRK_STATE_MOVED, QRectF(QPointF(140, 120), QPointF(240, 220))},
        {"corner, left button", true, {100, 100}, Qt::LeftButton, {{90, 95}, {70, 80}}, MRK_STATE_VERTEX_MOVED,
         QRectF(QPointF(70, 80), QPointF(200, 200))},
        {"top edge, right button", true, {150, 100}, Qt::RightButton, {{150, 80}, {150, 60}}, MRK_STATE_EDGE_MOVED,
         QRectF(QPointF(100, 60), QPointF(200, 200))},
        // A quarter of a right angle around the centre (150, 150): the
        // square's outline grows to its diagonal.
        {"rotation ring, right button", true, {80, 100}, Qt::RightButton, {{110, 75}, {136, 65}}, MRK_STATE_ROTATED,
         QRectF(QPointF(79.3, 79.3), QPointF(220.7, 220.7))},
    };
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBoxes({QRectF(QPointF(100, 100), QPointF(200, 200)), QRectF(QPointF(260, 40), QPointF(340, 80))});
        if (c.bandFirst)
            Band({90, 30}, {350, 210});
        CollectReports();
        reports.clear();

        Drag(c.press, c.path, c.button);

        ExpectOutline(OutlineOf(1), c.outline, "pressed box");
        ExpectOutline(OutlineOf(2), QRectF(QPointF(260, 40), QPointF(340, 80)), "other box");
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.back(), std::make_pair(1, c.kind));
    }
}

// With batch selection on, a press on one box of the selection drags the
// whole selection as one; a step that would carry any box out of the
// picture moves none, up to and including the release.
TEST_F(SdkDrawTest, ABatchSelectionDragsAsOneAndStopsWholeAtThePicturesEdge)
{
    struct Case
    {
        const char* what;
        std::vector<QRectF> boxes;
        std::vector<QPoint> path;
        QPoint moved;
    };
    const QRectF first(QPointF(100, 100), QPointF(200, 200));
    const QRectF second(QPointF(260, 40), QPointF(340, 80));
    const QRectF third(QPointF(40, 240), QPointF(80, 280));
    const QRectF atTheEdge(QPointF(340, 240), QPointF(385, 280));
    const Case cases[] = {
        {"two boxes", {first, second}, {{165, 170}, {180, 190}}, {30, 40}},
        {"three boxes", {first, second, third}, {{165, 170}, {180, 190}}, {30, 40}},
        // 10 to the right still fits; 40 would carry the last box past the
        // right edge, so the group stays where the first step left it.
        {"three boxes, one near the right edge", {first, second, atTheEdge}, {{160, 155}, {190, 155}}, {10, 5}},
    };
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadBoxes(c.boxes);
        Band({30, 30}, {395, 295});
        CollectReports();
        reports.clear();

        ASSERT_EQ(MRK_Draw_SetShapeComplexOp(sdk.handle, 4, 0), 0);
        Drag({150, 150}, c.path);
        ASSERT_EQ(MRK_Draw_SetShapeComplexOp(sdk.handle, 5, 0), 0);

        std::set<int> all;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            const int id = int(i) + 1;
            all.insert(id);
            ExpectOutline(OutlineOf(id), c.boxes[i].translated(c.moved), std::to_string(id).c_str());
        }
        EXPECT_EQ(ReportedWith(MRK_STATE_MOVED), all);
    }
}

// A vertex deleted (Alt+Delete in the tool: vertex-delete mode, then the
// delete) while the mouse still holds it is gone from the shape and from its
// record alike, and reported as a vertex delete; the drag ends with the
// vertex, so moves before the release move nothing else.
TEST_F(SdkDrawTest, AVertexDeletedWhileTheMouseHoldsItIsGoneFromTheRecordToo)
{
    struct Case
    {
        const char* what;
        std::vector<QPoint> after;  // moves with the button held after the delete
    };
    const Case cases[] = {
        {"released where it was pressed", {}},
        {"dragged on before the release", {{210, 70}, {230, 50}}},
    };
    // A pentagon; the press takes its top vertex (200, 80).
    const std::vector<QPointF> pentagon = {{100, 100}, {200, 80}, {260, 160}, {200, 240}, {100, 220}};
    const QPointF left[] = {pentagon[0], pentagon[2], pentagon[3], pentagon[4]};
    const QPoint held(200, 80);
    ASSERT_EQ(HandOver(), 0);
    ASSERT_EQ(MRK_View_Play(sdk.handle, picture.c_str(), nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int frameNo = -1;
        QList<MRK_SHAPE_INFO*> none;
        ASSERT_EQ(MRK_Draw_Get_Shape(sdk.handle, &frameNo, &none, 0), 0);
        MRK_SHAPE_INFO record;
        record.shapeId = 1;
        record.shapeType = MRK_SHAPE_POLYGON;
        record.selectable = 1;
        record.selected = 0;
        for (const QPointF& p : pentagon)
            record.points.append(MRK_NORM_POINT{float(p.x() / 400), float(p.y() / 400)});
        QList<MRK_SHAPE_INFO*> records{&record};
        ASSERT_EQ(MRK_Draw_SetFrameShapesInfo(sdk.handle, frameNo, &records, 0), 0);
        // A click inside selects it, which makes its vertices answer.
        Drag({170, 160}, {});
        CollectReports();
        reports.clear();

        QTest::mousePress(&first, Qt::LeftButton, Qt::NoModifier, held);
        ASSERT_EQ(MRK_Draw_SetShapeComplexOp(sdk.handle, 8, 0), 0);
        ASSERT_EQ(MRK_Draw_Delete(sdk.handle, 0), 0);
        ASSERT_EQ(MRK_Draw_SetShapeComplexOp(sdk.handle, 9, 0), 0);
        for (const QPoint& to : c.after) {
            QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&first, &move);
        }
        QTest::mouseRelease(&first, Qt::LeftButton, Qt::NoModifier, c.after.empty() ? held : c.after.back());

        EXPECT_EQ(ReportedWith(MRK_STATE_VERTEX_DELETED), std::set<int>({1}));
        EXPECT_TRUE(ReportedWith(MRK_STATE_VERTEX_MOVED).empty());
        QList<MRK_SHAPE_INFO*> stored = Shapes();
        ASSERT_EQ(stored.size(), 1);
        ASSERT_EQ(stored.front()->points.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(stored.front()->points[i].x * 400, left[i].x(), 1);
            EXPECT_NEAR(stored.front()->points[i].y * 400, left[i].y(), 1);
        }

        // What the window shows: a move of the whole shape stores it as shown.
        Drag({170, 160}, {{180, 160}});
        stored = Shapes();
        ASSERT_EQ(stored.size(), 1);
        ASSERT_EQ(stored.front()->points.size(), 4);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_NEAR(stored.front()->points[i].x * 400, left[i].x() + 10, 1);
            EXPECT_NEAR(stored.front()->points[i].y * 400, left[i].y(), 1);
        }
    }
}
