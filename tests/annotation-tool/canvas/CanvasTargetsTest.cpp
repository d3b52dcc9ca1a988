// The canvas's targets on FakeMRK: what the engine's reports make of them,
// IDs, paste conflicts, size errors, undo and redo, the ID editor and the
// completeness check.

#include "CanvasOnFake.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace CanvasFake;

namespace {

// The kind of the entry the next undo would take, the history left as it was.
int lastHistoryKind(int window = 0)
{
    // The history is asked directly, not through the canvas, so the shapes stay as they are while
    // the entry is taken and put back. An empty history gives -1, which matches no kind.
    HistoryInfo entry;
    if (!History::GetInstance()->Undo(window, &entry))
        return -1;
    // The redo writes into a second object, so the entry returned is the one that the undo
    // delivered.
    HistoryInfo again;
    History::GetInstance()->Redo(window, &again);
    return entry.GetKind();
}

// The tests use two modes: with 0 a new box gets the ID after the file's largest, with 1 it gets
// the value of NextTargetIDCounter. The mode outlives a canvas, so a test that sets 1 puts 0 back.
void setIdMode(int mode)
{
    LockedSettingValues settings;
    settings->stCalibOpt.IDMode = mode;
}

} // namespace

TEST_F(CanvasOnFake, EngineChangesAreRecordedWithTheirHistoryCodes)
{
    OpenPicture({storedBox(3, 0.1f, 0.1f, 0.3f, 0.3f)});
    const int shape3 = Control()->GetTargetShapeInfo(3)->shapeId;
    struct Case
    {
        int changeCode;
        int historyKind; // -1: nothing recorded
    };
    // Each pair is the engine's change code and the history kind it must give. The numbers are not
    // the same: code 1, a move, is kind 7, and the codes 2 and 3 share kind 11. Codes 11 to 15
    // must leave the history untouched.
    const Case cases[] = {{1, 7}, {2, 11}, {3, 11}, {4, 4}, {7, 2}, {8, 3}, {9, 5}, {10, 6},
                          {11, -1}, {12, -1}, {13, -1}, {14, -1}, {15, -1}};
    float dx = 0.0f;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.changeCode);
        // EntryCount can be below zero while nothing has been recorded, so it is raised to 0
        // before one is added to it.
        const int before = qMax(0, History::GetInstance()->EntryCount(0));
        // Every report shifts the box by a further 0.01, so no case repeats the geometry that the
        // case before it left behind.
        dx += 0.01f;
        MRK_SHAPE_INFO after = box(0.1f + dx, 0.1f, 0.3f + dx, 0.3f, shape3);
        ASSERT_TRUE(FakeMRK::userChanges(handle, after, c.changeCode));
        if (c.historyKind < 0) {
            EXPECT_EQ(History::GetInstance()->EntryCount(0), before);
        } else {
            EXPECT_EQ(History::GetInstance()->EntryCount(0), before + 1);
            EXPECT_EQ(lastHistoryKind(), c.historyKind);
        }
    }
    // With the history emptied, kind 0 can only come from the box drawn next and not from an entry
    // of the loop.
    History::GetInstance()->Clear();
    ASSERT_GT(FakeMRK::userCreates(handle, box(0.5f, 0.5f, 0.7f, 0.7f)), 0);
    EXPECT_EQ(lastHistoryKind(), 0);
    ASSERT_TRUE(FakeMRK::userDeletes(handle, shape3));
    EXPECT_EQ(lastHistoryKind(), 1);
    EXPECT_EQ(Control()->GetTargetShapeInfo(3), nullptr);
}

TEST_F(CanvasOnFake, AReportForAnotherFrameChangesNothing)
{
    OpenVideo({MarquellTest::frame("13", {storedBox(2, 0.1f, 0.1f, 0.3f, 0.3f)})});
    ASSERT_EQ(canvas->GetFrameText(), QStringLiteral("13"));
    // Shape 90 is unknown to the canvas and is reported as newly created, so accepting the report
    // would add a model and a history entry.
    MRK_SHAPE_INFO drawn = box(0.5f, 0.5f, 0.7f, 0.7f, 90);
    drawn.state = MRK_STATE_CREATED;
    // The fake confirms that the report was delivered; it is the canvas that ignores it, because
    // it shows frame 13 and not 12.
    ASSERT_TRUE(FakeMRK::reportShapes(handle, 12, {drawn}));
    EXPECT_EQ(Control()->GetModelCount(), 1);
    EXPECT_LE(History::GetInstance()->EntryCount(0), 0);
    // The same shape is reported again with only the frame number changed, and now it becomes a
    // target. So the number was the reason for the refusal.
    ASSERT_TRUE(FakeMRK::reportShapes(handle, 13, {drawn}));
    EXPECT_EQ(Control()->GetModelCount(), 2);
}

TEST_F(CanvasOnFake, AutomaticIDsFollowTheFilesLargestID)
{
    setIdMode(0);
    OpenPicture({storedBox(12, 0.1f, 0.1f, 0.3f, 0.3f)});
    // Both spies start after the file is open, so the rows and hints sent for the stored target 12
    // are not among those checked.
    QSignalSpy hints(canvas.get(), &CPlayWnd::Sig_SetHintInfo);
    QSignalSpy rows(canvas.get(), &CPlayWnd::Sig_UpdateTargetInfoItem);
    ASSERT_GT(FakeMRK::userCreates(handle, box(0.5f, 0.5f, 0.7f, 0.7f)), 0);
    ASSERT_NE(Control()->GetTargetShapeInfo(13), nullptr);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().at(0).value<TargetInfoPtr>()->targetID, 13);
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last().at(0).toString(), QStringLiteral("当前最大ID为13"));
}

// Narrowing the display to the selection (by ID, or by class with Shift)
// belongs to the file it was made on: the next file opens with every target
// drawn, not only those that share the former selection's IDs or class.
TEST_F(CanvasOnFake, AFileOpenedAfterNarrowingTheDisplayShowsAllItsTargets)
{
    // Each case narrows the first file to target 1, closes it and opens a second file in the same
    // canvas, which is where a leftover filter would show.
    struct Case
    {
        const char *what;
        bool shift;
    };
    const Case cases[] = {{"by ID", false}, {"by class", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is formatted as 0 or 1, which gives each case its own pair of pictures and so
        // its own records in the store.
        OpenPicture({storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f, "car"), storedBox(2, 0.3f, 0.3f, 0.4f, 0.4f, "bus")},
                    QStringLiteral("first-%1.png").arg(c.shift));
        selectTargets(Control(), {1});
        if (c.shift)
            KeyStateTracker::Instance()->KeyPressed(Qt::Key_Shift);
        canvas->ToggleTargetDisplay();
        // The release runs in both cases, so no held Shift can reach the next one.
        KeyStateTracker::Instance()->KeyReleased(Qt::Key_Shift);
        // Target 1 is the only car in this file, so narrowing by ID and narrowing by class both
        // leave one shape.
        ASSERT_EQ(FakeMRK::shapes(handle).size(), 1);
        ASSERT_TRUE(canvas->Close());

        // The counts tell a leftover filter apart: by ID only target 1 would be drawn, by class
        // targets 1 and 3. All three shapes appear only if the filter ended with the first file.
        OpenPicture({storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f, "car"), storedBox(2, 0.3f, 0.3f, 0.4f, 0.4f, "bus"),
                     storedBox(3, 0.5f, 0.5f, 0.6f, 0.6f, "car")},
                    QStringLiteral("second-%1.png").arg(c.shift));
        EXPECT_TRUE(Control()->IsShowAll());
        EXPECT_EQ(FakeMRK::shapes(handle).size(), 3);
        ASSERT_TRUE(canvas->Close());
    }
}

TEST_F(CanvasOnFake, AManualIDDrawnTwiceDisplacesTheFirstShape)
{
    setIdMode(1);
    OpenPicture();
    // In manual mode drawing does not advance the counter, so both boxes below ask for ID 4.
    NextTargetIDCounter.store(4);
    const int first = FakeMRK::userCreates(handle, box(0.1f, 0.1f, 0.2f, 0.2f));
    const int second = FakeMRK::userCreates(handle, box(0.5f, 0.5f, 0.6f, 0.6f));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(Control()->GetModelCount(), 1);
    ASSERT_NE(Control()->GetTargetShapeInfo(4), nullptr);
    // The ID has passed to the later shape: the model of target 4 now points at the second box.
    EXPECT_EQ(Control()->GetTargetShapeInfo(4)->shapeId, second);
    for (const MRK_SHAPE_INFO &shape : FakeMRK::shapes(handle)) {
        if (shape.shapeId == first) {
            EXPECT_EQ(shape.visible, 0) << "the displaced shape leaves the picture";
        }
    }
    setIdMode(0);
}

TEST_F(CanvasOnFake, PastingAnIDTheFrameHoldsIsRefusedWithANotice)
{
    const QString folder = media.path() + QStringLiteral("/seq");
    QDir().mkpath(folder);
    Picture(QStringLiteral("seq/a.png"));
    Picture(QStringLiteral("seq/b.png"));
    path = folder;
    file = Register(folder, SingleFileInfo::KindSequence);
    file->lstPicturePaths = QStringList{folder + QStringLiteral("/a.png"), folder + QStringLiteral("/b.png")};
    // b.png is stored before a.png on purpose. The frame stored last is the break picture, so the
    // sequence opens at a.png, from which the targets are copied.
    ASSERT_TRUE(store.SetFrameInfo(folder, 0, MarquellTest::frame("b.png", {storedBox(8, 0.6f, 0.6f, 0.8f, 0.8f)})));
    ASSERT_TRUE(store.SetFrameInfo(folder, 0, MarquellTest::frame("a.png", {storedBox(3, 0.1f, 0.1f, 0.2f, 0.2f),
                                                                          storedBox(8, 0.3f, 0.3f, 0.4f, 0.4f)})));
    ASSERT_TRUE(canvas->OpenFile(file.get()));
    ASSERT_EQ(canvas->GetFrameText(), QStringLiteral("a.png"));
    MRK_SHAPE_INFO *three = Control()->GetTargetShapeInfo(3);
    MRK_SHAPE_INFO *eight = Control()->GetTargetShapeInfo(8);
    three->selected = 1;
    eight->selected = 1;
    // Setting the flags on the shapes is not enough. UpdateSelection tells the control about them,
    // and the copy works on that selection.
    Control()->UpdateSelection({three, eight});
    canvas->On_CopyTargetModel();

    ASSERT_TRUE(canvas->NextPicture(true));
    ASSERT_EQ(canvas->GetFrameText(), QStringLiteral("b.png"));
    // Only ID 8 exists in b.png, yet the paste is refused as a whole: target 3 would have been
    // free and is not added either. The notice names just the ID in conflict.
    const QString notice = noticesOf([&] { canvas->On_PasteTargetModel(); });
    EXPECT_TRUE(notice.contains(QStringLiteral("目标框ID:8冲突，无法复制!"))) << notice.toStdString();
    EXPECT_EQ(Control()->GetModelCount(), 1);
    EXPECT_EQ(Control()->GetTargetShapeInfo(3), nullptr);
}

TEST_F(CanvasOnFake, ABoxSmallerThanItsClassShowsASizeErrorUntilWidened)
{
    clsEntityValues car;
    car.Name = "car";
    // The limits are in pixels, while shapes are stored as fractions of the picture. The check
    // therefore depends on the picture's size of 640 x 480.
    car.MinWidth = 50;
    car.MinHeight = 50;
    SetEntityValuesTable({{QStringLiteral("car"), car}});
    // 40 x 60 pixels of the 640 x 480 picture.
    const float w40 = 40.0f / 640;
    const float h60 = 60.0f / 480;
    // The height of 60 pixels is above the minimum, so the error can only come from the width of
    // 40.
    OpenPicture({storedBox(1, 0.5f, 0.5f, 0.5f + w40, 0.5f + h60)});
    canvas->On_SetSelTarget(1);
    // This target only carries its property page. Its zero vertices do not replace the box on the
    // canvas; otherwise widening the right edge alone could not clear the error below, as the
    // height would still be 0.
    Brannock::clsTarget edited = storedBox(1, 0, 0, 0, 0);
    canvas->On_UpdateTargetCalibInfo(edited, CalibChangeOrigin(0, {}));
    auto lastLabel = [&] {
        const MRK_SHAPE_INFO shape = EngineShape(1);
        return shape.label.items.isEmpty() ? QString() : shape.label.items.last().text;
    };
    EXPECT_EQ(lastLabel(), QStringLiteral("Err:Size"));

    // The user drags the right edge; the engine keeps the shape's label.
    auto widen = [&](float pixels) {
        // The report starts from the engine's own shape, error label included, so the canvas has
        // to take the label away itself once the box fits.
        MRK_SHAPE_INFO after = EngineShape(1);
        // box() lists the corners from the top left clockwise, so points 1 and 2 form the right
        // edge. The left edge stays at 0.5.
        after.points[1].x = after.points[2].x = 0.5f + pixels / 640;
        ASSERT_TRUE(FakeMRK::userChanges(handle, after, 3));
    };
    widen(45);
    EXPECT_EQ(lastLabel(), QStringLiteral("Err:Size")) << "45 pixels are still too narrow";
    // The minimum itself is allowed. 50 / 640 is 0.078125, which a float holds exactly, so
    // rounding cannot push the width under the limit.
    widen(50);
    EXPECT_NE(lastLabel(), QStringLiteral("Err:Size"));
    EXPECT_TRUE(canvas->GetTargetModelControl()->GetTargetShapeInfo(1) != nullptr);
}

TEST_F(CanvasOnFake, UndoAndRedoOfEveryKindRestoreTheStoredRecordByteForByte)
{
    struct Case
    {
        const char *name;
        int kind;
        std::function<void(CanvasOnFake &)> edit;
    };
    // Makes an edit that reports one new geometry for target 7 under the given code. The geometry
    // is the same every time, so the cases differ only in how the change is recorded.
    auto change = [](int code) {
        return [code](CanvasOnFake &t) {
            const int shapeId = t.Control()->GetTargetShapeInfo(7)->shapeId;
            MRK_SHAPE_INFO after = box(0.52f, 0.5f, 0.72f, 0.8f, shapeId);
            ASSERT_TRUE(FakeMRK::userChanges(t.handle, after, code));
        };
    };
    const Case cases[] = {
        {"drawn", 0, [](CanvasOnFake &t) { ASSERT_GT(FakeMRK::userCreates(t.handle, box(0.4f, 0.1f, 0.5f, 0.2f)), 0); }},
        {"deleted with Shift, also from later frames", 1,
         [](CanvasOnFake &t) {
             // Shift is held while the engine reports the deletion, which extends it to the later
             // frames. Frame 5 holds target 3 as well, so undo has to give it back there too.
             KeyStateTracker::Instance()->KeyPressed(Qt::Key_Shift);
             ASSERT_TRUE(FakeMRK::userDeletes(t.handle, t.Control()->GetTargetShapeInfo(3)->shapeId));
             KeyStateTracker::Instance()->KeyReleased(Qt::Key_Shift);
         }},
        {"vertex inserted", 2, change(7)},
        {"vertex deleted", 3, change(8)},
        {"rotated", 4, change(4)},
        {"united", 5, change(9)},
        {"subtracted", 6, change(10)},
        {"moved", 7, change(1)},
        {"vertex moved", 11, change(2)},
        {"main page", 8,
         [](CanvasOnFake &t) {
             // The holder has no ID or vertices, because a change of the main page concerns the
             // file and not a target. The first value of the origin selects the page: 0 the
             // target's, 1 the main one, 2 the frame's.
             Brannock::clsTarget holder;
             holder.PropertyPages.push_back(page("General", "9"));
             t.canvas->On_UpdateTargetCalibInfo(holder, CalibChangeOrigin(1, {}));
         }},
        {"frame page", 9,
         [](CanvasOnFake &t) {
             Brannock::clsTarget holder;
             holder.PropertyPages.push_back(page("Frame", "9"));
             t.canvas->On_UpdateTargetCalibInfo(holder, CalibChangeOrigin(2, {}));
         }},
        {"class change", 10,
         [](CanvasOnFake &t) {
             t.canvas->On_SetSelTarget(3);
             t.canvas->On_UpdateTargetCalibInfo(storedBox(3, 0, 0, 0, 0, "bus", "2"),
                                                CalibChangeOrigin(0, {QStringLiteral("g1"), QStringLiteral("color")}));
         }},
        {"ID change", 12,
         [](CanvasOnFake &t) {
             t.canvas->On_SetSelTarget(3);
             // On_ModifyID does not return before the editor is closed. The timer is set first so
             // that it fires while the editor waits, fills in 9 and accepts.
             QTimer::singleShot(0, [&t] {
                 t.canvas->GetIDModifyWidget()->LineEdit()->setText(QStringLiteral("9"));
                 t.canvas->GetIDModifyWidget()->accept();
             });
             t.canvas->On_ModifyID();
             ASSERT_NE(t.Control()->GetTargetShapeInfo(9), nullptr);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one video path and one history. Record, canvas and history are renewed
        // so that nothing of the case before counts as part of this one.
        store.RemoveCalibInfo(media.path() + QStringLiteral("/v.mp4"), false);
        NewCanvas();
        History::GetInstance()->Clear();
        Brannock::clsFrameInfo later = MarquellTest::frame("5", {storedBox(3, 0.1f, 0.1f, 0.3f, 0.3f)});
        Brannock::clsFrameInfo shown = MarquellTest::frame("0", {storedBox(3, 0.1f, 0.1f, 0.3f, 0.3f),
                                                                 storedBox(7, 0.5f, 0.5f, 0.7f, 0.8f, "bus")});
        shown.PropertyPages.push_back(page("Frame", "1"));
        // Frame 5 is listed first and frame 0 last, which makes 0 the break frame, the one shown.
        // The wrapper is needed because a failed ASSERT inside a helper only leaves the helper,
        // not the test.
        ASSERT_NO_FATAL_FAILURE(OpenVideo({later, shown}));
        // Record() stores the shown frame before it reads the file back. Taking the starting text
        // this way means that anything storing alone alters is in both sides of the comparison.
        const std::string start = Record();
        c.edit(*this);
        ASSERT_GE(History::GetInstance()->EntryCount(0), 1);
        EXPECT_EQ(lastHistoryKind(), c.kind);
        const std::string changed = Record();
        // An edit that left the record as it was would make the undo check pass without proving
        // anything.
        ASSERT_NE(changed, start);
        ASSERT_TRUE(canvas->Undo());
        EXPECT_EQ(Record(), start);
        ASSERT_TRUE(canvas->Redo());
        EXPECT_EQ(Record(), changed);
    }
}

// Every edit that completes on the canvas is in the annotation store at
// once, as the canvas shows it, the frame still shown: the crash save and
// every other way out write what the user sees.
TEST_F(CanvasOnFake, EveryCompletedEditIsInTheStoreAtOnce)
{
    struct Case
    {
        const char *name;
        // Runs before the first reading of the store, so only what the edit itself writes is
        // measured. Undo, redo and paste need such a prepared state.
        std::function<void(CanvasOnFake &)> before; // may be empty
        std::function<void(CanvasOnFake &)> edit;
    };
    auto change = [](int code) {
        return [code](CanvasOnFake &t) {
            const int shapeId = t.Control()->GetTargetShapeInfo(7)->shapeId;
            ASSERT_TRUE(FakeMRK::userChanges(t.handle, box(0.52f, 0.5f, 0.72f, 0.8f, shapeId), code));
        };
    };
    // Shared by three cases: as the edit itself, and as the preparation for undoing and redoing
    // it.
    auto draw = [](CanvasOnFake &t) { ASSERT_GT(FakeMRK::userCreates(t.handle, box(0.4f, 0.1f, 0.5f, 0.2f)), 0); };
    const Case cases[] = {
        {"drawn", {}, draw},
        {"moved", {}, change(MRK_STATE_MOVED)},
        {"resized by a corner", {}, change(MRK_STATE_VERTEX_MOVED)},
        {"deleted in the picture", {},
         [](CanvasOnFake &t) { ASSERT_TRUE(FakeMRK::userDeletes(t.handle, t.Control()->GetTargetShapeInfo(7)->shapeId)); }},
        {"deleted from the target list", {}, [](CanvasOnFake &t) { t.canvas->On_DeleteTarget(7); }},
        {"deleted with the tool bar", {},
         [](CanvasOnFake &t) {
             QList<int> both{3, 7};
             t.canvas->On_SelectLstTargetID(both);
             ASSERT_TRUE(t.canvas->DeleteSelected());
         }},
        {"its class changed", {},
         [](CanvasOnFake &t) {
             t.canvas->On_SetSelTarget(3);
             t.canvas->On_UpdateTargetCalibInfo(storedBox(3, 0, 0, 0, 0, "bus", "2"),
                                                CalibChangeOrigin(0, {QStringLiteral("g1"), QStringLiteral("color")}));
         }},
        {"the frame page changed", {},
         [](CanvasOnFake &t) {
             Brannock::clsTarget holder;
             holder.PropertyPages.push_back(page("Frame", "9"));
             t.canvas->On_UpdateTargetCalibInfo(holder, CalibChangeOrigin(2, {}));
         }},
        {"pasted", [](CanvasOnFake &t) {
             // Target 7 is deleted after it was copied, because pasting an ID that the frame still
             // holds is refused.
             selectTargets(t.Control(), {7});
             t.canvas->On_CopyTargetModel();
             t.canvas->On_DeleteTarget(7);
         },
         [](CanvasOnFake &t) { t.canvas->On_PasteTargetModel(); }},
        {"undone", draw, [](CanvasOnFake &t) { ASSERT_TRUE(t.canvas->Undo()); }},
        {"redone", [draw](CanvasOnFake &t) {
             draw(t);
             ASSERT_TRUE(t.canvas->Undo());
         },
         [](CanvasOnFake &t) { ASSERT_TRUE(t.canvas->Redo()); }},
    };
    // Reads the store without asking the canvas to save. Record() would not do here: it stores the
    // frame first and so would hide an edit that never reached the store.
    auto stored = [this] {
        Brannock::clsCalibInfo record;
        EXPECT_TRUE(store.GetCalibInfo(path, &record));
        return MarquellTest::jsonOf(record);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store.RemoveCalibInfo(media.path() + QStringLiteral("/v.mp4"), false);
        NewCanvas();
        History::GetInstance()->Clear();
        Brannock::clsFrameInfo shown = MarquellTest::frame("0", {storedBox(3, 0.1f, 0.1f, 0.3f, 0.3f),
                                                                 storedBox(7, 0.5f, 0.5f, 0.7f, 0.8f, "bus")});
        shown.PropertyPages.push_back(page("Frame", "1"));
        ASSERT_NO_FATAL_FAILURE(OpenVideo({shown}));
        if (c.before) {
            ASSERT_NO_FATAL_FAILURE(c.before(*this));
        }
        const std::string before = stored();
        ASSERT_NO_FATAL_FAILURE(c.edit(*this));
        const std::string edited = stored();
        EXPECT_NE(edited, before) << "the edit is not in the store";
        // An explicit save must find nothing left to write. If the text changed here, the edit
        // would have reached the store only in part or in another form.
        ASSERT_TRUE(canvas->SaveTargetInfoToMemory());
        EXPECT_EQ(stored(), edited) << "the store holds another frame than the canvas shows";
    }
}

TEST_F(CanvasOnFake, AThirtyFirstChangeDropsTheOldest)
{
    OpenPicture({storedBox(1, 0.1f, 0.1f, 0.2f, 0.2f)});
    const int shapeId = Control()->GetTargetShapeInfo(1)->shapeId;
    for (int step = 1; step <= 31; ++step) {
        // Step 1 puts the left edge at 0.11 and step 31 at 0.41. With room for 30 entries, the
        // move from 0.1 to 0.11 is the one that falls out.
        const float x = 0.1f + 0.01f * step;
        ASSERT_TRUE(FakeMRK::userChanges(handle, box(x, 0.1f, x + 0.1f, 0.2f, shapeId), 1));
    }
    EXPECT_EQ(History::GetInstance()->EntryCount(0), 30);
    int undone = 0;
    // Undo returns false once nothing is left, which ends the loop and makes the count the number
    // of steps really taken back.
    while (canvas->Undo())
        ++undone;
    EXPECT_EQ(undone, 30);
    // The first move can no longer be undone.
    EXPECT_NEAR(Control()->GetTargetShapeInfo(1)->points.front().x, 0.11f, 1e-6);
}

TEST_F(CanvasOnFake, ADoubleClickInsideTheSelectedPolygonOpensTheIDEditor)
{
    OpenPicture({storedBox(1, 0.25f, 0.25f, 0.5f, 0.5f)});
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    // Maps widget pixels to fractions of the picture, so a click at 0.3 of the width lands at x =
    // 0.3 whatever size the window was given.
    FakeMRK::setImageTransform(QTransform::fromScale(1.0 / canvas->width(), 1.0 / canvas->height()));
    canvas->On_SetSelTarget(1);
    IDModifyWidget *editor = canvas->GetIDModifyWidget();
    int opened = 0;
    // The editor may hold up the code that opened it, so a running timer watches for it, counts it
    // and accepts it from inside the event loop.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!editor->isVisible())
            return;
        ++opened;
        editor->accept();
    });
    poll.start();
    QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(int(0.8 * canvas->width()), int(0.8 * canvas->height())));
    // Gives the 10 ms timer several turns to see an editor that should not have opened.
    QTest::qWait(50);
    EXPECT_EQ(opened, 0) << "outside the polygon";
    // The point (0.3, 0.4) lies within 0.25 to 0.5 on both axes, whereas (0.8, 0.8) lay beyond
    // both.
    QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(int(0.3 * canvas->width()), int(0.4 * canvas->height())));
    TALVERO_WAIT_EQ(opened, 1, 2000);
    EXPECT_EQ(editor->GetText(), QStringLiteral("1"));
}

TEST_F(CanvasOnFake, IncompleteTargetsKeepTheFrameWithANotice)
{
    {
        LockedSettingValues settings;
        settings->stAllGlbConfig.stOtherConfig.bAllTargetConfirm = true;
    }
    OpenVideo({MarquellTest::frame("20", {storedBox(3, 0.1f, 0.1f, 0.2f, 0.2f, "car", ""),
                                          storedBox(5, 0.3f, 0.3f, 0.4f, 0.4f, "car", "1"),
                                          storedBox(7, 0.5f, 0.5f, 0.6f, 0.6f, "car", "")})});
    // Opening the video has positioned the player already. Clearing the calls makes the count
    // below cover the refused seek alone.
    FakeMRK::clearCalls();
    bool moved = true;
    // The seek would leave frame 20, so the completeness check runs first. It names targets 3 and
    // 7 and passes over 5, whose page holds the value 1.
    const QString notice = noticesOf([&] { moved = canvas->SeekToFrame(40, true); });
    EXPECT_FALSE(moved);
    EXPECT_TRUE(notice.contains(QStringLiteral("3,7的属性没有设置完全！"))) << notice.toStdString();
    EXPECT_EQ(canvas->GetFrameText(), QStringLiteral("20"));
    // The refusal comes before the player is touched, so player and canvas both stay at frame 20.
    EXPECT_EQ(FakeMRK::callCount(QStringLiteral("MRK_View_SetPlayPosition")), 0);
    {
        LockedSettingValues settings;
        settings->stAllGlbConfig.stOtherConfig.bAllTargetConfirm = false;
    }
}

// Storing a frame writes the canvas's targets and placed templates; the
// rules and events of the stored frame that the canvas does not own (read
// from an annotation file) stay, also when the frame's last target goes.
TEST_F(CanvasOnFake, StoringAFrameKeepsTheRulesAndEventsItDoesNotOwn)
{
    // The frame is put together by hand and stored before opening, since OpenPicture only builds
    // frames out of targets.
    Brannock::clsFrameInfo read = MarquellTest::frame("0", {storedBox(3, 0.1f, 0.1f, 0.3f, 0.3f)});
    Brannock::clsRule rule;
    rule.RuleID = 4;
    rule.RuleType = 2;
    rule.Vertex = {{0.1f, 0.2f}, {0.8f, 0.2f}};
    read.mapRules[4] = rule;
    Brannock::clsFrameEvent crossing;
    crossing.FrameEventID = 7;
    crossing.FrameEventType = 1;
    crossing.Targets = {3};
    crossing.Rules = {4};
    read.mapFrameEvents[7] = crossing;
    // A template event as an annotation file gives it back: without its
    // page it is no placed template of the canvas.
    Brannock::clsFrameEvent fileTemplate;
    fileTemplate.FrameEventID = 9;
    fileTemplate.FrameEventType = 0x2000000;
    fileTemplate.Targets = {3, -2};
    read.mapFrameEvents[9] = fileTemplate;
    path = Picture(QStringLiteral("events.png"));
    file = Register(path, SingleFileInfo::KindPicture);
    ASSERT_TRUE(store.SetFrameInfo(path, 0, read));
    ASSERT_TRUE(canvas->OpenFile(file.get()));

    // The box is drawn ahead of the steps because the second one needs its shape number. That is
    // why the first step has nothing to edit and finds two targets.
    const int drawn = FakeMRK::userCreates(handle, box(0.5f, 0.5f, 0.7f, 0.7f));
    ASSERT_GT(drawn, 0);
    struct Step
    {
        const char *what;
        std::function<void()> edit;
        size_t targets;
    };
    const Step steps[] = {
        {"a box drawn", [] {}, 2u},
        {"every box deleted", [&] {
             // Both boxes go, the stored one and the drawn one, which takes the frame from two
             // targets to none. A frame without targets must still keep its entry with the rules
             // and events.
             ASSERT_TRUE(FakeMRK::userDeletes(handle, Control()->GetTargetShapeInfo(3)->shapeId));
             ASSERT_TRUE(FakeMRK::userDeletes(handle, drawn));
         }, 0u},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        ASSERT_TRUE(canvas->SaveTargetInfoToMemory());
        Brannock::clsFrameInfo stored;
        ASSERT_TRUE(store.GetFrameInfo(path, 0, QStringLiteral("0"), stored));
        EXPECT_EQ(stored.mapTargets.size(), step.targets);
        ASSERT_EQ(stored.mapRules.count(4), 1u);
        EXPECT_EQ(stored.mapRules.at(4).RuleType, 2);
        EXPECT_EQ(stored.mapRules.at(4).Vertex.size(), 2u);
        ASSERT_EQ(stored.mapFrameEvents.count(7), 1u);
        // The event goes on naming target 3 even after that target was deleted: storing does not
        // adjust events that the canvas does not own.
        EXPECT_EQ(stored.mapFrameEvents.at(7).Targets, std::vector<std::int32_t>{3});
        EXPECT_EQ(stored.mapFrameEvents.at(7).Rules, std::vector<std::int32_t>{4});
        EXPECT_EQ(stored.mapFrameEvents.count(9), 1u);
    }
}
