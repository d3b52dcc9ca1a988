// Saving and reading the marks of one picture through the facade, against
// the fake platform: the body each data set kind posts, and what comes back.

#include "FacadeFixture.h"

#include "FakeContent.h"
#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace {

// Saves marks through TalveroCore to a fake platform and checks both the posted body and the marks
// read back. The helpers build marks whose coordinates are fractions of the picture, and pictureIn
// registers a matching 1000 x 500 file with the fake. MarkDataSetPic then turns fractions into
// pixels in the format its data set kind needs, and lastBody picks the newest request out of the
// fake's record. Reading goes the other way and needs the picture size again, from the record or
// from the picture file. Later tests cover refused input, failed answers and the endpoints for
// multi-label and comparison sets.
_PicMark_ rectangle(const std::string &tagId, const std::string &name, float x1, float y1, float x2, float y2)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_RECT;
    mark.markLabel.labelTagId = tagId;
    mark.markLabel.labelName = name;
    mark.rect.x1 = x1;
    mark.rect.y1 = y1;
    mark.rect.x2 = x2;
    mark.rect.y2 = y2;
    return mark;
}

// Gives a mark with fixed corners, in the order top left, top right, bottom right, bottom left. On
// a 1000 x 500 picture they become "100 50 500 50 500 200 100 200", the text several tests expect.
// For OCR the name carries the recognised text and the tag id stays empty.
_PicMark_ quadrilateral(const std::string &tagId, const std::string &name)
{
    _PicMark_ mark;
    mark.shape = MARKTYPE_QUAD;
    mark.markLabel.labelTagId = tagId;
    mark.markLabel.labelName = name;
    const float corners[4][2] = {{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.4f}, {0.1f, 0.4f}};
    // The corner count is the write index as well, so this relies on a new mark starting at 0 and
    // leaves it at 4.
    for (const auto &corner : corners)
        mark.quad.corners[mark.quad.cornerCount++] = {corner[0], corner[1]};
    return mark;
}

// Adds a stored picture, access to posted JSON and a tiny PNG to the shared facade fixture. The
// fake's state is reached directly only while its mutex is held.
class FacadeMarksTest : public FacadeFixture
{
protected:
    // A data set with one stored 1000 x 500 picture; gives the picture record.
    _DownloadPicInfo_ pictureIn(DATASET_TYPE kind, DATASET_BIRD_TYPE subKind = BIRD_TYPE_ONE_LEVEL)
    {
        const _DataSetVerInfo_ record = createDataSet(kind, subKind);
        _DownloadPicInfo_ picture;
        picture.dataSetID = record.dataSetID;
        // Derived from the data set id, so pictures of different sets in one test have different
        // file ids.
        picture.fileID = "F" + std::to_string(record.dataSetID);
        picture.width = 1000;
        picture.height = 500;
        // Guards the fake's state until the function returns. The tests hold this lock around
        // direct access only and release it before they call the core again, as the core's
        // requests are answered from the same state.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeFile file;
        file.id = picture.fileID;
        file.name = "a.jpg";
        file.width = picture.width;
        file.height = picture.height;
        FakeContent::of(m_fake.state()).dataSets[record.dataSetID].files.push_back(file);
        return picture;
    }

    // The JSON object of the last "formData" field posted to `route`.
    QJsonObject lastBody(const std::string &route, const char *field = "formData")
    {
        // Takes all requests to the route and uses the last, so a test can save several times and
        // check after each save. With no request the result is an empty object, which avoids
        // back() on an empty list and lets the caller's checks fail normally.
        const std::vector<FakeRequest> sent = m_fake.requestsTo(route);
        if (sent.empty())
            return QJsonObject();
        // Two levels can share one name: the form field "formData" holds a JSON object, and that
        // object may have a "formData" array inside.
        return QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().field(field))).object();
    }

    // A PNG file holding only the header that gives its size; gives its path.
    std::string pngHeader(int width, int height)
    {
        // Width and height are written with the highest byte first: 1000 becomes 0, 0, 3, 232 and
        // 500 becomes 0, 0, 1, 244. No picture data follows, so the file suits code that reads the
        // size and does not decode the picture.
        const unsigned char header[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        static_cast<unsigned char>(width >> 24), static_cast<unsigned char>(width >> 16),
                                        static_cast<unsigned char>(width >> 8), static_cast<unsigned char>(width),
                                        static_cast<unsigned char>(height >> 24),
                                        static_cast<unsigned char>(height >> 16),
                                        static_cast<unsigned char>(height >> 8), static_cast<unsigned char>(height),
                                        8, 2, 0, 0, 0};
        const std::string path = folder() + "picture.png";
        // The temporary stream is destroyed at the end of this statement, which writes and closes
        // the file before its path is returned. The file name is fixed, so a second call replaces
        // the first picture.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(header), sizeof header);
        return path;
    }
};

TEST_F(FacadeMarksTest, DetectionBoxesAreSavedInPixelsAndReadBack)
{
    _DownloadPicInfo_ picture = pictureIn(DATASET_DETECTION);
    // One mark of each shape in a single save, because the two are written with different fields.
    // The box spans 0.1 to 0.5 across and 0.2 to 0.6 down.
    picture.marks = {rectangle("L1", "car", 0.1f, 0.2f, 0.5f, 0.6f), quadrilateral("L2", "bus")};
    std::string error;

    ASSERT_TRUE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_DETECTION, picture, error)) << error;

    const QJsonObject body = lastBody("/algorithms/detection/tag/add");
    // The platform's "dataTagId" carries the id of the picture file here.
    EXPECT_EQ(QString::fromStdString(picture.fileID), body.value("dataTagId").toString());
    const QJsonArray entries = body.value("formData").toArray();
    ASSERT_EQ(2, entries.size());
    const QJsonObject box = entries.at(0).toObject();
    EXPECT_EQ(picture.dataSetID, box.value("dataSetId").toInt());
    EXPECT_EQ(1, box.value("isRect").toInt());
    EXPECT_EQ("L1", box.value("labelTagId").toString());
    // x values are scaled by the width and y values by the height: 0.1 x 1000 = 100 and 0.2 x 500
    // = 100, then 0.5 x 1000 = 500 and 0.6 x 500 = 300. Using one side for both would show in y2.
    EXPECT_EQ(100, box.value("x1").toInt());
    EXPECT_EQ(100, box.value("y1").toInt());
    EXPECT_EQ(500, box.value("x2").toInt());
    EXPECT_EQ(300, box.value("y2").toInt());
    EXPECT_FALSE(box.contains("labels")) << "only mixed sets carry sub-tags";
    const QJsonObject quad = entries.at(1).toObject();
    // A quadrilateral has all its corners in one text and must not carry box fields as well.
    EXPECT_EQ(0, quad.value("isRect").toInt());
    EXPECT_EQ("100 50 500 50 500 200 100 200", quad.value("tagCoord").toString());
    EXPECT_FALSE(quad.contains("x1"));

    // A fresh record without marks, so whatever it holds afterwards came from the platform. Its
    // size is filled in because stored pixels have to be divided by it to become fractions again.
    _DownloadPicInfo_ read;
    read.dataSetID = picture.dataSetID;
    read.fileID = picture.fileID;
    read.width = picture.width;
    read.height = picture.height;
    ASSERT_TRUE(m_core->GetPicMarkInfoExAPI(read));
    ASSERT_EQ(2u, read.marks.size());
    // Compared with a tolerance, as the values went through whole pixels and back in float: 100 /
    // 1000 = 0.1 and 300 / 500 = 0.6.
    EXPECT_NEAR(0.1f, read.marks[0].rect.x1, 1e-3);
    EXPECT_NEAR(0.6f, read.marks[0].rect.y2, 1e-3);
}

TEST_F(FacadeMarksTest, NoTargetStandsAloneAndNoMarksUnmarkThePicture)
{
    _DownloadPicInfo_ picture = pictureIn(DATASET_BLEND, BIRD_TYPE_BLEND);
    _PicMark_ withItems = rectangle("L1", "person", 0.1f, 0.1f, 0.2f, 0.2f);
    // The order inside each item is set name, set id, item name, item id, as the ids checked below
    // show.
    withItems.markLabel.labelItems = {{"coat", "S1", "red", "I1"}, {"hat", "S2", "blue", "I2"}};
    _PicMark_ noTarget = rectangle("L0", "无目标", 0.0f, 0.0f, 1.0f, 1.0f);
    // The "no target" mark comes second, yet it is the one that remains in the request. It is
    // found by what it is and not by its place, and it pushes out the ordinary box.
    picture.marks = {withItems, noTarget};
    std::string error;

    ASSERT_TRUE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_BLEND, picture, error)) << error;
    QJsonArray entries = lastBody("/algorithms/dataset/hybrid/tag/add").value("formData").toArray();
    ASSERT_EQ(1, entries.size());
    EXPECT_EQ("L0", entries.at(0).toObject().value("labelTagId").toString());
    EXPECT_FALSE(entries.at(0).toObject().contains("x1")) << "no box for a whole-picture tag";

    // The same box without the "no target" mark now goes out with its sub-tags.
    picture.marks = {withItems};
    ASSERT_TRUE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_BLEND, picture, error)) << error;
    const QJsonObject entry = lastBody("/algorithms/dataset/hybrid/tag/add").value("formData").toArray().at(0).toObject();
    // The first sub-tag is repeated on the entry itself, while "labels" lists both. A change to
    // one of the two places has to keep the other in step.
    EXPECT_EQ("S1", entry.value("labelTagSetId").toString());
    EXPECT_EQ("I1", entry.value("labelTagItemId").toString());
    const QJsonArray labels = entry.value("labels").toArray();
    ASSERT_EQ(2, labels.size());
    EXPECT_EQ("S2", labels.at(1).toObject().value("labelTagSetId").toString());
    EXPECT_EQ("I2", labels.at(1).toObject().value("labelTagItemId").toString());

    // Saving no marks is a valid request: an empty array is posted, and this is how a picture
    // loses its marks.
    picture.marks.clear();
    ASSERT_TRUE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_BLEND, picture, error)) << error;
    EXPECT_TRUE(lastBody("/algorithms/dataset/hybrid/tag/add").value("formData").toArray().isEmpty());
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    EXPECT_EQ(2, FakeContent::of(m_fake.state()).dataSets[picture.dataSetID].files[0].isTag) << "unmarked again";
}

TEST_F(FacadeMarksTest, OcrBoxesCarryTheirTextsAndReadBack)
{
    _DownloadPicInfo_ picture = pictureIn(DATASET_OCR, BIRD_TYPE_NONE);
    // OCR marks have no tag, so the id is empty and the text travels in the label name.
    picture.marks = {quadrilateral("", "ABC123")};
    std::string error;

    ASSERT_TRUE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_OCR, picture, error)) << error;
    // OCR sets use "tagInfo", "label" and "coord" where detection sets use "formData",
    // "labelTagId" and "tagCoord".
    const QJsonArray boxes = lastBody("/algorithms/ocr/tag/add").value("tagInfo").toArray();
    ASSERT_EQ(1, boxes.size());
    EXPECT_EQ("ABC123", boxes.at(0).toObject().value("label").toString());
    EXPECT_EQ("100 50 500 50 500 200 100 200", boxes.at(0).toObject().value("coord").toString());

    // The OCR read takes the size from the downloaded picture.
    _DownloadPicInfo_ read;
    read.dataSetID = picture.dataSetID;
    read.fileID = picture.fileID;
    // Width and height of the record are left unset, so correct fractions below can only come from
    // the header of this file.
    read.localPath = pngHeader(picture.width, picture.height);
    ASSERT_TRUE(m_core->GetOCRPicMarkInfoAPI(read));
    ASSERT_EQ(1u, read.marks.size());
    EXPECT_EQ("ABC123", read.marks[0].markLabel.labelName);
    // Fatal, since the next checks index the corners.
    ASSERT_EQ(4, read.marks[0].quad.cornerCount);
    EXPECT_NEAR(0.1f, read.marks[0].quad.corners[0].x, 1e-3);
    // The third corner was stored as 500, 200, and 200 / 500 gives 0.4.
    EXPECT_NEAR(0.4f, read.marks[0].quad.corners[2].y, 1e-3);
    {
        // The inner block ends the lock before the core is called again. A saved picture has state
        // 3 here, where the mixed set above shows 2 after its marks were removed.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        EXPECT_EQ(3, FakeContent::of(m_fake.state()).dataSets[picture.dataSetID].files[0].isTag);
    }

    picture.marks.clear();
    ASSERT_TRUE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_OCR, picture, error)) << error;
    // Drops the marks of the first read, so the final check is about what the second read brings.
    read.marks.clear();
    ASSERT_TRUE(m_core->GetOCRPicMarkInfoAPI(read));
    EXPECT_TRUE(read.marks.empty()) << "no boxes left after saving none";
}

TEST_F(FacadeMarksTest, MarksThatCannotBeSavedAreRefusedBeforeAnyRequest)
{
    _DownloadPicInfo_ ocr = pictureIn(DATASET_OCR, BIRD_TYPE_NONE);
    // One box with text and one without: a single incomplete box refuses the whole save, with no
    // partial request for the good one.
    ocr.marks = {quadrilateral("", "ok"), quadrilateral("", "")};
    _DownloadPicInfo_ sizeless = pictureIn(DATASET_DETECTION);
    // Only the width is zero. With one side unknown the fractions cannot become pixels, and the
    // save would otherwise store boxes with all x values at 0.
    sizeless.width = 0;
    sizeless.marks = {rectangle("L1", "car", 0.1f, 0.1f, 0.2f, 0.2f)};
    // Has no marks at all; its kind alone is the reason for the refusal.
    _DownloadPicInfo_ classify = pictureIn(DATASET_SINGLE_CLASSIFY);
    const struct
    {
        const char *name;
        DATASET_TYPE kind;
        _DownloadPicInfo_ *picture;
        const char *error;
    } rows[] = {
        {"OCR box without text", DATASET_OCR, &ocr, "存在标注框未标注文字"},
        {"picture without size", DATASET_DETECTION, &sizeless, "图片尺寸未知，无法保存标注"},
        {"kind without boxes", DATASET_SINGLE_CLASSIFY, &classify, "数据集不是单检测或者混合"},
    };
    // Forgets what was sent while the three data sets were created, so the empty record at the end
    // speaks for the saves alone.
    m_fake.clearRequests();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_FALSE(m_core->MarkDataSetPic(row.picture->dataSetID, row.kind, *row.picture, error));
        EXPECT_EQ(row.error, error);
    }
    EXPECT_TRUE(m_fake.requests().empty());
}

TEST_F(FacadeMarksTest, RefusedOrUnansweredSavesGiveTheirTexts)
{
    _DownloadPicInfo_ picture = pictureIn(DATASET_DETECTION);
    picture.marks = {rectangle("L1", "car", 0.1f, 0.1f, 0.2f, 0.2f)};
    std::string error;

    // An answer with an error code: the platform's own text has to reach the caller unchanged.
    m_fake.script("/algorithms/detection/tag/add", FakeReply::envelope("500", "标签不存在"));
    EXPECT_FALSE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_DETECTION, picture, error));
    EXPECT_EQ("标签不存在", error);

    // Here no answer arrives, so there is no platform text and a general network message takes its
    // place. The string still holds the earlier error, so the check also shows that it is
    // overwritten.
    m_fake.script("/algorithms/detection/tag/add", FakeReply::drop());
    EXPECT_FALSE(m_core->MarkDataSetPic(picture.dataSetID, DATASET_DETECTION, picture, error));
    EXPECT_EQ("请检查网络，稍后再试", error);
}

TEST_F(FacadeMarksTest, MultiLabelAndComparisonMarksReachTheirEndpoints)
{
    _DownloadPicInfo_ multi = pictureIn(DATASET_MULTI_CLASSIFY);
    std::vector<_PicMarkInfo_> marks(2);
    // Two choices from one tag set and one from another, in two groups. The request flattens them
    // in order into 2 + 1 = 3 entries, which puts "I3" at index 2.
    marks[0].items = {{"colour", "S1", "red", "I1"}, {"colour", "S1", "blue", "I2"}};
    marks[1].items = {{"size", "S2", "big", "I3"}};
    std::string error;

    ASSERT_TRUE(m_core->MarkMultiClassify(multi.dataSetID, multi.fileID, marks, error)) << error;
    // This endpoint has its own form field, "labelTargetJson", and names the picture "fileId"
    // instead of "dataTagId".
    const QJsonObject body = lastBody("/algorithms/datasets/label-info/add", "labelTargetJson");
    EXPECT_EQ(QString::fromStdString(multi.fileID), body.value("fileId").toString());
    const QJsonArray entries = body.value("formData").toArray();
    ASSERT_EQ(3, entries.size());
    EXPECT_EQ("I3", entries.at(2).toObject().value("labelTagItemId").toString());

    _DownloadPicInfo_ contrast = pictureIn(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
    // Comparison marks already come as pixel text, two boxes joined by a comma, and are passed on
    // without conversion.
    EXPECT_TRUE(m_core->MarkContrastPic(contrast.dataSetID, contrast.fileID, "/tmp/ignored.jpg", "scene1",
                                        "1 2 3 4,5 6 7 8"));
    const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/classification/tag/add");
    ASSERT_EQ(1u, sent.size());
    // The values are plain form fields, not JSON. The name is the plural "tagCoords", and the
    // singular one must not be sent along.
    EXPECT_EQ("1 2 3 4,5 6 7 8", sent[0].field("tagCoords"));
    EXPECT_EQ("0", sent[0].field("apply"));
    EXPECT_FALSE(sent[0].hasField("tagCoord"));
}

}  // namespace
