/*
 * Drives a TargetModelControl through the edits a user can make to one frame and checks its
 * targets, labels, selection and numbering. An edit that is given a history entry leaves its
 * snapshots in the history, and the fixture's apply() plays them back into the control as undo or
 * redo. Frames are compared as JSON text before and after. Models come from a shared pool and pass
 * between control, snapshots and test, so many tests also check that the number in use returns to
 * its starting level. The settings, shape counter, ID counter and history are shared too, and
 * SetUp resets them for each test.
 */
#include "TargetTestSupport.h"

#include "ConfigFolder.h"
#include "History.h"
#include "NextTargetIDCounter.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>

using namespace TargetTest;

namespace {

const int kWidth = 1920;
const int kHeight = 1080;
const int kWindow = 1;

class TargetEdits : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadSettingValues());
        // Both counters go back to their start, so the IDs a test gets do not depend on the tests
        // run before it.
        ShapeIdReset();
        History::GetInstance()->Clear();
        NextTargetIDCounter.store(1);
    }
    void TearDown() override { History::GetInstance()->Clear(); }

    // The tests below show what the mode does: 0 gives a new target the highest ID plus one, 1
    // gives it the number in NextTargetIDCounter, and 2 makes no target at all.
    static void setIdMode(int mode)
    {
        LockedSettingValues settings;
        settings->stCalibOpt.IDMode = mode;
    }

    // A frame with a box 3 and a triangle 7, loaded into the control.
    void loadStart()
    {
        // The control must be empty at this point, because LoadFrameInfo refuses while it still
        // holds models. A test that calls this twice has to clear the models in between.
        Brannock::clsFrameInfo start = MarquellTest::frame(
            "10", {storedBox(3, 0.1f, 0.2f, 0.3f, 0.5f),
                   storedTarget(7, 3, {{0.5f, 0.5f}, {0.7f, 0.5f}, {0.6f, 0.8f}}, "bus")});
        ASSERT_TRUE(m_control.LoadFrameInfo(&start));
        // Set to the highest ID in the frame, so the next target numbered automatically becomes 8.
        m_control.SetMaxID(7);
    }

    // The entry is only prepared here, not added. AddNewTarget and UpdateTarget add it themselves
    // when they succeed, while after a deletion the test calls AddInfo.
    HistoryInfo *entry(int kind)
    {
        HistoryInfo *info = History::GetInstance()->AcquireInfo();
        info->SetInfo(kind, 1, QStringLiteral("/data/v.mp4"), kWindow);
        return info;
    }

    // What the canvas does with an entry copied out of the history, for the
    // kinds that concern one frame's targets.
    void apply(const HistoryInfo &step, bool undo)
    {
        const HistoryData *first = step.GetFirst();
        const HistoryData *second = step.GetSecond();
        switch (step.GetKind()) {
        case 0:
            // A drawn target exists only in the second snapshot: undo removes it by that ID and
            // redo puts it back. A deletion is the mirror image, with the target in the first
            // snapshot.
            if (undo)
                m_control.RemoveTarget(second->targetModels.front()->GetID());
            else
                m_control.AddSelectedModel(second->targetModels.front()->Clone());
            break;
        case 1:
            if (undo)
                m_control.AddSelectedModel(first->targetModels.front()->Clone());
            else
                m_control.RemoveTarget(first->targetModels.front()->GetID());
            break;
        default:
            // The other kinds change a target that stays in the frame, so it is overwritten in
            // place from whichever snapshot matches the direction.
            ASSERT_TRUE(m_control.RestoreModel((undo ? first : second)->targetModels.front()));
        }
    }

    static int liveModels() { return LiveTargetModels(); }

    ConfigFolder m_folder;
    CalibInfoManager m_store;
    // Declared after the store whose address it takes, so it is built later and destroyed earlier
    // than the store.
    TargetModelControl m_control{&m_store};
};

} // namespace

TEST_F(TargetEdits, UndoAndRedoOfEachEditRestoreTheFrameByteForByte)
{
    struct Case
    {
        const char *name;
        int kind;
        std::function<void(TargetModelControl &, HistoryInfo *)> edit;
    };
    // Returns an edit that shifts the triangle, target 7, sideways by dx. The value is captured by
    // copy because the edit runs long after this call has ended.
    const auto reshape = [](float dx) {
        return [dx](TargetModelControl &control, HistoryInfo *info) {
            MRK_SHAPE_INFO changed = *control.GetTargetShapeInfo(7);
            for (MRK_NORM_POINT &point : changed.points)
                point.x += dx;
            changed.state = MRK_STATE_MOVED;
            bool labelChanged = false;
            ASSERT_FALSE(control.UpdateTarget(changed, kWidth, kHeight, info, labelChanged).isNull());
        };
    };
    std::vector<Case> cases = {
        {"drawn", 0,
         [](TargetModelControl &control, HistoryInfo *info) {
             MRK_SHAPE_INFO drawn = box(ShapeIdNext(), 0.6f, 0.1f, 0.8f, 0.3f);
             TargetModel *displaced = nullptr;
             const Brannock::clsPropertyPage carPage = page("car", "car text");
             ASSERT_FALSE(control.AddNewTarget(drawn, &carPage, kWidth, kHeight, info, displaced).isNull());
             EXPECT_EQ(nullptr, displaced);
         }},
        {"deleted", 1,
         [](TargetModelControl &control, HistoryInfo *info) {
             // Taking the model removes it from the control without freeing it. The first snapshot
             // then owns it, which is why nothing is released here.
             TargetModel *taken = control.TakeModelByShape(*control.GetTargetShapeInfo(3));
             ASSERT_NE(nullptr, taken);
             ASSERT_TRUE(info->SetSnapshots(new HistoryData(taken), new HistoryData(true)));
             History::GetInstance()->AddInfo(info);
         }},
    };
    for (int kind : {2, 3, 4, 5, 6, 7, 11})
        cases.push_back({"reshaped", kind, reshape(0.05f * kind)});

    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.kind));
        m_control.ClearModels();
        History::GetInstance()->Clear();
        // Counted after the control and the history have been emptied, so models left from the
        // previous case do not enter the base.
        const int live = liveModels();
        loadStart();
        const std::string before = controlJson(m_control);
        c.edit(m_control, entry(c.kind));
        const std::string after = controlJson(m_control);
        // Without a visible change the comparisons below would hold even if undo did nothing.
        ASSERT_NE(before, after);
        // Each round starts and ends in the edited state. Repeated rounds reveal a snapshot that
        // is altered or used up when it is played back.
        for (int round = 0; round < 3; ++round) {
            HistoryInfo step;
            ASSERT_TRUE(History::GetInstance()->Undo(kWindow, &step));
            ASSERT_EQ(c.kind, step.GetKind());
            apply(step, true);
            EXPECT_EQ(before, controlJson(m_control));
            ASSERT_TRUE(History::GetInstance()->Redo(kWindow, &step));
            apply(step, false);
            EXPECT_EQ(after, controlJson(m_control));
        }
        // The stored entry still owns models, and they must go before the frame's own can be
        // counted.
        History::GetInstance()->Clear();
        // Nothing piles up: the frame's models and the pool stay level.
        EXPECT_EQ(live + (c.kind == 0 ? 3 : c.kind == 1 ? 1 : 2), liveModels());
    }
}

TEST_F(TargetEdits, NewTargetsTakeTheirIdByTheNumberingMode)
{
    loadStart();
    // Raised above the loaded IDs 3 and 7, so that the 13 below can only come from this value plus
    // one and not from counting the targets.
    m_control.SetMaxID(12);
    TargetModel *displaced = nullptr;
    MRK_SHAPE_INFO drawn = box(ShapeIdNext(), 0.1f, 0.1f, 0.2f, 0.2f);
    TargetInfoPtr info = m_control.AddNewTarget(drawn, nullptr, kWidth, kHeight, nullptr, displaced);
    ASSERT_FALSE(info.isNull());
    EXPECT_EQ(13, info->targetID);
    EXPECT_EQ(13, m_control.GetMaxID());
    EXPECT_EQ(QColor(0x0a, 0x1e, 0xde), drawn.penColor); // no class
    EXPECT_EQ(QStringLiteral("13"), drawn.label.items.value(0).text);
    EXPECT_EQ(QStringLiteral("当前最大ID为13"),
              m_control.CheckIDInLaterFrames(QStringLiteral("/data/v.mp4"), 0, QStringLiteral("10")));
    EXPECT_EQ(QStringLiteral("当前最大ID为13"),
              m_control.CheckGivenIDInLaterFrames(QStringLiteral("/data/v.mp4"), 0, QStringLiteral("10"), 0));
    // Without a media path there is no message, not even the one about the highest ID.
    EXPECT_TRUE(m_control.CheckIDInLaterFrames(QString(), 0, QStringLiteral("10")).isEmpty());

    // Manual numbering: both boxes take ID 4; the second displaces the first.
    setIdMode(1);
    NextTargetIDCounter.store(4);
    MRK_SHAPE_INFO firstBox = box(ShapeIdNext(), 0.3f, 0.3f, 0.4f, 0.4f);
    MRK_SHAPE_INFO secondBox = box(ShapeIdNext(), 0.5f, 0.3f, 0.6f, 0.4f);
    ASSERT_FALSE(m_control.AddNewTarget(firstBox, nullptr, kWidth, kHeight, nullptr, displaced).isNull());
    EXPECT_EQ(nullptr, displaced);
    ASSERT_FALSE(m_control.AddNewTarget(secondBox, nullptr, kWidth, kHeight, nullptr, displaced).isNull());
    ASSERT_NE(nullptr, displaced);
    EXPECT_EQ(firstBox.shapeId, displaced->GetShapeInfo().shapeId);
    EXPECT_EQ(4, m_control.GetTargetIDByShapeID(secondBox.shapeId));
    // The displaced box is no longer in the control, and 0 is the answer for a shape it does not
    // know.
    EXPECT_EQ(0, m_control.GetTargetIDByShapeID(firstBox.shapeId));
    // The manual ID 4 lies below the highest ID and leaves it at 13.
    EXPECT_EQ(13, m_control.GetMaxID());
    // A displaced model is handed to the caller, who must release it or the pool count stays too
    // high.
    ReleaseTargetModel(displaced);

    // Another mode makes nothing and gives the model back.
    setIdMode(2);
    const int live = liveModels();
    MRK_SHAPE_INFO third = box(ShapeIdNext(), 0.7f, 0.3f, 0.8f, 0.4f);
    // The mode is refused only after a model was taken from the pool, so the count shows whether
    // it went back.
    EXPECT_TRUE(m_control.AddNewTarget(third, nullptr, kWidth, kHeight, nullptr, displaced).isNull());
    EXPECT_EQ(live, liveModels());
    // A shape the engine numbered above the counter lifts it.
    MRK_SHAPE_INFO high = box(90, 0.7f, 0.3f, 0.8f, 0.4f);
    setIdMode(0);
    m_control.AddNewTarget(high, nullptr, kWidth, kHeight, nullptr, displaced);
    // Shape 90 did not come from the counter. Had the counter stayed behind, it would later have
    // given out 90 a second time.
    EXPECT_EQ(91, ShapeIdNext());
}

TEST_F(TargetEdits, PasteRefusesAClashingIdAndOtherwiseAddsFreshShapes)
{
    loadStart();
    m_control.SelectOnly(3);
    QList<TargetModel *> clipboard;
    // Copies are appended to the list, so two single selections collect both targets.
    m_control.CopyTargetModel(clipboard);
    m_control.SelectOnly(7);
    m_control.CopyTargetModel(clipboard);
    ASSERT_EQ(2, clipboard.size());
    // Only the second copy clashes with the box 8 below. The first, ID 3, would fit, which shows
    // that a paste is refused as a whole and not done in part.
    clipboard[1]->SetID(8);

    TargetModelControl other(&m_store);
    Brannock::clsFrameInfo holdsEight = MarquellTest::frame("11", {storedBox(8, 0.1f, 0.1f, 0.2f, 0.2f)});
    ASSERT_TRUE(other.LoadFrameInfo(&holdsEight));
    const std::string kept = controlJson(other);
    EXPECT_FALSE(other.PasteTargetModel(&clipboard));
    EXPECT_EQ(kept, controlJson(other));

    other.ClearModels();
    // Taken just before the paste as a lower bound: shape IDs above it must have been drawn from
    // the counter during the paste, not carried over from the copied models.
    const int nextShape = ShapeIdNext();
    ASSERT_TRUE(other.PasteTargetModel(&clipboard));
    EXPECT_EQ(2, other.GetModelCount());
    for (int id : {3, 8}) {
        const MRK_SHAPE_INFO *pasted = other.GetTargetShapeInfo(id);
        ASSERT_NE(nullptr, pasted);
        EXPECT_GT(pasted->shapeId, nextShape);
        EXPECT_EQ(MRK_STATE_IDLE, pasted->state);
        EXPECT_EQ(id, other.GetTargetIDByShapeID(pasted->shapeId));
    }
    EXPECT_EQ(-1, other.GetSelectedTargetID());
    // Pasting leaves the clipboard's models with their owner, here the test.
    for (TargetModel *model : clipboard)
        ReleaseTargetModel(model);
}

TEST_F(TargetEdits, AClassTooLargeForTheBoxShowsErrSizeUntilTheBoxIsWidened)
{
    ASSERT_TRUE(SetEntityValuesTable({{QStringLiteral("big"), clsEntityValues{"big", 0xFF00FF00, 50, 50}}}));
    // The box is 40 by 60 pixels in a 1920 by 1080 picture. Against the 50 by 50 of class "big" it
    // is tall enough but too narrow, so widening alone can clear the error.
    Brannock::clsFrameInfo start = MarquellTest::frame("10", {storedBox(3, 0.0f, 0.0f, 40.0f / kWidth, 60.0f / kHeight)});
    ASSERT_TRUE(m_control.LoadFrameInfo(&start));
    // The page is applied to the selected target, so one must be chosen first.
    m_control.SelectOnly(3);
    const Brannock::clsPropertyPage big = page("big", "大");
    const QPair<QString, QString> tag(QStringLiteral("G"), QStringLiteral("T"));
    QList<TargetInfoPtr> changed;
    ASSERT_TRUE(m_control.ApplyPropertyPage(QStringLiteral("/data/v.mp4"), 0, QStringLiteral("10"), kWidth, kHeight,
                                            &big, &tag, changed));
    ASSERT_EQ(1, changed.size());
    EXPECT_EQ(QStringLiteral("大"), changed[0]->classText);
    MRK_SHAPE_INFO shown = *m_control.GetTargetShapeInfo(3);
    // The first label item is the ID and the second the class text, whose place the size error
    // takes.
    ASSERT_EQ(2, shown.label.items.size());
    EXPECT_EQ(QStringLiteral("Err:Size"), shown.label.items[1].text);

    // Redoing the class change writes the whole changed target back.
    HistoryInfo step;
    // Window 0 is the index given to ApplyPropertyPage, which recorded the change itself as kind
    // 10, with the targets stored under their frame number.
    ASSERT_TRUE(History::GetInstance()->Undo(0, &step));
    ASSERT_EQ(10, step.GetKind());
    const Brannock::clsTarget redone = step.GetSecond()->frameTargets.value(QStringLiteral("10"));
    EXPECT_EQ(1, redone.TargetType);
    EXPECT_EQ(4u, redone.Vertex.size());
    EXPECT_EQ("big", redone.PropertyPages.at(0).PropertyPageName);
    EXPECT_EQ("car", step.GetFirst()->frameTargets.value(QStringLiteral("10")).PropertyPages.at(0).PropertyPageName);

    bool labelChanged = false;
    // Points 1 and 2 are the right-hand corners and the left edge is at 0, so this x is the width:
    // 49 pixels is still too small and the label stays, while 50 is enough.
    shown.points[1].x = shown.points[2].x = 49.0f / kWidth;
    m_control.UpdateTarget(shown, kWidth, kHeight, nullptr, labelChanged);
    EXPECT_FALSE(labelChanged);
    shown.points[1].x = shown.points[2].x = 50.0f / kWidth;
    m_control.UpdateTarget(shown, kWidth, kHeight, nullptr, labelChanged);
    EXPECT_TRUE(labelChanged);
    EXPECT_NE(QStringLiteral("Err:Size"), shown.label.items.value(1).text);

    // A negative window index and an empty frame number are both refused.
    EXPECT_FALSE(m_control.ApplyPropertyPage(QStringLiteral("/data/v.mp4"), -1, QStringLiteral("10"), kWidth,
                                             kHeight, &big, &tag, changed));
    EXPECT_FALSE(m_control.ApplyPropertyPage(QStringLiteral("/data/v.mp4"), 0, QString(), kWidth, kHeight, &big,
                                             &tag, changed));
}

TEST_F(TargetEdits, SelectionFollowsIdsAcrossFramesAndTheTableMeasuresBoxes)
{
    Brannock::clsFrameInfo first = MarquellTest::frame(
        "1", {storedBox(2, 0.1f, 0.2f, 0.3f, 0.5f), storedBox(5, 0.1f, 0.1f, 0.2f, 0.2f),
              storedBox(9, 0.4f, 0.1f, 0.5f, 0.2f)});
    ASSERT_TRUE(m_control.LoadFrameInfo(&first));
    EXPECT_FALSE(m_control.LoadFrameInfo(&first)); // still holds models
    m_control.SelectNext(); // nothing selected: the second
    EXPECT_EQ(5, m_control.GetSelectedTargetID());
    m_control.SelectOnly(9);
    // Target 9 is the last of the three, so the selection goes round to 2.
    m_control.SelectNext(); // wraps
    EXPECT_EQ(2, m_control.GetSelectedTargetID());

    TargetListInfoPtr table = m_control.BuildTargetListInfo(1920, 1080);
    ASSERT_FALSE(table.isNull());
    // Sizes are the normalized extents times the picture size: (0.3 - 0.1) * 1920 = 384 and (0.5 -
    // 0.2) * 1080 = 324.
    EXPECT_EQ(384, table->targets.value(2).width);
    EXPECT_EQ(324, table->targets.value(2).height);
    EXPECT_EQ(2, table->currentTargetID);
    EXPECT_TRUE(m_control.BuildTargetListInfo(0, 1080).isNull());

    // The selected ID outlives ClearModels, and loading a frame that also has a target 5 selects
    // it again.
    m_control.SelectOnly(5);
    m_control.ClearModels();
    Brannock::clsFrameInfo second = MarquellTest::frame(
        "2", {storedBox(3, 0.1f, 0.2f, 0.3f, 0.5f), storedBox(5, 0.1f, 0.1f, 0.2f, 0.2f)});
    ASSERT_TRUE(m_control.LoadFrameInfo(&second));
    EXPECT_EQ(5, m_control.GetSelectedTargetID());
    EXPECT_TRUE(m_control.HasSingleSelection());
    EXPECT_EQ(0, m_control.GetTargetShapeInfo(3)->selected);
    EXPECT_EQ(0, m_control.GetTargetIDByShapeID(999));

    // A frame record that already holds an ID keeps its entry.
    Brannock::clsFrameInfo written = MarquellTest::frame("2", {storedBox(5, 0.7f, 0.7f, 0.8f, 0.8f, "kept")});
    ASSERT_TRUE(m_control.ConvetToFrameInfo(&written));
    EXPECT_EQ("kept", written.mapTargets.at(5).PropertyPages.at(0).PropertyPageName);
    // Target 3 was missing from the record and is added beside the kept 5.
    EXPECT_EQ(2u, written.mapTargets.size());

    Brannock::clsFrameInfo incomplete = MarquellTest::frame(
        "3", {storedBox(3, 0.1f, 0.2f, 0.3f, 0.5f), storedBox(7, 0.1f, 0.1f, 0.2f, 0.2f)});
    // Two ways to be incomplete: target 3 has a choice with an empty value, target 7 has no choice
    // at all. Both must be listed, separated by a comma.
    incomplete.mapTargets[3].PropertyPages[0].TagGroups[0].Tags[0].SubTags[0].SubTagValue.clear();
    incomplete.mapTargets[7].PropertyPages[0].TagGroups[0].Tags[0].SubTags.clear();
    m_control.ClearModels();
    ASSERT_TRUE(m_control.LoadFrameInfo(&incomplete));
    QString text;
    EXPECT_FALSE(m_control.AreAllTargetsComplete(text));
    EXPECT_EQ(QStringLiteral("3,7"), text);
    EXPECT_FALSE(m_control.SetShowAll(false)); // selection mode 0
    EXPECT_TRUE(m_control.IsShowAll());
}

TEST_F(TargetEdits, ARestoredModelDisplacingAnotherGivesItBackToThePool)
{
    loadStart();
    // Counted before the copy is acquired. The copy adds one and the displaced target 3 gives one
    // back, so the total must come out the same.
    const int live = liveModels();
    TargetModel *copy = TargetModelManager::GetInstance()->Acquire();
    copy->SetID(3);
    MRK_SHAPE_INFO other = box(ShapeIdNext(), 0.5f, 0.5f, 0.6f, 0.6f);
    copy->SetShapeInfo(&other);
    ASSERT_TRUE(m_control.AddSelectedModel(copy));
    EXPECT_EQ(live, liveModels());
    EXPECT_EQ(2, m_control.GetModelCount());
    EXPECT_EQ(3, m_control.GetTargetIDByShapeID(other.shapeId));
    EXPECT_EQ(3, m_control.GetSelectedTargetID());
}

TEST_F(TargetEdits, RandomEditsUndoneReturnTheFrameToItsStartWithAFlatPool)
{
    loadStart();
    const std::string start = controlJson(m_control);
    // The fixed seed makes each run repeat the same edits, so a failure can be reproduced from its
    // run number.
    QRandomGenerator random(56);
    for (int run = 0; run < 20; ++run) {
        const int live = liveModels();
        // The upper bound is exclusive, so there are 1 to 11 edits, well within the 30 steps the
        // history keeps for a window. With more than that the first ones could not be undone.
        const int edits = random.bounded(1, 12);
        int made = 0;
        for (int i = 0; i < edits; ++i) {
            const QList<int> ids = [&] {
                QList<int> held;
                // New IDs count up from 7 and a run adds at most 11, so none goes beyond 18 and
                // the scan up to 99 finds them all.
                for (int id = 0; id < 100; ++id)
                    if (m_control.GetTargetShapeInfo(id))
                        held.append(id);
                return held;
            }();
            // An empty frame has nothing to delete or move, so the only possible edit is to draw.
            const int choice = ids.isEmpty() ? 0 : random.bounded(3);
            if (choice == 0) {
                // With x below 0.5 the box ends below 0.6 across and 0.7 down, so it stays inside
                // the picture.
                const float x = random.bounded(0.5);
                MRK_SHAPE_INFO drawn = box(ShapeIdNext(), x, x, x + 0.1f, x + 0.2f);
                TargetModel *displaced = nullptr;
                m_control.AddNewTarget(drawn, nullptr, kWidth, kHeight, entry(0), displaced);
                ReleaseTargetModel(displaced);
            } else if (choice == 1) {
                const int id = ids.at(random.bounded(ids.size()));
                TargetModel *taken = m_control.TakeModelByShape(*m_control.GetTargetShapeInfo(id));
                HistoryInfo *info = entry(1);
                // The snapshot takes the model over from the control, so undo can put a copy of it
                // back.
                if (info->SetSnapshots(new HistoryData(taken), new HistoryData(true)))
                    History::GetInstance()->AddInfo(info);
            } else {
                const int id = ids.at(random.bounded(ids.size()));
                MRK_SHAPE_INFO changed = *m_control.GetTargetShapeInfo(id);
                changed.points[0].y += 0.01f;
                bool labelChanged = false;
                m_control.UpdateTarget(changed, kWidth, kHeight, entry(2), labelChanged);
            }
            ++made;
        }
        // Undo returns the newest step first, so each one meets the frame exactly as its edit left
        // it.
        for (int i = 0; i < made; ++i) {
            HistoryInfo step;
            ASSERT_TRUE(History::GetInstance()->Undo(kWindow, &step));
            apply(step, true);
        }
        ASSERT_EQ(start, controlJson(m_control)) << "run " << run;
        // Undo removes targets but the test does not rely on it to lower the highest ID, so the
        // number is reset for the next run.
        m_control.SetMaxID(7);
        // Undone steps are still kept for redo and own models, so the pool can only be level once
        // they are gone.
        History::GetInstance()->Clear();
        EXPECT_EQ(live, liveModels()) << "run " << run;
    }
}
