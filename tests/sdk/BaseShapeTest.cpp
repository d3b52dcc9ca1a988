/*
 * Exercises the base behaviour of the shapes, mostly through CRect: record and shape defaults, the
 * factory, ClearPoints, collision, enclosure, and the painting of labels and vertex numbers.
 * DrawnRect supplies the finished rectangles that most geometry and label tests start from. The
 * painting tests run a QPainter over a RecordingPaintDevice, end the painter and then compare the
 * recorded texts, rectangles and polygons. Expected text positions come from font metrics taken
 * before Paint, because painting leaves a different font on the painter.
 */
#include "CBaseShape.h"
#include "CCircle.h"
#include "CDot.h"
#include "CLine.h"
#include "CLinePen.h"
#include "CPolyLine.h"
#include "CPolygon.h"
#include "CRect.h"
#include "CShapeFactory.h"
#include "CSquare.h"
#include "QtPrinters.h"
#include "RecordingPaintDevice.h"

#include <QGraphicsItem>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// A rectangle drawn by two clicks, finished and with its graphics item.
std::unique_ptr<CRect> DrawnRect(const QPointF& from, const QPointF& to)
{
    auto rect = std::make_unique<CRect>();
    // Creating stays on while both corners go in and is cleared only after ApplyEdit. The graphics
    // item comes last; without it CollidesWith would answer false for these rectangles.
    rect->SetCreating(true);
    rect->AddPoint(from);
    rect->AddPoint(to);
    rect->ApplyEdit();
    rect->SetCreating(false);
    rect->SetGraphicsItem();
    return rect;
}

} // namespace

TEST(ShapeRecord, DefaultRecordReadsAsTheInterfaceSays)
{
    // A const object without an initialiser compiles only while the type supplies its own
    // defaults, so the declaration already guards against uninitialised plain members.
    const MRK_SHAPE_INFO info;
    EXPECT_EQ(info.shapeId, 0);
    // Selectable 0 and selected 1 are the reverse of what a fresh CRect reports in
    // NewShapeDefaultsAndTheResetOfClearPoints, so record defaults and shape defaults must not be
    // derived from each other.
    EXPECT_EQ(info.selectable, 0);
    EXPECT_EQ(info.selected, 1);
    EXPECT_EQ(info.editable, 1);
    EXPECT_EQ(info.visible, 1);
    EXPECT_EQ(info.shapeType, 0);
    EXPECT_TRUE(info.points.isEmpty());
    EXPECT_EQ(info.label.backColor, QColor(Qt::white));
    EXPECT_EQ(info.label.backOpacity, 0.5f);
    EXPECT_TRUE(info.label.items.isEmpty());
    EXPECT_EQ(info.fillOpacity, 1.0f);
    EXPECT_EQ(info.penColor, QColor(Qt::red));
    EXPECT_EQ(info.fillColor, QColor(Qt::yellow));
    EXPECT_EQ(info.state, 17);
    EXPECT_EQ(info.penStyle, 1);

    const MRK_PIXEL_ANNOTATION pixel;
    EXPECT_FALSE(pixel.enabled);
    EXPECT_EQ(pixel.mode, 0);
}

TEST(ShapeFactory, MakesTheClassOfEachCodeAndNothingElse)
{
    CShapeFactory factory;
    const struct {
        int code;
        const std::type_info& type;
    } cases[] = {{2, typeid(CRect)},   {3, typeid(CPolygon)},  {4, typeid(CCircle)},  {5, typeid(CDot)},
                 {6, typeid(CLine)},   {7, typeid(CPolyLine)}, {8, typeid(CLinePen)}, {9, typeid(CSquare)}};
    for (const auto& c : cases) {
        // The caller owns the shape that the factory returns. The null check has to stop the test
        // before the dereference in typeid, which yields the dynamic class.
        std::unique_ptr<CBaseShape> shape(factory.CreateShape(c.code));
        ASSERT_NE(shape, nullptr) << c.code;
        EXPECT_EQ(typeid(*shape), c.type) << c.code;
        // Only the shape made for code 5 reports its code; code 2, for example, gives a CRect
        // whose GetType() is 0. GetType() therefore cannot tell the classes apart.
        EXPECT_EQ(shape->GetType(), c.code == 5 ? 5 : 0) << c.code;
    }
    // 1 and 10 sit just outside the known range 2 to 9. An unknown code yields null rather than a
    // fallback shape, so callers have to check the result.
    for (int code : {-1, 0, 1, 10})
        EXPECT_EQ(factory.CreateShape(code), nullptr) << code;
}

TEST(BaseShape, NewShapeDefaultsAndTheResetOfClearPoints)
{
    CRect rect;
    EXPECT_TRUE(rect.IsAlive());
    EXPECT_TRUE(rect.IsSelectable());
    EXPECT_TRUE(rect.IsEditable());
    EXPECT_TRUE(rect.IsVisible());
    EXPECT_FALSE(rect.IsSelected());
    EXPECT_EQ(rect.GetOpacity(), 1.0);
    EXPECT_EQ(rect.GetPenStyle(), 1);
    // The default limit spans at least 0 to 2000000000 in both directions, so ordinary coordinates
    // are not clamped until a limit is set.
    EXPECT_TRUE(rect.GetLimitRect().contains(QPoint(0, 0)));
    EXPECT_TRUE(rect.GetLimitRect().contains(QPoint(2000000000, 2000000000)));

    rect.AddPoint(QPointF(1, 1));
    rect.AddPoint(QPointF(30, 30));
    rect.SetGraphicsItem();
    // The flags, ID, opacity and limit are all moved off their defaults here, so the checks after
    // ClearPoints can tell a reset value from one left alone.
    rect.SetSelected(true);
    rect.SetSelectable(false);
    rect.SetEditable(false);
    rect.SetVisible(false);
    rect.SetId(7);
    rect.SetOpacity(0.25);
    rect.SetLimitRect(QRect(0, 0, 50, 50));
    rect.SetPenColor(Qt::blue);
    MRK_LABEL_INFO label;
    label.items.append({QStringLiteral("车"), Qt::green});
    rect.SetLabel(label);

    // The qualified call bypasses any override, so only the base class's reset is checked. That
    // reset keeps the two vertices, despite the method's name.
    rect.CBaseShape::ClearPoints();
    EXPECT_FALSE(rect.IsSelected());
    EXPECT_TRUE(rect.IsSelectable());
    EXPECT_TRUE(rect.IsEditable());
    EXPECT_TRUE(rect.IsVisible());
    EXPECT_EQ(rect.GetId(), 0);
    EXPECT_EQ(rect.GetOpacity(), 1.0);
    // This point lies outside the 50x50 limit set above, so containing it proves that the limit
    // was widened again.
    EXPECT_TRUE(rect.GetLimitRect().contains(QPoint(2000, 2000)));
    // Colours, label, vertices and item stay.
    EXPECT_EQ(rect.GetPenColor(), QColor(Qt::blue));
    EXPECT_EQ(rect.GetLabel().items.size(), 1);
    EXPECT_EQ(rect.GetPoints().size(), 2);
    EXPECT_NE(rect.GetItem(), nullptr);
}

TEST(BaseShape, CollisionAnswersWithoutEndlessAskingBack)
{
    // The first two rectangles share the area from (10, 10) to (20, 20); the third is apart from
    // both. A null partner counts as no collision.
    auto a = DrawnRect(QPointF(0, 0), QPointF(20, 20));
    auto b = DrawnRect(QPointF(10, 10), QPointF(40, 40));
    auto far = DrawnRect(QPointF(100, 100), QPointF(120, 120));
    EXPECT_FALSE(a->CollidesWith(nullptr));
    EXPECT_TRUE(a->CollidesWith(b.get()));
    EXPECT_FALSE(a->CollidesWith(far.get()));

    // Neither or only one of two shapes without a rule of their own has an
    // item: the answer is false, not a stack overflow.
    CRect bare1;
    CRect bare2;
    EXPECT_FALSE(bare1.CollidesWith(&bare2));
    EXPECT_FALSE(a->CollidesWith(&bare1));
    EXPECT_FALSE(bare1.CollidesWith(a.get()));

    // A polyline answers segment by segment, from either side; no vertex
    // lies inside the rectangle, only a segment crosses it.
    CPolyLine chain;
    // The first segment runs along y = 5 from x = -10 to x = 30 and so passes through the 0 to 20
    // square with both ends outside. SetGraphicsItem is not called on the chain, so its answer
    // must not depend on that step.
    for (const QPointF& p : {QPointF(-10, 5), QPointF(30, 5), QPointF(30, 60)})
        chain.AddPoint(p);
    EXPECT_TRUE(chain.CollidesWith(a.get()));
    EXPECT_TRUE(a->CollidesWith(&chain));
    EXPECT_FALSE(chain.CollidesWith(far.get()));
    EXPECT_FALSE(far->CollidesWith(&chain));
}

TEST(BaseShape, FindPointIndexAndEncloses)
{
    auto outer = DrawnRect(QPointF(0, 0), QPointF(50, 50));
    // Corners run clockwise from the top left, so (50, 50) is index 2. An offset of 1e-13 still
    // matches while 0.001 gives -1: this is equality with rounding slack, not a pick radius.
    EXPECT_EQ(outer->FindPointIndex(QPointF(50 + 1e-13, 50)), 2);
    EXPECT_EQ(outer->FindPointIndex(QPointF(50.001, 50)), -1);
    auto inner = DrawnRect(QPointF(10, 10), QPointF(20, 20));
    auto crossing = DrawnRect(QPointF(40, 40), QPointF(60, 60));
    EXPECT_TRUE(outer->Encloses(inner.get()));
    // The second rectangle reaches 60 while the outer one ends at 50; partial overlap is not
    // enclosure.
    EXPECT_FALSE(outer->Encloses(crossing.get()));
    EXPECT_FALSE(outer->Encloses(nullptr));
}

TEST(ShapePainting, LabelOnlyWithAnIdAndFontLeftAtTwelvePoints)
{
    auto rect = DrawnRect(QPointF(30, 20), QPointF(80, 60));
    MRK_LABEL_INFO label;
    label.items.append({QStringLiteral("行人"), QColor(Qt::blue)});
    label.items.append({QStringLiteral("car"), QColor(Qt::green)});
    rect->SetLabel(label);

    {
        // The ID is still 0 here, which suppresses the label although two items are set; only the
        // outline is drawn.
        RecordingPaintDevice device;
        QPainter painter(&device);
        rect->Paint(&painter);
        painter.end();
        EXPECT_TRUE(device.record().texts.empty());
        EXPECT_TRUE(device.record().rectangles.empty());
        ASSERT_EQ(device.record().polygons.size(), 1u);
        EXPECT_EQ(device.record().polygons.front(), QPolygonF({{30, 20}, {80, 20}, {80, 60}, {30, 60}}));
    }

    rect->SetId(12);
    RecordingPaintDevice device;
    QPainter painter(&device);
    // The room for the ID is measured in the font the painter arrives with, not in the 12-point
    // font of the label texts.
    const QFontMetrics entry = painter.fontMetrics();
    rect->Paint(&painter);
    // The font has to be read before end(), since an inactive painter no longer gives its state.
    EXPECT_EQ(painter.font().pointSize(), 12);
    painter.end();
    const auto& texts = device.record().texts;
    // Two items give two texts: the label leaves room for the ID but does not draw it as a text of
    // its own.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("行人"));
    EXPECT_EQ(texts[0].color, QColor(Qt::blue));
    EXPECT_EQ(texts[0].pointSize, 12);
    EXPECT_EQ(texts[1].text, QStringLiteral("car"));
    // Anchored right of the ID's room at the vertex nearest the top-left
    // corner, one and a half lines down.
    EXPECT_EQ(texts[0].position, QPointF(30 + entry.horizontalAdvance("12"), 20 + int(entry.ascent() * 1.5)));
    EXPECT_GT(texts[1].position.x(), texts[0].position.x());
    // One rectangle serves the whole label, not one per item.
    ASSERT_EQ(device.record().rectangles.size(), 1u);
}

TEST(ShapePainting, ALabelLaidOutOnceFollowsNewTextsIdsAndFonts)
{
    auto rect = DrawnRect(QPointF(30, 20), QPointF(80, 60));
    rect->SetId(3);
    MRK_LABEL_INFO label;
    label.items.append({QStringLiteral("猫"), QColor(Qt::blue)});
    rect->SetLabel(label);
    // Captures by reference, so each call compares against the current label and ID. A fresh
    // device per call keeps earlier paints out of the record.
    auto paint = [&](int pointSize) {
        RecordingPaintDevice device;
        QPainter painter(&device);
        QFont font = painter.font();
        font.setPointSize(pointSize);
        painter.setFont(font);
        const QFontMetrics entry = painter.fontMetrics();
        rect->Paint(&painter);
        painter.end();
        EXPECT_EQ(device.record().texts.size(), size_t(label.items.size()));
        EXPECT_EQ(device.record().texts.front().position.x(),
            30 + entry.horizontalAdvance(QString::number(rect->GetId())));
        return device.record().texts;
    };
    EXPECT_EQ(paint(9).front().text, QStringLiteral("猫"));

    // Text, item count and ID width all change between paints, so a layout kept from the first
    // paint would fail the checks on count, text or position.
    label.items[0].text = QStringLiteral("一只很长的猫");
    label.items.append({QStringLiteral("dog"), QColor(Qt::red)});
    rect->SetLabel(label);
    rect->SetId(12345);
    const auto longer = paint(9);
    EXPECT_EQ(longer[0].text, QStringLiteral("一只很长的猫"));
    EXPECT_EQ(longer[1].text, QStringLiteral("dog"));

    // A larger entry font moves the second text along with the first's width.
    const auto larger = paint(20);
    // Gaps are compared rather than absolute positions, because the larger font also widens the
    // ID's room and shifts both texts.
    EXPECT_GT(larger[1].position.x() - larger[0].position.x(), longer[1].position.x() - longer[0].position.x());
}

TEST(ShapePainting, EmptyLabelDrawsNothingButSetsTheFont)
{
    CRect rect;
    RecordingPaintDevice device;
    QPainter painter(&device);
    QFont font = painter.font();
    // Starting at 20 points means the 12 read afterwards can only have been set by PaintLabel,
    // even with nothing to draw.
    font.setPointSize(20);
    painter.setFont(font);
    rect.PaintLabel(&painter, QPoint(5, 5), MRK_LABEL_INFO());
    EXPECT_EQ(painter.font().pointSize(), 12);
    painter.end();
    EXPECT_TRUE(device.record().texts.empty());
    EXPECT_TRUE(device.record().rectangles.empty());
}

TEST(ShapePainting, VertexNumbersStartAtZeroAndMoveAwayFromTheCentroid)
{
    CPolygon triangle;
    for (const QPointF& p : {QPointF(100, 100), QPointF(200, 100), QPointF(150, 200)})
        triangle.AddPoint(p);
    triangle.SetFinished(true);
    triangle.SetShowPointIndex(true);

    RecordingPaintDevice device;
    QPainter painter(&device);
    const QFontMetrics entry = painter.fontMetrics();
    // The offsets use the entry font although the digits are painted at 10 points, and they are
    // truncated to whole pixels.
    const int dx = int(entry.averageCharWidth() * 1.2);
    const int dy = int(entry.ascent() * 1.2);
    triangle.Paint(&painter);
    painter.end();

    const auto& texts = device.record().texts;
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "0");
    EXPECT_EQ(texts[1].text, "1");
    EXPECT_EQ(texts[2].text, "2");
    EXPECT_EQ(texts[0].pointSize, 10);
    // The centroid is (150, 133.3). Vertex 0 lies left of and above it, so both offsets are
    // subtracted; vertex 1 lies to the right, so its x offset is added.
    EXPECT_EQ(texts[0].position, QPointF(100 - dx, 100 - dy));
    EXPECT_EQ(texts[1].position, QPointF(200 + dx, 100 - dy));
    // Level with the centroid in x: moved to the left.
    EXPECT_EQ(texts[2].position, QPointF(150 - dx, 200 + dy));
}
