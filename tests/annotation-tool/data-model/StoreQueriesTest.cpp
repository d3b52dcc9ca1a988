// Frame and target queries: channels by file, target IDs, counts of frames
// holding a target, and the frames of each target.

#include "CalibTestRecords.h"

using namespace Brannock;
using namespace MarquellTest;

namespace {

// A video whose frames 5, 12 and 30 exist and whose frames 5 and 30 hold
// target 3.
QString addCountVideo(StoreFixture &f, int mediaType = kMediaVideo)
{
    // Frame 12 holds only target 1, so it lies inside most ranges but must not be counted for
    // target 3.
    return f.addRecord(QStringLiteral("count.mp4"), mediaType,
                       {frame("5", {target(3)}), frame("12", {target(1)}), frame("30", {target(3)})});
}

// Each entry is one test: its name and a lambda run on a fresh fixture.
const StoreCase kQueryCases[] = {
    {"CountFramesWithTargetOverSixRanges",
     [](StoreFixture &f) {
         const QString media = addCountVideo(f);
         struct Range
         {
             const char *first;
             const char *last;
             unsigned int expected;
         };
         // Both ends are inclusive and compare as numbers: 6 to LASTFRAME finds frame 30, which a
         // text comparison would miss because "6" sorts after "30". FIRSTFRAME to 29 leaves just
         // frame 5, and the reversed range 30 to 5 is empty.
         const Range ranges[] = {{"FIRSTFRAME", "LASTFRAME", 2}, {"5", "LASTFRAME", 2}, {"6", "LASTFRAME", 1},
                                 {"FIRSTFRAME", "29", 1},        {"30", "LASTFRAME", 1}, {"30", "5", 0}};
         for (const Range &range : ranges) {
             // Names the range in a failure message, since all ranges share one EXPECT line.
             SCOPED_TRACE(std::string(range.first) + " to " + range.last);
             EXPECT_EQ(range.expected, f.store.CountFramesWithTarget(media, -1, 3, QString::fromLatin1(range.first),
                                                                     QString::fromLatin1(range.last)));
         }
         // A first frame that is not a number reads as 0, so both frames count.
         EXPECT_EQ(2u, f.store.CountFramesWithTarget(media, -1, 3, QStringLiteral("abc"), QStringLiteral("LASTFRAME")));
         EXPECT_EQ(0u, f.store.CountFramesWithTarget(media, 4, 3, QStringLiteral("FIRSTFRAME"), QStringLiteral("LASTFRAME")));
         EXPECT_EQ(0u, f.store.CountFramesWithTarget(f.path(QStringLiteral("shut.mp4")), -1, 3,
                                                     QStringLiteral("FIRSTFRAME"), QStringLiteral("LASTFRAME")));
     }},
    {"CountFramesWithTargetOnPicturesAndFolders",
     [](StoreFixture &f) {
         const QString picture = addCountVideo(f, kMediaPicture);
         // The frames do hold target 3, but for a single picture the count is 0.
         EXPECT_EQ(0u, f.store.CountFramesWithTarget(picture, -1, 3, QStringLiteral("FIRSTFRAME"),
                                                     QStringLiteral("LASTFRAME")));
         ASSERT_TRUE(f.store.LoadCalibInfo(f.folderPath));
         // Pictures 3 to 11 make nine, and img01 to img03 make three, so both named ends count. A
         // reversed range gives 0 here too.
         EXPECT_EQ(9u, f.store.CountFramesWithTarget(f.folderPath, -1, 1, QStringLiteral("img03.jpg"),
                                                     QStringLiteral("LASTFRAME")));
         EXPECT_EQ(3u, f.store.CountFramesWithTarget(f.folderPath, -1, 1, QStringLiteral("img01.jpg"),
                                                     QStringLiteral("img03.jpg")));
         EXPECT_EQ(0u, f.store.CountFramesWithTarget(f.folderPath, -1, 1, QStringLiteral("img05.jpg"),
                                                     QStringLiteral("img03.jpg")));
     }},
    {"NextTargetIdOverAllOpenRecords",
     [](StoreFixture &f) {
         // With nothing open, numbering starts at 1. A record whose only frame has no targets does
         // not change that.
         EXPECT_EQ(1, f.store.GetNextTargetID());
         const QString empty = f.path(QStringLiteral("e.mp4"));
         clsMediaInfo media;
         media.MediaType = kMediaVideo;
         ASSERT_TRUE(f.store.SetMediaInfo(empty, media));
         ASSERT_TRUE(f.store.SetFrameInfo(empty, -1, frame("1")));
         EXPECT_EQ(1, f.store.GetNextTargetID());
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         ASSERT_TRUE(f.store.LoadCalibInfo(f.folderPath));
         // The video's highest ID is 7 and the folder's is 2, so the next free ID is 8, taken over
         // both records.
         EXPECT_EQ(8, f.store.GetNextTargetID());
         // A closed record waiting for its save does not count.
         ASSERT_TRUE(f.store.RemoveCalibInfo(f.videoPath, true));
         // Only the folder is left, so the result drops to 2 + 1.
         EXPECT_EQ(3, f.store.GetNextTargetID());
     }},
    {"MaxTargetIdOfAChannel",
     [](StoreFixture &f) {
         // A start value that no result can equal shows that the call writes 0 itself.
         int highest = -5;
         // The record is not loaded yet, and still the call succeeds with 0.
         EXPECT_TRUE(f.store.GetMaxTargetID(f.videoPath, -1, highest));
         EXPECT_EQ(0, highest);
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         EXPECT_TRUE(f.store.GetMaxTargetID(f.videoPath, -1, highest));
         EXPECT_EQ(7, highest);
         // A missing channel also gives 0, overwriting the 7 from the call before.
         EXPECT_TRUE(f.store.GetMaxTargetID(f.videoPath, 2, highest));
         EXPECT_EQ(0, highest);
     }},
    {"TargetFramesListTheFramesOfEachTarget",
     [](StoreFixture &f) {
         const QString media = f.path(QStringLiteral("j.mp4"));
         clsMediaInfo info;
         info.MediaType = kMediaVideo;
         ASSERT_TRUE(f.store.SetMediaInfo(media, info));
         // Frame 20 is stored before frame 10, so the expected order 10, 20 shows that the lists
         // follow frame order and not the order of storing.
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("20", {target(2), target(5)})));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("10", {target(2)})));
         QMap<int, QStringList> frames;
         ASSERT_TRUE(f.store.GetTargetFrames(media, -1, frames));
         EXPECT_EQ((QStringList{QStringLiteral("10"), QStringLiteral("20")}), frames.value(2));
         EXPECT_EQ(QStringList{QStringLiteral("20")}, frames.value(5));
         EXPECT_EQ(2, frames.size());
         QMap<int, QStringList> none;
         // A missing channel succeeds with an empty map, whereas a medium without a record fails.
         EXPECT_TRUE(f.store.GetTargetFrames(media, 3, none));
         EXPECT_TRUE(none.isEmpty());
         EXPECT_FALSE(f.store.GetTargetFrames(f.path(QStringLiteral("shut.mp4")), -1, none));
     }},
    {"ChannelIdByFileComparesTheTextExactly",
     [](StoreFixture &f) {
         auto record = std::make_shared<clsCalibInfo>();
         // Two channels share one file, which makes it visible that the first match is the one
         // used.
         record->VideoChannels = {channel(-1, kMediaVideo, QStringLiteral("/v/a.mp4")),
                                  channel(4, kMediaVideo, QStringLiteral("/v/a.mp4"))};
         ASSERT_TRUE(f.store.AddCalibInfo(f.videoPath, record));
         // A failed lookup must leave the caller's value alone, so 99 has to survive the path that
         // differs only in case.
         int id = 99;
         EXPECT_FALSE(f.store.GetChannelIDByFilePath(f.videoPath, QStringLiteral("/V/a.mp4"), id));
         EXPECT_EQ(99, id);
         EXPECT_TRUE(f.store.GetChannelIDByFilePath(f.videoPath, QStringLiteral("/v/a.mp4"), id));
         EXPECT_EQ(-1, id);
         EXPECT_TRUE(f.store.SetChannelIDByFilePath(f.videoPath, QStringLiteral("/v/a.mp4"), 2));
         const clsCalibInfo after = f.stored(f.videoPath);
         // Only the first channel with this file gets the new ID; the second keeps 4.
         EXPECT_EQ(2, after.VideoChannels[0].VideoChannelID);
         EXPECT_EQ(4, after.VideoChannels[1].VideoChannelID);
         EXPECT_FALSE(f.store.SetChannelIDByFilePath(f.videoPath, QStringLiteral("/v/b.mp4"), 2));
         EXPECT_FALSE(f.store.GetChannelIDByFilePath(f.path(QStringLiteral("shut.mp4")), QStringLiteral("/v/a.mp4"), id));
     }},
};

// Joins the store fixture with the case parameter, so that one test body serves the whole table.
class StoreQueries : public StoreFixture, public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P(StoreQueries, Case)
{
    GetParam().run(*this);
}

// A new entry in kQueryCases becomes a test by itself; nothing has to be registered here.
INSTANTIATE_TEST_SUITE_P(Edge, StoreQueries, ::testing::ValuesIn(kQueryCases), storeCaseName);

} // namespace
