/*
 * Drives the drawing window with synthetic mouse events and direct manager calls, then checks the
 * shapes, the view, the cursor and the reports that result. Most tests load records into frame 7
 * of the 400 x 400 fixture, where zoom 1 makes widget and picture pixels the same, so a normalised
 * 0.25 is pixel 100. Tests that go through several stages clear reports.all between them, because
 * the fixture keeps adding to it. Modes set on the manager stay on until they are switched off, so
 * the order of the steps within a test matters.
 */
#include "DebugMessageCatcher.h"
#include "DrawWindowFixture.h"
#include "QtPrinters.h"

#include <QCursor>
#include <QDir>
#include <QResource>
#include <QImage>
#include <QPixmap>

#include <cmath>

using namespace drawwindow;

namespace {

class DrawWindowEditing : public DrawWindowTest
{
protected:
    std::vector<int> ReportedIds() const
    {
        std::vector<int> ids;
        for (const Report& r : reports.all)
            ids.push_back(r.shapeId);
        return ids;
    }
    // Area of a shape's outline in reference pixels (shoelace formula).
    static double Area(const CBaseShape* shape)
    {
        const QVector<QPointF> p = shape->GetPoints();
        double twice = 0;
        for (int i = 0; i < p.size(); ++i) {
            const QPointF& a = p[i];
            // The modulo joins the last vertex to the first, which closes the outline.
            const QPointF& b = p[(i + 1) % p.size()];
            twice += a.x() * b.y() - b.x() * a.y();
        }
        // The sum's sign depends on the winding direction, so it is dropped to make areas
        // comparable after a reshape.
        return std::fabs(twice) / 2;
    }
    // Three left clicks set the vertices and a right click on the last one ends the polygon. In a
    // unite or subtract mode this end is also what applies the triangle to the selected shape.
    void DrawTriangle(QPoint a, QPoint b, QPoint c)
    {
        Click(a);
        Click(b);
        Click(c);
        Click(c, Qt::RightButton);
    }
    // Where the shape is shown once the widget has painted it.
    QRect ShownBox(CBaseShape* shape)
    {
        // Grabbing forces a paint, so the mapping below uses the current view and not the one of
        // an earlier paint.
        widget.grab();
        const QRect box = shape->GetBoundingRect();
        return QRect(shape->MapToWidget(box.topLeft()), shape->MapToWidget(box.bottomRight()));
    }
};

// Builds an axis-aligned square whose corners run from (from, from) around to (from, to). With
// 0.25 and 0.5 it covers pixels 100 to 200 in both directions of the fixture's picture.
MRK_SHAPE_INFO SquarePolygon(int id, float from, float to, int selected)
{
    MRK_SHAPE_INFO info = MakeRecord(id, MRK_SHAPE_POLYGON, {N(from, from), N(to, from), N(to, to), N(from, to)});
    info.selected = selected;
    return info;
}

} // namespace

TEST_F(DrawWindowEditing, UniteAndSubtractWithTheMouseReshapeTheTarget)
{
    Load({SquarePolygon(1, 0.25f, 0.5f, 1)});
    CBaseShape* target = manager().FindShape(7, 1);
    const double before = Area(target);
    manager().SetShapeType(MRK_SHAPE_POLYGON);

    // An even operation number starts a mode and the following odd one ends it. The tests use 0
    // and 1 for uniting, 4 and 5 for the rubber band, 6 and 7 for inserting a vertex, 8 and 9 for
    // deleting one; 2 starts subtracting.
    ASSERT_EQ(manager().SetShapeComplexOp(0), 0);
    // The triangle has an area of 11250 and shares the 50 x 50 corner of the 100 x 100 square, so
    // the union should be near 10000 + 11250 - 2500 = 18750.
    DrawTriangle({150, 150}, {300, 150}, {150, 300});
    ASSERT_EQ(reports.States(), std::vector<int>({MRK_STATE_UNITED}));
    EXPECT_EQ(reports.all[0].shapeId, 1);
    // The drawn triangle is used up by the operation and does not stay behind as a shape of its
    // own.
    EXPECT_EQ(manager().Shapes().size(), 1);
    const double united = Area(target);
    EXPECT_GT(united, before + 1000);
    manager().SetShapeComplexOp(1);

    reports.all.clear();
    ASSERT_EQ(manager().SetShapeComplexOp(2), 0);
    // Cuts away what lies below the line x + y = 370. The united shape reaches x + y = 450, so a
    // band of about 8800 is left, well under the 18750 from before.
    DrawTriangle({50, 50}, {320, 50}, {50, 320});
    ASSERT_EQ(reports.States(), std::vector<int>({MRK_STATE_SUBTRACTED}));
    EXPECT_EQ(manager().Shapes().size(), 1);
    EXPECT_LT(Area(target), united - 1000);

    // Subtracting everything deletes the target.
    reports.all.clear();
    // The two triangles meet along x + y = 400 and together cover the square from 10 to 390, which
    // contains the whole target. The first still leaves a strip, so it is the second one that
    // deletes the shape, and the last report is the one to check.
    DrawTriangle({10, 10}, {390, 10}, {10, 390});
    DrawTriangle({390, 10}, {390, 390}, {10, 390});
    EXPECT_TRUE(manager().Shapes().isEmpty());
    ASSERT_FALSE(reports.all.empty());
    EXPECT_EQ(reports.all.back().state, int(MRK_STATE_DELETED));
    EXPECT_EQ(reports.all.back().shapeId, 1);
}

TEST_F(DrawWindowEditing, AVertexDeleteTakesOneVertexOfOneShapeAndReportsIt)
{
    Load({SquarePolygon(1, 0.1f, 0.5f, 1), SquarePolygon(2, 0.6f, 0.9f, 1)});
    ASSERT_EQ(manager().SetShapeComplexOp(8), 0);
    // Two shapes selected together have no one vertex to take: nothing goes.
    manager().DeleteShapes();
    EXPECT_EQ(manager().Shapes().size(), 2);
    EXPECT_TRUE(reports.all.empty());
    manager().SetShapeComplexOp(9);

    // A click on a corner selects the first square alone and that corner;
    // the delete is reported with the vertices that are left.
    Click({200, 40});
    reports.all.clear();
    manager().SetShapeComplexOp(8);
    manager().DeleteShapes();
    ASSERT_EQ(reports.States(), std::vector<int>({MRK_STATE_VERTEX_DELETED}));
    EXPECT_EQ(reports.all[0].shapeId, 1);
    EXPECT_EQ(reports.all[0].points.size(), 3);
    EXPECT_EQ(manager().FindShape(7, 1)->GetPoints().size(), 3);
}

TEST_F(DrawWindowEditing, RubberBandSelectsWhileDraggedAndReportsOnRelease)
{
    Load({MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.2f, 0.2f)}),
        MakeRecord(2, MRK_SHAPE_RECT, {N(0.3f, 0.3f), N(0.4f, 0.4f)}),
        MakeRecord(3, MRK_SHAPE_RECT, {N(0.7f, 0.7f), N(0.8f, 0.8f)})});
    ASSERT_EQ(manager().SetShapeComplexOp(4), 0);
    // The rectangles cover 40 to 80, 120 to 160 and 280 to 320 in both directions. The band from
    // 20 to 100 therefore encloses the first alone, and stretched to 180 it takes in the second
    // but not the third.
    Press({20, 20});
    Move({100, 100});
    EXPECT_TRUE(manager().FindShape(7, 1)->IsSelected());
    EXPECT_FALSE(manager().FindShape(7, 2)->IsSelected());
    Move({180, 180});
    EXPECT_TRUE(manager().FindShape(7, 2)->IsSelected());
    EXPECT_FALSE(manager().FindShape(7, 3)->IsSelected());
    // The selected flags change during the drag, but the callback stays silent until the release,
    // which then reports once per selected shape.
    EXPECT_TRUE(reports.all.empty());
    Release({180, 180});
    EXPECT_EQ(reports.States(), std::vector<int>({MRK_STATE_SELECTION, MRK_STATE_SELECTION}));
    EXPECT_EQ(ReportedIds(), std::vector<int>({1, 2}));

    // Deleting a multi-selection reports each deleted shape with its own ID.
    reports.all.clear();
    manager().DeleteShapes();
    // Further reports may follow the two deletions, so the size is a lower bound and just the
    // first two entries are compared.
    ASSERT_GE(reports.all.size(), 2u);
    EXPECT_EQ(reports.all[0].state, int(MRK_STATE_DELETED));
    EXPECT_EQ(reports.all[1].state, int(MRK_STATE_DELETED));
    EXPECT_EQ(std::vector<int>({reports.all[0].shapeId, reports.all[1].shapeId}), std::vector<int>({1, 2}));
    EXPECT_EQ(manager().Shapes().size(), 1);
    int frameNo = 0;
    QList<MRK_SHAPE_INFO*> records;
    // The records must shrink along with the shape list, so they are read back as well.
    manager().GetShapesInfo(&frameNo, &records);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->shapeId, 3);
}

TEST_F(DrawWindowEditing, DraggingThePictureMovesTheViewAndCreatesNothing)
{
    // Zoom 2 with the view at the picture's left and top ends.
    manager().ZoomAt({0, 0}, 1.0f);
    ASSERT_EQ(manager().View().visibleRect, QRect(0, 0, 400, 400));
    DebugMessageCatcher catcher;
    // At zoom 2 the view can still go 400 pixels to the right but none to the left, so a move by
    // -300 leaves the range and is refused.
    EXPECT_FALSE(manager().MoveImage({-300, 0}, 1.0f));
    EXPECT_TRUE(catcher.Saw(QStringLiteral("CShapeManager::MoveImage [Return] mov vec X overRange")));

    // A rectangle is the type to draw, so without drag mode this press would start a shape.
    manager().SetShapeType(MRK_SHAPE_RECT);
    manager().SetDragImage(true);
    Press({200, 200});
    Move({150, 200});
    // The view moves against the mouse: 50 pixels to the left with the button held shows the
    // picture from x = 50 on. The later move up by 100 brings y to 100 in the same way.
    EXPECT_EQ(manager().View().visibleRect.topLeft(), QPoint(50, 0));
    EXPECT_EQ(widget.cursor().shape(), Qt::OpenHandCursor);
    Move({150, 100});
    Release({150, 100});
    EXPECT_EQ(manager().View().visibleRect.topLeft(), QPoint(50, 100));
    EXPECT_TRUE(manager().Shapes().isEmpty());
    EXPECT_TRUE(reports.all.empty());
}

TEST_F(DrawWindowEditing, PixelBrushFollowsTheMouseButton)
{
    MRK_PIXEL_ANNOTATION brush;
    brush.enabled = true;
    manager().SetPixelAnnotation(brush);
    const QRgb red = QColor(Qt::red).rgba();
    Click({100, 100});
    QImage mask = manager().GetPixelAnnotationMask();
    ASSERT_EQ(mask.size(), QSize(400, 400));
    EXPECT_EQ(mask.pixel(100, 100), red);
    // One click colours a small spot, and a pixel 20 further on stays transparent.
    EXPECT_EQ(qAlpha(mask.pixel(120, 100)), 0);

    // The right button draws a line from the last pixel.
    Click({140, 100}, Qt::RightButton);
    mask = manager().GetPixelAnnotationMask();
    for (int x = 100; x <= 140; ++x)
        EXPECT_EQ(mask.pixel(x, 100), red) << x;
    // The row below the line is untouched, so the line is one pixel thick here.
    EXPECT_EQ(qAlpha(mask.pixel(120, 101)), 0);

    // The middle button fills the region around the press: the whole picture.
    Click({300, 300}, Qt::MiddleButton);
    mask = manager().GetPixelAnnotationMask();
    // The line from 100 to 140 ends far from the borders and divides nothing, so the fill flows
    // around it to opposite corners.
    EXPECT_EQ(mask.pixel(0, 399), red);
    EXPECT_EQ(mask.pixel(399, 0), red);
    EXPECT_TRUE(manager().Shapes().isEmpty());
    EXPECT_TRUE(reports.all.empty());
}

TEST_F(DrawWindowEditing, DrawSelectedOnlyHidesAndLocksTheOthers)
{
    MRK_SHAPE_INFO selected = MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.4f, 0.4f)});
    selected.selected = 1;
    selected.fillOpacity = 1.0f;
    MRK_SHAPE_INFO other = MakeRecord(2, MRK_SHAPE_RECT, {N(0.6f, 0.6f), N(0.9f, 0.9f)});
    other.fillOpacity = 1.0f;
    Load({selected, other});
    // The point (40, 300) lies below the first rectangle and left of the second, so it shows bare
    // picture.
    const QRgb background = widget.grab().toImage().pixel(40, 300);
    // Grabs anew at each call, so the same check can be repeated after the mode changes.
    auto insideOther = [&] { return widget.grab().toImage().pixel(300, 300); };
    ASSERT_NE(insideOther(), background);

    manager().SetDrawSelectOnly(1);
    EXPECT_EQ(insideOther(), background);
    EXPECT_NE(widget.grab().toImage().pixel(100, 100), background);
    Click({300, 300});
    // The click on the hidden shape neither selects it nor takes the selection away from the
    // first.
    EXPECT_EQ(manager().GetSelectedShape(), manager().FindShape(7, 1));

    manager().SetDrawSelectOnly(0);
    EXPECT_NE(insideOther(), background);
    Click({300, 300});
    EXPECT_EQ(manager().GetSelectedShape(), manager().FindShape(7, 2));
}

TEST_F(DrawWindowEditing, TheCursorFollowsWhatIsUnderTheMouse)
{
    MRK_SHAPE_INFO rect =
        MakeRecord(1, MRK_SHAPE_RECT, {N(0.25f, 0.25f), N(0.5f, 0.25f), N(0.5f, 0.5f), N(0.25f, 0.5f)});
    rect.selected = 1;
    Load({rect});
    const QString old = QDir::currentPath();
    // The cursor pictures are looked up relative to the working folder, so it is switched for this
    // call and put back at once.
    QDir::setCurrent(QStringLiteral(MRK_CURSOR_FOLDER));
    manager().InitExtraCursor();
    QDir::setCurrent(old);
    struct Case
    {
        const char* what;
        QPoint at;
        Qt::CursorShape shape;
    };
    // The square runs from 100 to 200. The points are its middle, its top left corner, the middle
    // of its top edge, a spot 20 pixels left of that corner, and one far outside.
    const Case cases[] = {
        {"body", {150, 150}, Qt::ClosedHandCursor},
        {"vertex", {100, 100}, Qt::SizeAllCursor},
        {"edge", {150, 100}, Qt::BitmapCursor},
        {"rotation ring", {80, 100}, Qt::BitmapCursor},
        {"nothing", {300, 300}, Qt::ArrowCursor},
    };
    QImage edgeCursor;
    QImage ringCursor;
    for (const Case& c : cases) {
        // No button is held, so this is a hover and cannot start moving or reshaping the square.
        Move(c.at, Qt::NoButton);
        EXPECT_EQ(widget.cursor().shape(), c.shape) << c.what;
        if (QLatin1String(c.what) == QLatin1String("edge"))
            edgeCursor = widget.cursor().pixmap().toImage();
        if (QLatin1String(c.what) == QLatin1String("rotation ring"))
            ringCursor = widget.cursor().pixmap().toImage();
    }
    EXPECT_FALSE(edgeCursor.isNull());
    EXPECT_FALSE(ringCursor.isNull());
    // Both cursors have the shape Qt::BitmapCursor, so comparing their pictures is what tells them
    // apart.
    EXPECT_NE(edgeCursor, ringCursor);
    // Registered under its relative name: leave the other tests without it.
    QDir::setCurrent(QStringLiteral(MRK_CURSOR_FOLDER));
    EXPECT_TRUE(QResource::unregisterResource(QStringLiteral("DrawProcess.rcc")));
    QDir::setCurrent(old);
}

TEST_F(DrawWindowEditing, MagnifyFitsTheSelectedShapeAndUndoRestoresTheView)
{
    // The rectangle is 20 x 10 pixels at zoom 1. Filling 95 % of 400 in width needs zoom 380 / 20
    // = 19, while the height alone would allow 38, so the width decides.
    MRK_SHAPE_INFO small = MakeRecord(1, MRK_SHAPE_RECT, {N(0.2f, 0.3f), N(0.25f, 0.325f)});
    small.selected = 1;
    MRK_SHAPE_INFO other = MakeRecord(2, MRK_SHAPE_RECT, {N(0.6f, 0.6f), N(0.9f, 0.9f)});
    Load({small, other});
    CBaseShape* shape = manager().FindShape(7, 1);
    // ZoomAt adds its step to the current zoom: 1 + 1 = 2.
    manager().ZoomAt({250, 250}, 1.0f);
    const QRect viewBefore = manager().View().visibleRect;
    ASSERT_FLOAT_EQ(manager().View().zoom, 2.0f);

    ASSERT_EQ(manager().SetMagnifySelectShape(1), 0);
    EXPECT_TRUE(manager().GetMagnifyState().active);
    // The shape fills 95 % of the view in its tighter (horizontal) direction,
    // centred in the widget.
    const QRect shown = ShownBox(shape);
    EXPECT_NEAR(shown.width(), 0.95 * 400, 8);
    EXPECT_NEAR(shown.center().x(), 200, 3);
    EXPECT_NEAR(shown.center().y(), 200, 3);
    EXPECT_GT(manager().View().zoom, 10.0f);

    ASSERT_EQ(manager().SetMagnifySelectShape(0), 0);
    EXPECT_FALSE(manager().GetMagnifyState().active);
    // Leaving the magnified state brings back the zoom and position from before it. The position
    // may be off by one pixel through rounding.
    EXPECT_NEAR(manager().View().zoom, 2.0f, 1e-4);
    EXPECT_NEAR(manager().View().visibleRect.x(), viewBefore.x(), 1);
    EXPECT_NEAR(manager().View().visibleRect.y(), viewBefore.y(), 1);

    // Not exactly one selected shape: refused, nothing changes.
    manager().FindShape(7, 2)->SetSelected(true);
    EXPECT_EQ(manager().SetMagnifySelectShape(1), CShapeManager::kWrongState);
    // Now nothing is selected, which is refused with the same code as two selected shapes, here
    // for mode 2.
    manager().FindShape(7, 1)->SetSelected(false);
    manager().FindShape(7, 2)->SetSelected(false);
    EXPECT_EQ(manager().SetMagnifySelectShape(2), CShapeManager::kWrongState);
    EXPECT_NEAR(manager().View().zoom, 2.0f, 1e-4);
}

TEST(DrawWindowMagnify, NativeScaleShowsOnePicturePixelPerScreenPixel)
{
    DrawWindowWidget widget(QSize(400, 400));
    ASSERT_EQ(ShowFrame(widget.manager, 1600, 1200, 1), 0);
    MRK_SHAPE_INFO rect = MakeRecord(1, MRK_SHAPE_RECT, {N(0.4f, 0.4f), N(0.6f, 0.6f)});
    rect.selected = 1;
    const QList<MRK_SHAPE_INFO*> records{&rect};
    ASSERT_EQ(widget.manager.SetFrameShapesInfo(1, &records), 0);
    ASSERT_EQ(widget.manager.SetMagnifySelectShape(2), 0);
    // The 1600 pixels are fitted into 400 at zoom 1, a scale of 0.25, so native scale needs zoom
    // 4.
    EXPECT_NEAR(widget.manager.View().zoom, 4.0f, 1e-4);
    EXPECT_NEAR(widget.manager.GetPixelScale().width(), 1.0, 1e-3);
}

TEST_F(DrawWindowEditing, DeletingOneShapeByIdReportsNothing)
{
    MRK_SHAPE_INFO first = MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.2f, 0.2f)});
    MRK_SHAPE_INFO second = MakeRecord(2, MRK_SHAPE_RECT, {N(0.3f, 0.3f), N(0.4f, 0.4f)});
    second.selected = 1;
    MRK_SHAPE_INFO third = MakeRecord(3, MRK_SHAPE_RECT, {N(0.5f, 0.5f), N(0.6f, 0.6f)});
    // This shape is on top but not selectable, so it must be passed over when the selection moves
    // on after the delete.
    third.selectable = 0;
    Load({first, second, third});

    struct Case
    {
        const char* what;
        unsigned int frameNo;
        int id;
        int result;
    };
    const Case refused[] = {
        {"another frame", 8, 2, CShapeManager::kBadArgument},
        {"unknown ID", 7, 42, CShapeManager::kBadArgument},
    };
    // A refused call must leave the shape list as it was, hence the count of 3 below.
    for (const Case& c : refused)
        EXPECT_EQ(manager().DeleteSingleShape(c.frameNo, c.id), c.result) << c.what;
    EXPECT_EQ(manager().Shapes().size(), 3);

    ASSERT_EQ(manager().DeleteSingleShape(7, 2), 0);
    EXPECT_TRUE(reports.all.empty());
    // The callback stays silent for a delete by ID, but the operation state still tells of it.
    EXPECT_EQ(manager().GetOperationState(), int(MRK_STATE_DELETED));
    EXPECT_EQ(manager().FindShape(7, 2), nullptr);
    EXPECT_EQ(manager().FindShapeInfo(7, 2), nullptr);
    // The top selectable shape takes over the selection, in its record too.
    EXPECT_EQ(manager().GetSelectedShape(), manager().FindShape(7, 1));
    EXPECT_EQ(manager().FindShapeInfo(7, 1)->selected, 1);
    // Nothing acts on the deleted shape any more.
    EXPECT_TRUE(manager().MoveSelectShape(QPointF(5, 5)));
    EXPECT_EQ(manager().DeleteSingleShape(7, 2), CShapeManager::kBadArgument);
}
