// The plain-text export written for ".txt" paths: one line per frame of
// channel 0 with its targets' points in pixels and their form values.

#include "TestFiles.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

using namespace Brannock;

namespace {

// Builds small calibration trees in memory, exports them to a ".txt" path and compares the
// resulting text byte for byte. Forms go into shapes, shapes into frames and frames into a
// channel, and exportOf writes the tree and reads the file back. Vertices are fractions of the
// picture size, so the expected pixel numbers follow from the channel's width and height, or from
// the JPEG files for a picture folder. Some tests also compare the progress and error messages
// printed during the export.
clsPropertyPage form(const std::string &name, const std::vector<std::string> &values)
{
    clsPropertyPage page;
    page.PropertyPageName = name;
    clsTagGroup group;
    clsTag tag;
    // An empty list leaves the tag without sub-tags, while {""} gives one sub-tag with empty text.
    // The export treats them differently: a frame with the second is listed, a frame with the
    // first is not.
    for (const std::string &value : values) {
        clsSubTag subTag;
        subTag.SubTagValue = value;
        tag.SubTags.push_back(subTag);
    }
    group.Tags.push_back(tag);
    page.TagGroups.push_back(group);
    return page;
}

clsTarget shape(std::int32_t id, std::int32_t type, const std::vector<clsVertex> &vertices,
                const std::vector<clsPropertyPage> &pages = {})
{
    clsTarget target;
    target.TargetID = id;
    target.TargetType = type;
    target.Vertex = vertices;
    target.PropertyPages = pages;
    return target;
}

// The ID is 0 because the export takes channel 0; a test that wants a skipped channel changes it
// afterwards.
clsVideoChannel channel(std::int32_t kind, const std::string &filePath, std::int32_t width, std::int32_t height)
{
    clsVideoChannel c;
    c.VideoChannelID = 0;
    c.MediaInfo.MediaType = kind;
    c.MediaInfo.FilePath = filePath;
    c.MediaInfo.FrameWidth = width;
    c.MediaInfo.FrameHeight = height;
    return c;
}

// The channel's MediaType must be set before this call, since it goes into the frame key and
// decides the order. Targets are stored by TargetID, so a repeated ID keeps the last one, and
// adding a frame under an equal key replaces the earlier frame.
void addFrame(clsVideoChannel &c, const std::string &name, const std::vector<clsTarget> &targets,
              const std::vector<clsPropertyPage> &pages = {})
{
    clsFrameInfo frame;
    frame.FrameNum = name;
    for (const clsTarget &t : targets)
        frame.mapTargets[t.TargetID] = t;
    frame.PropertyPages = pages;
    c.VideoInfo.mapFrameInfos[clsFrameKey(name, c.MediaInfo.MediaType)] = frame;
}

// A baseline JPEG's header segments up to its frame header; only these are
// read.
std::string jpegHeader(std::uint16_t width, std::uint16_t height)
{
    std::string bytes = "\xFF\xD8";
    // The explicit count of 18 is needed because the literal holds zero bytes, at which a plain C
    // string would end. The segment's own length, 0x0010, covers its two length bytes and 14 more,
    // but not the two marker bytes.
    bytes += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    bytes += std::string("\xFF\xFE\x00\x05hi\x00", 7); // a comment
    bytes += "\xFF\xC0";
    // The length 0x11 is 17: two length bytes, one for the precision, four for the size, one for
    // the component count and nine for three components.
    bytes += std::string("\x00\x11\x08", 3);
    // Height comes before width, high byte first, as JPEG requires. For 40 x 30 the four bytes are
    // 00 1E 00 28.
    bytes += static_cast<char>(height >> 8);
    bytes += static_cast<char>(height & 0xFF);
    bytes += static_cast<char>(width >> 8);
    bytes += static_cast<char>(width & 0xFF);
    bytes += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    bytes += std::string("\xFF\xDA\x00\x0C", 4);
    return bytes;
}

class TextExportTest : public AnnotationFileFixture
{
protected:
    std::string exportOf(const clsCalibInfo &calib, int utf8 = 0, std::string *pStdout = nullptr)
    {
        const std::string file = path("export.txt");
        // Captures what the writer prints so that a test can compare it. The capture is ended
        // before the result is checked, so a failure message can include the text.
        testing::internal::CaptureStdout();
        const bool ok = WriteCalibInfoToLocal(file.c_str(), &calib, utf8);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ok) << out;
        if (pStdout)
            *pStdout = out;
        return readBytes(file);
    }
    std::string exportOf(const clsVideoChannel &c)
    {
        clsCalibInfo calib;
        calib.VideoChannels.push_back(c);
        return exportOf(calib);
    }
};

} // namespace

TEST_F(TextExportTest, PictureExampleGivesTheDocumentedLine)
{
    clsVideoChannel c = channel(kMediaPicture, "D:/data/img7.jpg", 100, 50);
    // On 100 x 50 pixels the corners run from (0.1, 0.2) to (0.5, 0.6), which gives 10 10 and 50
    // 30. A rectangle is written as these two corners, followed by the form's name and values.
    addFrame(c, "img7.jpg", {shape(3, 1, {{0.1f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.1f, 0.6f}}, {form("car", {"red", "big"})})});
    clsCalibInfo calib;
    calib.VideoChannels.push_back(c);
    std::string out;
    EXPECT_EQ(exportOf(calib, 0, &out), "img7.jpg 10 10 50 30 car red big \r\n");
    EXPECT_EQ(out, "Find Txt Success!\nWrite to txt Success!\n");
}

TEST_F(TextExportTest, LinesFollowTheShapesAndForms)
{
    const std::vector<clsVertex> corners = {{0.1f, 0.2f}, {0.5f, 0.2f}, {0.5f, 0.6f}, {0.1f, 0.6f}};
    struct Row
    {
        const char *what;
        std::function<void(clsVideoChannel &)> fill;
        std::string expected;
    };
    const std::vector<Row> rows = {
        {"rectangle corners in any order",
         [&](clsVideoChannel &c) { addFrame(c, "0", {shape(1, 1, {corners[2], corners[0], corners[3], corners[1]})}); },
         "0 10 10 50 30 \r\n"},
        {"polygon keeps its vertex order",
         [](clsVideoChannel &c) {
             // Vertex four, (0.5, 0.9), becomes 50 45. Type 3 writes all five points, unlike the
             // rectangle's two corners.
             addFrame(c, "0", {shape(1, 3, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.5f, 0.9f}, {0.0f, 1.0f}})});
         },
         "0 0 0 100 0 100 50 50 45 0 50 \r\n"},
        {"unnamed form first, then a named one",
         [](clsVideoChannel &c) {
             // An unnamed form is written as NULL. The empty second value still gets its
             // separator, hence the two spaces before "kind".
             addFrame(c, "0", {shape(1, 8, {{0.5f, 0.5f}}, {form("", {"a", ""}), form("kind", {"b"})})});
         },
         "0 50 25 NULL a  kind b \r\n"},
        {"targets in identifier order, empty ones left out",
         [](clsVideoChannel &c) {
             // Target 2 comes before target 9 although it was added later, and both share the
             // frame's single line. Target 5 has no vertices and leaves no trace.
             addFrame(c, "0", {shape(9, 8, {{0.1f, 0.1f}}), shape(2, 8, {{0.2f, 0.2f}}), shape(5, 1, {})});
         },
         "0 20 10 10 5 \r\n"},
        {"frame listed for an empty frame value",
         [](clsVideoChannel &c) { addFrame(c, "0", {}, {form("Frame", {""})}); }, "0 \r\n"},
        {"frame without targets or values not listed",
         [](clsVideoChannel &c) { addFrame(c, "0", {}, {form("Frame", {})}); }, ""},
        {"video frames in numeric order",
         [](clsVideoChannel &c) {
             for (const char *name : {"10", "9", "100"})
                 addFrame(c, name, {shape(1, 8, {{0.0f, 0.0f}})});
         },
         "9 0 0 \r\n10 0 0 \r\n100 0 0 \r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Width and height differ so that a mix-up of the two axes would change the numbers.
        clsVideoChannel c = channel(kMediaVideo, "clip.mp4", 100, 50);
        row.fill(c);
        EXPECT_EQ(exportOf(c), row.expected);
    }
}

TEST_F(TextExportTest, SizesOutsideTheirRangeAreHeldToInt32)
{
    struct Row
    {
        std::int32_t kind, width, height;
        std::vector<clsVertex> vertices;
        std::string expected;
    };
    // An unset size of -1 acts as 4294967295. Half of that is above the int32 maximum and is held
    // at 2147483647, while a quarter still fits. Negative products are held at the lower limit,
    // and NaN gives 0.
    const Row rows[] = {
        {kMediaUnset, 640, 480, {{0.5f, 0.5f}}, "0 0 0 \r\n"},                      // no size for this kind
        {kMediaVideo, -1, -1, {{0.25f, 0.5f}}, "0 1073741824 2147483647 \r\n"},     // unset: 4294967295
        {kMediaVideo, -1, 100, {{-1.0f, 1e30f}}, "0 -2147483648 2147483647 \r\n"},  // far outside 0 to 1
        {kMediaVideo, 100, 100, {{NAN, 0.5f}}, "0 0 50 \r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.expected);
        clsVideoChannel c = channel(row.kind, "clip", row.width, row.height);
        addFrame(c, "0", {shape(1, 8, row.vertices)});
        EXPECT_EQ(exportOf(c), row.expected);
    }
}

TEST_F(TextExportTest, OnlyChannelZeroIsExported)
{
    clsCalibInfo calib;
    clsVideoChannel other = channel(kMediaVideo, "clip.mp4", 100, 100);
    other.VideoChannelID = -1;
    addFrame(other, "1", {shape(1, 8, {{0.5f, 0.5f}})});
    calib.VideoChannels.push_back(other);
    EXPECT_EQ(exportOf(calib), "");

    // The copy carries the frame along, so only the ID differs from the skipped channel. Two
    // channels with ID 0 are both written, one after the other.
    clsVideoChannel zero = other;
    zero.VideoChannelID = 0;
    calib.VideoChannels.push_back(zero);
    calib.VideoChannels.push_back(zero);
    EXPECT_EQ(exportOf(calib), "1 50 50 \r\n1 50 50 \r\n");
}

TEST_F(TextExportTest, PictureFolderFramesTakeTheirJpegSizes)
{
    const std::string folder = path("pictures");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder)));
    writeBytes(folder + "/a.jpg", fixture("baseline-200x100.jpg"));
    // A progressive file has the frame marker 0xC2 where the reader wants 0xC0, so its size is not
    // found even though the picture is valid.
    writeBytes(folder + "/b.jpg", fixture("progressive-200x100.jpg"));
    writeBytes(folder + "/c.png", "\x89PNG\r\n\x1a\n");
    writeBytes(folder + "/d.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6)); // a length that steps back
    // Comes after the broken pictures in key order, so its line shows that a picture without a
    // size is left out and does not end the export.
    writeBytes(folder + "/f.jpg", jpegHeader(40, 30));

    clsVideoChannel c = channel(kMediaPictureFolder, folder, -1, -1);
    // No file is written for e.jpg, which covers a frame whose picture cannot be opened.
    for (const char *name : {"a.jpg", "b.jpg", "c.png", "d.jpg", "e.jpg", "f.jpg"})
        addFrame(c, name, {shape(1, 8, {{0.5f, 0.5f}})});
    clsCalibInfo calib;
    calib.VideoChannels.push_back(c);
    std::string out;
    testing::internal::CaptureStderr();
    // The centre point gives half of each size: 200 x 100 becomes 100 50, and 40 x 30 becomes 20
    // 15. The channel's own size is -1, so these numbers can come only from the files.
    EXPECT_EQ(exportOf(calib, 0, &out), "a.jpg 100 50 \r\nf.jpg 20 15 \r\n");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "Find Txt Success!\n"
                   "[GetJPEGWidthHeight]:unknown id: 0xc2 ;  length=17\n"
                   "[GetJPEGWidthHeight]:can't find SOF0!\n"
                   "b.jpg:get rect failed!\n"
                   "[GetJPEGWidthHeight]:jpeg format error!\n"
                   "c.png:get rect failed!\n"
                   "[GetJPEGWidthHeight]:jpeg format error!\n"
                   "d.jpg:get rect failed!\n"
                   "[GetJPEGWidthHeight]:can't open file:" + folder + "/e.jpg\n"
                   "e.jpg:get rect failed!\n"
                   "Write to txt Success!\n");
    EXPECT_NE(err.find("b.jpg:get rect failed!\n"), std::string::npos);
}

TEST_F(TextExportTest, LocalTextIsWrittenAsUtf8WhateverTheRequest)
{
    clsVideoChannel c = channel(kMediaVideo, "clip.mp4", 10, 10);
    // The form name and value are three-byte UTF-8 characters. exportOf passes 0 for the utf8
    // argument, and the same bytes must still come out.
    addFrame(c, "0", {shape(1, 8, {{0.0f, 0.0f}}, {form("\xe4\xba\xba", {"\xe8\xbd\xa6"})})});
    EXPECT_EQ(exportOf(c), "0 0 0 \xe4\xba\xba \xe8\xbd\xa6 \r\n");
}
