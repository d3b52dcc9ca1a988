// Shape templates on a canvas on FakeMRK: drawing a template shape by shape,
// the placed templates through the frame record, deleting from them, placing
// a whole template, recording coordinates, and a template made from the
// selection.

#include "CanvasOnFake.h"

#include "NoticeProbe.h"
#include "PropertyPageFixtures.h"
#include "TargetPropertyPageDlg.h"
#include "TemplateConstruct.h"
#include "TemplateControl.h"
#include "TemplateManager.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

using namespace CanvasFake;

namespace {

// Builds one template entry. With the default empty vertices the template has a shape and a page
// but no coordinates, which is enough for drawing shape by shape but not for placing it whole. The
// tests pair type 1 with the rectangle, 3 with the polygon and 8 with the point.
TemplateShape shapeOf(int type, const char *page, QList<TemplatePoint> vertices = {})
{
    return TemplateShape{type, QString::fromLatin1(page), vertices};
}

// A shape as the user leaves it after drawing: selectable and already selected. The selected flag
// matters to the tool checks, because a selected new target makes the canvas name its tool type
// once more.
MRK_SHAPE_INFO drawn(int sdkType, QVector<MRK_NORM_POINT> points)
{
    MRK_SHAPE_INFO shape;
    shape.shapeType = sdkType;
    shape.selectable = 1;
    shape.selected = 1;
    shape.points = points;
    return shape;
}

// One vertex is a complete point, and type 8 is the same number that shapeOf uses for a point, so
// a stored target made here can be matched with a template shape.
Brannock::clsTarget storedPoint(int id, float x, float y, const std::string &kind)
{
    Brannock::clsTarget target;
    target.TargetID = id;
    target.TargetType = 8;
    target.Vertex = {{x, y}};
    target.PropertyPages.push_back(page(kind));
    return target;
}

// The lines without the repeats of one tool type that follow a selection.
QStringList withoutRepeats(const QStringList &lines)
{
    // Only neighbouring repeats are dropped, so a tool type that comes back later stays visible:
    // 2, 2, 5, 5, 3, 2 becomes 2, 5, 3, 2. Removing every duplicate would hide the return to the
    // first shape.
    QStringList kept;
    for (const QString &line : lines)
        if (kept.isEmpty() || kept.last() != line)
            kept << line;
    return kept;
}

QList<int> sortedSelection(TargetModelControl *control)
{
    QList<TargetModel *> models;
    control->GetSelectedTargets(models);
    QList<int> ids;
    for (const TargetModel *model : models)
        ids << model->GetID();
    // Sorted so that a comparison depends on which targets are selected and not on the order in
    // which the control reports them.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A canvas with the property pages "car" and "person" registered.
class CanvasTemplates : public CanvasOnFake
{
public:
    // The order counts: the base fixture comes first, then the property page files are written,
    // then the panel reads them. The panel is published as the shared instance only after Init has
    // succeeded, because a failed ASSERT_TRUE returns from here.
    void SetUp() override
    {
        CanvasOnFake::SetUp();
        PropertyPageFixtures::WriteAllKinds(program);
        ASSERT_TRUE(panel.Init(program.AlgorithmFile(), 1));
        TargetPropertyPageDlg::SetPropertyPageInstance(&panel);
    }
    void TearDown() override
    {
        // The panel is a member of this fixture and dies with it, so the shared pointer is cleared
        // first; otherwise it would dangle into the next test.
        TargetPropertyPageDlg::SetPropertyPageInstance(nullptr);
        CanvasOnFake::TearDown();
    }

    // Stores a template; answers its index.
    static int AddTemplate(const QString &name, const QList<TemplateShape> &shapes)
    {
        ShapeTemplate made;
        made.TemplateName = name;
        made.TemplateDescript = name + QStringLiteral("说明");
        for (int i = 0; i < shapes.size(); ++i)
            made.Shapes[i] = shapes[i];
        TemplateManager *templates = TemplateManager::GetInstance();
        // The template manager is a singleton and may already hold templates from other tests, so
        // the index is the count before adding and is never assumed to be 0. This relies on a new
        // template going to the end.
        const int index = templates->GetTemplateCount();
        EXPECT_TRUE(templates->AddTemplate(made));
        return index;
    }

    // A rectangle on "car", a point on "person" and a polygon on "car",
    // chosen and drawn as rectangle, point, polygon, rectangle; answers the
    // four target IDs. The picture's stored frame holds an event with key 7.
    QList<int> DrawThreeShapeTemplate(int index)
    {
        // Path and file are kept in the fixture, because the tests read the stored frame back
        // through the path after this helper has returned.
        path = Picture(QStringLiteral("t.png"));
        file = Register(path, SingleFileInfo::KindPicture);
        Brannock::clsFrameInfo stored = MarquellTest::frame("0", {storedBox(40, 0.8f, 0.8f, 0.9f, 0.9f)});
        // With key 7 taken in advance, the placements drawn below get 8 and 9, which shows that
        // new keys are chosen around the events already in the frame.
        stored.mapFrameEvents[7].FrameEventID = 7;
        EXPECT_TRUE(store.SetFrameInfo(path, 0, stored));
        EXPECT_TRUE(canvas->OpenFile(file.get()));
        // Cleared after opening and before the template is chosen, so that the recorded tool
        // changes begin with the one for the template's first shape.
        FakeMRK::clearCalls();
        EXPECT_TRUE(canvas->On_SetTemplateIndex(index));
        const MRK_SHAPE_INFO shapes[] = {
            box(0.1f, 0.1f, 0.2f, 0.2f),
            drawn(MRK_SHAPE_DOT, {{0.3f, 0.3f}}),
            drawn(MRK_SHAPE_POLYGON, {{0.4f, 0.4f}, {0.5f, 0.4f}, {0.45f, 0.5f}}),
            box(0.6f, 0.6f, 0.7f, 0.7f),
        };
        // IDs are collected in drawing order: entries 0 to 2 fill the first placement and entry 3
        // starts the second.
        QList<int> targets;
        for (const MRK_SHAPE_INFO &shape : shapes) {
            const int shapeId = FakeMRK::userCreates(handle, shape);
            EXPECT_GT(shapeId, 0);
            targets << Control()->GetTargetIDByShapeID(shapeId);
        }
        return targets;
    }

    NoticeProbe notices;
    TargetPropertyPageDlg panel;
};

} // namespace

TEST_F(CanvasTemplates, AThreeShapeTemplateCyclesTheToolAndTheFourthTargetOpensASecondPlacement)
{
    const int index = AddTemplate(QStringLiteral("canvas-three"),
                                  {shapeOf(1, "car"), shapeOf(8, "person"), shapeOf(3, "car")});
    // The spy must exist before the drawing starts, since the signals are sent while the shapes
    // are being created.
    QSignalSpy added(canvas.get(), &CPlayWnd::Sig_InfoListAddTemplate);
    const QList<int> t = DrawThreeShapeTemplate(index);
    ASSERT_EQ(t.size(), 4);
    // Rectangle, point, polygon, back to the rectangle, then the point again
    // (each drawn target, selected, names its type once more).
    EXPECT_EQ(withoutRepeats(FakeMRK::callLines({"MRK_Draw_Set_ShapeType"})),
              (QStringList{"MRK_Draw_Set_ShapeType 2", "MRK_Draw_Set_ShapeType 5", "MRK_Draw_Set_ShapeType 3",
                           "MRK_Draw_Set_ShapeType 2", "MRK_Draw_Set_ShapeType 5"}));
    // The first placement steps over the stored frame's event 7.
    const QMap<int, QList<int>> placed{{8, {t[0], t[1], t[2]}}, {9, {t[3]}}};
    EXPECT_EQ(canvas->GetTemplateControl()->PlacedTemplates(), placed);
    // One signal for each placement, not for each target: four targets give two signals, each
    // carrying the placement's key and the template's index.
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0], (QList<QVariant>{8, index}));
    EXPECT_EQ(added[1], (QList<QVariant>{9, index}));

    // Stored: each target on its shape's page, each placement an event
    // padded with -2 to the template's shapes.
    ASSERT_TRUE(canvas->SaveTargetInfoToMemory());
    Brannock::clsFrameInfo frame;
    ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), frame));
    // The fourth page is "car" again because the fourth target is the template's first shape in a
    // new placement.
    const std::string pages[] = {"car", "person", "car", "car"};
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(frame.mapTargets.count(t[i]), 1u) << i;
        ASSERT_FALSE(frame.mapTargets.at(t[i]).PropertyPages.empty());
        EXPECT_EQ(frame.mapTargets.at(t[i]).PropertyPages.front().PropertyPageName, pages[i]) << i;
    }
    struct Event
    {
        int key;
        std::vector<int32_t> targets;
    };
    // The second placement has one of three shapes drawn, so its list is its target followed by
    // two fillers of -2. The full placement has no filler.
    for (const Event &e : {Event{8, {t[0], t[1], t[2]}}, Event{9, {t[3], -2, -2}}}) {
        ASSERT_EQ(frame.mapFrameEvents.count(e.key), 1u) << e.key;
        const Brannock::clsFrameEvent &event = frame.mapFrameEvents.at(e.key);
        EXPECT_EQ(event.FrameEventType, TemplateControl::kTemplateEventFlag);
        EXPECT_EQ(event.FrameEventTarget.TargetID, e.key);
        EXPECT_EQ(event.Targets, e.targets);
    }

    // Shown again, the frame brings its placements back.
    added.clear();
    ASSERT_TRUE(canvas->LoadCaliFrameInfoFromMemory(QStringLiteral("0")));
    EXPECT_EQ(canvas->GetTemplateControl()->PlacedTemplates(), placed);
    EXPECT_EQ(added.size(), 2);
}

TEST_F(CanvasTemplates, DeletingOneTargetTakesTheLastDrawnAndAllTargetsTakeTheWholePlacement)
{
    // The cases below run on the same canvas and build on each other: the first leaves two targets
    // in placement 8, and the second selects exactly those two.
    const int index = AddTemplate(QStringLiteral("canvas-delete"),
                                  {shapeOf(1, "car"), shapeOf(8, "person"), shapeOf(3, "car")});
    const QList<int> t = DrawThreeShapeTemplate(index);
    ASSERT_EQ(t.size(), 4);
    QSignalSpy deleted(canvas.get(), &CPlayWnd::Sig_InfoListDeleteTemplate);
    struct Case
    {
        // In the first case the selected target t[0] stays and t[2], the last one drawn in its
        // placement, goes instead. In the second case the selection covers the whole placement, so
        // its entry disappears while placement 9 is untouched.
        const char *what;
        QList<int> selected;
        QList<int> gone;
        QMap<int, QList<int>> placed;
    };
    const Case cases[] = {
        {"the first target alone", {t[0]}, {t[2]}, {{8, {t[0], t[1]}}, {9, {t[3]}}}},
        {"all targets left", {t[0], t[1]}, {t[0], t[1]}, {{9, {t[3]}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Selected as a click in the template list selects them.
        QList<int> selected = c.selected;
        canvas->On_SelectLstTargetID(selected);
        ASSERT_TRUE(canvas->DeleteSelected());
        // All four targets are checked each time. t[2] is added to the expected losses because it
        // went in the first case and must still be missing in the second, whose own list does not
        // name it.
        for (const int id : t)
            EXPECT_EQ(Control()->GetTargetShapeInfo(id) == nullptr, c.gone.contains(id) || id == t[2]) << id;
        EXPECT_EQ(canvas->GetTemplateControl()->PlacedTemplates(), c.placed);
    }
    // Taking one target out of a placement sends no signal. Only the second case, which removes
    // placement 8 entirely, reports a deletion.
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0].at(0).toInt(), 8);
}

TEST_F(CanvasTemplates, PlacingAWholeTemplateKeepsItsFractionsOnEveryPictureSize)
{
    // The rectangle is given as four corners from top left round to bottom left, so vertex 2 is
    // the bottom right one at 0.5, 0.6. All values are fractions of the picture.
    const int index = AddTemplate(
        QStringLiteral("canvas-gate"),
        {shapeOf(1, "car", {{0.25f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.25f, 0.6f}}),
         shapeOf(8, "person", {{0.75f, 0.5f}})});
    const QSize sizes[] = {QSize(1920, 1080), QSize(960, 540)};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width());
        NewCanvas();
        // The fake reports the same size as the picture file, and it is set before the file is
        // opened.
        FakeMRK::setMediaInfo(FakeMRK::pictureInfo(size.width(), size.height()));
        path = Picture(QStringLiteral("gate%1.png").arg(size.width()), size);
        file = Register(path, SingleFileInfo::KindPicture);
        ASSERT_TRUE(canvas->OpenFile(file.get()));
        // Created after opening, so the first row it catches belongs to the template's rectangle,
        // the first shape placed.
        QSignalSpy rows(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoItem);
        ASSERT_TRUE(canvas->On_DrawWholeTemplate(index));

        const QVector<MRK_SHAPE_INFO> shapes = FakeMRK::shapes(handle);
        ASSERT_EQ(shapes.size(), 2);
        EXPECT_EQ(shapes[0].shapeType, MRK_SHAPE_RECT);
        EXPECT_EQ(shapes[1].shapeType, MRK_SHAPE_DOT);
        EXPECT_EQ(shapes[0].points[2].x, 0.5f);
        EXPECT_EQ(shapes[0].points[2].y, 0.6f);
        EXPECT_EQ(shapes[1].points[0].x, 0.75f);
        // The rectangle covers a quarter of the width and 0.4 of the height
        // of whichever picture is shown.
        ASSERT_FALSE(rows.isEmpty());
        const TargetInfoPtr row = rows.first().at(0).value<TargetInfoPtr>();
        // The row is in pixels: at 1920 x 1080 the rectangle is 480 by 432, at 960 x 540 it is 240
        // by 216. The height is rounded because 0.4 has no exact binary form.
        EXPECT_EQ(row->width, size.width() / 4);
        EXPECT_EQ(row->height, qRound(size.height() * 0.4));
        const QMap<int, QList<int>> placed = canvas->GetTemplateControl()->PlacedTemplates();
        ASSERT_EQ(placed.size(), 1);
        EXPECT_EQ(placed.first().size(), 2);

        ASSERT_TRUE(canvas->SaveTargetInfoToMemory());
        Brannock::clsFrameInfo frame;
        ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), frame));
        ASSERT_EQ(frame.mapTargets.count(placed.first().at(1)), 1u);
        // Targets in a placement follow the template's shape order, so entry 1 is the point. Its
        // stored vertex must still be the template's fraction, whatever the picture size.
        const Brannock::clsTarget &point = frame.mapTargets.at(placed.first().at(1));
        ASSERT_EQ(point.Vertex.size(), 1u);
        EXPECT_EQ(point.Vertex[0].fX, 0.75f);
        EXPECT_EQ(point.Vertex[0].fY, 0.5f);
    }

    // A template without coordinates is not placed.
    const int bare = AddTemplate(QStringLiteral("canvas-bare"), {shapeOf(1, "car")});
    const int before = FakeMRK::shapes(handle).size();
    EXPECT_FALSE(canvas->On_DrawWholeTemplate(bare));
    EXPECT_TRUE(notices.Take().contains(QStringLiteral("该模板尚未设置坐标，模板未放置！")));
    EXPECT_EQ(FakeMRK::shapes(handle).size(), before);
}

TEST_F(CanvasTemplates, RecordingCoordinatesMatchesTheSelectedShapesInListOrder)
{
    const int index = AddTemplate(QStringLiteral("canvas-record"), {shapeOf(1, "car"), shapeOf(8, "person")});
    OpenPicture({storedBox(2, 0.1f, 0.1f, 0.3f, 0.4f), storedPoint(3, 0.6f, 0.7f, "person"),
                 storedBox(9, 0.5f, 0.5f, 0.6f, 0.6f)});
    // The refused cases come first because the template must still be without coordinates after
    // each of them. Once the last case has recorded some, a refusal could no longer be told from
    // the completeness check.
    struct Case
    {
        const char *what;
        QList<int> selected;
        bool recorded;
        QString notice;
    };
    const Case cases[] = {
        {"three shapes for two", {2, 3, 9}, false, QStringLiteral("选中图形与模板图形数量不匹配，坐标未更新！")},
        // In list order the point comes before rectangle 9.
        {"point before rectangle", {3, 9}, false, QStringLiteral("选中图形与模板图形类型不匹配，坐标未更新！")},
        {"rectangle and point", {2, 3}, true, QString()},
    };
    TemplateManager *templates = TemplateManager::GetInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        selectTargets(Control(), c.selected);
        EXPECT_EQ(canvas->On_GenTemplateVertex(index), c.recorded);
        const QString shown = notices.Take();
        // Compared separately because every string contains the empty string, so the contains
        // check alone would let an unexpected notice pass in the successful case.
        EXPECT_EQ(shown.isEmpty(), c.notice.isEmpty()) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.notice)) << shown.toStdString();
        EXPECT_EQ(templates->IsTemplateVertexComplete(index), c.recorded);
    }
    QList<TemplatePoint> vertices;
    templates->GetShapeVertex(index, 0, vertices);
    ASSERT_EQ(vertices.size(), 4);
    EXPECT_EQ(vertices[2].x, 0.3f);
    EXPECT_EQ(vertices[2].y, 0.4f);
    templates->GetShapeVertex(index, 1, vertices);
    // The same list is reused from the rectangle, so a size of 1 also shows that the four earlier
    // vertices were replaced and not added to.
    ASSERT_EQ(vertices.size(), 1);
    EXPECT_EQ(vertices[0].x, 0.6f);

    // A click in the template list selects exactly the listed targets.
    QList<int> listed{2, 9, 77};
    canvas->On_SelectLstTargetID(listed);
    EXPECT_EQ(sortedSelection(Control()), (QList<int>{2, 9}));
}

TEST_F(CanvasTemplates, ATemplateMadeFromTheSelectionBecomesItsFirstPlacementUnlessItLostItsCoordinates)
{
    struct Case
    {
        const char *name;
        QStringList captions;
        bool placed;
    };
    // Without the caption "点" the point's row brings no coordinates, so the
    // dialog drops them all.
    const Case cases[] = {
        {"canvas-made", {QStringLiteral("矩形"), QStringLiteral("点")}, true},
        {"canvas-made-bare", {QStringLiteral("矩形"), QStringLiteral("四边形")}, false},
    };
    TemplateManager *templates = TemplateManager::GetInstance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewCanvas();
        OpenPicture({storedBox(2, 0.1f, 0.1f, 0.3f, 0.4f), storedPoint(3, 0.6f, 0.7f, "person"),
                     storedBox(9, 0.5f, 0.5f, 0.6f, 0.6f)},
                    QString::fromLatin1(c.name) + QStringLiteral(".png"));
        QStringList captions = c.captions;
        // The captions are sent before the selection and the dialog, since they decide whether the
        // point's row carries coordinates into the new template.
        emit canvas->Sig_LstShapeText(captions);
        selectTargets(Control(), {2, 3});
        TemplateConstruct *dialog = canvas->GetTemplateConstruct();
        // Queued before the button handler is called, because that handler does not return until
        // the dialog closes. The timer fires inside the dialog's event loop, fills in the fields
        // and presses OK. Capturing by reference works since both variables outlive that call.
        QTimer::singleShot(0, dialog, [&] {
            dialog->findChild<QLineEdit *>(QStringLiteral("LineName"))->setText(QString::fromLatin1(c.name));
            dialog->findChild<QLineEdit *>(QStringLiteral("LineDescript"))
                ->setText(QString::fromLatin1(c.name) + QStringLiteral("说明"));
            dialog->findChild<QPushButton *>(QStringLiteral("BtnOk"))->click();
        });
        // A dialog that stays open fails the case rather than the run.
        QTimer::singleShot(5000 * kTalveroTimeScale, dialog, &QDialog::reject);
        QSignalSpy made(canvas.get(), &CPlayWnd::Sig_NewTemplateConstruct);
        // The count before the dialog is also the index the new template will get.
        const int newest = templates->GetTemplateCount();
        ASSERT_TRUE(canvas->On_NewTemplateBtnClicked());
        ASSERT_EQ(templates->GetTemplateCount(), newest + 1);
        EXPECT_EQ(made.size(), 1);
        EXPECT_EQ(templates->GetTemplateName(newest), QString::fromLatin1(c.name));
        ASSERT_EQ(templates->GetShapeCount(newest), 2);
        EXPECT_EQ(templates->GetShapeType(newest, 0), 1);
        EXPECT_EQ(templates->GetPropertyPageName(newest, 0), QStringLiteral("car"));
        EXPECT_EQ(templates->GetPropertyPageName(newest, 1), QStringLiteral("person"));
        EXPECT_EQ(templates->IsTemplateVertexComplete(newest), c.placed);
        const QMap<int, QList<int>> placed = canvas->GetTemplateControl()->PlacedTemplates();
        // The frame holds no earlier event, so the first placement gets key 1 and takes over the
        // selected targets 2 and 3, leaving 9 out. Without coordinates the template is still
        // stored, but nothing is placed.
        const QMap<int, QList<int>> expected =
            c.placed ? QMap<int, QList<int>>{{1, {2, 3}}} : QMap<int, QList<int>>();
        EXPECT_EQ(placed, expected);
    }
}
