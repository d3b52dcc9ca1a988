// What the statistics of the annotation store count.

#include "CalibTestRecords.h"

using namespace Brannock;
using namespace MarquellTest;

namespace {

// Most cases fill the range fields of a StatisticsResult and pass the same object on to be
// counted. The ranges are therefore input and the counts output of one object, which is why each
// new query below starts with a fresh one or sets its ranges first.
const StoreCase kStatisticsCases[] = {
    {"VideoDefaultsAndCountsEveryFrameRecord",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         StatisticsResult result;
         ASSERT_TRUE(f.store.GetStatisticsRange(f.videoPath, result));
         // The range starts at 0 although the lowest frame is 5, and ends at the highest frame
         // number and target ID in the record.
         EXPECT_EQ(0, result.FrameBegin);
         EXPECT_EQ(100, result.FrameEnd);
         EXPECT_EQ(0, result.IDBegin);
         EXPECT_EQ(7, result.IDEnd);
         ASSERT_TRUE(f.store.GetFileStatistics(f.videoPath, result));
         // Frame 40 has no targets and still counts as a frame. Four targets give three IDs
         // because an ID that occurs again is counted once.
         EXPECT_EQ(3, result.FrameCount);
         EXPECT_EQ(4, result.TargetCount);
         EXPECT_EQ(3, result.IDCount);
         // QString order by UTF-16 code unit; the GBK class text is read as such.
         EXPECT_EQ((QStringList{QStringLiteral("Car"), QStringLiteral("bus"), QStringLiteral("行人")}),
                   result.Classes.keys());
         EXPECT_EQ(2, result.Classes.value(QStringLiteral("Car")).TargetCount);
         EXPECT_EQ((QSet<QString>{QStringLiteral("5"), QStringLiteral("100")}),
                   result.Classes.value(QStringLiteral("Car")).Frames);
     }},
    {"RangesAreInclusiveAndFilterTargets",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // Begin and end are both 40, which selects exactly that frame because both ends are
         // included.
         StatisticsResult frame40;
         frame40.FrameBegin = 40;
         frame40.FrameEnd = 40;
         frame40.IDEnd = 100;
         ASSERT_TRUE(f.store.GetFileStatistics(f.videoPath, frame40));
         EXPECT_EQ(1, frame40.FrameCount);
         EXPECT_EQ(0, frame40.TargetCount);
         // The target with ID 7 is the one bus. Ending at 6 takes the targets from four to three
         // and removes the class, yet all three frames still count: the ID range filters targets,
         // not frames.
         StatisticsResult lowIds;
         lowIds.FrameEnd = 100;
         lowIds.IDEnd = 6;
         ASSERT_TRUE(f.store.GetFileStatistics(f.videoPath, lowIds));
         EXPECT_EQ(3, lowIds.FrameCount);
         EXPECT_EQ(3, lowIds.TargetCount);
         EXPECT_FALSE(lowIds.Classes.contains(QStringLiteral("bus")));
         // A range whose begin lies after its end selects nothing and is no error. It is not
         // swapped either, since 10 to 50 would have found frame 40.
         StatisticsResult upsideDown;
         upsideDown.FrameBegin = 50;
         upsideDown.FrameEnd = 10;
         upsideDown.IDEnd = 100;
         EXPECT_TRUE(f.store.GetFileStatistics(f.videoPath, upsideDown));
         EXPECT_EQ(0, upsideDown.FrameCount);
     }},
    {"FolderCountsByPosition",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.folderPath));
         StatisticsResult result;
         ASSERT_TRUE(f.store.GetStatisticsRange(f.folderPath, result));
         EXPECT_EQ(12, result.FrameEnd);
         EXPECT_EQ(2, result.IDEnd);
         ASSERT_TRUE(f.store.GetFileStatistics(f.folderPath, result));
         EXPECT_EQ(12, result.FrameCount);
         EXPECT_EQ(13, result.TargetCount);
         EXPECT_EQ(2, result.IDCount);
         EXPECT_EQ(1, result.Classes.value(QStringLiteral("汽车")).TargetCount);
         // Pictures in a folder are keyed by file name, so the frame range is matched against
         // their position. Position 3 selects img03.jpg, while the class still lists the frame
         // under its file name.
         StatisticsResult fourth;
         fourth.FrameBegin = 3;
         fourth.FrameEnd = 3;
         fourth.IDEnd = 10;
         ASSERT_TRUE(f.store.GetFileStatistics(f.folderPath, fourth));
         EXPECT_EQ(1, fourth.FrameCount);
         EXPECT_EQ((QSet<QString>{QStringLiteral("img03.jpg")}), fourth.Classes.value(QStringLiteral("汽车")).Frames);
     }},
    {"PicturesHaveNoDefaultRangesAndOtherKindsAreRefused",
     [](StoreFixture &f) {
         const QString picture = f.addRecord(QStringLiteral("p.jpg"), kMediaPicture,
                                                     {frame("p.jpg", {target(1, "Car")})});
         StatisticsResult result;
         // A picture gets no default ranges, so the caller has to set the ID range itself before
         // counting. With an end of 5 the target with ID 1 is included.
         EXPECT_FALSE(f.store.GetStatisticsRange(picture, result));
         result.IDEnd = 5;
         EXPECT_TRUE(f.store.GetFileStatistics(picture, result));
         EXPECT_EQ(1, result.TargetCount);
         // Media type 7 is none of the kinds the store counts. The record is open, so both
         // refusals come from its type, unlike the last check, where the path is not open at all.
         const QString odd = f.addRecord(QStringLiteral("odd"), 7, {frame("1")});
         StatisticsResult refused;
         EXPECT_FALSE(f.store.GetStatisticsRange(odd, refused));
         EXPECT_FALSE(f.store.GetFileStatistics(odd, refused));
         EXPECT_FALSE(f.store.GetFileStatistics(f.path(QStringLiteral("shut.mp4")), refused));
     }},
    {"TargetsWithoutClassAndRepeatedIds",
     [](StoreFixture &f) {
         const QString media = f.addRecord(QStringLiteral("r.mp4"), kMediaVideo, {});
         // Ten frames with two targets each and an eleventh with two more make 22 targets. Cars
         // are 10 + 2 = 12 in 11 frames, as frame 11 enters the set once. Targets of ID 9 have no
         // class: they count as targets but add no class entry.
         for (int n = 1; n <= 10; ++n)
             ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame(std::to_string(n), {target(9), target(2, "Car")})));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("11", {target(2, "Car"), target(3, "Car")})));
         StatisticsResult result;
         ASSERT_TRUE(f.store.GetChannelStatistics(media, -1, result));
         EXPECT_EQ(11, result.FrameCount);
         EXPECT_EQ(22, result.TargetCount);
         EXPECT_EQ(3, result.IDCount);
         EXPECT_EQ(QStringList{QStringLiteral("Car")}, result.Classes.keys());
         EXPECT_EQ(12, result.Classes.value(QStringLiteral("Car")).TargetCount);
         EXPECT_EQ(11, result.Classes.value(QStringLiteral("Car")).Frames.size());
         StatisticsResult none;
         // A channel that does not exist in an open record gives zero counts and true; a path that
         // is not open gives false.
         EXPECT_TRUE(f.store.GetChannelStatistics(media, 3, none));
         EXPECT_EQ(0, none.FrameCount);
         EXPECT_FALSE(f.store.GetChannelStatistics(f.path(QStringLiteral("shut.mp4")), -1, none));
     }},
    {"SeveralFilesCountAFrameTextAndAnIdOnce",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.loadBoth());
         // Its one frame has the text 5, which the first video also uses for a frame with a Car,
         // so the overlap between files can be seen.
         const QString second = f.addRecord(QStringLiteral("second.mp4"), kMediaVideo,
                                                    {frame("5", {target(1, "Car")})});
         StatisticsResult result;
         EXPECT_TRUE(f.store.GetFilesStatistics({f.videoPath, f.folderPath, second, f.path(QStringLiteral("shut.mp4"))},
                                                result));
         // Frame records add up over the files, 3 + 12 + 1 = 16, and so do targets, 4 + 13 + 1 =
         // 18. IDs and the frame texts of a class are merged instead: Car has 2 + 12 + 1 = 15
         // targets but 14 frames, because the text 5 occurs in both videos.
         EXPECT_EQ(16, result.FrameCount);
         EXPECT_EQ(18, result.TargetCount);
         EXPECT_EQ(4, result.IDCount);
         EXPECT_EQ(15, result.Classes.value(QStringLiteral("Car")).TargetCount);
         EXPECT_EQ(14, result.Classes.value(QStringLiteral("Car")).Frames.size());
         // The path that is not open was skipped without failing the whole call, and asking for it
         // did not open it.
         EXPECT_FALSE(f.store.GetCalibInfo(f.path(QStringLiteral("shut.mp4")), nullptr));
         StatisticsResult empty;
         EXPECT_TRUE(f.store.GetFilesStatistics({}, empty));
         EXPECT_EQ(0, empty.FrameCount);
     }},
};

class StoreStatistics : public StoreFixture, public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P(StoreStatistics, Case)
{
    GetParam().run(*this);
}

INSTANTIATE_TEST_SUITE_P(Edge, StoreStatistics, ::testing::ValuesIn(kStatisticsCases), storeCaseName);

} // namespace
