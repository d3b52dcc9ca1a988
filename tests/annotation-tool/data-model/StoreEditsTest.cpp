// Edits across frames: ID changes with their replay, frame-target maps for
// undo and redo, and changes carried from the current frame into others.

#include "CalibTestRecords.h"

using namespace Brannock;
using namespace MarquellTest;

namespace {

// Video frames 10 to 20 with target 3, and target 5 in frame 15 only.
QString addSwapVideo(StoreFixture &f)
{
    // Frames 8 and 9 lie before the start frame "10" that the ID tests use, so they show that
    // earlier frames stay untouched. From 10 on there are 11 frames, from the very first there are
    // 13, and both totals are asserted below.
    const QString media = f.path(QStringLiteral("swap.mp4"));
    auto record = std::make_shared<clsCalibInfo>();
    clsVideoChannel video = channel(-1, kMediaVideo, media);
    for (int n = 8; n <= 20; ++n) {
        // Each target carries its own page description, "three" or "five", so after a swap the
        // tests can tell whose content sits under which ID.
        clsFrameInfo made = frame(std::to_string(n), {target(3, "three")});
        if (n == 15)
            made.mapTargets.emplace(5, target(5, "five", 3));
        addFrame(video, made);
    }
    record->VideoChannels = {video};
    // EXPECT rather than ASSERT, because the fatal GoogleTest macros only compile in functions
    // returning void and this helper returns the path.
    EXPECT_TRUE(f.store.AddCalibInfo(media, record));
    return media;
}

// Reads one frame back through the store. A failed read is reported with the frame's name, but the
// caller still gets a default-constructed frame, so a later check on its targets may fail as well.
clsFrameInfo frameOf(StoreFixture &f, const QString &media, const char *frameText, int channelID = -1)
{
    clsFrameInfo read;
    EXPECT_TRUE(f.store.GetFrameInfo(media, channelID, QString::fromLatin1(frameText), read)) << frameText;
    return read;
}

// Builds the smallest page that can hold a colour: one group, one tag and one sub-tag whose
// description is the colour. The group and tag descriptions must stay equal to the pair that the
// ApplyTag case passes in, since that pair selects the tag to carry over.
clsPropertyPage colourPage(const std::string &colour)
{
    clsPropertyPage page;
    page.PropertyPageName = "car";
    page.PropertyPageDescript = "Car";
    clsTagGroup group;
    group.TagGroupDescript = "颜色";
    clsTag tag;
    tag.TagDescript = "车身";
    tag.SubTags.push_back({"c", colour, "1"});
    tag.TagExtra = "1";
    group.Tags.push_back(tag);
    page.TagGroups.push_back(group);
    return page;
}

// Overwrites whatever pages target() made, so the colour page is the only one and colourOf can
// look at index 0.
clsTarget colouredTarget(int id, const std::string &colour)
{
    clsTarget made = target(id);
    made.PropertyPages = {colourPage(colour)};
    return made;
}

// Reads back the colour that colourPage stored. A target without page, group or tag yields an
// empty string, so a comparison fails with a readable message instead of indexing into an empty
// vector.
std::string colourOf(const clsTarget &t)
{
    if (t.PropertyPages.empty() || t.PropertyPages[0].TagGroups.empty() || t.PropertyPages[0].TagGroups[0].Tags.empty())
        return std::string();
    return t.PropertyPages[0].TagGroups[0].Tags[0].SubTags.at(0).SubTagDescript;
}

// Serialises the whole stored record, so that comparing two snapshots also catches side effects
// outside the target under test.
std::string recordJson(StoreFixture &f, const QString &media)
{
    return jsonOf(f.stored(media));
}

// Video frames 10, 20 and 30; target 4 in 10 and 30, target 7 in 30; frame 30
// has an event on 4 and 7, one on 4 alone and one without targets.
QString addCarryVideo(StoreFixture &f)
{
    // Frame 30 carries the three event situations that a deletion of target 4 has to tell apart:
    // an event that keeps another target, one that loses its last target, and one that had none to
    // begin with.
    clsFrameInfo thirty = frame("30", {colouredTarget(4, "红"), target(7)});
    clsFrameEvent both;
    both.FrameEventID = 1;
    both.Targets = {4, 7};
    clsFrameEvent alone;
    alone.FrameEventID = 2;
    alone.Targets = {4};
    clsFrameEvent empty;
    empty.FrameEventID = 3;
    thirty.mapFrameEvents = {{1, both}, {2, alone}, {3, empty}};
    return f.addRecord(QStringLiteral("carry.mp4"), kMediaVideo,
                            {frame("10", {colouredTarget(4, "红")}), frame("20"), thirty});
}

// Each entry pairs a test name with a lambda that receives the fixture. The lambdas return void,
// so ASSERT macros work in them and end just that case.
const StoreCase kEditCases[] = {
    {"ModifyTargetIdMovesOrSwapsFromTheFirstFrameOn",
     [](StoreFixture &f) {
         const QString media = addSwapVideo(f);
         TargetIDChangeMap changes;
         ASSERT_TRUE(f.store.ModifyTargetID(media, -1, QStringLiteral("10"), 3, 5, changes));
         // Frames 10 to 20 inclusive make 11 entries; the start frame itself takes part.
         EXPECT_EQ(11, changes.size());
         EXPECT_FALSE(changes.contains(QStringLiteral("9")));
         // Frame 12 holds only target 3, so this is a plain move with one pair. Frame 15 also
         // holds 5, so the move becomes a swap and is recorded as two pairs, {3, 5} and {5, 3}.
         EXPECT_EQ((QList<QPair<int, int>>{{3, 5}}), changes.value(QStringLiteral("12")));
         EXPECT_EQ((QList<QPair<int, int>>{{3, 5}, {5, 3}}), changes.value(QStringLiteral("15")));
         EXPECT_EQ(1u, frameOf(f, media, "9").mapTargets.count(3));
         const clsFrameInfo moved = frameOf(f, media, "12");
         // The count is asserted first because at() throws on a missing key. The ID is kept twice,
         // as map key and as TargetID, and both have to change together.
         ASSERT_EQ(1u, moved.mapTargets.count(5));
         EXPECT_EQ(5, moved.mapTargets.at(5).TargetID);
         const clsFrameInfo swapped = frameOf(f, media, "15");
         // The content must follow the ID: what was target 3 now sits under 5, and the old target
         // 5, with its type 3, sits under 3.
         EXPECT_EQ("three", swapped.mapTargets.at(5).PropertyPages.at(0).PropertyPageDescript);
         EXPECT_EQ(5, swapped.mapTargets.at(5).TargetID);
         EXPECT_EQ("five", swapped.mapTargets.at(3).PropertyPages.at(0).PropertyPageDescript);
         EXPECT_EQ(3, swapped.mapTargets.at(3).TargetType);
         EXPECT_EQ(3, swapped.mapTargets.at(3).TargetID);
     }},
    {"ReplayedChangesUndoByteForByteAndRedo",
     [](StoreFixture &f) {
         const QString media = addSwapVideo(f);
         const std::string original = recordJson(f, media);
         TargetIDChangeMap changes;
         ASSERT_TRUE(f.store.ModifyTargetID(media, -1, QStringLiteral("10"), 3, 5, changes));
         const std::string changed = recordJson(f, media);
         // Without a real difference here the undo comparison below would pass even if nothing had
         // been changed.
         ASSERT_NE(original, changed);
         // The last argument picks the direction: true takes the recorded pairs back, false
         // applies them again. The same map serves both, so it has to survive the undo.
         EXPECT_TRUE(f.store.ReplayTargetIDChanges(media, -1, &changes, true));
         EXPECT_EQ(original, recordJson(f, media));
         EXPECT_TRUE(f.store.ReplayTargetIDChanges(media, -1, &changes, false));
         EXPECT_EQ(changed, recordJson(f, media));
         // A null map is refused, and so is a medium that this case never added.
         EXPECT_FALSE(f.store.ReplayTargetIDChanges(media, -1, nullptr, true));
         EXPECT_FALSE(f.store.ReplayTargetIDChanges(f.path(QStringLiteral("shut.mp4")), -1, &changes, true));
     }},
    {"ModifyTargetIdRefusalsAndNoOps",
     [](StoreFixture &f) {
         const QString media = addSwapVideo(f);
         const std::string original = recordJson(f, media);
         TargetIDChangeMap changes;
         // Changing an ID to itself succeeds but records nothing, so no empty undo step arises.
         EXPECT_TRUE(f.store.ModifyTargetID(media, -1, QStringLiteral("10"), 3, 3, changes));
         EXPECT_TRUE(changes.isEmpty());
         // Zero as the old ID and a negative new ID are both refused, as is a medium without a
         // record. A missing channel is different: the call succeeds and leaves the map empty.
         EXPECT_FALSE(f.store.ModifyTargetID(media, -1, QStringLiteral("10"), 0, 3, changes));
         EXPECT_FALSE(f.store.ModifyTargetID(media, -1, QStringLiteral("10"), 3, -2, changes));
         EXPECT_FALSE(f.store.ModifyTargetID(f.path(QStringLiteral("shut.mp4")), -1, QStringLiteral("10"), 3, 5, changes));
         EXPECT_TRUE(f.store.ModifyTargetID(media, 6, QStringLiteral("10"), 3, 5, changes));
         EXPECT_TRUE(changes.isEmpty());
         // Compared before the next call, which does change the record.
         EXPECT_EQ(original, recordJson(f, media));
         // A first frame that is not a number reads as 0: every frame takes part.
         EXPECT_TRUE(f.store.ModifyTargetID(media, -1, QStringLiteral("abc"), 3, 9, changes));
         // All 13 frames from 8 to 20 hold target 3, against 11 when starting at frame 10.
         EXPECT_EQ(13, changes.size());
     }},
    {"ModifyTargetIdOnPicturesAndFolders",
     [](StoreFixture &f) {
         const QString picture = f.addRecord(QStringLiteral("p.jpg"), kMediaPicture,
                                                  {frame("p.jpg", {target(2)})});
         TargetIDChangeMap changes;
         // The first frame plays no part for a single picture: "zzz" names no frame and sorts
         // after "p.jpg", yet the target is still changed.
         EXPECT_TRUE(f.store.ModifyTargetID(picture, -1, QStringLiteral("zzz"), 2, 6, changes));
         EXPECT_EQ(1, changes.size());
         ASSERT_TRUE(f.store.LoadCalibInfo(f.folderPath));
         // Emptied so that the key check below sees the folder's frames alone.
         changes.clear();
         EXPECT_TRUE(f.store.ModifyTargetID(f.folderPath, -1, QStringLiteral("img10.jpg"), 1, 4, changes));
         // In a folder the start is given by picture name, and that picture is included.
         EXPECT_EQ((QStringList{QStringLiteral("img10.jpg"), QStringLiteral("img11.jpg")}), changes.keys());
     }},
    {"ApplyAddRemoveTargetMaps",
     [](StoreFixture &f) {
         const QString media = addCarryVideo(f);
         FrameTargetMap removal;
         clsTarget gone = target(4);
         // A TargetType of -1 turns an entry into a removal order: ApplyTargetsToFrames then takes
         // the target with this ID out of the frame instead of replacing it.
         gone.TargetType = -1;
         removal.insert(QStringLiteral("10"), gone);
         // Frame 20 exists without target 4, and frame 99 does not exist at all. Neither makes the
         // call fail, nor does either stop frame 10 from being handled.
         removal.insert(QStringLiteral("20"), gone);
         removal.insert(QStringLiteral("99"), gone);
         EXPECT_TRUE(f.store.ApplyTargetsToFrames(media, -1, &removal));
         EXPECT_EQ(0u, frameOf(f, media, "10").mapTargets.count(4));
         EXPECT_EQ(0u, frameOf(f, media, "20").mapTargets.count(4));
         EXPECT_EQ(1u, frameOf(f, media, "30").mapTargets.count(4));

         // With an ordinary type the map replaces targets but does not create them: frame 30 turns
         // to the new colour, while frame 20, which has no target 4, stays without one.
         FrameTargetMap changed;
         changed.insert(QStringLiteral("30"), colouredTarget(4, "蓝"));
         changed.insert(QStringLiteral("20"), colouredTarget(4, "蓝"));
         EXPECT_TRUE(f.store.ApplyTargetsToFrames(media, -1, &changed));
         EXPECT_EQ("蓝", colourOf(frameOf(f, media, "30").mapTargets.at(4)));
         EXPECT_EQ(0u, frameOf(f, media, "20").mapTargets.count(4));

         // Adding is the counterpart: it fills frame 20, where target 4 is missing, and leaves the
         // one already in frame 30 as it was.
         FrameTargetMap added;
         added.insert(QStringLiteral("20"), colouredTarget(4, "绿"));
         added.insert(QStringLiteral("30"), colouredTarget(4, "绿"));
         EXPECT_TRUE(f.store.AddTargetsToFrames(media, -1, &added));
         EXPECT_EQ("绿", colourOf(frameOf(f, media, "20").mapTargets.at(4)));
         EXPECT_EQ("蓝", colourOf(frameOf(f, media, "30").mapTargets.at(4)));

         // Removal goes by target ID, not by content. The map holds another colour than frame 30
         // does, and target 4 is removed there all the same, while target 7 remains.
         EXPECT_TRUE(f.store.RemoveTargetsFromFrames(media, -1, &added));
         EXPECT_EQ(0u, frameOf(f, media, "20").mapTargets.count(4));
         EXPECT_EQ(0u, frameOf(f, media, "30").mapTargets.count(4));
         EXPECT_EQ(1u, frameOf(f, media, "30").mapTargets.count(7));

         EXPECT_FALSE(f.store.AddTargetsToFrames(media, -1, nullptr));
         EXPECT_FALSE(f.store.RemoveTargetsFromFrames(f.path(QStringLiteral("shut.mp4")), -1, &added));
         // Channel 8 is not in the record, so both calls succeed and must leave the record exactly
         // as it was.
         const std::string before = recordJson(f, media);
         EXPECT_TRUE(f.store.AddTargetsToFrames(media, 8, &added));
         EXPECT_TRUE(f.store.ApplyTargetsToFrames(media, 8, &removal));
         EXPECT_EQ(before, recordJson(f, media));
     }},
    {"CopyTargetToLaterFramesAndUndoIt",
     [](StoreFixture &f) {
         const QString media = addCarryVideo(f);
         const std::string original = recordJson(f, media);
         const clsTarget moved = colouredTarget(4, "黑");
         FrameTargetMap before;
         FrameTargetMap after;
         ASSERT_TRUE(f.store.CopyTargetToLaterFrames(media, -1, QStringLiteral("10"), &moved, before, after));
         // The current frame 10 is in neither map; only the frames after it are.
         EXPECT_EQ((QStringList{QStringLiteral("20"), QStringLiteral("30")}), before.keys());
         // Frame 20 had no target 4, so its before-entry is a removal marker with type -1 and the
         // ID to remove. Frame 30 had one, so its entry is the old target in full.
         EXPECT_EQ(-1, before.value(QStringLiteral("20")).TargetType);
         EXPECT_EQ(4, before.value(QStringLiteral("20")).TargetID);
         EXPECT_EQ("红", colourOf(before.value(QStringLiteral("30"))));
         EXPECT_EQ("黑", colourOf(after.value(QStringLiteral("20"))));
         EXPECT_EQ("黑", colourOf(frameOf(f, media, "20").mapTargets.at(4)));
         EXPECT_EQ("黑", colourOf(frameOf(f, media, "30").mapTargets.at(4)));
         // The copy comes from the passed target and is not written to the current frame, which
         // keeps its old colour.
         EXPECT_EQ("红", colourOf(frameOf(f, media, "10").mapTargets.at(4)));
         // Undo applies the before-map: frame 20 loses the target again.
         EXPECT_TRUE(f.store.ApplyTargetsToFrames(media, -1, &before));
         EXPECT_EQ(original, recordJson(f, media));
     }},
    {"DeleteTargetInLaterFramesKeepsOtherEvents",
     [](StoreFixture &f) {
         const QString media = addCarryVideo(f);
         FrameTargetMap removed;
         ASSERT_TRUE(f.store.DeleteTargetInLaterFrames(media, -1, QStringLiteral("10"), 4, removed));
         // Frame 20 is later too but has no target 4, so nothing is recorded for it.
         EXPECT_EQ(QStringList{QStringLiteral("30")}, removed.keys());
         EXPECT_EQ(1u, frameOf(f, media, "10").mapTargets.count(4));
         const clsFrameInfo thirty = frameOf(f, media, "30");
         EXPECT_EQ(0u, thirty.mapTargets.count(4));
         ASSERT_EQ(1u, thirty.mapFrameEvents.count(1));
         // Event 1 named 4 and 7 and lives on with 7. Event 2 named only 4, so it goes with the
         // target.
         EXPECT_EQ(std::vector<std::int32_t>{7}, thirty.mapFrameEvents.at(1).Targets);
         EXPECT_EQ(0u, thirty.mapFrameEvents.count(2));
         // An event without targets before the deletion is not the deletion's to drop.
         EXPECT_EQ(1u, thirty.mapFrameEvents.count(3));
         // The removed map holds complete targets, so it can be handed straight to
         // AddTargetsToFrames to bring them back.
         EXPECT_TRUE(f.store.AddTargetsToFrames(media, -1, &removed));
         EXPECT_EQ("红", colourOf(frameOf(f, media, "30").mapTargets.at(4)));
     }},
    {"ApplyTagFollowsTheChosenDirections",
     [](StoreFixture &f) {
         const QString media = f.addRecord(
             QStringLiteral("tag.mp4"), kMediaVideo,
             {frame("10", {colouredTarget(4, "红")}), frame("20", {colouredTarget(4, "红")}),
              frame("30", {colouredTarget(4, "红")}), frame("40", {target(4)})});
         // Differs from the stored targets in the colour alone, so the frames the tag has reached
         // can be told by colourOf.
         const clsTarget changed = colouredTarget(4, "蓝");
         const QPair<QString, QString> tag(QStringLiteral("颜色"), QStringLiteral("车身"));
         FrameTargetMap before;
         FrameTargetMap after;
         // With neither direction chosen the call succeeds and does nothing.
         EXPECT_TRUE(f.store.ApplyTagToOtherFrames(media, -1, QStringLiteral("20"), &changed, tag, false, false,
                                                   before, after));
         EXPECT_TRUE(before.isEmpty());
         EXPECT_TRUE(after.isEmpty());
         ASSERT_TRUE(f.store.ApplyTagToOtherFrames(media, -1, QStringLiteral("20"), &changed, tag, true, false,
                                                   before, after));
         // The first flag alone reaches the later frames 30 and 40. The current frame 20 is left
         // out and keeps its colour.
         EXPECT_EQ((QStringList{QStringLiteral("30"), QStringLiteral("40")}), after.keys());
         EXPECT_EQ("红", colourOf(frameOf(f, media, "20").mapTargets.at(4)));
         EXPECT_EQ("蓝", colourOf(frameOf(f, media, "30").mapTargets.at(4)));
         EXPECT_EQ("1", frameOf(f, media, "30").mapTargets.at(4).PropertyPages[0].TagGroups[0].Tags[0].TagExtra);
         // A target without a page takes the changed target's whole page list.
         EXPECT_EQ("蓝", colourOf(frameOf(f, media, "40").mapTargets.at(4)));
         // The before-map keeps the target as it was, here without pages, although the frame has
         // since received them.
         EXPECT_TRUE(before.value(QStringLiteral("40")).PropertyPages.empty());
         before.clear();
         after.clear();
         ASSERT_TRUE(f.store.ApplyTagToOtherFrames(media, -1, QStringLiteral("20"), &changed, tag, true, true,
                                                   before, after));
         // With both flags set, all four frames are recorded: 10, 30 and 40, and the current frame
         // 20 as well.
         EXPECT_EQ(4, after.size());
         EXPECT_EQ("蓝", colourOf(frameOf(f, media, "20").mapTargets.at(4)));
         EXPECT_EQ("蓝", colourOf(frameOf(f, media, "10").mapTargets.at(4)));
         EXPECT_FALSE(f.store.ApplyTagToOtherFrames(media, -1, QStringLiteral("20"), nullptr, tag, true, true,
                                                    before, after));
     }},
    {"FolderFramesAfterTheCurrentPictureAreLater",
     [](StoreFixture &f) {
         const QString media = f.addRecord(QStringLiteral("abc"), kMediaPictureFolder,
                                                {frame("a.jpg", {target(1)}), frame("b.jpg"), frame("c.jpg")});
         const clsTarget carried = target(1, "Car");
         FrameTargetMap before;
         FrameTargetMap after;
         ASSERT_TRUE(f.store.CopyTargetToLaterFrames(media, -1, QStringLiteral("b.jpg"), &carried, before, after));
         // Only c.jpg comes after b.jpg. It receives the target although it had none, and a.jpg,
         // which has it, is passed over.
         EXPECT_EQ(QStringList{QStringLiteral("c.jpg")}, after.keys());
     }},
    {"SinglePicturesHaveNoOtherFrames",
     [](StoreFixture &f) {
         const QString media = f.addRecord(QStringLiteral("one.jpg"), kMediaPicture,
                                                {frame("one.jpg", {target(1)})});
         const clsTarget t = target(1, "Car");
         const QPair<QString, QString> tag(QStringLiteral("g"), QStringLiteral("t"));
         FrameTargetMap before;
         FrameTargetMap after;
         // A single picture has no later frames, so copying, deleting and tagging in a direction
         // are refused. Tagging with no direction still succeeds, and so does a call for a missing
         // channel.
         EXPECT_FALSE(f.store.CopyTargetToLaterFrames(media, -1, QStringLiteral("a"), &t, before, after));
         EXPECT_FALSE(f.store.DeleteTargetInLaterFrames(media, -1, QStringLiteral("a"), 1, before));
         EXPECT_FALSE(f.store.ApplyTagToOtherFrames(media, -1, QStringLiteral("a"), &t, tag, true, false, before, after));
         EXPECT_TRUE(f.store.ApplyTagToOtherFrames(media, -1, QStringLiteral("a"), &t, tag, false, false, before, after));
         EXPECT_TRUE(f.store.CopyTargetToLaterFrames(media, 5, QStringLiteral("a"), &t, before, after));
         EXPECT_TRUE(before.isEmpty());
         EXPECT_TRUE(after.isEmpty());
         EXPECT_FALSE(f.store.DeleteTargetInLaterFrames(f.path(QStringLiteral("shut.mp4")), -1, QStringLiteral("a"), 1, before));
     }},
};

// GoogleTest builds a new fixture object for each case, so cases do not share its members and can
// reuse file names.
class StoreEdits : public StoreFixture, public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P(StoreEdits, Case)
{
    // A failed ASSERT returns from the lambda only, so anything added after this call would still
    // run.
    GetParam().run(*this);
}

// storeCaseName supplies the test name suffix. GoogleTest requires these to be unique within the
// suite and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Edge, StoreEdits, ::testing::ValuesIn(kEditCases), storeCaseName);

} // namespace
