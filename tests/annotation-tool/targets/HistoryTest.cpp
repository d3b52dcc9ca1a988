/*
 * Checks the undo history on its own, without a canvas: entries go in through AcquireInfo,
 * SetInfo, SetSnapshots and AddInfo, and come back as copies through Undo and Redo. Snapshots are
 * compared as text made by snapshotBytes, so a difference in any part it writes out fails a test.
 * The history and the model pool are singletons that outlive each test, so the fixture clears the
 * history before and after. Leaks are found by comparing the number of pool models in use, created
 * minus free, before and after a step.
 */
#include "TargetTestSupport.h"

#include "ConfigFolder.h"
#include "History.h"
#include "SettingsStore.h"
#include "ShapeIdCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace TargetTest;

namespace {

class HistoryStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadSettingValues());
        History::GetInstance()->Clear();
    }
    void TearDown() override { History::GetInstance()->Clear(); }

    // An entry of kind 0 under window, marked by its text.
    static HistoryInfo *entryFor(int window, const QString &text)
    {
        HistoryInfo *entry = History::GetInstance()->AcquireInfo();
        entry->SetInfo(0, 1, text, window);
        // Two valid snapshots without content are enough where a test looks only at the order and
        // number of entries.
        EXPECT_TRUE(entry->SetSnapshots(new HistoryData(true), new HistoryData(true)));
        return entry;
    }
    ConfigFolder m_folder;
};

// Turns a stored target into a pooled model for a snapshot to hold. The target must have at least
// one property page, because front() is undefined on an empty vector. The shape ID is derived from
// the target ID, so target 3 gets shape 43.
TargetModel *modelOf(const Brannock::clsTarget &target)
{
    TargetModel *model = TargetModelManager::GetInstance()->Acquire();
    model->SetID(target.TargetID);
    MRK_SHAPE_INFO drawn = shape(40 + target.TargetID, MRK_SHAPE_POLYGON, {});
    for (const Brannock::clsVertex &vertex : target.Vertex)
        drawn.points.append({vertex.fX, vertex.fY});
    drawn.penColor = QColor(1, 2, 3);
    model->SetShapeInfo(&drawn);
    model->SetPropertyPage(&target.PropertyPages.front());
    return model;
}

// Everything a snapshot holds, as one text: equal texts, equal snapshots.
std::string snapshotBytes(const HistoryData *data)
{
    if (!data)
        return "none";
    Brannock::clsFrameInfo models = MarquellTest::frame("models");
    // Models with the same ID must not overwrite each other in the map, so the number already
    // stored is added to the key: two models with ID 3 go in under 300 and 301.
    for (TargetModel *model : data->targetModels)
        models.mapTargets[model->GetID() * 100 + models.mapTargets.size()] = model->ToTarget();
    std::string bytes = std::to_string(data->valid) + "/" + std::to_string(data->pageKind) + "/"
                        + frameJson(models);
    Brannock::clsTarget pages;
    // A target serves only as a carrier here, so that the two pages can go through the same JSON
    // writer as the models.
    pages.PropertyPages = {data->mainTagPage, data->frameTagPage};
    bytes += frameJson(MarquellTest::frame("pages", {pages}));
    for (auto it = data->frameTargets.cbegin(); it != data->frameTargets.cend(); ++it)
        bytes += it.key().toStdString() + frameJson(MarquellTest::frame("t", {it.value()}));
    for (auto it = data->idChanges.cbegin(); it != data->idChanges.cend(); ++it) {
        bytes += it.key().toStdString();
        // The pairs are written in list order, so the same changes in another order give a
        // different text.
        for (const auto &change : it.value())
            bytes += "(" + std::to_string(change.first) + "," + std::to_string(change.second) + ")";
    }
    return bytes;
}

} // namespace

TEST_F(HistoryStore, UndoAndRedoHandBackEverySnapshotKindByteForByte)
{
    const Brannock::clsTarget before = storedTarget(3, 3, {{0.1f, 0.1f}, {0.4f, 0.1f}, {0.3f, 0.6f}}, "car");
    const Brannock::clsTarget after = storedTarget(3, 3, {{0.2f, 0.1f}, {0.5f, 0.1f}, {0.3f, 0.7f}}, "bus");
    using Make = std::function<HistoryData *()>;
    // The cases hold functions that make snapshots, not the snapshots themselves, because an entry
    // takes over what SetSnapshots is given. Nothing is therefore taken from the model pool until
    // a case runs.
    struct Case
    {
        int kind;
        Make first;
        Make second;
    };
    const Make emptyValid = [] { return new HistoryData(true); };
    const Make modelBefore = [&] { return new HistoryData(modelOf(before)); };
    const Make modelAfter = [&] { return new HistoryData(modelOf(after)); };
    const Make laterFrames = [&] {
        return new HistoryData(FrameTargetMap{{QStringLiteral("12"), before}, {QStringLiteral("13"), after}});
    };
    const Make targetsAfter = [&] { return new HistoryData(FrameTargetMap{{QStringLiteral("12"), after}}); };
    std::vector<Case> cases = {
        {0, emptyValid, modelAfter},
        {1, modelBefore, emptyValid},
        {1, modelBefore, laterFrames}, // deleted with Shift: the later frames' targets
        {8, [&] { return new HistoryData(1, before.PropertyPages[0]); },
         [&] { return new HistoryData(1, after.PropertyPages[0]); }},
        {9, [&] { return new HistoryData(2, before.PropertyPages[0]); },
         [&] { return new HistoryData(2, after.PropertyPages[0]); }},
        {10, laterFrames, targetsAfter},
        {12,
         [] {
             // Frame 13 has two changes that cancel out when followed one after the other, 3 to 9
             // and 9 to 3, so a history that merged or reordered them would be noticed.
             return new HistoryData(TargetIDChangeMap{{QStringLiteral("12"), {{3, 9}}}, {QStringLiteral("13"), {{3, 9}, {9, 3}}}});
         },
         emptyValid},
    };
    // The remaining kinds all carry one model before and one after, so they share a single pair of
    // snapshots.
    for (int kind : {2, 3, 4, 5, 6, 7, 11})
        cases.push_back({kind, modelBefore, modelAfter});

    History *history = History::GetInstance();
    TargetModelManager *pool = TargetModelManager::GetInstance();
    const int window = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        history->Clear();
        HistoryInfo *entry = history->AcquireInfo();
        entry->SetInfo(c.kind, 1, QStringLiteral("/data/v.mp4"), window);
        ASSERT_TRUE(entry->SetSnapshots(c.first(), c.second()));
        // The texts are taken before AddInfo hands the entry to the history. They are the
        // reference for every copy that comes back later.
        const std::string firstBytes = snapshotBytes(entry->GetFirst());
        const std::string secondBytes = snapshotBytes(entry->GetSecond());
        ASSERT_TRUE(history->AddInfo(entry));
        // Counted with the entry already stored, so its own models are part of the base and only
        // what the rounds leave behind would show.
        const int liveBefore = pool->CreatedCount() - pool->FreeCount();

        // Each round undoes and redoes the same entry and so ends where it began. Repeating it
        // shows that handing out copies does not alter the stored snapshots.
        for (int round = 0; round < 3; ++round) {
            // Both entries are local to the round, so their destructors have run by the time the
            // pool is counted after the loop.
            HistoryInfo undone;
            ASSERT_TRUE(history->Undo(window, &undone));
            EXPECT_EQ(c.kind, undone.GetKind());
            EXPECT_EQ(window, undone.GetWindowIndex());
            EXPECT_EQ(QStringLiteral("/data/v.mp4"), undone.GetText());
            EXPECT_EQ(firstBytes, snapshotBytes(undone.GetFirst()));
            EXPECT_EQ(secondBytes, snapshotBytes(undone.GetSecond()));
            HistoryInfo redone;
            ASSERT_TRUE(history->Redo(window, &redone));
            EXPECT_EQ(firstBytes, snapshotBytes(redone.GetFirst()));
            EXPECT_EQ(secondBytes, snapshotBytes(redone.GetSecond()));
        }
        // Copies handed out go back to the model pool with their entries.
        EXPECT_EQ(liveBefore, pool->CreatedCount() - pool->FreeCount());
    }
}

TEST_F(HistoryStore, ThirtyStepsAreKeptAndANewChangeDropsTheUndoneOnes)
{
    History *history = History::GetInstance();
    // One more than the history keeps: entry "1" is dropped when "31" is added, leaving "2" to
    // "31" and the position at 30, behind the newest.
    for (int i = 1; i <= 31; ++i)
        ASSERT_TRUE(history->AddInfo(entryFor(0, QString::number(i))));
    EXPECT_EQ(30, history->EntryCount(0));
    EXPECT_EQ(30, history->Position(0));
    HistoryInfo out;
    for (int i = 31; i >= 2; --i) {
        ASSERT_TRUE(history->Undo(0, &out));
        EXPECT_EQ(QString::number(i), out.GetText());
    }
    EXPECT_FALSE(history->Undo(0, &out)); // the oldest went with the 31st
    // A failed Undo does not touch the entry it was given, which still shows the last step undone.
    EXPECT_EQ(QStringLiteral("2"), out.GetText());

    // Redo two steps, then a new change discards the 28 still undone.
    ASSERT_TRUE(history->Redo(0, &out));
    ASSERT_TRUE(history->Redo(0, &out));
    EXPECT_EQ(QStringLiteral("3"), out.GetText());
    HistoryInfo *fresh = entryFor(0, QStringLiteral("new"));
    QList<HistoryInfo *> drained; // so that the pool shows the order of recycling
    // Emptying the pool first also makes the free count exact: whatever it holds after AddInfo was
    // discarded by that call.
    while (history->FreeCount() > 0)
        drained.append(history->AcquireInfo());
    ASSERT_TRUE(history->AddInfo(fresh));
    // The two redone steps and the new one make 3, and 30 less the 2 redone gives the 28 that went
    // to the pool.
    EXPECT_EQ(3, history->EntryCount(0));
    EXPECT_EQ(28, history->FreeCount());
    EXPECT_FALSE(history->Redo(0, &out));
    EXPECT_EQ(QStringLiteral("3"), out.GetText()); // left as it was

    // Discarded entries come back from the pool, the first recycled first:
    // the tail goes from its end, so "31" was recycled first.
    HistoryInfo *reused = history->AcquireInfo();
    EXPECT_EQ(QStringLiteral("31"), reused->GetText());
    HistoryInfo *next = history->AcquireInfo();
    EXPECT_EQ(QStringLiteral("30"), next->GetText());
    // Entries acquired but never added belong to the test, so each is given back once.
    history->RecycleInfo(next);
    for (HistoryInfo *entry : drained)
        history->RecycleInfo(entry);
    history->RecycleInfo(reused);
}

TEST_F(HistoryStore, WindowsAboveSixteenStoreButNeverUndoAndClearEmptiesAll)
{
    History *history = History::GetInstance();
    // Window 16 is the highest that can still be undone, and 17 the first that only stores.
    ASSERT_TRUE(history->AddInfo(entryFor(16, QStringLiteral("a"))));
    ASSERT_TRUE(history->AddInfo(entryFor(17, QStringLiteral("b"))));
    ASSERT_TRUE(history->AddInfo(entryFor(3, QStringLiteral("c"))));
    EXPECT_EQ(1, history->EntryCount(17));
    HistoryInfo out;
    EXPECT_FALSE(history->Undo(17, &out));
    EXPECT_FALSE(history->Redo(17, &out));
    EXPECT_FALSE(history->Undo(5, &out)); // no list
    EXPECT_TRUE(history->Undo(16, &out));
    EXPECT_FALSE(history->AddInfo(nullptr));
    EXPECT_FALSE(history->RecycleInfo(nullptr));
    history->Clear();
    // Once cleared, a window reports -1 and not 0, which tells a missing list from an empty one.
    for (int window : {3, 16, 17})
        EXPECT_EQ(-1, history->EntryCount(window));
}

TEST_F(HistoryStore, ARefusedSnapshotPairFreesBothAndKeepsTheOldOnes)
{
    TargetModelManager *pool = TargetModelManager::GetInstance();
    const Brannock::clsTarget kept = storedTarget(5, 3, {{0.1f, 0.1f}, {0.4f, 0.1f}, {0.3f, 0.6f}});
    HistoryInfo entry;
    // The accepted pair must survive all the refusals below. Its second snapshot holds a model,
    // which gives the later comparison some content to check.
    ASSERT_TRUE(entry.SetSnapshots(new HistoryData(true), new HistoryData(modelOf(kept))));
    const std::string keptBytes = snapshotBytes(entry.GetSecond());
    struct Case
    {
        const char *name;
        std::function<HistoryData *()> first;
        std::function<HistoryData *()> second;
    };
    // Each case breaks one half of the pair and leaves the other usable where there is one, to
    // show that the good half is released too.
    const Case cases[] = {
        {"second missing", [&] { return new HistoryData(modelOf(kept)); }, [] { return nullptr; }},
        {"first invalid", [] { return new HistoryData(false); }, [&] { return new HistoryData(modelOf(kept)); }},
        {"empty map", [] { return new HistoryData(FrameTargetMap()); }, [] { return new HistoryData(true); }},
        {"page kind 3", [&] { return new HistoryData(3, kept.PropertyPages[0]); }, [] { return new HistoryData(true); }},
        {"no model", [] { return new HistoryData(static_cast<TargetModel *>(nullptr)); },
         [] { return new HistoryData(true); }},
    };
    for (const Case &c : cases) {
        // Counted before the two functions run, so a model made for the refused pair and not
        // released would raise the figure by one.
        const int liveBefore = pool->CreatedCount() - pool->FreeCount();
        EXPECT_FALSE(entry.SetSnapshots(c.first(), c.second())) << c.name;
        EXPECT_EQ(keptBytes, snapshotBytes(entry.GetSecond())) << c.name;
        // The models of the freed snapshots are back in the pool.
        EXPECT_EQ(liveBefore, pool->CreatedCount() - pool->FreeCount()) << c.name;
    }
}
