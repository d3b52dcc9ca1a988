// Reading and writing annotation JSON files through the library's exported
// functions: the written layout byte for byte, tolerant reading, old file
// versions, failures and their diagnostics.

#include "TestFiles.h"

#include <QDir>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <sys/resource.h>

using namespace Brannock;

namespace {

// The tree of the documented example: a 640 x 480 video channel with one
// frame holding one rectangle.
clsCalibInfo workedExampleTree()
{
    clsCalibInfo calib;
    calib.FormatVersion = "1.0";
    clsVideoChannel channel;
    channel.VideoChannelID = 0;
    channel.MediaInfo.MediaType = kMediaVideo;
    channel.MediaInfo.FileTime = 0;
    channel.MediaInfo.FrameNum = 250;
    channel.MediaInfo.FrameWidth = 640;
    channel.MediaInfo.FrameHeight = 480;
    clsFrameInfo frame;
    frame.FrameNum = "0";
    clsTarget target;
    target.TargetID = 1;
    target.TargetType = 1;
    // Quarters are exact in binary floating point, so the written text holds them as plain 0.25
    // and 0.75; a value such as 0.1f would come out as 0.10000000149011612.
    target.Vertex = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    frame.mapTargets[1] = target;
    // The key repeats the frame's own FrameNum and the channel's MediaType. The three must agree,
    // because the key's media kind decides how frame names are compared and ordered.
    channel.VideoInfo.mapFrameInfos[clsFrameKey("0", kMediaVideo)] = frame;
    calib.VideoChannels.push_back(channel);
    return calib;
}

// Counts matches by searching again one character after each hit, so overlapping matches count
// too: "aa" occurs twice in "aaa".
std::size_t occurrences(const std::string &text, const std::string &needle)
{
    std::size_t count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        ++count;
    return count;
}

// Adds to the shared fixture a way to pass JSON text through a real file and the exported reader,
// and a checked way to reach the single channel of a tree.
class AnnotationFileTest : public AnnotationFileFixture
{
protected:
    // Reads text as a file; returns the result and what went to standard
    // output.
    bool readText(const std::string &text, clsCalibInfo &calib, std::string *pStdout = nullptr)
    {
        // Each call overwrites the same in.json, so a test can call this once per table row, but
        // not from several threads.
        const std::string file = path("in.json");
        writeBytes(file, text);
        // Googletest allows one standard output capture at a time, so a caller must not hold one
        // open around readText. A standard error capture is separate and may enclose the call.
        testing::internal::CaptureStdout();
        const bool ok = ReadCalibInfoFromLocal(file.c_str(), &calib, 0);
        // Fetched even when nobody asked for the text, since this is also what ends the capture
        // and lets the next call start one.
        const std::string out = testing::internal::GetCapturedStdout();
        if (pStdout)
            *pStdout = out;
        return ok;
    }

    // The returned reference points into calib, which must outlive it. ASSERT_EQ needs a function
    // returning void, so the size is checked with EXPECT_EQ, and at(0) throws on an empty list
    // instead of reading beyond it.
    const clsVideoChannel &onlyChannel(const clsCalibInfo &calib)
    {
        EXPECT_EQ(calib.VideoChannels.size(), 1u);
        return calib.VideoChannels.at(0);
    }
};

} // namespace

// Checks both directions against one fixture: the tree must be written as exactly those bytes, and
// those bytes, once read and composed again, must give the same text.
TEST_F(AnnotationFileTest, WorkedExampleIsWrittenByteForByteAndReadsBack)
{
    const clsCalibInfo tree = workedExampleTree();
    const std::string file = path("example.json");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(WriteCalibInfoToLocal(file.c_str(), &tree, 0));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Find Json Success!\nWrite to json Success!\n");
    EXPECT_EQ(readBytes(file), fixture("worked-example.json"));

    clsCalibInfo read;
    std::string out;
    ASSERT_TRUE(readText(fixture("worked-example.json"), read, &out));
    EXPECT_EQ(out, "Read From Json Success!\n");
    EXPECT_EQ(jsonOf(read), fixture("worked-example.json"));
    EXPECT_EQ(read.VideoChannels.at(0).VideoInfo.mapFrameInfos.begin()->first.MediaType, kMediaVideo);
}

// Comparing the recomposed text and not the input makes member order and white space drop out,
// leaving only the records' values.
TEST_F(AnnotationFileTest, ReorderedIndentedInputReadsToTheSameRecords)
{
    clsCalibInfo read;
    ASSERT_TRUE(readText(fixture("worked-example-reordered.json"), read));
    EXPECT_EQ(jsonOf(read), fixture("worked-example.json"));
}

TEST_F(AnnotationFileTest, VersionAppearsOnTheFirstObjectOfEachClassOnly)
{
    // With all lists empty the root is the only object written, so it alone carries a version.
    EXPECT_EQ(jsonOf(clsCalibInfo()),
              "{\"calibInfo\":{\"cereal_class_version\":22,\"FormatVersion\":\"\",\"VideoChannels\":[],"
              "\"AudioChannels\":[],\"GlobalEvents\":[]}}");

    clsCalibInfo tree = workedExampleTree();
    auto &frames = tree.VideoChannels[0].VideoInfo.mapFrameInfos;
    clsFrameInfo second = frames.begin()->second;
    second.FrameNum = "12";
    second.mapTargets[1].TargetID = 1;
    // The tree now holds two frames with one target each and four vertices per target: two targets
    // and eight vertices in all, of which only the first of each class may carry the version.
    // Frame "12" sorts after "0", so it is written without one.
    frames[clsFrameKey("12", kMediaVideo)] = second;
    const std::string json = jsonOf(tree);
    EXPECT_EQ(occurrences(json, "\"TargetID\""), 2u);
    EXPECT_EQ(occurrences(json, "{\"cereal_class_version\":22,\"TargetID\""), 1u);
    EXPECT_EQ(occurrences(json, "{\"cereal_class_version\":22,\"fX\""), 1u);
    EXPECT_EQ(occurrences(json, "{\"cereal_class_version\":22,\"FrameNum\":\"12\""), 0u);
}

TEST_F(AnnotationFileTest, ValuesAreWrittenInTheirExactForms)
{
    clsCalibInfo tree = workedExampleTree();
    auto &target = tree.VideoChannels[0].VideoInfo.mapFrameInfos.begin()->second.mapTargets[1];
    // Floats are written with the digits of the equal double: 0.1f becomes 0.10000000149011612 and
    // 2 to the power of -24 becomes 5.960464477539063e-8. Whole numbers keep ".0", and the values
    // that standard JSON cannot express appear as NaN, Infinity and -Infinity.
    target.Vertex = {{0.1f, 1.0f}, {0.0f, 0x1p-24f}, {NAN, INFINITY}, {-INFINITY, -2.5f}};
    tree.VideoChannels[0].VideoInfo.mapFrameInfos.begin()->second.OsdTime = -1234567890123LL;
    tree.VideoChannels[0].GeneralTag.Weather = std::string("q\"b\\s/\x7f\b\t\n\f\r\x01\x1f\xe4\xba\xba", 17);
    const std::string json = jsonOf(tree);
    EXPECT_NE(json.find("\"Vertex\":[{\"cereal_class_version\":22,\"fX\":0.10000000149011612,\"fY\":1.0},"
                        "{\"fX\":0.0,\"fY\":5.960464477539063e-8},{\"fX\":NaN,\"fY\":Infinity},{\"fX\":-Infinity,\"fY\":-2.5}]"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"OsdTime\":-1234567890123"), std::string::npos);
    EXPECT_NE(json.find("\"Weather\":\"q\\\"b\\\\s/\x7f\\b\\t\\n\\f\\r\\u0001\\u001F\xe4\xba\xba\""), std::string::npos)
        << json;

    clsCalibInfo read;
    ASSERT_TRUE(readText(json, read));
    const auto &vertices = read.VideoChannels[0].VideoInfo.mapFrameInfos.begin()->second.mapTargets.at(1).Vertex;
    EXPECT_EQ(vertices[0].fX, 0.1f);
    // NaN is unequal even to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(vertices[2].fX));
    EXPECT_EQ(vertices[3].fX, -INFINITY);
    EXPECT_EQ(read.VideoChannels[0].GeneralTag.Weather, tree.VideoChannels[0].GeneralTag.Weather);
}

TEST_F(AnnotationFileTest, NumbersAndStringsAreReadByTheirJsonTypes)
{
    const std::string example = fixture("worked-example.json");
    // One row swaps the text from for to in the worked example and states whether the result must
    // still be readable. Rows that must fail have no check, as there is no loaded tree to look at.
    struct Row
    {
        const char *what;
        std::string from, to;
        bool ok;
        std::function<void(const clsVideoChannel &)> check;
    };
    const std::vector<Row> rows = {
        {"int32 as a fraction", "\"FrameWidth\":640", "\"FrameWidth\":5.0", false, nullptr},
        {"int32 beyond its range", "\"FrameWidth\":640", "\"FrameWidth\":3000000000", false, nullptr},
        {"int32 as text", "\"FrameWidth\":640", "\"FrameWidth\":\"640\"", false, nullptr},
        {"int64 beyond int32", "\"OsdTime\":0", "\"OsdTime\":-9000000000", true,
         [](const clsVideoChannel &c) { EXPECT_EQ(c.VideoInfo.mapFrameInfos.begin()->second.OsdTime, -9000000000LL); }},
        {"float as an integer", "{\"fX\":0.75,\"fY\":0.25}", "{\"fX\":1,\"fY\":-Inf}", true,
         [](const clsVideoChannel &c) {
             // The replaced pair 0.75, 0.25 is the example's second vertex, hence index 1 here and
             // in the float rows below.
             const auto &v = c.VideoInfo.mapFrameInfos.begin()->second.mapTargets.at(1).Vertex[1];
             EXPECT_EQ(v.fX, 1.0f);
             EXPECT_EQ(v.fY, -INFINITY);
         }},
        {"float with a zero significand", "{\"fX\":0.75,\"fY\":0.25}", "{\"fX\":0e88,\"fY\":-0.000e-400}", true,
         [](const clsVideoChannel &c) {
             // A zero significand makes the value zero however large the exponent is. Since -0.0
             // equals 0.0, the sign of the second value is not checked.
             const auto &v = c.VideoInfo.mapFrameInfos.begin()->second.mapTargets.at(1).Vertex[1];
             EXPECT_EQ(v.fX, 0.0f);
             EXPECT_EQ(v.fY, 0.0f);
         }},
        {"float of many digits", "{\"fX\":0.75,\"fY\":0.25}",
         "{\"fX\":0.100000001490116119384765625000000001,\"fY\":3.4028234663852886e38}", true,
         [](const clsVideoChannel &c) {
             // The first number lies just above the exact value of 0.1f and must round to it; the
             // second is the largest finite float and must not turn into infinity.
             const auto &v = c.VideoInfo.mapFrameInfos.begin()->second.mapTargets.at(1).Vertex[1];
             EXPECT_EQ(v.fX, 0.1f);
             EXPECT_EQ(v.fY, 3.4028234663852886e38f);
         }},
        {"escapes decoded", "\"Weather\":\"\"", "\"Weather\":\"a\\u4eba\\ud83d\\ude00\\/\"", true,
         [](const clsVideoChannel &c) { EXPECT_EQ(c.GeneralTag.Weather, "a\xe4\xba\xba\xf0\x9f\x98\x80/"); }},
        {"zero escape ends the text", "\"Weather\":\"\"", "\"Weather\":\"ab\\u0000cd\"", true,
         [](const clsVideoChannel &c) { EXPECT_EQ(c.GeneralTag.Weather, "ab"); }},
        {"raw bytes kept", "\"Weather\":\"\"", "\"Weather\":\"\xc4\xe3\xff\"", true,
         [](const clsVideoChannel &c) { EXPECT_EQ(c.GeneralTag.Weather, "\xc4\xe3\xff"); }},
        {"raw control byte", "\"Weather\":\"\"", "\"Weather\":\"a\tb\"", false, nullptr},
        {"version above the current one", "{\"cereal_class_version\":22,\"SceneType\"",
         "{\"cereal_class_version\":40,\"SceneType\"", true,
         [](const clsVideoChannel &c) { EXPECT_EQ(c.GeneralTag.SceneType, -1); }},
        {"trailing text", "]}}", "]}} x", false, nullptr},
        {"not an object", example, "[1,2]", false, nullptr},
        {"empty", example, "", false, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        clsCalibInfo read;
        const bool ok = readText(replaced(example, row.from, row.to), read);
        EXPECT_EQ(ok, row.ok);
        // Calling an empty std::function throws, so the rows without a check must be skipped.
        if (ok && row.check)
            row.check(onlyChannel(read));
    }
}

// Inputs that once broke the reader.
TEST_F(AnnotationFileTest, DamagedFilesFoundByFuzzingGiveFalse)
{
    // The names are fixture files, and another damaged input is added by extending this list. Only
    // the false result matters; the diagnostic is not compared.
    for (const char *name : {"regression-zero-significand.json"}) {
        SCOPED_TRACE(name);
        clsCalibInfo read;
        EXPECT_FALSE(readText(fixture(name), read));
    }
}

TEST_F(AnnotationFileTest, FailedReadsReportTheJsonLayersText)
{
    const std::string example = fixture("worked-example.json");
    // stdoutText is the whole expected output, with the "Exception::" prefix and without a line
    // break at the end.
    struct Row { const char *what; std::string text; std::string stdoutText; };
    const std::vector<Row> rows = {
        {"first vertex without version",
         replaced(example, "{\"cereal_class_version\":22,\"fX\":0.25", "{\"fX\":0.25"),
         "Exception::JSON Parsing failed - provided NVP (cereal_class_version) not found"},
        {"missing member", replaced(example, "\"FileTime\":0,", ""),
         "Exception::JSON Parsing failed - provided NVP (FileTime) not found"},
        {"no root member", "{\"other\":{}}", "Exception::JSON Parsing failed - provided NVP (calibInfo) not found"},
        {"unparsable", "{\"calibInfo\":", "Exception::rapidjson internal assertion failure: IsObject()"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        clsCalibInfo read;
        std::string out;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(readText(row.text, read, &out));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, row.stdoutText);
        // Standard error carries the same message without its prefix, so the expected text is cut
        // after the 11 characters of "Exception::".
        EXPECT_EQ(err, row.stdoutText.substr(std::strlen("Exception::")));
    }

    clsCalibInfo read;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(ReadCalibInfoFromLocal(path("missing.json").c_str(), &read, 0));
    // A file that cannot be opened is reported with the system's error number and text; 2 is
    // ENOENT. The space before the line break is part of the expected message.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "open fail errno = 2 reason = No such file or directory \n");
    EXPECT_FALSE(ReadCalibInfoFromLocal(nullptr, &read, 0));
    EXPECT_FALSE(ReadCalibInfoFromLocal(path("missing.json").c_str(), nullptr, 0));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadCalibInfoFromLocal(m_dir.path().toStdString().c_str(), &read, 0)); // a folder
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the rest of the message open.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Exception::", 0), 0u);
}

// Files of version 17 and older hold frame and shape lists instead of maps,
// and their frame keys take the channel's media kind, derived from the
// media's path when it was not set.
TEST_F(AnnotationFileTest, OldListsBecomeMapsKeyedByTheCarriedMediaKind)
{
    const std::string v17 = fixture("version17-mp4.json");
    clsCalibInfo read;
    ASSERT_TRUE(readText(v17, read));
    const clsVideoChannel &channel = onlyChannel(read);
    // The derived media kind goes into the frame keys only; the record itself keeps the unset -1
    // that the file holds.
    EXPECT_EQ(channel.MediaInfo.MediaType, -1);
    EXPECT_EQ(channel.MediaInfo.breakFrameNum, "5");
    EXPECT_EQ(channel.BasicConfig.MinObjHeight, 6);
    std::vector<std::string> names;
    for (const auto &entry : channel.VideoInfo.mapFrameInfos) {
        EXPECT_EQ(entry.first.MediaType, kMediaVideo);
        EXPECT_EQ(entry.first.FrameNum, entry.second.FrameNum);
        names.push_back(entry.first.FrameNum);
    }
    // Numeric order; the empty name is dropped; "02" is frame 2 again.
    EXPECT_EQ(names, (std::vector<std::string>{"2", "10"}));
    // Video frames sort by number, so the last entry is frame "10" and the first is frame "2".
    const clsFrameInfo &first = channel.VideoInfo.mapFrameInfos.rbegin()->second;
    ASSERT_EQ(first.mapRules.size(), 1u);
    EXPECT_EQ(first.mapRules.at(5).RuleType, 1); // the first of two equal identifiers
    EXPECT_EQ(first.mapTargets.at(1).Vertex.size(), 2u);
    EXPECT_EQ(first.mapFrameEvents.at(9).Targets, (std::vector<std::int32_t>{1, 2}));
    // A version 17 event holds no target of its own, so the member keeps its default identifier of
    // -1.
    EXPECT_EQ(first.mapFrameEvents.at(9).FrameEventTarget.TargetID, -1);
    EXPECT_EQ(channel.VideoInfo.mapFrameInfos.begin()->second.TimeStamp, 20);

    // The path's ending selects the kind: none means a picture folder, .JPEG a picture in spite of
    // its capitals, .mp4 a video, and .gif leaves it unset. Only the video row compares names as
    // numbers, so "02" and "2" fall together and 2 precedes 10. The other rows compare them as
    // text, which keeps all three in the order "02", "10", "2".
    struct Row { const char *path; std::int32_t keyType; std::vector<std::string> names; };
    const Row rows[] = {
        {"D:/pictures", kMediaPictureFolder, {"02", "10", "2"}},
        {"D:/clip.gif", kMediaUnset, {"02", "10", "2"}},
        {"D:/pic.JPEG", kMediaPicture, {"02", "10", "2"}},
        {"D:/clip.mp4", kMediaVideo, {"2", "10"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        clsCalibInfo other;
        ASSERT_TRUE(readText(replaced(v17, "\"D:/videos/clip.MP4\"", std::string("\"") + row.path + "\""), other));
        std::vector<std::string> keys;
        for (const auto &entry : onlyChannel(other).VideoInfo.mapFrameInfos) {
            EXPECT_EQ(entry.first.MediaType, row.keyType);
            keys.push_back(entry.first.FrameNum);
        }
        EXPECT_EQ(keys, row.names);
    }

    // A media kind that was set is carried as it is.
    clsCalibInfo typed;
    // The path still ends in .MP4 and would give the video kind, so finding the picture folder
    // kind in the key shows that a set value wins over the path.
    ASSERT_TRUE(readText(replaced(v17, "\"MediaType\": -1", "\"MediaType\": 3"), typed));
    EXPECT_EQ(onlyChannel(typed).VideoInfo.mapFrameInfos.begin()->first.MediaType, kMediaPictureFolder);
}

TEST_F(AnnotationFileTest, Version16LacksLaterMembers)
{
    const std::string v16 = fixture("version16.json");
    clsCalibInfo read;
    ASSERT_TRUE(readText(v16, read));
    const clsVideoChannel &channel = onlyChannel(read);
    // Members that version 16 does not hold must show their defaults; the version 17 file has "5"
    // here.
    EXPECT_EQ(channel.MediaInfo.breakFrameNum, "0");
    EXPECT_EQ(channel.VideoInfo.MainTagPage.PropertyPageName, "General");
    EXPECT_EQ(channel.VideoInfo.MainTagPage.IsDisplay, "");
    const clsFrameInfo &frame = channel.VideoInfo.mapFrameInfos.rbegin()->second;
    EXPECT_EQ(frame.FrameNum, "10");
    EXPECT_EQ(frame.OsdTime, 0);
    // The frame's own pages are absent in this version, yet its target below still has pages, so
    // the two classes must be told apart when versions are handled.
    EXPECT_TRUE(frame.PropertyPages.empty());
    EXPECT_EQ(frame.mapTargets.at(1).PropertyPages.at(0).PropertyPageName, "car");
    EXPECT_EQ(frame.mapFrameEvents.at(9).FrameEventTarget.TargetType, -1);

    // Targets keep their forms in every version.
    clsCalibInfo broken;
    std::string out;
    // Renaming the member shows that a missing one is an error where the version requires it, and
    // is not replaced by a default.
    EXPECT_FALSE(readText(replaced(v16, "\"PropertyPages\":", "\"Pages\":"), broken, &out));
    EXPECT_EQ(out, "Exception::JSON Parsing failed - provided NVP (PropertyPages) not found");
}

TEST_F(AnnotationFileTest, IntermediateVersionsReadTheirOwnMembers)
{
    const std::string example = fixture("worked-example.json");
    // A version-21 frame has no OsdTime; a version-18 frame event has no
    // target of its own.
    const std::string v21 = replaced(
        replaced(example, "\"value\":{\"cereal_class_version\":22,\"FrameNum\":\"0\",\"TimeStamp\":0,\"OsdTime\":0,",
                 "\"value\":{\"cereal_class_version\":21,\"FrameNum\":\"0\",\"TimeStamp\":0,"),
        "\"mapFrameEvents\":[]",
        "\"mapFrameEvents\":[{\"key\":4,\"value\":{\"cereal_class_version\":18,\"FrameEventID\":4,"
        "\"FrameEventType\":2,\"Targets\":[],\"Rules\":[7]}}]");
    clsCalibInfo read;
    ASSERT_TRUE(readText(v21, read));
    const clsFrameInfo &frame = onlyChannel(read).VideoInfo.mapFrameInfos.begin()->second;
    EXPECT_EQ(frame.OsdTime, 0);
    EXPECT_EQ(frame.mapFrameEvents.at(4).Rules, (std::vector<std::int32_t>{7}));
    // The target follows older records in the same file, so its four vertices show that members
    // left out by a version do not disturb what is read around them.
    EXPECT_EQ(frame.mapTargets.at(1).Vertex.size(), 4u);
}

TEST_F(AnnotationFileTest, WritePathsAndTheirFailures)
{
    const clsCalibInfo tree = workedExampleTree();
    struct Row { std::string name; bool ok; std::string debugText; };
    // The name is judged before the file is opened: ".json" inside "a.json.txt" is enough, while
    // capitals or another ending are refused. The last row passes that step and fails only on
    // opening, because its folder does not exist.
    const std::vector<Row> rows = {
        {"a.json.txt", true, "Find Json Success!\nWrite to json Success!\n"},
        {"b.JSON", false, "Find File Failed!\nWrite failed.'nType' error!\n"},
        {"c.dat", false, "Find File Failed!\nWrite failed.'nType' error!\n"},
        {"no/such/folder/d.json", false, "Find Json Success!\nfile open failed!\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = path(row.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(WriteCalibInfoToLocal(file.c_str(), &tree, 0), row.ok);
        // The success messages expected here on standard error are the ones the worked example
        // test expects on standard output, so the writer must send them to both.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.debugText);
        EXPECT_EQ(readBytes(file), row.ok ? fixture("worked-example.json") : "");
    }
    EXPECT_FALSE(WriteCalibInfoToLocal(nullptr, &tree, 0));
    EXPECT_FALSE(WriteCalibInfoToLocal(path("e.json").c_str(), nullptr, 0));
    // One file in the folder means that the refused names created nothing.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"a.json.txt"});
}

TEST_F(AnnotationFileTest, FullDiskLeavesThePreviousFileIntact)
{
    const std::string json = path("result.json");
    // Both kinds of output file are tried, since each must leave its previous contents alone when
    // writing fails.
    const std::string txt = path("result.txt");
    clsCalibInfo small;
    small.FormatVersion = "1.0";
    ASSERT_TRUE(WriteCalibInfoToLocal(json.c_str(), &small, 0));
    writeBytes(txt, "old export\r\n");
    const std::string before = readBytes(json);

    // A big tree, and a device that fills up after a few bytes.
    clsCalibInfo big = workedExampleTree();
    auto &frames = big.VideoChannels[0].VideoInfo.mapFrameInfos;
    for (int i = 1; i < 200; ++i) {
        // Copies frame "0", which stays first because the keys sort by number. With the 199 copies
        // the tree has 200 frames, far more than the 1024 bytes allowed below.
        clsFrameInfo frame = frames.begin()->second;
        frame.FrameNum = std::to_string(i);
        frames[clsFrameKey(frame.FrameNum, kMediaVideo)] = frame;
    }
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Exceeding the file size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write fails with "File too large" instead, and the library has an error to
    // handle.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit is lowered; an ordinary process could not raise a lowered hard limit
    // again.
    limited.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    testing::internal::CaptureStderr();
    const bool jsonWritten = WriteCalibInfoToLocal(json.c_str(), &big, 0);
    const bool txtWritten = WriteCalibInfoToLocal(txt.c_str(), &big, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    // The limit holds for the whole process, so it is lifted before any check runs: the results
    // wait in variables until then, and a failure report cannot itself be cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(jsonWritten);
    EXPECT_FALSE(txtWritten);
    EXPECT_NE(err.find("file write failed: write failed: File too large\n"), std::string::npos) << err;
    EXPECT_EQ(readBytes(json), before);
    EXPECT_EQ(readBytes(txt), "old export\r\n");
    // Checks that the failed writes left no additional file beside the two originals.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), (QStringList{"result.json", "result.txt"}));
}

TEST_F(AnnotationFileTest, ScriptingReadReturnsTheCurrentFormInTheLibrarysBuffer)
{
    CalibDataBuffer missing = ReadCalibInfoFromLocalPy(path("missing.json").c_str(), 0);
    EXPECT_EQ(missing.length, 0u);
    EXPECT_EQ(missing.data, nullptr);

    const std::string file = path("old.json");
    writeBytes(file, fixture("version17-mp4.json"));
    // The ordinary reader supplies the expected records, so the scripting call is compared with
    // the same old file brought to the current form.
    clsCalibInfo expected;
    ASSERT_TRUE(ReadCalibInfoFromLocal(file.c_str(), &expected, 0));
    const std::string text = jsonOf(expected);

    const CalibDataBuffer buffer = ReadCalibInfoFromLocalPy(file.c_str(), 1);
    ASSERT_NE(buffer.data, nullptr);
    // The length counts the terminating zero byte, one more than the text itself.
    EXPECT_EQ(buffer.length, text.size() + 1);
    EXPECT_EQ(std::string(buffer.data, buffer.length), text + '\0');
    EXPECT_NE(text.find("\"mapFrameInfos\""), std::string::npos);
    // The version 17 file has no OsdTime, so finding it shows that the text was composed anew and
    // not copied from the file.
    EXPECT_NE(text.find("\"OsdTime\":0"), std::string::npos);

    // The buffer belongs to the library, so buffer.data must not be used after this call. The
    // second call checks that releasing with nothing held does no harm.
    ReleaseCalibData();
    ReleaseCalibData();
    // A failed read leaves no buffer behind either.
    EXPECT_EQ(ReadCalibInfoFromLocalPy(nullptr, 0).length, 0u);
}

TEST_F(AnnotationFileTest, DifferentFilesCanBeReadAndWrittenAtOnce)
{
    const clsCalibInfo tree = workedExampleTree();
    std::vector<std::thread> threads;
    // Sized before the threads start and never resized, with one element per thread, so the
    // counters need no lock.
    std::vector<int> results(4, 0);
    // One capture spans all threads. readText would start its own in each of them, and would share
    // one file, so the threads call the exported functions directly.
    testing::internal::CaptureStdout();
    for (int t = 0; t < 4; ++t) {
        // The index is captured by value because the loop changes it while threads run; the rest
        // is captured by reference and outlives them, as they are joined below.
        threads.emplace_back([&, t] {
            const std::string file = path("parallel" + std::to_string(t) + ".json");
            for (int i = 0; i < 20; ++i) {
                clsCalibInfo read;
                if (WriteCalibInfoToLocal(file.c_str(), &tree, 0) && ReadCalibInfoFromLocal(file.c_str(), &read, 0)
                    && read.VideoChannels.size() == 1)
                    ++results[t];
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(results, (std::vector<int>(4, 20)));
}

TEST(BrannockLibrary, ExportsItsFourFunctionsUndecorated)
{
    // Lists the library's defined dynamic symbols, which are what a program can link to. The
    // quotes keep a path with spaces in one piece.
    const std::string command = std::string("nm -D --defined-only '") + BRANNOCK_LIBRARY_FILE + "'";
    FILE *pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string symbols;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        symbols.append(buffer, n);
    // A failed nm stops the test here, so its empty output is not mistaken for missing exports.
    ASSERT_EQ(pclose(pipe), 0) << command;
    for (const char *name : {"ReadCalibInfoFromLocal", "WriteCalibInfoToLocal", "ReadCalibInfoFromLocalPy",
                             "ReleaseCalibData"}) {
        SCOPED_TRACE(name);
        // "T" marks a global function in the code section. The space before the name and the line
        // break after it demand an exact match, which a decorated C++ name would not give.
        // Additional exports are not looked for.
        EXPECT_NE(symbols.find(std::string(" T ") + name + "\n"), std::string::npos) << symbols;
    }
}
