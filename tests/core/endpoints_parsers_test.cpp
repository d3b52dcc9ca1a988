// The reply parsers of labels, tag statistics, pictures, marks, videos,
// uploads, marking, quality, checks and delivery on the platform's reply forms.

#include "replies/CParseJson.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace {

// The tests get their parser here instead of constructing one. Results come back through the
// arguments of each call, so a test passes its own lists, code and message and reads them
// afterwards.
CParseJson* parser()
{
    return CParseJson::getInstance();
}

// Both arguments are spliced in as raw JSON. A text given as data needs its own quotes, and extra
// lands after data inside the same object, so it must start with a comma, as ,"page":{...} does.
// The code goes in as the text "200", which the tests expect back as the number 200.
QByteArray envelope(const std::string& data, const std::string& extra = std::string())
{
    return QByteArray::fromStdString("{\"code\":\"200\",\"msg\":\"ok\",\"data\":" + data + extra + "}");
}

// Mark coordinates arrive in pixels and are divided by this size, so a mark test must set it
// first. In a picture of 200 x 100, x = 10 becomes 0.05 and y = 20 becomes 0.2.
_DownloadPicInfo_ picture(int width, int height)
{
    _DownloadPicInfo_ pic;
    pic.width = width;
    pic.height = height;
    return pic;
}

// ---- Tag statistics ---------------------------------------------------------------------

struct NodeCountRow
{
    // One JSON object without brackets; the test wraps it into an array of one.
    const char* node;
    int expected;
};

// A count is taken from a JSON number, not from a text. In the second row fileNum is the text "3",
// so the parser falls through to imgNum and gives 5. With neither member the tag is still listed,
// with a count of 0.
TEST(EndpointParsers, TagStatisticsCountPrefersFileNumOverImgNum)
{
    const NodeCountRow rows[] = {
        {R"({"tagName":"a","fileNum":3,"imgNum":5})", 3},
        {R"({"tagName":"a","fileNum":"3","imgNum":5})", 5},
        {R"({"tagName":"a"})", 0},
    };
    for (const NodeCountRow& row : rows) {
        // Names the row in a failure message, since the rows share the same expectation lines.
        SCOPED_TRACE(row.node);
        std::vector<_BasicTag_> tags;
        int code = 0;
        QString message;
        parser()->parseTagStatistics(envelope(std::string("[") + row.node + "]"), code, message, DATASET_DETECTION,
                                     tags);
        ASSERT_EQ(1u, tags.size());
        EXPECT_EQ(row.expected, tags[0].fileNum);
        EXPECT_EQ(200, code);
    }
}

// Each level carries the same pair, fileNum 3 and imgNum 5, so the number that comes out shows
// which member was read: 3 for the node and its tag, 5 for the leaf.
TEST(EndpointParsers, ThreeLevelLeavesPreferImgNumAndNamesMustBeTexts)
{
    const QByteArray reply = envelope(R"([{"tagName":"N","id":"n","fileNum":3,"imgNum":5,
        "subTagDataStatisticRecords":[{"tagName":"T","fileNum":3,"imgNum":5,
          "subTagDataStatisticRecords":[{"tagName":7,"id":"i","fileNum":3,"imgNum":5}]}]}])");
    std::vector<_BlendOfBlendTag_> tags;
    int code = 0;
    QString message;
    parser()->parseBlendTagStatistics(reply, code, message, tags);
    ASSERT_EQ(1u, tags.size());
    EXPECT_EQ(3, tags[0].fileNum);
    ASSERT_EQ(1u, tags[0].tags.size());
    EXPECT_EQ(3, tags[0].tags[0].fileNum);
    ASSERT_EQ(1u, tags[0].tags[0].items.size());
    // The order of preference is reversed at the leaf: imgNum wins over fileNum here, unlike in
    // the two levels above.
    EXPECT_EQ(5, tags[0].tags[0].items[0].fileNum);
    // The pictures under a tag are its marked pictures, at every level.
    EXPECT_EQ(3, tags[0].labelImgNum);
    EXPECT_EQ(3, tags[0].tags[0].labelImgNum);
    EXPECT_EQ(5, tags[0].tags[0].items[0].labelImgNum);
    EXPECT_EQ("", tags[0].tags[0].items[0].tagName);  // a number is no name, the node stays
    EXPECT_EQ("i", tags[0].tags[0].items[0].tagID);
}

// For DATASET_IMAGE_CONTRAST the unlabelled count is foreground less labelled, 10 - 4 = 6. It is
// not held at 0: labelImgNum 4 without a foreground count gives 0 - 4 = -4. The subtraction needs
// labelImgNum to be present, so fgImgNum 10 alone leaves 0 unlabelled instead of 10. The other
// kinds here leave foreground, background and unlabelled at 0 and take the labelled count from
// fileNum or imgNum.
TEST(EndpointParsers, SceneSetCountsOnlyForImageComparison)
{
    struct Row
    {
        const char* node;
        DATASET_TYPE kind;
        int fg, bg, labelled, unlabelled;
    } rows[] = {
        {R"({"fgImgNum":10,"bgImgNum":2,"labelImgNum":4})", DATASET_IMAGE_CONTRAST, 10, 2, 4, 6},
        // Outside scene sets the platform gives no "labelImgNum": the pictures carrying a tag are
        // its marked pictures, whatever else the node holds.
        {R"({"fgImgNum":10,"bgImgNum":2,"labelImgNum":4})", DATASET_DETECTION, 0, 0, 0, 0},
        {R"({"fileNum":50})", DATASET_DETECTION, 0, 0, 50, 0},
        {R"({"fileNum":50,"labelImgNum":4})", DATASET_SINGLE_CLASSIFY, 0, 0, 50, 0},
        {R"({"imgNum":45})", DATASET_VIDEO_CLASSIFY, 0, 0, 45, 0},
        {R"({"labelImgNum":4})", DATASET_IMAGE_CONTRAST, 0, 0, 4, -4},
        {R"({"fgImgNum":10})", DATASET_IMAGE_CONTRAST, 10, 0, 0, 0},
        {R"({"fgImgNum":10,"fileNum":70})", DATASET_IMAGE_CONTRAST, 10, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        std::vector<_BasicTag_> tags;
        int code = 0;
        QString message;
        // The kind is passed beside the reply because the node alone does not decide: the same
        // first node gives 10, 2, 4, 6 for one kind and four zeros for another.
        parser()->parseTagStatistics(envelope(std::string("[") + row.node + "]"), code, message, row.kind, tags);
        ASSERT_EQ(1u, tags.size());
        EXPECT_EQ(row.fg, tags[0].fgImgNum);
        EXPECT_EQ(row.bg, tags[0].bgImgNum);
        EXPECT_EQ(row.labelled, tags[0].labelImgNum);
        EXPECT_EQ(row.unlabelled, tags[0].noLabelImgNum);
    }
}

// ---- Picture pages and marks ----------------------------------------------------------------

TEST(EndpointParsers, PictureListMapsMarkStatesAndPaging)
{
    // Entries with a wrong member type sit among good ones to show that the entry stays and just
    // that member is dropped. The page count is a text while the total is a number, so the two can
    // be told apart below.
    const QByteArray reply = envelope(R"([{"imgUrl":"a/b.jpg","id":"p1","isTag":2},{"imgUrl":5,"isTag":3},
        {"isTag":6},{"isTag":9},{"isTag":"2"}])",
                                      R"(,"page":{"page":"4","total":120})");
    std::vector<_DownloadPicInfo_> pictures;
    int total = 0;
    // Starts at a value the reply does not hold, so that an untouched count can be seen.
    int pageCount = 7;
    int code = 0;
    QString message;
    _DataSetVerInfo_ dataSet;
    parser()->parsePicList(reply, code, message, dataSet, pictures, total, pageCount);
    ASSERT_EQ(5u, pictures.size());
    EXPECT_EQ("http://a/b.jpg", pictures[0].imgUrl);
    EXPECT_EQ("", pictures[1].imgUrl);
    // In reply order: 2 and 3 pass through, 6 becomes 7, the unlisted 9 falls back to 3, and the
    // text "2" counts as 0 because the state must be a number.
    const int states[] = {2, 3, 7, 3, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(states[i], pictures[i].markState) << i;
    EXPECT_EQ(120, total);
    EXPECT_EQ(7, pageCount);  // a page count as text is not taken
}

// One element of a picture's mark list, how it is to be read, and the geometry expected from it in
// a picture of 200 x 100.
struct MarkGeometryRow
{
    const char* name;
    const char* element;
    DATASET_TYPE kind;
    DATASET_BIRD_TYPE subKind;
    MARKTYPE markType;
    // Needs exactly four values, as the test reads indices 0 to 3 unchecked. All are 0 where the
    // shape comes from the coordinate text.
    std::vector<float> rect;                       // x1 y1 x2 y2
    // A box gives its corners from the top left clockwise, whichever way round the reply had them;
    // a quad gives its points in the order of the text.
    std::vector<std::pair<float, float>> points;
    // Stays 0 for a box, even if quad mode was asked for; otherwise it is the number of whole x y
    // pairs in the text.
    int cornerCount;
};

// x is divided by 200 and y by 100, so 110 and 70 become 0.55 and 0.7. With reversed corners the
// rect keeps the reply's order, x1 0.55 and x2 0.05, while the points are sorted to start at the
// smaller values. Code that needs an ordered box must take the points or sort the rect itself.
TEST(EndpointParsers, MarkCoordinatesBecomeFractionsOfThePicture)
{
    // In quad mode a number without a partner is dropped: "10 20 30" leaves one point. The mixed
    // classification row reads the same text as a box x1 y1 x2 y2 with the missing fourth value as
    // 0, so y runs from 0 to 20 and the points span 0.05 to 0.15 and 0 to 0.2. Decimals survive in
    // box members, 12.5 / 200 = 0.0625, but are cut in a quad text, where 10.5 counts as 10.
    const std::vector<MarkGeometryRow> rows = {
        {"rectangle", R"({"x1":10,"y1":20,"x2":110,"y2":70,"labelTagId":"t"})", DATASET_DETECTION,
         BIRD_TYPE_BLEND_DETECTION, MARKTYPE_RECT, {0.05f, 0.2f, 0.55f, 0.7f},
         {{0.05f, 0.2f}, {0.55f, 0.2f}, {0.55f, 0.7f}, {0.05f, 0.7f}}, 0},
        {"reversed corners", R"({"x1":110,"y1":20,"x2":10,"y2":70})", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION,
         MARKTYPE_RECT, {0.55f, 0.2f, 0.05f, 0.7f}, {{0.05f, 0.2f}, {0.55f, 0.2f}, {0.55f, 0.7f}, {0.05f, 0.7f}}, 0},
        {"texts as numbers", R"({"x1":"10","y1":"20","x2":"110","y2":"70"})", DATASET_DETECTION,
         BIRD_TYPE_BLEND_DETECTION, MARKTYPE_RECT, {0.05f, 0.2f, 0.55f, 0.7f},
         {{0.05f, 0.2f}, {0.55f, 0.2f}, {0.55f, 0.7f}, {0.05f, 0.7f}}, 0},
        {"quad of four", R"({"tagCoord":"10 20 30 40 50 60 70 80"})", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION,
         MARKTYPE_QUAD, {0, 0, 0, 0}, {{0.05f, 0.2f}, {0.15f, 0.4f}, {0.25f, 0.6f}, {0.35f, 0.8f}}, 4},
        {"quad with an odd count", R"({"tagCoord":"10 20 30"})", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION,
         MARKTYPE_QUAD, {0, 0, 0, 0}, {{0.05f, 0.2f}}, 1},
        {"empty quad text falls back to the box", R"({"tagCoord":"","x1":10,"y1":20,"x2":110,"y2":70})",
         DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, MARKTYPE_QUAD, {0.05f, 0.2f, 0.55f, 0.7f},
         {{0.05f, 0.2f}, {0.55f, 0.2f}, {0.55f, 0.7f}, {0.05f, 0.7f}}, 0},
        {"mixed classification box text", R"({"tagCoord":"10 20 30","labelTagId":"t"})", DATASET_BLEND,
         BIRD_TYPE_ONE_LEVEL, MARKTYPE_QUAD, {0, 0, 0, 0},
         {{0.05f, 0.0f}, {0.15f, 0.0f}, {0.15f, 0.2f}, {0.05f, 0.2f}}, 0},
        // Rectangle mode never reads the coordinate text, whatever it holds.
        {"rectangle beside a comma-separated text", R"({"tagCoord":"10,20,110,70","x1":10,"y1":20,"x2":110,"y2":70})",
         DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, MARKTYPE_RECT, {0.05f, 0.2f, 0.55f, 0.7f},
         {{0.05f, 0.2f}, {0.55f, 0.2f}, {0.55f, 0.7f}, {0.05f, 0.7f}}, 0},
        {"decimal texts and numbers", R"({"x1":"12.5","y1":20.5,"x2":" 110 ","y2":70})", DATASET_DETECTION,
         BIRD_TYPE_BLEND_DETECTION, MARKTYPE_RECT, {0.0625f, 0.205f, 0.55f, 0.7f},
         {{0.0625f, 0.205f}, {0.55f, 0.205f}, {0.55f, 0.7f}, {0.0625f, 0.7f}}, 0},
        {"quad text with decimals reads each number like atoi", R"({"tagCoord":"10.5 20.5 30 40"})",
         DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION, MARKTYPE_QUAD, {0, 0, 0, 0}, {{0.05f, 0.2f}, {0.15f, 0.4f}}, 2},
    };
    for (const MarkGeometryRow& row : rows) {
        SCOPED_TRACE(row.name);
        _DownloadPicInfo_ pic = picture(200, 100);
        int code = 0;
        QString message;
        // The marks sit one level deeper than in the list replies: data is an object whose
        // formData array holds the elements.
        EXPECT_TRUE(parser()->parsePicMarkList(envelope(std::string("{\"formData\":[") + row.element + "]}"), code,
                                               message, pic, row.kind, row.subKind, row.markType));
        EXPECT_EQ(200, code);
        ASSERT_EQ(1u, pic.marks.size());
        const _PicMark_& mark = pic.marks[0];
        EXPECT_FLOAT_EQ(row.rect[0], mark.rect.x1);
        EXPECT_FLOAT_EQ(row.rect[1], mark.rect.y1);
        EXPECT_FLOAT_EQ(row.rect[2], mark.rect.x2);
        EXPECT_FLOAT_EQ(row.rect[3], mark.rect.y2);
        // Asserted instead of expected, because the loop below indexes both lists by the expected
        // size.
        ASSERT_EQ(row.points.size(), mark.points.size());
        for (size_t i = 0; i < row.points.size(); ++i) {
            EXPECT_FLOAT_EQ(row.points[i].first, mark.points[i].x) << i;
            EXPECT_FLOAT_EQ(row.points[i].second, mark.points[i].y) << i;
        }
        EXPECT_EQ(row.cornerCount, mark.quad.cornerCount);
    }
}

// For mixed sets, an element whose box is already in the picture adds to that mark instead of
// making a new one. The first three elements share the box 1 2 3 4 and leave two items, as many as
// their distinct tags A and B; the fourth has its own box and makes the second mark.
TEST(EndpointParsers, MixedElementsOfOneBoxMergeIntoOneMark)
{
    const QByteArray reply = envelope(R"({"formData":[
        {"x1":1,"y1":2,"x2":3,"y2":4,"labelTagId":"A","labelName":"a","labelTagSetId":"s","labelTagItemId":"i1"},
        {"x1":1,"y1":2,"x2":3,"y2":4,"labelTagId":"A","labelName":"a","labelTagSetId":"s","labelTagItemId":"i2"},
        {"x1":1,"y1":2,"x2":3,"y2":4,"labelTagId":"B","labelName":"b","labelTagSetId":"s","labelTagItemId":"i3"},
        {"x1":5,"y1":6,"x2":7,"y2":8,"labelTagId":"C","labelTagSetId":"","labelTagItemId":"i4"}]})");
    _DownloadPicInfo_ pic = picture(100, 100);
    int code = 0;
    QString message;
    parser()->parsePicMarkList(reply, code, message, pic, DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, MARKTYPE_RECT);
    ASSERT_EQ(2u, pic.marks.size());
    EXPECT_EQ(2u, pic.marks[0].markLabel.labelItems.size());
    // The label is held three times, in the mark, its rect and its quad, and a merge has to reach
    // all three or they disagree.
    EXPECT_EQ(2u, pic.marks[0].rect.markLabel.labelItems.size());
    EXPECT_EQ(2u, pic.marks[0].quad.markLabel.labelItems.size());
    EXPECT_EQ("C", pic.marks[1].markLabel.labelTagId);
    // This element names item i4 but its labelTagSetId is empty, and no item is made of it.
    EXPECT_TRUE(pic.marks[1].markLabel.labelItems.empty());

    // Parsed again: no new marks, the items are appended once more.
    parser()->parsePicMarkList(reply, code, message, pic, DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, MARKTYPE_RECT);
    ASSERT_EQ(2u, pic.marks.size());
    // Two items from each pass. The parser adds to the marks it finds, so a caller that wants a
    // fresh reading must hand in a picture without marks.
    EXPECT_EQ(4u, pic.marks[0].markLabel.labelItems.size());
}

// One element that cannot be read refuses the whole list: the good element in front of it is not
// kept either, so a picture does not end up with part of its marks. Members that are missing count
// as 0 and are accepted, unlike members that hold letters.
TEST(EndpointParsers, MarksThatCannotBeStoredSoundlyAreRefusedWhole)
{
    const DATASET_BIRD_TYPE boxes = BIRD_TYPE_BLEND_DETECTION;
    struct Row
    {
        const char* name;
        int width, height;
        // The whole formData array with its brackets, so that a row can put a good element before
        // a bad one.
        const char* list;
        DATASET_TYPE kind;
        DATASET_BIRD_TYPE subKind;
        MARKTYPE markType;
        // The expected return value. True does not promise marks: a kind that has none is accepted
        // with an empty list.
        bool accepted;
        size_t marks;
    } rows[] = {
        {"zero width", 0, 100, R"([{"x1":1,"y1":2,"x2":3,"y2":4}])", DATASET_DETECTION, boxes, MARKTYPE_RECT, false, 0},
        {"zero height", 100, 0, R"([{"x1":1,"y1":2,"x2":3,"y2":4}])", DATASET_DETECTION, boxes, MARKTYPE_RECT, false, 0},
        {"non-numeric coordinate after a good one", 100, 100,
         R"([{"x1":1,"y1":2,"x2":3,"y2":4},{"x1":"left","y1":2,"x2":3,"y2":4}])", DATASET_DETECTION, boxes,
         MARKTYPE_RECT, false, 0},
        {"a coordinate text without any number", 100, 100,
         R"([{"x1":1,"y1":2,"x2":3,"y2":4},{"x1":1,"y1":"abc","x2":3,"y2":4}])", DATASET_DETECTION, boxes,
         MARKTYPE_RECT, false, 0},
        {"letters in a quad text", 100, 100, R"([{"tagCoord":"10 20 x 40"}])", DATASET_DETECTION, boxes,
         MARKTYPE_QUAD, false, 0},
        {"letters in a mixed classification box text", 100, 100, R"([{"tagCoord":"10 20"},{"tagCoord":"abc"}])",
         DATASET_BLEND, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT, false, 0},
        {"rectangle mode does not read the coordinate text", 100, 100,
         R"([{"tagCoord":"abc","x1":1,"y1":2,"x2":3,"y2":4}])", DATASET_DETECTION, boxes, MARKTYPE_RECT, true, 1},
        {"a quad text leaves the box members unread", 100, 100, R"([{"tagCoord":"1 2 3 4","x1":"abc"}])",
         DATASET_DETECTION, boxes, MARKTYPE_QUAD, true, 1},
        {"missing members read as 0", 100, 100, R"([{"x2":3}])", DATASET_DETECTION, boxes, MARKTYPE_RECT, true, 1},
        {"kinds without marks", 100, 100, R"([{"x1":1,"y1":2,"x2":3,"y2":4}])", DATASET_OCR, boxes, MARKTYPE_RECT,
         true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _DownloadPicInfo_ pic = picture(row.width, row.height);
        int code = 0;
        QString message;
        EXPECT_EQ(row.accepted, parser()->parsePicMarkList(envelope(std::string("{\"formData\":") + row.list + "}"),
                                                           code, message, pic, row.kind, row.subKind, row.markType));
        EXPECT_EQ(row.marks, pic.marks.size());
        // A refusal shows in the return value alone; the code is still the 200 of the reply, so a
        // caller that checks just the code would miss it.
        EXPECT_EQ(200, code);
        // A zero width or height used as a divisor would give infinite or undefined fractions, so
        // each stored point has to be finite.
        for (const _PicMark_& mark : pic.marks) {
            for (const _MarkPoint_& point : mark.points)
                EXPECT_TRUE(std::isfinite(point.x) && std::isfinite(point.y));
        }
    }
}

// An OCR reply carries pixel coordinates but no picture size, so the parser takes the size from
// the file at localPath. The file must therefore be on disk before the reply is parsed.
TEST(EndpointParsers, OcrMarksUseTheSizeOfTheLocalPicture)
{
    // Removes the folder and the picture in it when the test ends, also after a failed assertion.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A 200 x 100 PNG header is all the parser reads.
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0, 0, 0, 200, 0, 0, 0, 100, 8, 2, 0, 0, 0};
    const std::string path = folder.path().toStdString() + "/p.png";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the parser opens the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png), sizeof png);

    _DownloadPicInfo_ pic;
    pic.localPath = path;
    int code = 0;
    QString message;
    parser()->parseOCRMarkInfo(
        R"({"code":"200","msg":"","tagInfo":[{"label":"文字","coord":[20,10,40,10,40,50,20,50]}]})", code, message,
        pic);
    // Nobody set a size on this picture; 200 and 100 come from the file's header and are written
    // back to the record.
    EXPECT_EQ(200, pic.width);
    EXPECT_EQ(100, pic.height);
    ASSERT_EQ(1u, pic.marks.size());
    EXPECT_EQ("文字", pic.marks[0].markLabel.labelName);
    // Eight numbers make four corners. The first, 20 10, gives x = 20 / 200 = 0.1, and the third,
    // 40 50, gives y = 50 / 100 = 0.5.
    EXPECT_EQ(4, pic.marks[0].quad.cornerCount);
    EXPECT_FLOAT_EQ(0.1f, pic.marks[0].quad.corners[0].x);
    EXPECT_FLOAT_EQ(0.5f, pic.marks[0].quad.corners[2].y);

    // Without a readable file there is no size to divide by, so no mark is made although the reply
    // itself is good.
    _DownloadPicInfo_ missing;
    missing.localPath = path + ".none";
    parser()->parseOCRMarkInfo(R"({"code":"200","tagInfo":[{"label":"x","coord":[1,2,3,4]}]})", code, message,
                               missing);
    EXPECT_TRUE(missing.marks.empty());
}

// ---- Videos, uploads -------------------------------------------------------------------------

TEST(EndpointParsers, VideoListReadsCoversSummariesAndCoordinateTexts)
{
    // The videoInfo text is split by position: the first number is the frame count, the third the
    // file size, the sixth the frame rate. The second tagCoords entry is a number instead of a
    // text and makes no mark.
    const QByteArray reply = envelope(R"([{"id":"v1","fileName":"a.mp4","key":"k","cloudUrl":"s/a.enc",
        "videoThumbnailUrl":"s/a.jpg","frameWidth":1280,"frameHeight":720,"videoInfo":"250 10000 4096 1280 720 25",
        "tagCoords":["1 2 3 4",5]}])",
                                      R"(,"page":{"page":3,"total":101})");
    _DataSetVerInfo_ dataSet;
    // The data set's type is input to the parser and must be set before the call: it decides which
    // address goes into imgUrl. A behavior set takes the thumbnail, the detection set further down
    // takes cloudUrl.
    dataSet.dataSetType = DATASET_VIDEO_BEHAVIOR;
    std::vector<_DownloadPicInfo_> files;
    int total = 0;
    int pageCount = 0;
    int code = 0;
    QString message;
    parser()->parseVideoList(reply, code, message, dataSet, files, total, pageCount);
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ("http://s/a.jpg", files[0].imgUrl);
    EXPECT_EQ("v1", files[0].videoInfo.id);
    EXPECT_EQ(250, files[0].videoInfo.frameCount);
    EXPECT_EQ(4096, files[0].videoInfo.fileSize);
    EXPECT_EQ(25, files[0].videoInfo.frameRate);
    ASSERT_EQ(1u, files[0].marks.size());
    EXPECT_EQ("1 2 3 4", files[0].marks[0].coordText);
    EXPECT_EQ(101, total);
    // Here the page count is a number and is taken, in contrast to the text "4" in the picture
    // list.
    EXPECT_EQ(3, pageCount);

    dataSet.dataSetType = DATASET_DETECTION;
    // Emptied so that files[0] below is surely the record of the second pass.
    files.clear();
    parser()->parseVideoList(reply, code, message, dataSet, files, total, pageCount);
    EXPECT_EQ("http://s/a.enc", files[0].imgUrl);
}

// id comes before imgUrl and imgUrl before cloudUrl, whatever their order in the object. A
// candidate that is not a text is skipped: with id 5 the search goes on to cloudUrl. The data may
// also be the reference itself as a plain text.
TEST(EndpointParsers, UploadReferenceTakesTheFirstTextInItsOrder)
{
    struct Row
    {
        const char* data;
        const char* reference;
    } rows[] = {
        {R"({"cloudUrl":"c","imgUrl":"i"})", "i"},
        {R"({"id":"x","imgUrl":"i"})", "x"},
        {R"({"id":5,"cloudUrl":"c"})", "c"},
        {R"({"jobID":"j"})", "j"},
        {R"("plain")", "plain"},
        {R"({"other":"o"})", "kept"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        // A value the replies do not hold. If no known member is found the reference stays as it
        // was, so a caller has to start from a value it can recognise.
        std::string reference = "kept";
        int code = 0;
        QString message;
        parser()->parseUploadResult(envelope(row.data), code, message, reference);
        EXPECT_EQ(row.reference, reference);
    }
}

// A field is overwritten just by a text in the reply. The number 5 leaves the signature at "old",
// and the missing policy stays at its empty start value. A record used for a second reply can thus
// still carry fields of the first.
TEST(EndpointParsers, PolicyKeepsFieldsThatAreMissingOrNotTexts)
{
    _PolicyInfo_ policy;
    policy.signature = "old";
    int code = 0;
    QString message;
    parser()->parseUploadPolicy(envelope(R"({"host":"h","dir":"a/b/","filename":"c.jpg","signature":5})"), code,
                                message, policy);
    EXPECT_EQ("h", policy.host);
    EXPECT_EQ("a/b/", policy.dir);
    EXPECT_EQ("old", policy.signature);
    EXPECT_EQ("", policy.policy);
}

// ---- Marking, quality, checks, delivery -----------------------------------------------------

TEST(EndpointParsers, SmartMarkProgressByKind)
{
    struct Row
    {
        const char* data;
        int kind, state, current, complete, total, propose;
    } rows[] = {
        {R"({"smartLabelType":1,"labelStatus":1,"completeCount":3,"totalCount":9,"propose":0})", 1, 0, 0, 3, 9, 0},
        {R"({"smartLabelType":2,"labelStatus":2,"completeCount":3,"totalCount":9,"propose":4})", 2, 1, 0, 3, 9, 1},
        {R"({"smartLabelType":2,"labelStatus":7})", 2, 2, 0, 0, 0, 0},
        {R"({"smartLabelType":3,"taskStatus":1,"currentTaskStatus":2,"completeCount":3})", 3, 1, 3, 0, 0, 0},
        {R"({"smartLabelType":3,"taskStatus":5,"currentTaskStatus":1})", 3, 2, 1, 0, 0, 0},
        {R"({"smartLabelType":3,"taskStatus":1,"currentTaskStatus":9})", 3, 1, 2, 0, 0, 0},
        {R"({"smartLabelType":8,"labelStatus":2})", 1, 1, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        _SmartMarkProcess_ progress;
        // The reply has no data set id, so the caller's own has to survive the parse.
        progress.dataSetId = 42;
        int code = 0;
        QString message;
        parser()->parseSmartMarkProcess(envelope(row.data), code, message, progress);
        EXPECT_EQ(42, progress.dataSetId);
        EXPECT_EQ(row.kind, progress.smartLabelType);
        EXPECT_EQ(row.state, progress.state);
        EXPECT_EQ(row.current, progress.currentTaskState);
        EXPECT_EQ(row.complete, progress.completeCount);
        EXPECT_EQ(row.total, progress.totalCount);
        EXPECT_EQ(row.propose, progress.propose);
    }
}

// The result is JSON inside a text and is parsed a second time. An empty text, an empty array, an
// object or a bare number makes the verdict unusable, yet status and message are filled in all the
// same: 0, 1 and 2 become 2, 1 and 3. A caller can so tell an analysis still running from one that
// ended without figures.
TEST(EndpointParsers, QualityVerdictNeedsANonEmptyResultArray)
{
    struct Row
    {
        const char* data;
        bool usable;
        int state;
        const char* message;
    } rows[] = {
        {R"({"status":2,"msg":"","createTime":"t","result":"[{\"img_wh\":{\"1:1\":3}}]"})", true, 3, ""},
        {R"({"status":1,"msg":"分析中","createTime":"t","result":""})", false, 1, "分析中"},
        {R"({"status":2,"msg":"m","createTime":"t","result":"[]"})", false, 3, "m"},
        {R"({"status":0,"msg":"m","createTime":"t","result":"{\"a\":1}"})", false, 2, "m"},
        {R"({"status":2,"msg":"m","result":7})", false, 3, "m"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        _DataSetQualityAnalysis_ analysis;
        int code = 0;
        // Must be replaced even by an empty text. The expected message is the msg inside data, not
        // the "ok" of the envelope.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(row.usable, parser()->parseQualityAnalysis(envelope(row.data), code, message, analysis));
        EXPECT_EQ(row.state, analysis.status);
        EXPECT_EQ(QString::fromUtf8(row.message), message);
    }
    // Data that is a text instead of an object has no members to read, and the parse reports
    // failure.
    _DataSetQualityAnalysis_ analysis;
    int code = 0;
    QString message;
    EXPECT_FALSE(parser()->parseQualityAnalysis(R"({"code":"200","data":"none"})", code, message, analysis));
}

// One reply read for three kinds. For kind 11 the marked count 7 equals labelFileNum 10 less
// noTagFileNum 3; kind 0 gives the full 10 and leaves the empty count at 0; kind 2 gives 6, the
// validLabelFileNum. Of the three, kind 2 alone fills the waiting, background and foreground
// counts.
TEST(EndpointParsers, DataSetPicInfoByKind)
{
    const QByteArray reply = envelope(R"({"labelFileNum":10,"noTagFileNum":3,"noLabelFileNum":4,
        "validLabelFileNum":6,"waitConfirmFileNum":2,"bgImgNum":5,"fgImgNum":7})");
    struct Row
    {
        int kind;
        int marked, empty, unmarked, waiting, bg, fg;
    } rows[] = {{11, 7, 3, 4, 0, 0, 0}, {0, 10, 0, 4, 0, 0, 0}, {2, 6, 3, 4, 2, 5, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        _DataSetPicInfo_ counts;
        int code = 0;
        QString message;
        parser()->parseDataSetPicInfo(reply, code, message, counts, row.kind);
        EXPECT_EQ(row.marked, counts.validLabelFileNum);
        EXPECT_EQ(row.empty, counts.noTagFileNum);
        EXPECT_EQ(row.unmarked, counts.noLabelFileNum);
        EXPECT_EQ(row.waiting, counts.waitConfirmFileNum);
        EXPECT_EQ(row.bg, counts.bgImgNum);
        EXPECT_EQ(row.fg, counts.fgImgNum);
    }
}

// In this form confidence and rect are read from texts, while attrConf may be a text or a number.
// The second target shows the limits: "0.87" gives confidence 0, and a rect of plain numbers gives
// corners at 0. Neither drops the target.
TEST(EndpointParsers, CheckTargetsOfBothReplyForms)
{
    std::vector<_CheckTarget_> targets;
    int code = 0;
    QString message;
    parser()->parseCheckModelResult(envelope(R"({"targets":[
        {"obj":{"confidence":"90","name":"car","rect":{"x":"10","y":"20","w":"30","h":"40"}}},
        {"obj":{"confidence":"0.87","rect":{"x":10,"y":20,"w":30,"h":40}}},
        {"properties":[{"classify":{"typeName":"颜色","valueName":"红","attrConf":95}},
                       {"classify":{"attrConf":"95"}},{"classify":{"attrConf":null}}]}]})"),
                                    code, message, targets);
    ASSERT_EQ(3u, targets.size());
    EXPECT_EQ("car", targets[0].name);
    EXPECT_EQ(90, targets[0].confidence);
    ASSERT_EQ(4u, targets[0].points.size());
    // The box comes as a corner with width and height. The third point is the opposite corner: 10
    // + 30 = 40 and 20 + 40 = 60.
    EXPECT_FLOAT_EQ(40.0f, targets[0].points[2].x);
    EXPECT_FLOAT_EQ(60.0f, targets[0].points[2].y);
    EXPECT_EQ(0, targets[1].confidence);
    EXPECT_FLOAT_EQ(0.0f, targets[1].points[2].x);
    // A target with properties and no obj has no box, so code that draws targets must allow for an
    // empty point list.
    EXPECT_TRUE(targets[2].points.empty());
    ASSERT_EQ(3u, targets[2].properties.size());
    EXPECT_EQ(95, targets[2].properties[0].attrConf);
    EXPECT_EQ("红", targets[2].properties[0].valueName);
    EXPECT_EQ(95, targets[2].properties[1].attrConf);
    // A null confidence counts as 0 and the property stays in the list.
    EXPECT_EQ(0, targets[2].properties[2].attrConf);

    parser()->parseCheckModelExResult(envelope(R"([{"name":"p","confidence":87.4},{"confidence":"9"}])"), code,
                                      message, targets);
    // The new targets are added behind the three already there, 3 + 2 = 5, so the caller clears
    // the list if it wants one reply's targets alone. The list form reads confidence the other way
    // round: the number 87.4 is cut to 87 and the text "9" gives 0.
    ASSERT_EQ(5u, targets.size());
    EXPECT_EQ(87, targets[3].confidence);
    EXPECT_TRUE(targets[3].points.empty());
    EXPECT_EQ(0, targets[4].confidence);
    // This form needs an array; a single object adds nothing and leaves the earlier targets in
    // place.
    parser()->parseCheckModelExResult(envelope(R"({"name":"p"})"), code, message, targets);
    EXPECT_EQ(5u, targets.size());
}

// The version details are JSON inside a text, which may be the versionInfo member or data itself;
// both forms must give the same list.
TEST(EndpointParsers, ClientVersionsListTheLatestThenTheEarlierOnes)
{
    // In a raw literal the backslashes stay in the text, so the inner quotes are still escaped
    // once this is put between the quotes of the outer JSON.
    const std::string info =
        R"({\"LatestVersion\":{\"Version\":\"V1.3.0001\",\"UpdateTime\":\"t\",\"DownloadClientAddr\":\"d\",)"
        R"(\"UpdateInfoList\":[\"a\",\"b\"]},\"HistoricalVersion\":[{\"Version\":\"V1.2\",\"State\":1},)"
        R"({\"Version\":\"V1.1\",\"State\":0}]})";
    for (const std::string& data : {"{\"versionInfo\":\"" + info + "\"}", "\"" + info + "\""}) {
        SCOPED_TRACE(data);
        std::vector<_ClientVerInfo_> versions;
        int code = 0;
        QString message;
        parser()->parseClientVerInfo(envelope(data), code, message, versions);
        ASSERT_EQ(3u, versions.size());
        EXPECT_EQ("V1.3.0001", versions[0].version);
        // The latest version has no State and gets 0. Earlier ones follow in reply order, where
        // State 1 gives 1 and State 0 gives 2, so the 0 of the reply is not confused with the
        // latest.
        EXPECT_EQ(0, versions[0].updateType);
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), versions[0].updateInfoList);
        EXPECT_EQ(1, versions[1].updateType);
        EXPECT_EQ(2, versions[2].updateType);
    }
}

// The code counts when it is a text; the same number without quotes comes out as 0. The status is
// read as a number in both replies, so the state is updated even when the code is not taken.
TEST(EndpointParsers, VerifyPollCodeOnlyAsText)
{
    int code = 0;
    QString message;
    int state = -1;
    parser()->parseVideoVerifyResult(R"({"code":"16908296","msg":"done","data":{"status":2}})", code, message,
                                     state);
    EXPECT_EQ(16908296, code);
    EXPECT_EQ(2, state);
    // Reset so that the 16908296 of the first reply cannot pass for a result of the second.
    code = 0;
    parser()->parseVideoVerifyResult(R"({"code":16908296,"data":{"status":3}})", code, message, state);
    EXPECT_EQ(0, code);
    EXPECT_EQ(3, state);
}

} // namespace
