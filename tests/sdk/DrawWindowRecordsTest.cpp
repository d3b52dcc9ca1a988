/*
 * Checks the path between the caller's records and the manager's shapes in both directions: what a
 * loaded or single record builds, and what the callbacks and GetShapesInfo give back after mouse
 * edits. The tests run on the fixture's frame 7, where a normalised coordinate times 400 is the
 * pixel to click at zoom 1. Several of them go through stages that build on each other, with the
 * selection and the IDs carried from one to the next, so their steps cannot be reordered freely.
 */
#include "CBaseShape.h"
#include "DrawWindowFixture.h"
#include "DebugMessageCatcher.h"
#include "QtPrinters.h"

#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace drawwindow;

TEST_F(DrawWindowTest, RecordEdgeCases)
{
    MRK_SHAPE_INFO rect = MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.3f, 0.3f)});
    Load({rect});
    CBaseShape* shape = manager().FindShape(7, 1);
    ASSERT_NE(shape, nullptr);
    const QVector<QPointF> before = shape->GetPoints();

    struct Case
    {
        const char* what;
        MRK_SHAPE_INFO info;
        int state;
        int result;
    };
    // Other tests load rectangles from two or from four points; three is neither.
    MRK_SHAPE_INFO threePoints = MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.2f, 0.1f), N(0.2f, 0.2f)});
    const Case refused[] = {
        {"rectangle with three points", threePoints, MRK_STATE_VERTEX_MOVED, CShapeManager::kBadArgument},
        {"idle state asks for nothing", rect, MRK_STATE_IDLE, CShapeManager::kNullArgument},
        {"rotation state asks for nothing", rect, MRK_STATE_ROTATED, CShapeManager::kNullArgument},
    };
    // Takes a copy, since the table is const and the state has to be set in the record before it
    // is passed.
    for (Case c : refused) {
        c.info.state = c.state;
        EXPECT_EQ(manager().SetSingleShapeInfo(7, 1, &c.info), c.result) << c.what;
        // A refused record must leave the existing shape as it was.
        EXPECT_EQ(shape->GetPoints(), before) << c.what;
    }

    // A delete of an unknown ID creates it instead.
    MRK_SHAPE_INFO unknown = MakeRecord(42, MRK_SHAPE_DOT, {N(0.5f, 0.5f)});
    unknown.state = MRK_STATE_DELETED;
    EXPECT_EQ(manager().SetSingleShapeInfo(7, 42, &unknown), 0);
    // The call writes the state it really carried out back into the caller's record.
    EXPECT_EQ(unknown.state, MRK_STATE_CREATED);
    EXPECT_NE(manager().FindShape(7, 42), nullptr);

    // A build that fails reports why.
    MRK_SHAPE_INFO badType = MakeRecord(43, 11, {N(0.5f, 0.5f)});
    EXPECT_EQ(manager().SetSingleShapeInfo(7, 43, &badType), CShapeManager::kBadArgument);
}

TEST_F(DrawWindowTest, ACircleRecordWithEightPointsUsesTwo)
{
    MRK_SHAPE_INFO two = MakeRecord(1, MRK_SHAPE_CIRCLE, {N(0.5f, 0.5f), N(0.6f, 0.5f)});
    MRK_SHAPE_INFO eight = MakeRecord(2, MRK_SHAPE_CIRCLE, {N(0.5f, 0.5f), N(0.6f, 0.5f)});
    // The six extra points lie far from the first two, so the outline would differ if they were
    // used.
    for (int i = 0; i < 6; ++i)
        eight.points.append(N(0.9f, 0.1f * i));
    Load({two, eight});
    EXPECT_EQ(manager().FindShape(7, 2)->GetPoints(), manager().FindShape(7, 1)->GetPoints());
}

TEST_F(DrawWindowTest, SelectedRecordsKeepTheirOwnPenStyle)
{
    MRK_SHAPE_INFO dashed = MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.3f, 0.3f)});
    dashed.penStyle = Qt::DashLine;
    // This loads the frame with a dashed shape first, so the second load would show whether its
    // pen style leaks into the plain record.
    Load({dashed});
    MRK_SHAPE_INFO plain = MakeRecord(2, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.3f, 0.3f)});
    plain.selected = 1;
    Load({plain});
    QVector<MRK_SHAPE_INFO> selected;
    manager().GetSelectShapes(&selected);
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].penStyle, int(Qt::SolidLine));
    EXPECT_EQ(selected[0].state, int(MRK_STATE_IDLE));
}

TEST_F(DrawWindowTest, AReloadedFrameSelectsWhatItsRecordsSelect)
{
    MRK_SHAPE_INFO a = MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.2f, 0.2f)});
    MRK_SHAPE_INFO b = MakeRecord(2, MRK_SHAPE_RECT, {N(0.3f, 0.3f), N(0.4f, 0.4f)});
    MRK_SHAPE_INFO c = MakeRecord(3, MRK_SHAPE_RECT, {N(0.7f, 0.7f), N(0.8f, 0.8f)});
    Load({a, b, c});
    // A rubber band selects 1 and 2 together.
    ASSERT_EQ(manager().SetShapeComplexOp(4), 0);
    // The band from 20 to 180 encloses the rectangles at 40 to 80 and 120 to 160, but not the one
    // that starts at 280.
    Press({20, 20});
    Move({180, 180});
    Release({180, 180});
    manager().SetShapeComplexOp(5);

    // The caller loads the frame again with one more shape in front; its
    // records keep 1 and 2 selected.
    MRK_SHAPE_INFO front = MakeRecord(9, MRK_SHAPE_RECT, {N(0.05f, 0.6f), N(0.15f, 0.7f)});
    a.selected = 1;
    b.selected = 1;
    // The new record at the front moves shapes 1 and 2 from positions 0 and 1 to 1 and 2. A
    // selection remembered by position from the rubber band would now delete 9 and 1.
    Load({front, a, b, c});
    reports.all.clear();
    manager().DeleteShapes();
    std::vector<int> deleted;
    for (const Report& r : reports.all) {
        // Other reports, such as a new selection, may follow the deletions and do not count here.
        if (r.state == MRK_STATE_DELETED)
            deleted.push_back(r.shapeId);
    }
    EXPECT_EQ(deleted, std::vector<int>({1, 2}));
    QVector<int> left;
    for (CBaseShape* s : manager().Shapes())
        left.append(s->GetId());
    EXPECT_EQ(left, QVector<int>({9, 3}));
}

TEST_F(DrawWindowTest, NormalisedPointsSurviveZoomPanAndResize)
{
    Load({MakeRecord(1, MRK_SHAPE_DOT, {N(0.5f, 0.5f)})});
    // Zoom, pan and a different widget size all change where the dot is shown. Reading the record
    // back must still give 0.5, so the view must not leak into the normalised values.
    manager().ZoomAt(QPoint(100, 300), 3);
    manager().MoveImage(QPoint(40, -30), 1.0f);
    widget.resize(640, 480);
    manager().ResizeEvent();
    int frameNo = 0;
    QList<MRK_SHAPE_INFO*> out;
    manager().GetShapesInfo(&frameNo, &out);
    ASSERT_EQ(out.size(), 1);
    ASSERT_EQ(out[0]->points.size(), 1);
    EXPECT_FLOAT_EQ(out[0]->points[0].x, 0.5f);
    EXPECT_FLOAT_EQ(out[0]->points[0].y, 0.5f);
    EXPECT_EQ(frameNo, 7);
}

TEST_F(DrawWindowTest, ARectangleDrawnWithTheMouseIsReportedOnce)
{
    manager().SetShapeType(MRK_SHAPE_RECT);
    Press({100, 100});
    Move({200, 150});
    Release({200, 150});
    // This second click, at the point where the drag ended, must not create or report another
    // shape.
    Press({200, 150});
    Release({200, 150});
    ASSERT_EQ(reports.all.size(), 1u);
    const Report& r = reports.all[0];
    EXPECT_EQ(r.frameNo, 7u);
    // The frame was empty, so numbering starts at 1.
    EXPECT_EQ(r.shapeId, 1);
    EXPECT_EQ(r.state, int(MRK_STATE_CREATED));
    // Two mouse points become four corners. The first is 100 / 400 = 0.25, and the third is the
    // opposite corner with y = 150 / 400 = 0.375.
    ASSERT_EQ(r.points.size(), 4);
    EXPECT_FLOAT_EQ(r.points[0].x, 0.25f);
    EXPECT_FLOAT_EQ(r.points[2].y, 0.375f);
    EXPECT_EQ(manager().Shapes().size(), 1);
}

TEST_F(DrawWindowTest, MouseEditingEdgeCases)
{
    MRK_SHAPE_INFO selected = MakeRecord(5, MRK_SHAPE_RECT, {N(0.5f, 0.5f), N(0.75f, 0.75f)});
    selected.selected = 1;
    Load({selected});
    CBaseShape* rect = manager().FindShape(7, 5);

    // A two-point polygon ended by a right press is thrown away and the
    // selection comes back.
    manager().SetShapeType(MRK_SHAPE_POLYGON);
    // Created before the clicks, because the message is logged when the right button is released.
    DebugMessageCatcher catcher;
    Click({20, 20});
    Click({80, 20});
    Click({80, 80}, Qt::RightButton);
    EXPECT_TRUE(catcher.Saw(QStringLiteral("mouse rel shape deleted")));
    EXPECT_EQ(manager().Shapes().size(), 1);
    EXPECT_EQ(manager().GetSelectedShape(), rect);
    EXPECT_TRUE(rect->IsSelected());
    EXPECT_TRUE(reports.all.empty());

    // With a vertex number of 4 the fourth click ends the polygon.
    ASSERT_EQ(manager().SetShapeVertexNum(MRK_SHAPE_POLYGON, 4), 0);
    Click({20, 20});
    Click({80, 20});
    Click({80, 80});
    // Three clicks are not enough yet, so nothing may be reported before the fourth.
    EXPECT_TRUE(reports.all.empty());
    Click({20, 80});
    ASSERT_EQ(reports.all.size(), 1u);
    EXPECT_EQ(reports.all[0].points.size(), 4);
    // The new ID is one above the highest in the frame, 5 + 1. The polygon thrown away earlier has
    // not used up a number.
    EXPECT_EQ(reports.all[0].shapeId, 6);

    // The maximum count refuses a second rectangle.
    reports.all.clear();
    manager().SetShapeType(MRK_SHAPE_RECT);
    // The loaded rectangle already counts towards the limit of 1, so the two clicks below must not
    // add another.
    manager().SetShapeMaxCount(MRK_SHAPE_RECT, 1);
    Click({20, 120});
    Click({60, 160});
    EXPECT_EQ(manager().GetShapeCountOfType(MRK_SHAPE_RECT), 1);
    EXPECT_TRUE(reports.all.empty());
}

TEST_F(DrawWindowTest, RotationInsertSnapAndDeleteReportTheirKinds)
{
    MRK_SHAPE_INFO rect = MakeRecord(1, MRK_SHAPE_RECT, {N(0.25f, 0.25f), N(0.5f, 0.5f)});
    rect.selected = 1;
    MRK_SHAPE_INFO polygon = MakeRecord(2, MRK_SHAPE_POLYGON, {N(0.6f, 0.6f), N(0.9f, 0.6f), N(0.9f, 0.9f)});
    Load({rect, polygon});

    // Rotation: a right press in the ring around a corner of the selected rectangle.
    Press({80, 100}, Qt::RightButton);
    Move({90, 60}, Qt::RightButton);
    Release({90, 60}, Qt::RightButton);
    ASSERT_EQ(reports.States(), std::vector<int>({MRK_STATE_ROTATED}));

    // Vertex insertion on the selected polygon's edge.
    reports.all.clear();
    // The polygon has its corners at (240, 240), (360, 240) and (360, 360). This point is inside
    // it, so the click selects it for the insertion.
    Click({330, 270});
    ASSERT_EQ(manager().GetSelectedShape(), manager().FindShape(7, 2));
    reports.all.clear();
    ASSERT_EQ(manager().SetShapeComplexOp(6), 0);
    // The middle of the top edge, between x = 240 and 360. The triangle gains a fourth vertex
    // there.
    Click({300, 240});
    ASSERT_EQ(reports.States(), std::vector<int>({MRK_STATE_VERTEX_INSERTED}));
    EXPECT_EQ(reports.all[0].points.size(), 4);
    manager().SetShapeComplexOp(7);

    // Near-point snap onto the unselected rectangle's corner: selection, then the vertex move.
    reports.all.clear();
    manager().SetNearPointSearch(true, 20);
    // The rotation has moved the corners, so the position is read from the shape instead of being
    // written as a number.
    const QPoint corner = manager().FindShape(7, 1)->GetPoints().last().toPoint();
    // An offset of (4, 3) is 5 pixels away, well within the search distance of 20.
    Click(corner + QPoint(4, 3));
    EXPECT_EQ(reports.States(), std::vector<int>({MRK_STATE_SELECTION, MRK_STATE_VERTEX_MOVED}));
    manager().SetNearPointSearch(false, 0);

    // Deleting the selected shape reports 6, then the new selection 15.
    reports.all.clear();
    manager().DeleteShapes();
    EXPECT_EQ(reports.States(), std::vector<int>({MRK_STATE_DELETED, MRK_STATE_SELECTION}));
    // The snap had made the rectangle the selected shape, so one shape remains and takes over the
    // selection.
    EXPECT_EQ(manager().Shapes().size(), 1);
}

TEST_F(DrawWindowTest, SendingAShapeToTheTopSwapsItWithTheTopShape)
{
    struct Move
    {
        int frameNo = 0, id = 0, from = 0, to = 0;
    } reported;
    Load({MakeRecord(1, MRK_SHAPE_RECT, {N(0.1f, 0.1f), N(0.2f, 0.2f)}),
        MakeRecord(2, MRK_SHAPE_RECT, {N(0.3f, 0.3f), N(0.4f, 0.4f)}),
        MakeRecord(3, MRK_SHAPE_RECT, {N(0.5f, 0.5f), N(0.6f, 0.6f)}),
        MakeRecord(4, MRK_SHAPE_RECT, {N(0.7f, 0.7f), N(0.8f, 0.8f)})});
    // The callback is a plain function pointer, so the lambda cannot capture and writes through
    // the address passed as the user value.
    manager().SetNotifyShapeLayerChangeCb(
        [](int frameNo, int id, int from, int to, unsigned long long user) {
            *reinterpret_cast<Move*>(user) = Move{frameNo, id, from, to};
        },
        reinterpret_cast<unsigned long long>(&reported));
    manager().SelectHitShape(manager().FindShape(7, 2), 1, false);
    manager().SelectShapeToTop();
    QVector<int> order;
    for (CBaseShape* s : manager().Shapes())
        order.append(s->GetId());
    // The last position is the top. Shape 2 at index 1 and shape 4 at index 3 change places, while
    // 3 stays where it was; moving 2 up past the others would have given 1, 3, 4, 2.
    EXPECT_EQ(order, QVector<int>({1, 4, 3, 2}));
    EXPECT_EQ(reported.frameNo, 7);
    EXPECT_EQ(reported.id, 2);
    EXPECT_EQ(reported.from, 1);
    EXPECT_EQ(reported.to, 3);
}
