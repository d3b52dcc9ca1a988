// The records' own behaviour: defaults, deep copies and the frame-key order.

#include "CalibInfo.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Brannock;

namespace {

// Builds frame maps keyed by clsFrameKey and checks the order they iterate in, then checks the
// records' default values and copies. The helper inserts one frame per text, so the order and the
// merging of equal keys come from the key's comparison and not from the test. The table feeds it
// insertion lists for video and picture media types and compares the texts that come back.
std::vector<std::string> keysInOrder(std::int32_t mediaType, const std::vector<std::string> &inserted)
{
    std::map<clsFrameKey, clsFrameInfo> frames;
    for (const std::string &name : inserted) {
        clsFrameInfo frame;
        frame.FrameNum = name;
        // emplace leaves an existing entry alone when the key compares equal, so "07" after "7"
        // adds nothing and the frame holding "7" stays.
        frames.emplace(clsFrameKey(name, mediaType), frame);
    }
    std::vector<std::string> names;
    for (const auto &entry : frames)
        names.push_back(entry.second.FrameNum);
    return names;
}

} // namespace

TEST(FrameKey, VideoFramesRunInNumericOrderAndPicturesInByteOrder)
{
    struct Row
    {
        std::int32_t mediaType;
        std::vector<std::string> inserted;
        std::vector<std::string> expected;
    };
    // The 20-digit text does not fit in 64 bits, yet it must still sort after "5". In the last row
    // the byte 0xE4 must sort after "b", which holds when bytes compare as unsigned.
    const Row rows[] = {
        {kMediaVideo, {"2", "10", "1"}, {"1", "2", "10"}},
        {kMediaVideo, {"7", "07", "+7", " 7", "7a"}, {"7"}}, // one frame number, the first text stays
        {kMediaVideo, {"x", "-3", "0"}, {"-3", "x"}},        // no digits count as 0
        {kMediaVideo, {"99999999999999999999", "5"}, {"5", "99999999999999999999"}},
        {kMediaPicture, {"2.jpg", "10.jpg", "1.jpg"}, {"1.jpg", "10.jpg", "2.jpg"}},
        {kMediaPictureFolder, {"a.jpg", "A.jpg", "a.jpg"}, {"A.jpg", "a.jpg"}},
        {kMediaPictureFolder, {"ab", "a", "\xe4\xba\xba", "b"}, {"a", "ab", "b", "\xe4\xba\xba"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.inserted.front());
        EXPECT_EQ(keysInOrder(row.mediaType, row.inserted), row.expected);
    }
}

TEST(AnnotationRecords, DefaultsAndDeepCopies)
{
    const clsVideoChannel channel;
    EXPECT_EQ(channel.VideoChannelID, -1);
    EXPECT_EQ(channel.MediaInfo.MediaType, -1);
    EXPECT_EQ(channel.MediaInfo.FileTime, -1);
    EXPECT_EQ(channel.MediaInfo.FrameWidth, -1);
    EXPECT_EQ(channel.MediaInfo.FrameHeight, -1);
    EXPECT_EQ(channel.MediaInfo.breakFrameNum, "0");
    EXPECT_EQ(channel.BasicConfig.AlgorithmValue, 1);
    EXPECT_EQ(channel.BasicConfig.EventValue, 1);
    EXPECT_EQ(channel.BasicConfig.FrameStepLength, 10);
    EXPECT_EQ(channel.BasicConfig.MinObjWidth, 10);
    EXPECT_EQ(channel.BasicConfig.MinObjHeight, 10);
    EXPECT_EQ(channel.GeneralTag.SceneType, -1);
    EXPECT_TRUE(channel.VideoInfo.mapFrameInfos.empty());

    const clsFrameEvent event;
    EXPECT_EQ(event.FrameEventTarget.TargetID, -1);
    EXPECT_EQ(event.FrameEventTarget.TargetType, -1);
    EXPECT_TRUE(event.FrameEventTarget.Vertex.empty());

    clsTagGroup group;
    group.TagGroupExtra = "extra";
    group.Tags.resize(1);
    group.Tags[0].TagExtra = "display";
    group.Tags[0].SubTags.resize(1);
    // Copied before the sub-tag is changed, so a copy that shared its nested vectors would show
    // "changed" below.
    const clsTagGroup copy = group;
    group.Tags[0].SubTags[0].SubTagValue = "changed";
    EXPECT_EQ(copy.TagGroupExtra, "extra");
    EXPECT_EQ(copy.Tags[0].TagExtra, "display");
    EXPECT_EQ(copy.Tags[0].SubTags[0].SubTagValue, "");
}
