// Channels, media information, frames, frame lists, tag pages and record
// copies of the annotation store.

#include "CalibTestRecords.h"

using namespace Brannock;
using namespace MarquellTest;

namespace {

// Fills in only the type, path and frame count; the other fields keep their defaults, so a test
// sets just what it wants to tell apart.
clsMediaInfo mediaOf(int type, const QString &file, int frames = 0)
{
    clsMediaInfo media;
    media.MediaType = type;
    media.FilePath = file.toStdString();
    media.FrameNum = frames;
    return media;
}

// Gives the frame numbers in the order of the map, which is what the ordering tests compare. They
// come from the stored frames, not from the map's keys.
std::vector<std::string> frameNumsOf(const clsVideoChannel &channel)
{
    std::vector<std::string> names;
    for (const auto &entry : channel.VideoInfo.mapFrameInfos)
        names.push_back(entry.second.FrameNum);
    return names;
}

// The page carries one tag group, so a test can see that the contents travel with the page and not
// just its name.
clsPropertyPage pageNamed(const std::string &name)
{
    clsPropertyPage page;
    page.PropertyPageName = name;
    page.PropertyPageDescript = name + " text";
    page.IsDisplay = "1";
    page.TagGroups.resize(1);
    page.TagGroups[0].TagGroupDescript = "group";
    return page;
}

// Each entry is a name and a function that gets a fixture of its own, so no case sees records
// opened by another. Many paths here never exist as files; they serve as keys of the store.
const StoreCase kChannelCases[] = {
    {"SetMediaInfoCreatesARecordWithItsOwnChannel",
     [](StoreFixture &f) {
         const QString media = f.path(QStringLiteral("a.mp4"));
         const clsMediaInfo info = mediaOf(kMediaVideo, media, 300);
         // Nothing was opened under this key, so the call itself creates the record. Its single
         // channel gets ID -1, the own channel of the media, and a basic config with default
         // values.
         ASSERT_TRUE(f.store.SetMediaInfo(media, info));
         const clsCalibInfo record = f.stored(media);
         ASSERT_EQ(1u, record.VideoChannels.size());
         const clsVideoChannel &channel = record.VideoChannels[0];
         EXPECT_EQ(-1, channel.VideoChannelID);
         EXPECT_EQ(info.FilePath, channel.MediaInfo.FilePath);
         EXPECT_EQ(300, channel.MediaInfo.FrameNum);
         EXPECT_EQ(1, channel.BasicConfig.AlgorithmValue);
         EXPECT_EQ(10, channel.BasicConfig.FrameStepLength);
         EXPECT_EQ(10, channel.BasicConfig.MinObjHeight);
     }},
    {"SetMediaInfoOverwritesEveryOwnChannelOnly",
     [](StoreFixture &f) {
         // ID -1 marks an own channel. This record has two of them around a channel 0, to show
         // that each own channel is overwritten and the other is left alone.
         auto record = std::make_shared<clsCalibInfo>();
         record->VideoChannels = {channel(-1, kMediaVideo, QStringLiteral("x")), channel(0, kMediaVideo, QStringLiteral("y")),
                                  channel(-1, kMediaVideo, QStringLiteral("z"))};
         ASSERT_TRUE(f.store.AddCalibInfo(f.videoPath, record));
         ASSERT_TRUE(f.store.SetMediaInfo(f.videoPath, mediaOf(kMediaVideo, QStringLiteral("new"))));
         const clsCalibInfo after = f.stored(f.videoPath);
         EXPECT_EQ("new", after.VideoChannels[0].MediaInfo.FilePath);
         EXPECT_EQ("y", after.VideoChannels[1].MediaInfo.FilePath);
         EXPECT_EQ("new", after.VideoChannels[2].MediaInfo.FilePath);
         // A record without an own channel: the call returns true and yet changes nothing, so true
         // does not mean that media information was stored.
         const QString noOwn = f.path(QStringLiteral("b.mp4"));
         auto other = std::make_shared<clsCalibInfo>();
         other->VideoChannels = {channel(2, kMediaVideo, QStringLiteral("q"))};
         ASSERT_TRUE(f.store.AddCalibInfo(noOwn, other));
         EXPECT_TRUE(f.store.SetMediaInfo(noOwn, mediaOf(kMediaVideo, QStringLiteral("new"))));
         EXPECT_EQ("q", f.stored(noOwn).VideoChannels[0].MediaInfo.FilePath);
     }},
    {"UpdateMediaInfoKeepsTypeAndBreakFrame",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // The type and break frame given here differ on purpose from the loaded record's video
         // type and "100". These two must survive, while path, frame count and width are taken
         // over.
         clsMediaInfo measured = mediaOf(kMediaPicture, QStringLiteral("moved.mp4"), 999);
         measured.FrameWidth = 640;
         measured.breakFrameNum = "1";
         EXPECT_TRUE(f.store.UpdateMediaInfo(f.videoPath, measured));
         const clsMediaInfo after = f.stored(f.videoPath).VideoChannels[0].MediaInfo;
         EXPECT_EQ(kMediaVideo, after.MediaType);
         EXPECT_EQ("100", after.breakFrameNum);
         EXPECT_EQ("moved.mp4", after.FilePath);
         EXPECT_EQ(999, after.FrameNum);
         EXPECT_EQ(640, after.FrameWidth);
         // Unlike SetMediaInfo, this call does not create a record for a closed key; it returns
         // false.
         EXPECT_FALSE(f.store.UpdateMediaInfo(f.path(QStringLiteral("closed.mp4")), measured));
     }},
    {"AddVideoChannelRefusesATakenIdOrFile",
     [](StoreFixture &f) {
         // The loaded record already has channel -1 for the video file. The first call repeats the
         // ID and the second the file, and each alone is enough for a refusal. The third has both
         // new.
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         EXPECT_FALSE(f.store.AddVideoChannel(f.videoPath, -1, mediaOf(kMediaVideo, QStringLiteral("other.mp4"))));
         EXPECT_FALSE(f.store.AddVideoChannel(f.videoPath, 3, mediaOf(kMediaVideo, f.videoPath)));
         EXPECT_TRUE(f.store.AddVideoChannel(f.videoPath, 3, mediaOf(kMediaVideo, QStringLiteral("other.mp4"))));
         EXPECT_EQ(2u, f.stored(f.videoPath).VideoChannels.size());
         EXPECT_TRUE(f.store.RemoveVideoChannel(f.videoPath, 3));
         // The channel went with the first removal, so a second finds no such ID and returns
         // false.
         EXPECT_FALSE(f.store.RemoveVideoChannel(f.videoPath, 3));
         EXPECT_EQ(1u, f.stored(f.videoPath).VideoChannels.size());
     }},
    {"ChannelMediaInfoAndBasicConfigOfTheFirstChannelWithTheId",
     [](StoreFixture &f) {
         // Two channels share ID 0, which a record may hold. Calls by ID act on the first match
         // only, so the second keeps path "b" and its default step of 10.
         auto record = std::make_shared<clsCalibInfo>();
         record->VideoChannels = {channel(0, kMediaVideo, QStringLiteral("a")), channel(0, kMediaVideo, QStringLiteral("b"))};
         ASSERT_TRUE(f.store.AddCalibInfo(f.videoPath, record));
         EXPECT_TRUE(f.store.SetChannelMediaInfo(f.videoPath, 0, mediaOf(kMediaVideo, QStringLiteral("c"))));
         EXPECT_FALSE(f.store.SetChannelMediaInfo(f.videoPath, 5, mediaOf(kMediaVideo, QStringLiteral("c"))));
         clsBasicConfig config;
         config.FrameStepLength = 3;
         EXPECT_TRUE(f.store.SetBasicConfig(f.videoPath, 0, config));
         const clsCalibInfo after = f.stored(f.videoPath);
         EXPECT_EQ("c", after.VideoChannels[0].MediaInfo.FilePath);
         EXPECT_EQ("b", after.VideoChannels[1].MediaInfo.FilePath);
         EXPECT_EQ(10, after.VideoChannels[1].BasicConfig.FrameStepLength);
         clsBasicConfig read;
         EXPECT_TRUE(f.store.GetBasicConfig(f.videoPath, 0, read));
         EXPECT_EQ(3, read.FrameStepLength);
         EXPECT_FALSE(f.store.GetBasicConfig(f.videoPath, 9, read));
         clsMediaInfo found;
         // This search goes by path instead of ID and so reaches the second channel. Case counts:
         // "B" does not find "b".
         EXPECT_TRUE(f.store.GetMediaInfoByFilePath(f.videoPath, QStringLiteral("b"), found));
         EXPECT_EQ("b", found.FilePath);
         EXPECT_FALSE(f.store.GetMediaInfoByFilePath(f.videoPath, QStringLiteral("B"), found));
     }},
    {"VideoFramesRunInNumberOrderAndSetTheBreakFrame",
     [](StoreFixture &f) {
         const QString media = f.path(QStringLiteral("n.mp4"));
         ASSERT_TRUE(f.store.SetMediaInfo(media, mediaOf(kMediaVideo, media)));
         QString breakFrame;
         // A channel without frames reports "0" as its break frame, while asking for its first
         // frame fails.
         EXPECT_TRUE(f.store.GetBreakFrameNum(media, -1, breakFrame));
         EXPECT_EQ(QStringLiteral("0"), breakFrame);
         clsFrameInfo first;
         EXPECT_FALSE(f.store.GetFirstFrameInfo(media, -1, first));
         // Stored as 25 and then 3, so the two rules give different reasons for the same answer.
         // The break frame is the one stored last, 3. The first frame is the lowest number, also
         // 3, although as text "25" would come before "3".
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("25", {target(1)})));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("3", {target(2)})));
         EXPECT_TRUE(f.store.GetBreakFrameNum(media, -1, breakFrame));
         EXPECT_EQ(QStringLiteral("3"), breakFrame);
         ASSERT_TRUE(f.store.GetFirstFrameInfo(media, -1, first));
         EXPECT_EQ("3", first.FrameNum);
         // A frame without a number is refused, and the refusal must leave the break frame as it
         // was.
         EXPECT_FALSE(f.store.SetFrameInfo(media, -1, frame("")));
         EXPECT_TRUE(f.store.GetBreakFrameNum(media, -1, breakFrame));
         EXPECT_EQ(QStringLiteral("3"), breakFrame);
         clsFrameInfo same;
         // Frames of a video are matched by value, so "025" finds frame 25, recognised by its
         // target 1.
         EXPECT_TRUE(f.store.GetFrameInfo(media, -1, QStringLiteral("025"), same));
         EXPECT_EQ(1u, same.mapTargets.count(1));
     }},
    {"FolderFramesRunInTextOrder",
     [](StoreFixture &f) {
         // The key "fresh" differs from the folder path in the media information. The picture
         // folder type given there makes frames sort as text: "img10.jpg" precedes "img9.jpg"
         // because '1' sorts before '9'.
         const QString media = f.path(QStringLiteral("pics/set1"));
         ASSERT_TRUE(f.store.SetMediaInfo(f.path(QStringLiteral("fresh")), mediaOf(kMediaPictureFolder, media)));
         ASSERT_TRUE(f.store.SetFrameInfo(f.path(QStringLiteral("fresh")), -1, frame("img9.jpg")));
         ASSERT_TRUE(f.store.SetFrameInfo(f.path(QStringLiteral("fresh")), -1, frame("img10.jpg")));
         EXPECT_EQ((std::vector<std::string>{"img10.jpg", "img9.jpg"}),
                   frameNumsOf(f.stored(f.path(QStringLiteral("fresh"))).VideoChannels[0]));
     }},
    {"SetFrameInfoReplacesTheWholeFrame",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         // Targets are not merged: whatever frame 5 held before, only target 9 remains.
         ASSERT_TRUE(f.store.SetFrameInfo(f.videoPath, -1, frame("5", {target(9)})));
         clsFrameInfo stored;
         ASSERT_TRUE(f.store.GetFrameInfo(f.videoPath, -1, QStringLiteral("5"), stored));
         EXPECT_EQ(1u, stored.mapTargets.size());
         EXPECT_EQ(1u, stored.mapTargets.count(9));
     }},
    {"RemoveFrameInfoGoesOnToTheNextChannelWithTheId",
     [](StoreFixture &f) {
         auto record = std::make_shared<clsCalibInfo>();
         clsVideoChannel a = channel(0, kMediaVideo, QStringLiteral("a"));
         clsVideoChannel b = channel(0, kMediaVideo, QStringLiteral("b"));
         // Frame 1 is in the first channel and frame 2 in the second, both with ID 0. Removing
         // frame 2 therefore has to look past the first match, unlike the calls that set media
         // information or basic config.
         addFrame(a, frame("1"));
         addFrame(b, frame("2"));
         record->VideoChannels = {a, b};
         ASSERT_TRUE(f.store.AddCalibInfo(f.videoPath, record));
         EXPECT_TRUE(f.store.RemoveFrameInfo(f.videoPath, 0, QStringLiteral("2")));
         EXPECT_TRUE(f.stored(f.videoPath).VideoChannels[1].VideoInfo.mapFrameInfos.empty());
         // A frame that isn't there still gives true and removes nothing. Only a closed record
         // gives false.
         EXPECT_TRUE(f.store.RemoveFrameInfo(f.videoPath, 0, QStringLiteral("77")));
         EXPECT_EQ(1u, f.stored(f.videoPath).VideoChannels[0].VideoInfo.mapFrameInfos.size());
         EXPECT_FALSE(f.store.RemoveFrameInfo(f.path(QStringLiteral("shut.mp4")), 0, QStringLiteral("1")));
         clsFrameInfo read;
         EXPECT_FALSE(f.store.GetFrameInfo(f.videoPath, 0, QStringLiteral("2"), read));
     }},
    {"FindTargetFrameGivesTheFirstFrameHoldingIt",
     [](StoreFixture &f) {
         const QString media = f.path(QStringLiteral("t.mp4"));
         ASSERT_TRUE(f.store.SetMediaInfo(media, mediaOf(kMediaVideo, media)));
         // Stored with 12 first and 7 second, so the answer 7 shows that the search follows frame
         // numbers and not the order of storing. A missing target or a closed record gives an
         // empty string.
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("12", {target(4)})));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("7", {target(4)})));
         EXPECT_EQ(QStringLiteral("7"), f.store.FindTargetFrame(media, -1, 4));
         EXPECT_TRUE(f.store.FindTargetFrame(media, -1, 5).isEmpty());
         EXPECT_TRUE(f.store.FindTargetFrame(f.path(QStringLiteral("shut.mp4")), -1, 4).isEmpty());
     }},
    {"FrameListCountsTargetsPerFrameInFrameOrder",
     [](StoreFixture &f) {
         const QString media = f.path(QStringLiteral("l.mp4"));
         ASSERT_TRUE(f.store.SetMediaInfo(media, mediaOf(kMediaVideo, media)));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("100", {target(1)})));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("12", {target(1), target(2)})));
         ASSERT_TRUE(f.store.SetFrameInfo(media, -1, frame("5")));
         // Each entry is the frame number, an underscore and its count of targets. The order is
         // numeric; as text it would be 100, 12, 5. A frame without targets is listed with 0.
         EXPECT_EQ((QStringList{QStringLiteral("5_0"), QStringLiteral("12_2"), QStringLiteral("100_1")}),
                   f.store.GetFrameList(media, media));
         // The second argument selects the channel by its file path, compared exactly, so the
         // upper-case path matches nothing.
         EXPECT_TRUE(f.store.GetFrameList(media, media.toUpper()).isEmpty());
         EXPECT_TRUE(f.store.GetFrameList(f.path(QStringLiteral("shut.mp4")), media).isEmpty());
     }},
    {"FolderFrameListDecodesGbkNames",
     [](StoreFixture &f) {
         auto record = std::make_shared<clsCalibInfo>();
         clsVideoChannel pictures = channel(-1, kMediaPictureFolder, f.folderPath);
         // One record mixes both encodings, so the choice between GBK and UTF-8 has to be made for
         // each name. The test asks only whether the entries are there and leaves their order
         // open.
         addFrame(pictures, frame(gbk(QStringLiteral("行人.jpg")), {target(1)}));
         addFrame(pictures, frame(utf8(QStringLiteral("狗.jpg"))));
         record->VideoChannels = {pictures};
         ASSERT_TRUE(f.store.AddCalibInfo(f.folderPath, record));
         const QStringList list = f.store.GetFrameList(f.folderPath, f.folderPath);
         EXPECT_TRUE(list.contains(QStringLiteral("行人.jpg_1")));
         EXPECT_TRUE(list.contains(QStringLiteral("狗.jpg_0")));
     }},
    {"TagPagesOfTheChannelAndOfAFrame",
     [](StoreFixture &f) {
         // Both channels have ID 0, but only the second holds frame 7, so setting the frame's page
         // must go on past the first channel.
         auto record = std::make_shared<clsCalibInfo>();
         clsVideoChannel a = channel(0, kMediaVideo, QStringLiteral("a"));
         clsVideoChannel b = channel(0, kMediaVideo, QStringLiteral("b"));
         clsFrameInfo seven = frame("7");
         seven.PropertyPages = {pageNamed("old1"), pageNamed("old2")};
         addFrame(b, seven);
         record->VideoChannels = {a, b};
         ASSERT_TRUE(f.store.AddCalibInfo(f.videoPath, record));
         const clsPropertyPage general = pageNamed("General");
         // A null page is refused, and so is an ID that no channel has; neither call creates
         // anything to hold the page.
         EXPECT_FALSE(f.store.SetMainTagPage(f.videoPath, 0, nullptr));
         EXPECT_FALSE(f.store.SetMainTagPage(f.videoPath, 4, &general));
         EXPECT_TRUE(f.store.SetMainTagPage(f.videoPath, 0, &general));
         clsPropertyPage read;
         EXPECT_TRUE(f.store.GetMainTagPage(f.videoPath, 0, read));
         EXPECT_EQ("General", read.PropertyPageName);
         EXPECT_EQ(1u, read.TagGroups.size());
         const clsPropertyPage framePage = pageNamed("Frame");
         // "007" finds frame 7 by value. The new page takes the place of both old ones instead of
         // joining them, so exactly one is left.
         EXPECT_TRUE(f.store.SetFramePropertyPage(f.videoPath, 0, QStringLiteral("007"), &framePage));
         const clsCalibInfo after = f.stored(f.videoPath);
         const auto &pages = after.VideoChannels[1].VideoInfo.mapFrameInfos.begin()->second.PropertyPages;
         ASSERT_EQ(1u, pages.size());
         EXPECT_EQ("Frame", pages[0].PropertyPageName);
         // A page can't be given to a frame that doesn't exist: the call fails and adds no frame.
         EXPECT_FALSE(f.store.SetFramePropertyPage(f.videoPath, 0, QStringLiteral("8"), &framePage));
         EXPECT_FALSE(f.store.SetFramePropertyPage(f.videoPath, 0, QStringLiteral("7"), nullptr));
     }},
    {"CopyWithoutFramesKeepsChannelsAndRefusesAnOpenKey",
     [](StoreFixture &f) {
         ASSERT_TRUE(f.store.LoadCalibInfo(f.videoPath));
         ASSERT_TRUE(f.store.LoadCalibInfo(f.folderPath));
         ASSERT_TRUE(f.store.AddVideoChannel(f.videoPath, 2, mediaOf(kMediaVideo, QStringLiteral("second.mp4"))));
         // The target key is already open, so the copy is refused and the 12 frames of that record
         // stay. A source that isn't open is refused as well.
         EXPECT_FALSE(f.store.CopyCalibInfoWithoutFrames(f.videoPath, f.folderPath));
         EXPECT_EQ(12u, f.stored(f.folderPath).VideoChannels[0].VideoInfo.mapFrameInfos.size());
         EXPECT_FALSE(f.store.CopyCalibInfoWithoutFrames(f.path(QStringLiteral("shut.mp4")), QStringLiteral("k")));
         // The key is only text to the store, so a suffix is enough to hold a second record for
         // the same video.
         const QString copyKey = f.videoPath + QStringLiteral("#2");
         ASSERT_TRUE(f.store.CopyCalibInfoWithoutFrames(f.videoPath, copyKey));
         const clsCalibInfo source = f.stored(f.videoPath);
         const clsCalibInfo copy = f.stored(copyKey);
         // Checked before the loop, which uses one index for both lists.
         ASSERT_EQ(source.VideoChannels.size(), copy.VideoChannels.size());
         for (size_t i = 0; i < copy.VideoChannels.size(); ++i) {
             EXPECT_EQ(source.VideoChannels[i].VideoChannelID, copy.VideoChannels[i].VideoChannelID);
             EXPECT_EQ(source.VideoChannels[i].MediaInfo.FilePath, copy.VideoChannels[i].MediaInfo.FilePath);
             // The break frame is copied although the frames are not, so it can name a frame that
             // the copy does not hold.
             EXPECT_EQ(source.VideoChannels[i].MediaInfo.breakFrameNum, copy.VideoChannels[i].MediaInfo.breakFrameNum);
             EXPECT_TRUE(copy.VideoChannels[i].VideoInfo.mapFrameInfos.empty());
         }
     }},
};

// Joins the store fixture with the table: the test framework builds a new object, and with it a
// new store, for each entry.
class StoreChannels : public StoreFixture, public ::testing::WithParamInterface<StoreCase>
{
};

TEST_P(StoreChannels, Case)
{
    // The entry's function gets this fixture. A failed ASSERT inside it returns from that function
    // only, which ends the test here because nothing follows.
    GetParam().run(*this);
}

// The name function labels each test after its table entry, so a failure can be traced to a case
// without counting indexes.
INSTANTIATE_TEST_SUITE_P(Edge, StoreChannels, ::testing::ValuesIn(kChannelCases), storeCaseName);

} // namespace
