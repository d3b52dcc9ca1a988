/*
 * Checks how closed polygons and open polylines edit, hit-test, combine and paint their vertex
 * lists. Most tests get a finished shape from Built, change it through the base interface both
 * kinds share, and compare the whole vertex list, so a refused edit must also leave the list
 * untouched. Edits act on state set earlier: a selected vertex, a hit edge, a rotation start or a
 * limit rectangle has to be in place before the call that uses it. Area stands in for vertex lists
 * where a union or difference may start its ring anywhere.
 */
#include "CPolyLine.h"
#include "CPolygon.h"
#include "CRect.h"
#include "QtPrinters.h"
#include "RecordingPaintDevice.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using Points = QVector<QPointF>;

// Brings a shape to the state the tests start from: type first, then the vertices in order, then
// the finished flag, and the graphics item last, when the vertices are complete. The caller owns
// the result.
template <typename Shape>
std::unique_ptr<Shape> Built(const Points& points, bool finished = true)
{
    auto shape = std::make_unique<Shape>();
    shape->SetType(std::is_same<Shape, CPolygon>::value ? 3 : 7);
    for (const QPointF& p : points)
        shape->AddPoint(p);
    shape->SetFinished(finished);
    shape->SetGraphicsItem();
    return shape;
}

// Shoelace formula: the cross products of neighbouring vertices add up to twice the signed area. A
// 10 by 10 square sums to 200 and gives 100.
double Area(const Points& ring)
{
    double twice = 0.0;
    for (int i = 0; i < ring.size(); ++i) {
        const QPointF& a = ring[i];
        // The modulo joins the last vertex to the first, so the ring needs no repeated end point.
        // An empty ring never enters the loop and has area 0.
        const QPointF& b = ring[(i + 1) % ring.size()];
        twice += a.x() * b.y() - b.x() * a.y();
    }
    // The sign depends only on the winding direction, which a union or difference may choose
    // freely.
    return std::fabs(twice) / 2.0;
}

} // namespace

TEST(PolygonShapes, InsertPointTable)
{
    // Rows with inserted == false repeat the input as the expected list: a point already present
    // and an empty shape are both refused. For (7,-1) the top edge is nearest, so the point lands
    // between its two ends, at index 1.
    const struct {
        bool open;
        Points before;
        QPoint at;
        bool inserted;
        Points after;
    } cases[] = {
        // The closing edge of the triangle is nearest: appended.
        {false, {{0, 0}, {10, 0}, {10, 10}}, {5, 5}, true, {{0, 0}, {10, 0}, {10, 10}, {5, 5}}},
        {false, {{0, 0}, {10, 0}, {10, 10}}, {7, -1}, true, {{0, 0}, {7, -1}, {10, 0}, {10, 10}}},
        {true, {{0, 0}, {10, 0}}, {20, 0}, true, {{0, 0}, {20, 0}, {10, 0}}},
        // The last vertex ties with the last segment and the end wins.
        {true, {{0, 0}, {10, 0}, {20, 0}}, {30, 0}, true, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {true, {{0, 0}, {10, 0}, {20, 0}}, {-5, 0}, true, {{-5, 0}, {0, 0}, {10, 0}, {20, 0}}},
        {false, {{0, 0}, {10, 0}, {10, 10}}, {10, 0}, false, {{0, 0}, {10, 0}, {10, 10}}},
        {false, {}, {3, 3}, false, {}},
        {true, {}, {3, 3}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 at (%2,%3)").arg(c.open ? "polyline" : "polygon").arg(c.at.x()).arg(c.at.y()).toStdString());
        std::unique_ptr<CPolygonShape> shape;
        if (c.open)
            shape = Built<CPolyLine>(c.before);
        else
            shape = Built<CPolygon>(c.before);
        EXPECT_EQ(shape->InsertPoint(c.at), c.inserted);
        EXPECT_EQ(shape->GetPoints(), c.after);
    }
}

TEST(PolygonShapes, DeleteSelectedPointKeepsTheMinimum)
{
    // The coordinates avoid (0,0), which would read as no current vertex and hide the reason for
    // the refusal: a polygon keeps at least three vertices.
    auto triangle = Built<CPolygon>({{1, 1}, {10, 1}, {10, 10}});
    triangle->SetSelectedPoint(QPointF(10, 1), 1);
    EXPECT_FALSE(triangle->DeleteSelectedPoint());

    auto quad = Built<CPolygon>({{1, 1}, {10, 1}, {10, 10}, {1, 10}});
    quad->SetSelectedPoint(QPointF(10, 10), 2);
    EXPECT_TRUE(quad->DeleteSelectedPoint());
    EXPECT_EQ(quad->GetPoints(), Points({{1, 1}, {10, 1}, {1, 10}}));
    // After a delete the previous vertex becomes current, here index 1 after index 2 was removed.
    EXPECT_EQ(quad->GetSelectedPoint(), QPointF(10, 1));
    EXPECT_EQ(quad->GetSelectedIndex(), 1);

    // The first vertex has no previous one: nothing is current afterwards.
    auto chain = Built<CPolyLine>({{1, 1}, {10, 1}, {20, 1}});
    chain->SetSelectedPoint(QPointF(1, 1), 0);
    EXPECT_TRUE(chain->DeleteSelectedPoint());
    EXPECT_EQ(chain->GetPoints(), Points({{10, 1}, {20, 1}}));
    EXPECT_EQ(chain->GetSelectedIndex(), -1);
    // Refused on two counts: no vertex is current, and only two are left.
    EXPECT_FALSE(chain->DeleteSelectedPoint());

    // (0,0) means no current vertex, so a vertex there cannot be deleted.
    auto atOrigin = Built<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    atOrigin->SetSelectedPoint(QPointF(0, 0), 0);
    EXPECT_FALSE(atOrigin->DeleteSelectedPoint());
}

TEST(PolygonShapes, RotationByNinetyDegreesAndAtThePictureEdge)
{
    auto square = Built<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    // Seen from the centre (5,5), the cursor goes from the right to below, a quarter turn with y
    // pointing down. Each vertex (x,y) becomes (10-y, x), so (0,0) moves to (10,0). QPointF
    // compares approximately, which absorbs the rounding.
    square->SetRotateStart(QPointF(10, 5));
    square->Rotate(QPointF(5, 10), true);
    EXPECT_EQ(square->GetPoints(), Points({{10, 0}, {10, 10}, {0, 10}, {0, 0}}));

    auto edge = Built<CPolygon>({{10, 40}, {90, 40}, {90, 60}, {10, 60}});
    edge->SetLimitRect(QRect(0, 0, 100, 70));
    const Points before = edge->GetPoints();
    edge->SetRotateStart(QPointF(90, 50));
    // The quarter turn about (50,50) would stretch the box from y 10 to 90 in a picture 70 high,
    // so the step is refused and nothing moves.
    edge->Rotate(QPointF(50, 90), false);
    EXPECT_EQ(edge->GetPoints(), before);
    // About 1.4 degrees: the lowest corner reaches only about y 61, so this step is taken although
    // the one before was refused.
    edge->Rotate(QPointF(90, 51), false);
    EXPECT_NE(edge->GetPoints(), before);
    // With the cursor back at its start the original vertices return, so neither earlier step
    // leaves a remaining turn.
    edge->Rotate(QPointF(90, 50), true);
    EXPECT_EQ(edge->GetPoints(), before);
}

TEST(PolygonShapes, HitTests)
{
    auto close = Built<CPolygon>({{10, 10}, {13, 10}, {40, 40}});
    close->SetSelected(true);
    // The point is 1 from vertex 0 and 2 from vertex 1, yet vertex 1 is chosen: among vertices in
    // reach the later one wins, not the nearest.
    EXPECT_TRUE(close->HitVertex(QPoint(11, 10)));
    EXPECT_EQ(close->GetSelectedIndex(), 1);

    auto quad = Built<CPolygon>({{10, 10}, {110, 10}, {110, 110}, {10, 110}});
    quad->SetSelected(true);
    EXPECT_FALSE(quad->HitEdge(QPoint(13, 13))); // the corner's vertex zone takes precedence
    // Offsets of 3 and 4 put this exactly 5 from the corner, which still counts as the vertex
    // zone. At (14,14) the distance is about 5.7 and the edge answers.
    EXPECT_FALSE(quad->HitEdge(QPoint(13, 14)));
    EXPECT_TRUE(quad->HitEdge(QPoint(14, 14)));
    EXPECT_TRUE(quad->HitEdge(QPoint(60, 13)));
    EXPECT_EQ(quad->GetHitEdge(), 0);
    // The rotation zone begins some way out from a corner: 20 to the right of (110,110) is in it,
    // 10 is not.
    EXPECT_TRUE(quad->HitRotateZone(QPoint(130, 110)));
    EXPECT_FALSE(quad->HitRotateZone(QPoint(120, 110)));

    auto chain = Built<CPolyLine>({{10, 10}, {110, 10}, {110, 110}});
    EXPECT_FALSE(chain->HitEdge(QPoint(60, 12)));
    // An open chain is hit by distance to its segments: 4 away counts, 6 does not. The closed quad
    // below also answers for its interior.
    EXPECT_TRUE(chain->Contains(QPoint(60, 14)));
    EXPECT_FALSE(chain->Contains(QPoint(60, 16)));
    EXPECT_FALSE(chain->Contains(QPoint(30, 80))); // inside the hull, not near a segment
    EXPECT_TRUE(quad->Contains(QPoint(30, 80)));
}

TEST(PolygonShapes, VertexDraggedOutsideLandsOnTheLastRowOrColumn)
{
    auto polygon = Built<CPolygon>({{10, 10}, {50, 10}, {50, 50}});
    auto chain = Built<CPolyLine>({{10, 10}, {50, 10}, {50, 50}});
    for (CPolygonShape* shape : {static_cast<CPolygonShape*>(polygon.get()), static_cast<CPolygonShape*>(chain.get())}) {
        // QRect's right and bottom are the last column and row inside it, so a size of 100 by 80
        // clamps to 99 and 79.
        shape->SetLimitRect(QRect(0, 0, 100, 80));
        shape->SetSelectedPoint(QPointF(50, 50), 2);
        shape->Resize(QPointF(300, 200));
        EXPECT_EQ(shape->GetPoints().last(), QPointF(99, 79));
    }
}

TEST(PolygonShapes, EdgeMovesParallelThroughTheMouse)
{
    auto quad = Built<CPolygon>({{10, 10}, {50, 10}, {50, 50}, {10, 50}});
    quad->SetLimitRect(QRect(0, 0, 100, 100));
    quad->SetSelected(true);
    // MoveEdge works on the edge this hit stores, so the hit has to come first. The point lies on
    // the right edge, from (50,10) to (50,50).
    ASSERT_TRUE(quad->HitEdge(QPoint(50, 30)));
    // Only the distance across the edge counts: x goes to 70, while the 3 pixels along the edge
    // change nothing.
    quad->MoveEdge(QPoint(70, 33));
    EXPECT_EQ(quad->GetPoints(), Points({{10, 10}, {70, 10}, {70, 50}, {10, 50}}));
    // An edge step that leaves the picture is refused whole, unlike a dragged vertex, which is
    // clamped.
    quad->MoveEdge(QPoint(120, 33)); // would leave the picture
    EXPECT_EQ(quad->GetPoints(), Points({{10, 10}, {70, 10}, {70, 50}, {10, 50}}));
}

TEST(PolygonShapes, UnionAndDifference)
{
    auto a = Built<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto b = Built<CPolygon>({{5, 5}, {15, 5}, {15, 15}, {5, 15}});
    ASSERT_TRUE(a->UniteShape(b.get()));
    // Two squares of 100 overlap in 25, so the union covers 100 + 100 - 25 = 175.
    EXPECT_DOUBLE_EQ(Area(a->GetPoints()), 175.0);
    EXPECT_NE(a->GetPoints().first(), a->GetPoints().last());
    EXPECT_FALSE(a->UniteShape(nullptr));

    // The difference rounds the other shape's vertices; the union does not.
    auto c = Built<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto fractional = Built<CPolygon>({{5.4, -1}, {11, -1}, {11, 11}, {5.4, 11}});
    ASSERT_TRUE(c->SubtractShape(fractional.get()));
    // The left side at 5.4 is rounded to 5 and a strip 5 by 10 remains. Without rounding it would
    // be 54.
    EXPECT_DOUBLE_EQ(Area(c->GetPoints()), 50.0);
    auto d = Built<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    ASSERT_TRUE(d->UniteShape(fractional.get()));
    // The unrounded overlap is 4.6 wide and 10 high, so 100 + 67.2 - 46 = 121.2.
    EXPECT_DOUBLE_EQ(Area(d->GetPoints()), 100.0 + 12 * 5.6 - 10 * 4.6);

    // Nothing left: an empty vertex list.
    auto e = Built<CPolygon>({{2, 2}, {8, 2}, {8, 8}, {2, 8}});
    // By now a holds the union from above, which covers e completely. The call still reports
    // success.
    ASSERT_TRUE(e->SubtractShape(a.get()));
    EXPECT_TRUE(e->GetPoints().isEmpty());
}

TEST(PolygonShapes, SeveralRingsArePaintedApart)
{
    auto a = Built<CPolygon>({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    auto far = Built<CPolygon>({{20, 0}, {30, 0}, {30, 10}, {20, 10}});
    ASSERT_TRUE(a->UniteShape(far.get()));
    const Points joined = a->GetPoints();
    // Both rings share one vertex list. The repeated first vertex shows that the list is more than
    // one simple ring, and painting has to split it again.
    ASSERT_GT(joined.count(joined.first()), 1);

    RecordingPaintDevice device;
    QPainter painter(&device);
    a->Paint(&painter);
    painter.end();
    ASSERT_EQ(device.record().polygons.size(), 2u);
    EXPECT_DOUBLE_EQ(Area(device.record().polygons[0]) + Area(device.record().polygons[1]), 200.0);
}

TEST(PolygonShapes, BuildingFollowsTheCursorUntilFinished)
{
    // Built is not used here because the shape has to stay unfinished for the cursor point to
    // matter.
    CPolygon polygon;
    polygon.SetLimitRect(QRect(0, 0, 100, 100));
    polygon.AddPoint(QPointF(10, 10));
    polygon.AddPoint(QPointF(150, 10));
    EXPECT_EQ(polygon.GetPoints(), Points({{10, 10}, {99, 10}}));
    EXPECT_EQ(polygon.GetSelectedIndex(), 1);
    // The cursor point is kept apart from the vertices: the count stays 2, yet painting adds it as
    // the third corner.
    polygon.DragLastPoint(QPointF(50, 60));
    EXPECT_EQ(polygon.GetPointCount(), 2);
    EXPECT_EQ(polygon.GetFloatingPoint(), QPointF(50, 60));

    RecordingPaintDevice device;
    QPainter painter(&device);
    polygon.Paint(&painter);
    painter.end();
    ASSERT_EQ(device.record().polygons.size(), 1u);
    EXPECT_EQ(device.record().polygons.front(), QPolygonF({{10, 10}, {99, 10}, {50, 60}}));
}

TEST(PolygonShapes, SizeRules)
{
    auto flatChain = Built<CPolyLine>({{0, 0}, {40, 0}});
    auto flatPolygon = Built<CPolygon>({{0, 0}, {40, 0}, {20, 0}});
    flatChain->SetMinSize(QSizeF(20, 20));
    flatPolygon->SetMinSize(QSizeF(20, 20));
    // For a polyline one long enough side will do: 40 by 0 passes a 20 by 20 minimum. A polygon of
    // the same extent fails, and so does a chain of 10 by 10.
    EXPECT_TRUE(flatChain->IsValidShape());
    EXPECT_FALSE(flatPolygon->IsValidShape());
    EXPECT_FALSE(flatChain->IsValidPoints({{0, 0}, {10, 10}}));
}
