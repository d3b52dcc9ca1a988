// The behaviour marks of one video as the marking page keeps them: runs of
// sampled storeFrames, the span check, the record that is saved and its way back
// through the platform.

#include "DataSetWorkspaceFixture.h"

#include "hub/CDataCenter.h"
#include "video-marking/VideoBehaviorMarkStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Only the label tag id of the tag is filled in, so a test that expects a tag name in a message
// has to pass a tag list to the build as well. The default corners serve tests where the position
// does not matter.
VedioRectMarkInfo storeBox(int behavior, const std::string &tag, float x1 = 0.1f, float y1 = 0.1f, float x2 = 0.3f,
                      float y2 = 0.4f)
{
    VedioRectMarkInfo mark;
    mark.x1 = x1;
    mark.y1 = y1;
    mark.x2 = x2;
    mark.y2 = y2;
    mark.behaviorId = behavior;
    mark.tag.labelTagId = tag;
    return mark;
}

// Frame number -> boxes.
std::map<int, _SingleFrameMark_> storeFrames(const std::vector<std::pair<int, std::vector<VedioRectMarkInfo>>> &list)
{
    // A frame gets its map entry when its first box is added, so a frame listed with no boxes is
    // absent from the result. A frame number listed twice collects the boxes of both entries.
    std::map<int, _SingleFrameMark_> marks;
    for (const auto &entry : list) {
        for (const VedioRectMarkInfo &mark : entry.second)
            marks[entry.first].marks.push_back(mark);
    }
    return marks;
}

// The one tag the builds know. Its name N is what the span message prints, while boxes refer to it
// by the id tN.
std::vector<BasicTag> storeTagsN()
{
    BasicTag tag;
    tag.tagName = "N";
    tag.tagID = "tN";
    return {tag};
}

// Builds the record for video V1 with step 5 and returns it parsed. The result check is an EXPECT,
// so the helper carries on after a mismatch. When the build fails the record stays empty, and the
// caller gets an empty object.
QJsonObject storeBuild(const VideoBehaviorMarkStore &store, bool ok = true, QString *message = nullptr,
                  bool noTarget = false)
{
    std::string record;
    QString text;
    EXPECT_EQ(ok, store.buildVideoMarkJson("V1", 5, storeTagsN(), record, text, noTarget, "tNone"));
    if (message)
        *message = text;
    return QJsonDocument::fromJson(QByteArray::fromStdString(record)).object();
}

}  // namespace

// A behaviour needs at least four boxes in an unbroken run of sampled frames, here 1, 6, 11, 16.
// The table drives this through load and build, and the last part looks at what load itself kept.
TEST(VideoMarkStore, SpanCheckAndContinuityFollowTheSampledFrames)
{
    const VedioRectMarkInfo b3 = storeBox(3, "tN");
    // The number in the message is the place in the sampled sequence, not the frame number: a run
    // from frame 11 is reported as starting at 3, since 11 follows 1 and 6. Boxes are counted, not
    // frames, so two boxes in frame 6 plus one each in 11 and 16 reach four and pass. The untagged
    // case has a full run, so the missing tag alone makes it fail.
    struct Case
    {
        const char *name;
        std::map<int, _SingleFrameMark_> marks;
        bool ok;
        QString message;
        int entries;  // formData entries when it passes
    } cases[] = {
        {"four storeFrames", storeFrames({{1, {b3}}, {6, {b3}}, {11, {b3}}, {16, {b3}}}), true, QString(), 4},
        {"two storeFrames", storeFrames({{11, {b3}}, {16, {b3}}}), false, QString::fromUtf8("N(ID:3)标注少于4帧,起始帧为:3"), 0},
        {"two boxes in one frame", storeFrames({{6, {b3, b3}}, {11, {b3}}, {16, {b3}}}), true, QString(), 4},
        {"gap drops the rest", storeFrames({{1, {b3}}, {6, {b3}}, {16, {b3}}}), false,
         QString::fromUtf8("N(ID:3)标注少于4帧,起始帧为:1"), 0},
        {"tag unknown", storeFrames({{1, {storeBox(4, "gone")}}}), false, QString::fromUtf8(",起始帧为:1"), 0},
        {"untagged behaviour", storeFrames({{1, {storeBox(5, "")}}, {6, {storeBox(5, "")}}, {11, {storeBox(5, "")}}, {16, {storeBox(5, "")}}}),
         false, QString::fromUtf8("有标注框未标注行为"), 0},
        {"empty store", {}, true, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoBehaviorMarkStore store;
        store.setFrameSize(1920, 1080);
        store.load(c.marks);
        QString message;
        const QJsonObject root = storeBuild(store, c.ok, &message);
        EXPECT_EQ(c.message, message);
        // The entry count means something for a passing case alone; a failed build leaves no
        // record to count in.
        if (c.ok) {
            EXPECT_EQ(c.entries, root.value(QStringLiteral("formData")).toArray().size());
        }
    }

    // The gap case: the storeBox in frame 16 is gone from both views of the store.
    VideoBehaviorMarkStore store;
    // Step 5 expects frame 11 after 6. As it is missing, load ends the run at 6 and drops the box
    // in 16, which leaves two boxes.
    store.load(storeFrames({{1, {b3}}, {6, {b3}}, {16, {b3}}}));
    _SingleFrameMark_ marks;
    EXPECT_FALSE(store.getFrameMarks(16, marks));
    std::vector<VideoFrameBox> boxes;
    ASSERT_TRUE(store.getBehaviorBoxes(3, boxes));
    EXPECT_EQ(2u, boxes.size());
}

// The saved record is the text the JSON writer gives for it, to the byte:
// indented, keys in order, strings escaped, with and without boxes.
TEST(VideoMarkStore, RecordIsTheJsonWritersText)
{
    // Mixes a quote, a backslash, a slash, two control characters, a three-byte UTF-8 character
    // and a newline, so that each kind of escaping decision is met. It serves both as a box tag
    // and as the no-target tag.
    const std::string tricky = "t\"\\/\x01\x7f\xe4\xb8\xad\n";
    struct Case
    {
        const char *name;
        std::map<int, _SingleFrameMark_> frames;
        bool noTarget;
        std::string fileId;
    };
    // Three behaviours per frame, with negative, repeating and very large coordinates. Their tags
    // are not in the list given to the build, which still passes because each behaviour has its
    // four boxes.
    std::vector<VedioRectMarkInfo> many;
    for (int b = 1; b <= 3; ++b)
        many.push_back(storeBox(b, b == 2 ? tricky : "t" + std::to_string(b), -0.5f * b, 1.0f / 3, 1919.5f, 2e9f));
    // The no-target case holds a single marked frame. That would be too short a run for a normal
    // build, so it also shows that the span check does not apply there.
    const Case cases[] = {
        {"boxes", storeFrames({{1, many}, {6, many}, {11, many}, {16, many}}), false, "V1"},
        {"no boxes", {}, false, "V\"2"},
        {"no target", storeFrames({{1, many}}), true, "\xe8\xa7\x86\xe9\xa2\x91"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VideoBehaviorMarkStore store;
        store.load(c.frames);
        std::string record;
        QString message;
        ASSERT_TRUE(store.buildVideoMarkJson(c.fileId, 5, storeTagsN(), record, message, c.noTarget, tricky));
        QJsonParseError error{};
        const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(record), &error);
        ASSERT_EQ(QJsonParseError::NoError, error.error) << record;
        // Parsing and writing again gives the writer's own text, with keys sorted as QJsonObject
        // keeps them. Any difference in indentation, key order or escaping in the record shows up
        // here.
        EXPECT_EQ(parsed.toJson(QJsonDocument::Indented).toStdString(), record);
        // The byte comparison would also hold for a record with the wrong id in it, so the id is
        // compared with the input separately.
        EXPECT_EQ(QString::fromStdString(c.fileId), parsed.object().value(QStringLiteral("fileId")).toString());
    }
}

// The corners are written as "%f" writes them, ties, signs and large values
// included.
TEST(VideoMarkStore, CornersReadAsPrintfWritesThem)
{
    // 0.0078125 and 0.0234375 lie exactly between two six-decimal values; rounding half to even
    // gives 0.007812 and 0.023438. Negative values that round to zero keep their sign, as in
    // -0.000000.
    const float values[] = {0.0f, -0.0f, 0.5f, 1.0f / 3, -1.0f / 3, 0.0078125f, 0.0234375f, -0.0078125f,
                            1e-7f, -1e-7f, 4.9999995e-7f, 5e-7f, 1919.9999f, 123.456789f, 3.4e10f,
                            -2.5e12f, 1e20f, std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (float value : values) {
        const VedioRectMarkInfo mark = storeBox(1, "t", value, 0.25f, value, 0.25f);
        // "%f" writes large values out in full: the largest float takes 39 digits before the
        // point, so the buffer has to be far longer than for ordinary coordinates.
        char number[512];
        std::snprintf(number, sizeof number, "%f", static_cast<double>(value));
        // The one arg call replaces every %1, which puts the value in all four x places while y
        // stays 0.25.
        const QString expected = QStringLiteral("%1 0.250000 %1 0.250000 %1 0.250000 %1 0.250000")
                                     .arg(QString::fromLatin1(number));
        EXPECT_EQ(expected, VideoBehaviorMarkStore::formatTagCoord(mark)) << "value " << number;
    }
    // Steps of 7 / 2^17 from 0 to 1.5: exact ties of the sixth decimal (at
    // odd multiples of 2^-7) and carries into the units.
    for (int i = 0; i < 200000; i += 7) {
        // The integers stay below 2^24 and the scaling is by a power of two, so each value is
        // exact. For example, i = 7168 gives 0.0546875, a true tie.
        const float value = std::ldexp(static_cast<float>(i), -17);
        const VedioRectMarkInfo mark = storeBox(1, "t", value, value, value, value);
        char number[64];
        std::snprintf(number, sizeof number, "%f", static_cast<double>(value));
        // All four corners use the same value, so comparing the first number is enough. ASSERT
        // stops at the first mismatch instead of reporting thousands of them.
        ASSERT_EQ(QString::fromLatin1(number),
                  VideoBehaviorMarkStore::formatTagCoord(mark).section(QLatin1Char(' '), 0, 0))
            << "value " << i << " / 2^17";
    }
}

TEST(VideoMarkStore, RecordHoldsTheCornersKeysAndNoTargetForm)
{
    VideoBehaviorMarkStore store;
    store.setFrameSize(1920, 1080);
    // x1 is larger than x2 on purpose. The text goes x1 y1, x2 y1, x2 y2, x1 y2 with the values as
    // given, so the corners are not sorted into left and right.
    const VedioRectMarkInfo mark = storeBox(3, "tN", 0.5f, 0.25f, 0.1f, 0.75f);
    EXPECT_EQ(QStringLiteral("0.500000 0.250000 0.100000 0.250000 0.100000 0.750000 0.500000 0.750000"),
              VideoBehaviorMarkStore::formatTagCoord(mark));
    store.load(storeFrames({{1, {mark}}, {6, {mark}}, {11, {mark}}, {16, {mark}}}));

    std::string record;
    QString message;
    ASSERT_TRUE(store.buildVideoMarkJson("V1", 5, storeTagsN(), record, message, false, std::string()));
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(record)).object();
    // QJsonObject returns its keys sorted, so this pins which keys exist, with none extra, and not
    // their order in the text.
    EXPECT_EQ(QStringList({"fileId", "formData", "labelSteps"}), root.keys());
    EXPECT_EQ(5, root.value(QStringLiteral("labelSteps")).toInt());
    const QJsonObject first = root.value(QStringLiteral("formData")).toArray().first().toObject();
    EXPECT_EQ(QStringList({"behaviorId", "frameNo", "labelTagId", "tagCoord"}), first.keys());
    EXPECT_EQ(1, first.value(QStringLiteral("frameNo")).toInt());
    EXPECT_EQ(3, first.value(QStringLiteral("behaviorId")).toInt());

    // A no-target video sends only its tag, whatever boxes the store holds.
    ASSERT_TRUE(store.buildVideoMarkJson("V1", 5, storeTagsN(), record, message, true, "tNone"));
    const QJsonArray noTarget =
        QJsonDocument::fromJson(QByteArray::fromStdString(record)).object().value(QStringLiteral("formData")).toArray();
    ASSERT_EQ(1, noTarget.size());
    EXPECT_EQ(QStringList({"labelTagId"}), noTarget.first().toObject().keys());
    EXPECT_EQ(QStringLiteral("tNone"), noTarget.first().toObject().value(QStringLiteral("labelTagId")).toString());

    // A failed storeBuild leaves the record text as it was.
    store.load(storeFrames({{1, {storeBox(9, "tN")}}}));
    std::string kept = "kept";
    EXPECT_FALSE(store.buildVideoMarkJson("V1", 5, storeTagsN(), kept, message, false, std::string()));
    EXPECT_EQ("kept", kept);
}

// Each part starts with a load, which replaces what the store held before, except the frame 6
// edit, which works on the marks of the first part.
TEST(VideoMarkStore, BehaviourOperationsKeepFramesAndBehavioursTogether)
{
    VideoBehaviorMarkStore store;
    store.setFrameSize(640, 360);
    store.load(storeFrames({{1, {storeBox(1, "a"), storeBox(2, "b")}}, {6, {storeBox(1, "a"), storeBox(2, "b")}}, {11, {storeBox(2, "b")}},
                       {16, {storeBox(2, "b")}}}));

    std::vector<BasicBehaviorTag> rows;
    int largest = 0;
    // Seen from frame 11, behaviour 1 has ended at frame 6 with two boxes, and behaviour 2 runs
    // through all four frames. Rows come in order of behaviour id.
    store.listBehaviors(11, rows, largest);
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(2, largest);
    EXPECT_TRUE(rows[0].nearCurrentFrame);   // behaviour 1 in frame 6
    EXPECT_FALSE(rows[0].inCurrentFrame);
    EXPECT_TRUE(rows[1].inCurrentFrame);
    EXPECT_TRUE(rows[1].spanComplete);
    EXPECT_FALSE(rows[0].spanComplete);

    // Frame 6 without behaviour 2 ends it at frame 1.
    _SingleFrameMark_ six;
    six.marks = {storeBox(1, "a")};
    // Replacing the marks of frame 6 breaks the run of behaviour 2, so its boxes in 11 and 16 go
    // too. Frame 11 held nothing else and disappears from the store.
    store.setFrameMarks(6, six);
    std::vector<VideoFrameBox> boxes;
    ASSERT_TRUE(store.getBehaviorBoxes(2, boxes));
    EXPECT_EQ(1u, boxes.size());
    _SingleFrameMark_ marks;
    EXPECT_FALSE(store.getFrameMarks(11, marks));
    EXPECT_EQ(640, store.frames().at(1).frameWidth);

    // A new storeBox carried on: to frame 6 and the storeFrames after it that the store holds.
    _VideoInfo_ video;
    store.load(storeFrames({{11, {storeBox(1, "a")}}, {16, {storeBox(1, "a")}}}));
    // Frames 11 and 16 are both held, so behaviour 7 gets boxes in 6, 11 and 16. In the second
    // call below, 11 is missing and the copying stops there, although 16 exists.
    store.addBoxToFollowingFrames(6, 5, video, storeBox(7, "c"));
    ASSERT_TRUE(store.getBehaviorBoxes(7, boxes));
    EXPECT_EQ(3u, boxes.size());
    store.load(storeFrames({{16, {storeBox(1, "a")}}}));
    store.addBoxToFollowingFrames(6, 5, video, storeBox(7, "c"));
    ASSERT_TRUE(store.getBehaviorBoxes(7, boxes));
    EXPECT_EQ(1u, boxes.size());

    // Retagging, cutting and deleting.
    store.load(storeFrames({{1, {storeBox(3, "a")}}, {6, {storeBox(3, "a"), storeBox(4, "a")}}, {11, {storeBox(3, "a"), storeBox(4, "b")}}}));
    store.retagBehavior(3, "z");
    ASSERT_TRUE(store.getFrameMarks(11, marks));
    EXPECT_EQ("z", marks.marks.front().tag.labelTagId);
    // Behaviour 4 starts at frame 6 and is removed whole. That leaves behaviour 3, now tagged z,
    // so deleting that tag empties the store, frames included.
    store.cutBehaviorsFrom(6, {3, 4});
    EXPECT_TRUE(store.getBehaviorBoxes(3, boxes));  // starts before frame 6: kept here
    EXPECT_FALSE(store.getBehaviorBoxes(4, boxes));
    store.deleteBehaviorsOfTag("z");
    EXPECT_TRUE(store.frames().empty());

    // Marked and short strip entries for the shown frame.
    store.load(storeFrames({{1, {storeBox(5, "a")}}, {6, {storeBox(5, "a")}}}));
    std::map<int, int> marked, shortEntries, shortIds;
    _SingleFrameMark_ shown;
    shown.marks = {storeBox(5, "a")};
    // Frame 11 is not in the store; its box comes from the marks passed in. Strip entries count
    // from 0, so frames 1, 6 and 11 are entries 0, 1 and 2. Three boxes are below four, so every
    // marked entry is also short.
    store.collectFrameStates(11, shown, marked, shortEntries, shortIds);
    EXPECT_EQ((std::map<int, int>{{0, 1}, {1, 1}, {2, 1}}), marked);
    EXPECT_EQ(marked, shortEntries);
    EXPECT_EQ((std::map<int, int>{{5, 1}}), shortIds);
}

// Adds nothing to the base fixture; TEST_F takes the suite name from the class.
class VideoMarkRoundTrip : public DataSetWorkspaceFixture
{
};

TEST_F(VideoMarkRoundTrip, ASavedRecordReadsBackToSixDecimals)
{
    const int id = addDataSet("videos", DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_ONE_LEVEL, 0, 1);
    addFile(id, 2);
    // Data set 7 would give F7_1. The save finds the video by the id inside the record, the read
    // by video.id, so both must use this string.
    const std::string fileId = "F" + std::to_string(id) + "_1";
    VideoBehaviorMarkStore store;
    store.setFrameSize(1920, 1080);
    const VedioRectMarkInfo a = storeBox(1, "tN", 0.123456f, 0.25f, 0.5f, 0.987654f);
    const VedioRectMarkInfo b = storeBox(2, "tN", 0.0f, 0.5f, 1.0f, 0.75f);
    store.load(storeFrames({{1, {a, b}}, {6, {a, b}}, {11, {a, b}}, {16, {a, b}}}));
    std::string record;
    QString message;
    ASSERT_TRUE(store.buildVideoMarkJson(fileId, 5, storeTagsN(), record, message, false, std::string()));

    std::string error;
    ASSERT_TRUE(CDataCenter::instance()->MarkVideoBehavior(id, record, error)) << error;
    _VideoInfo_ video;
    video.id = fileId;
    std::map<int, _SingleFrameMark_> back;
    ASSERT_TRUE(CDataCenter::instance()->GetVideoAllMark(id, video, back, error)) << error;

    // The marks go through load again, so the comparison covers what a page would hold after
    // reading them back.
    VideoBehaviorMarkStore reread;
    reread.setFrameSize(1920, 1080);
    reread.load(back);
    // The loop below walks the frames of the first store and would not notice extra ones in the
    // second; the sizes catch that.
    EXPECT_EQ(store.frames().size(), reread.frames().size());
    for (const auto &frame : store.frames()) {
        _SingleFrameMark_ marks;
        ASSERT_TRUE(reread.getFrameMarks(frame.first, marks)) << frame.first;
        // Must stop on a difference, because the loop indexes both lists with the same i. Boxes
        // are matched by position, so their order within a frame has to survive as well.
        ASSERT_EQ(frame.second.marks.size(), marks.marks.size());
        for (size_t i = 0; i < marks.marks.size(); ++i) {
            const VedioRectMarkInfo &want = frame.second.marks[i], &got = marks.marks[i];
            // Coordinates are compared as six-decimal text, the precision the record carries, and
            // not as floats.
            EXPECT_EQ(VideoBehaviorMarkStore::formatTagCoord(want), VideoBehaviorMarkStore::formatTagCoord(got));
            EXPECT_EQ(want.behaviorId, got.behaviorId);
            EXPECT_EQ(want.tag.labelTagId, got.tag.labelTagId);
        }
    }
}
