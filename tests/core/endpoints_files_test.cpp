// Picture marks, stored-file pages and video endpoints against the fake platform.

#include "EndpointFixture.h"

#include <QJsonDocument>

#include <map>
#include <mutex>

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

// Adds nothing to the base; TEST_F takes the suite name from the class.
class FileEndpoints : public EndpointFixture
{
};

// One box in pixels from (10, 20) to (110, 70). The tests that read it back give the picture as
// 200 by 100.
QJsonArray detectionMarks()
{
    return QJsonArray{QJsonObject{{"x1", 10}, {"y1", 20}, {"x2", 110}, {"y2", 70}, {"labelTagId", "L"},
                                  {"labelName", "车"}}};
}

TEST_F(FileEndpoints, SavedMarksReadBackAsFractions)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    const std::string fileId = seedFile(dataSetId, "a.jpg");
    // The file id travels under the name dataTagId.
    const QJsonObject form{{"dataTagId", QString::fromStdString(fileId)}, {"formData", detectionMarks()}};
    ASSERT_EQ(0, m_client->MarkCheckPicExAPI(QJsonDocument(form).toJson(QJsonDocument::Compact).toStdString(),
                                             m_error))
        << m_error;

    _DownloadPicInfo_ picture;
    picture.dataSetID = dataSetId;
    picture.fileID = fileId;
    // The read divides pixel coordinates by the width and height set here, so they have to be
    // filled in before the call.
    picture.width = 200;
    picture.height = 100;
    ASSERT_EQ(0, m_client->GetPicMarkInfoExAPI(picture));
    ASSERT_EQ(1u, picture.marks.size());
    // x1 is 10 / 200 = 0.05 and y2 is 70 / 100 = 0.7.
    EXPECT_FLOAT_EQ(0.05f, picture.marks[0].rect.x1);
    EXPECT_FLOAT_EQ(0.7f, picture.marks[0].rect.y2);
    EXPECT_EQ("车", picture.marks[0].markLabel.labelName);
}

// A read with the reply code 200 succeeds when every mark was read, and adds
// nothing and fails when one coordinate that is read holds no number.
TEST_F(FileEndpoints, MarkReadSucceedsOnlyWhenEveryMarkIsRead)
{
    // Each row's extra mark is appended to the good one of detectionMarks, so marks is 2 when both
    // are read. On failure it is 0 and not 1: the good mark is not kept either.
    struct Row
    {
        const char* name;
        QJsonObject extra;
        int result;
        size_t marks;
    };
    // Numbers written as text are accepted, as "12.5" shows. The text in tagCoord has commas, but
    // a detection read takes the box members and never looks at it, so that row succeeds.
    const std::vector<Row> rows = {
        {"a box member that is no number", QJsonObject{{"x1", "left"}, {"y1", 1}, {"x2", 2}, {"y2", 3}}, -2, 0},
        {"a box member without any digit", QJsonObject{{"x1", 1}, {"y1", "abc"}, {"x2", 2}, {"y2", 3}}, -2, 0},
        {"an unread coordinate text", QJsonObject{{"tagCoord", "10,20,110,70"}, {"x1", 10}, {"y1", 20}, {"x2", 110},
                                                  {"y2", 70}}, 0, 2},
        {"decimal box members", QJsonObject{{"x1", "12.5"}, {"y1", 20.5}, {"x2", 110}, {"y2", 70}}, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new data set and file for each row keep the marks of one row out of the next.
        const int dataSetId = seedDataSet(DATASET_DETECTION);
        QJsonArray marks = detectionMarks();
        marks.append(row.extra);
        const std::string fileId = seedFile(dataSetId, "a.jpg", marks);
        _DownloadPicInfo_ picture;
        picture.dataSetID = dataSetId;
        picture.fileID = fileId;
        picture.width = 200;
        picture.height = 100;
        EXPECT_EQ(row.result, m_client->GetPicMarkInfoExAPI(picture));
        EXPECT_EQ(row.marks, picture.marks.size());
    }
}

TEST_F(FileEndpoints, MarkReadsUseTheCachedMarkingMode)
{
    const int dataSetId = seedDataSet(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION);
    // The mark carries both a coordinate text and a box member, so the number of corners read
    // tells which of the two the client used.
    const std::string fileId =
        seedFile(dataSetId, "a.jpg", QJsonArray{QJsonObject{{"tagCoord", "10 20 30 40 50 60 70 80"}, {"x1", 1}}});
    _DownloadPicInfo_ picture;
    picture.dataSetID = dataSetId;
    picture.fileID = fileId;
    picture.width = 100;
    picture.height = 100;
    ASSERT_EQ(0, m_client->GetPicMarkInfoAPI(picture, DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION));
    ASSERT_EQ(1u, picture.marks.size());
    EXPECT_EQ(0, picture.marks[0].quad.cornerCount);  // rectangle mode: the coordinate text is not used
    EXPECT_EQ((Keys{"accessToken", "id", "hybridType"}), lastKeys("/algorithms/hybrid/tag/list"));

    // Only the client's cache changes; the mark stored at the fake stays the same. The eight
    // numbers now count as four x y pairs, hence four corners.
    m_store->setDataSetMarkType(dataSetId, MARKTYPE_QUAD);
    // The picture is used again, so the old mark is removed to make marks[0] the one from the
    // second read.
    picture.marks.clear();
    ASSERT_EQ(0, m_client->GetPicMarkInfoAPI(picture, DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION));
    EXPECT_EQ(4, picture.marks[0].quad.cornerCount);
}

TEST_F(FileEndpoints, ClassificationMarksChooseTheirCoordinateField)
{
    struct Row
    {
        const char* name;
        int type;
        bool cached;
        Keys keys;
    };
    // The keys are compared in order. The last row has the same kind as the comparison row but is
    // not in the cache, so the client cannot tell its kind and sends tagCoord instead of
    // tagCoords. In the rows with a coordinate field, it is sent even though the text is empty.
    const std::vector<Row> rows = {
        {"single-label", DATASET_SINGLE_CLASSIFY, true,
         {"accessToken", "dataSetId", "labelItemId", "dataItemId", "apply", "tagCoord"}},
        {"image comparison", DATASET_IMAGE_CONTRAST, true,
         {"accessToken", "dataSetId", "labelItemId", "dataItemId", "apply", "tagCoords"}},
        {"detection", DATASET_DETECTION, true, {"accessToken", "dataSetId", "labelItemId", "dataItemId", "apply"}},
        {"not cached", DATASET_IMAGE_CONTRAST, false,
         {"accessToken", "dataSetId", "labelItemId", "dataItemId", "apply", "tagCoord"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int dataSetId = seedDataSet(row.type, 1, row.cached);
        const std::string fileId = seedFile(dataSetId, "a.jpg");
        EXPECT_EQ(0, m_client->MarkClassifyPicExAPI(dataSetId, fileId, "L1", ""));
        EXPECT_EQ(row.keys, lastKeys("/algorithms/classification/tag/add"));
        // Index 4 is "apply" in each of the four key lists.
        EXPECT_EQ("0", lastForm("/algorithms/classification/tag/add")[4].second);
    }
    // Mixed data sets go through another method and route. The label is given as two ids, "S" and
    // "I", sent as labelTagSetId and labelTagItemId, and the file id is sent as dataTagId.
    const int mixed = seedDataSet(DATASET_BLEND, 1);
    const std::string fileId = seedFile(mixed, "b.jpg");
    EXPECT_EQ(0, m_client->MarkClassifyPicAPI(std::to_string(mixed), fileId, "S", "I", ""));
    EXPECT_EQ((Keys{"accessToken", "dataSetId", "dataTagId", "labelTagSetId", "labelTagItemId"}),
              lastKeys("/algorithms/hybrid/classify/tag/add"));
}

// The comparison page saves a foreground picture's boxes as pixel texts and
// reads them back from the list when the scene set opens again; boxes
// cleared away leave the picture unmarked.
TEST_F(FileEndpoints, ComparisonBoxesSavedComeBackWithTheList)
{
    const int dataSetId = seedDataSet(DATASET_IMAGE_CONTRAST);
    // Starts with a box of its own, so that the save below has to replace it and not add to it.
    const std::string fileId = seedFile(dataSetId, "front.jpg", QJsonArray{QStringLiteral("1 1 5 5")});
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
    // Lists the first page of up to 50 files with the given mark state and flattens their marks
    // into one row of coordinate texts, in list order. The files are local, so each call starts
    // empty.
    const auto listed = [&](int markState) {
        std::vector<_DownloadPicInfo_> files;
        int total = 0;
        int pageCount = 0;
        EXPECT_EQ(0, m_client->QueryVideoAPI(dataSet, "", markState, 1, 50, 0, files, total, pageCount));
        std::vector<std::string> coords;
        for (const _DownloadPicInfo_& file : files)
            for (const _PicMark_& mark : file.marks)
                coords.push_back(mark.coordText);
        return coords;
    };

    // One text holds both boxes: a comma parts the boxes, spaces part the four numbers. The list
    // gives them back as two marks, and the seeded "1 1 5 5" is gone.
    ASSERT_EQ(0, m_client->MarkClassifyPicExAPI(dataSetId, fileId, "S1", "10 20 110 70,30 40 50 60"));
    EXPECT_EQ((std::vector<std::string>{"10 20 110 70", "30 40 50 60"}), listed(0));
    EXPECT_EQ(2u, listed(1).size()) << "listed as marked";

    // An empty text removes the boxes, after which the picture is found with mark state 2 and no
    // longer lists any coordinates.
    ASSERT_EQ(0, m_client->MarkClassifyPicExAPI(dataSetId, fileId, "S1", ""));
    EXPECT_TRUE(listed(0).empty());
    std::vector<_DownloadPicInfo_> unmarked;
    int total = 0;
    int pageCount = 0;
    ASSERT_EQ(0, m_client->QueryVideoAPI(dataSet, "", 2, 1, 50, 0, unmarked, total, pageCount));
    ASSERT_EQ(1u, unmarked.size());
    EXPECT_EQ(fileId, unmarked[0].fileID);
}

TEST_F(FileEndpoints, ListFieldsFollowTheKindAndFilters)
{
    struct Row
    {
        const char* name;
        int type;
        std::string filter;
        int markState;
        int imgType;
        Keys keys;
    };
    // The same filter "L1" is sent as ids for detection, as labelItemId for single-label
    // classification and not at all for OCR. In these rows the mark states 3 and 7 produce isTag,
    // while 0, 5 and 6 do not. Of the picture types 0 to 3 only the 2 is sent, on the comparison
    // set.
    const std::vector<Row> rows = {
        {"detection filter", DATASET_DETECTION, "L1", 0, 0, {"accessToken", "dataSetId", "ids", "pageNo", "pageSize"}},
        {"classification filter", DATASET_SINGLE_CLASSIFY, "L1", 3, 0,
         {"accessToken", "dataSetId", "labelItemId", "isTag", "pageNo", "pageSize"}},
        {"ocr filter dropped", DATASET_OCR, "L1", 5, 1, {"accessToken", "dataSetId", "pageNo", "pageSize"}},
        {"comparison picture type", DATASET_IMAGE_CONTRAST, "", 7, 2,
         {"accessToken", "dataSetId", "isTag", "pageNo", "pageSize", "imgType"}},
        {"picture type 3 not sent", DATASET_IMAGE_CONTRAST, "", 6, 3, {"accessToken", "dataSetId", "pageNo",
                                                                       "pageSize"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int dataSetId = seedDataSet(row.type);
        _DataSetVerInfo_ dataSet;
        ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
        std::vector<_DownloadPicInfo_> files;
        int total = 0;
        int pageCount = 0;
        // The data sets are empty here; the call only has to succeed so that the keys of its form
        // can be compared.
        EXPECT_EQ(0, m_client->QueryVideoAPI(dataSet, row.filter, row.markState, 1, 50, row.imgType, files, total,
                                             pageCount));
        EXPECT_EQ(row.keys, lastKeys("/algorithms/datasets/file/page-list/query"));
    }
}

TEST_F(FileEndpoints, PagesByOffsetAndDeletionLowersTheCachedCount)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i)
        ids.push_back(seedFile(dataSetId, "p" + std::to_string(i) + ".jpg"));
    // Puts the cached count at 5, the number that the deletions below are subtracted from.
    m_store->setDataSetFileNum(dataSetId, 5);
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
    std::vector<_DownloadPicInfo_> files;
    int total = 0;
    int pageCount = 0;
    // The first 2 is the offset and the second the page size. Of five files this gives the third
    // and fourth, and 5 / 2 rounded up makes 3 pages.
    ASSERT_EQ(0, m_client->QueryVideoOffsetAPI(dataSet, "", 0, 2, 2, 0, files, total, pageCount));
    EXPECT_EQ(5, total);
    EXPECT_EQ(3, pageCount);
    ASSERT_EQ(2u, files.size());
    EXPECT_EQ(ids[2], files[0].fileID);
    EXPECT_EQ("offset", lastForm("/algorithms/datasets/file/offset-list/query")[2].first);

    // The ids are joined with commas and their number is passed separately; the cached count goes
    // from 5 to 3.
    ASSERT_EQ(0, m_client->DeleteVideoAPI(dataSetId, ids[0] + "," + ids[1], 2, m_error)) << m_error;
    EXPECT_EQ(3, m_store->getDataSetFileNum(dataSetId));
    // The platform refuses an unknown id, and after a refusal the cached count stays at 3.
    EXPECT_EQ(-2, m_client->DeleteVideoAPI(dataSetId, "nope", 1, m_error));
    EXPECT_EQ("文件不存在", m_error);
    EXPECT_EQ(3, m_store->getDataSetFileNum(dataSetId));
    // The count passed, 9, is larger than the 3 that are cached. The cache stops at 0 and does not
    // go down to -6.
    ASSERT_EQ(0, m_client->DeleteVideoAPI(dataSetId, ids[2] + "," + ids[3] + "," + ids[4], 9, m_error));
    EXPECT_EQ(0, m_store->getDataSetFileNum(dataSetId));
}

// A video registered with the key-frame index its repackaging wrote (as
// the client's upload and the demo register them) seeks to the real key
// frame: its byte offset and time, not a made-up one mid-stream.
TEST_F(FileEndpoints, AKeyFrameQueryAnswersFromTheRegisteredIndex)
{
    const int dataSetId = seedDataSet(DATASET_VIDEO_BEHAVIOR);
    const std::string videoId = seedFile(dataSetId, "v.mp4");
    // Each entry of the index reads frame, byte offset, time, and commas part the entries.
    ASSERT_EQ(0, m_client->UploadVideoInfoAPI(dataSetId, videoId, "0 40 0,25 386944 1000,50 700904 2000",
                                              "249 9960 3251876 768 576 25"));
    struct Case
    {
        int frame;
        int offset;
        int time;
    };
    // The answer is the last key frame at or before the frame asked for. Frame 24 still gives the
    // entry of frame 0, frame 25 gives its own, and frame 60 falls back to the entry of frame 50.
    for (const Case &c : {Case{0, 40, 0}, Case{24, 40, 0}, Case{25, 386944, 1000}, Case{60, 700904, 2000}}) {
        _PlayVideoLocation_ location;
        ASSERT_EQ(0, m_client->GetPlayVideoLocationAPI(dataSetId, videoId, c.frame, location)) << c.frame;
        EXPECT_EQ(c.offset, location.offset) << c.frame;
        EXPECT_EQ(c.time, location.relativeTime) << c.frame;
    }
}

TEST_F(FileEndpoints, VideoFramesKeyFramesAndBehaviourMarks)
{
    const int dataSetId = seedDataSet(DATASET_VIDEO_BEHAVIOR);
    const std::string videoId = seedFile(dataSetId, "v.mp4");
    // These entries hold two numbers and are parted by a line break, unlike the three-number index
    // of the test above. The form carries the text as frameInfo.
    EXPECT_EQ(0, m_client->UploadVideoInfoAPI(dataSetId, videoId, "0 0\n25 1000", "250 10000 4096 1280 720 25"));
    EXPECT_EQ((Keys{"accessToken", "dataSetId", "id", "frameInfo", "videoInfo"}),
              lastKeys("/algorithms/datasets/videos/frames"));

    _PlayVideoLocation_ location;
    ASSERT_EQ(0, m_client->GetPlayVideoLocationAPI(dataSetId, videoId, 60, location));
    // Neither 50000 nor the 2000 below is in the frame text registered above; the test fixes the
    // answer the fake gives without a three-number index.
    EXPECT_EQ(50000, location.offset);
    EXPECT_EQ(2000, location.relativeTime);

    // Covers three shapes of tagCoord: four corners as eight numbers, two corners as four numbers,
    // and an empty text. Two marks share frame 3 and differ in behaviorId.
    const QJsonObject marks{
        {"fileId", QString::fromStdString(videoId)},
        {"formData", QJsonArray{QJsonObject{{"frameNo", 3}, {"behaviorId", 1}, {"labelTagId", "B"},
                                            {"labelName", "跑"}, {"tagCoord", "0.1 0.2 0.5 0.2 0.5 0.6 0.1 0.6"}},
                                QJsonObject{{"frameNo", 3}, {"behaviorId", 2}, {"tagCoord", "0.3 0.3 0.4 0.4"}},
                                QJsonObject{{"frameNo", 9}, {"tagCoord", ""}}}}};
    ASSERT_EQ(0, m_client->AddVideoMarkAPI(dataSetId, QJsonDocument(marks).toJson().toStdString(), m_error))
        << m_error;
    _VideoInfo_ video;
    video.id = videoId;
    // Holds an entry for frame 77, which has no marks. The size of 2 expected after the query
    // shows that the map is emptied before frames 3 and 9 go in.
    std::map<int, _SingleFrameMark_> frames{{77, _SingleFrameMark_()}};
    ASSERT_EQ(0, m_client->QueryVideoMarkAPI(dataSetId, video, frames, m_error));
    ASSERT_EQ(2u, frames.size());
    // The marks of one frame are gathered under its number. The sizes are checked with ASSERT
    // first, since the lines below index into the vector.
    ASSERT_EQ(2u, frames[3].marks.size());
    // The eight-number text is reduced to a rectangle: its right edge is 0.5 and its bottom edge
    // 0.6.
    EXPECT_FLOAT_EQ(0.5f, frames[3].marks[0].x2);
    EXPECT_FLOAT_EQ(0.6f, frames[3].marks[0].y2);
    EXPECT_EQ("跑", frames[3].marks[0].tag.labelName);
    EXPECT_FLOAT_EQ(0.4f, frames[3].marks[1].y2);
    // The mark with the empty coordinate text turns into a frame flagged as having no target.
    EXPECT_TRUE(frames[9].noTarget);
}

TEST_F(FileEndpoints, NetworkFailureTextsOnlyWhereTheMethodHasOne)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    m_fake.script("/algorithms/detection/tag/add", FakeReply::drop());
    // Any negative result will do for a dropped connection; the text is what matters.
    EXPECT_LT(m_client->MarkCheckPicExAPI("{}", m_error), 0);
    EXPECT_EQ("请检查网络，稍后再试", m_error);
    // A refusal is no network failure, so the platform's own text comes through with -2.
    m_fake.script("/algorithms/datasets/file/delete", FakeReply::envelope("500", "删除失败"));
    EXPECT_EQ(-2, m_client->DeleteVideoAPI(dataSetId, "x", 1, m_error));
    EXPECT_EQ("删除失败", m_error);
}

} // namespace

namespace {

// Separate suite on the same base, with no members of its own.
class EndpointTimeouts : public EndpointFixture
{
};

// Reads of marks and file pages and the policy requests give up sooner than
// the saves; the wait each request asks of the transport.
TEST_F(EndpointTimeouts, EachRequestWaitsAsLongAsItsKindAllows)
{
    // Wait in milliseconds by endpoint path. A second request to the same path would replace the
    // first one's entry.
    std::map<std::string, int> waits;
    std::mutex mutex;
    // The observer holds references to the map and the mutex above, so it has to be taken off the
    // client before they go out of scope.
    m_client->setRequestObserver([&](const std::string& url, int timeoutMs) {
        std::lock_guard<std::mutex> lock(mutex);
        // Cuts off the address and the gateway prefix, so the keys do not depend on the fake's
        // port.
        waits[url.substr(url.find("/algorithms/"))] = timeoutMs;
    });
    const int dataSetId = seedDataSet(DATASET_MULTI_CLASSIFY);
    _DownloadPicInfo_ picture;
    picture.dataSetID = dataSetId;
    picture.width = picture.height = 10;
    _DataSetVerInfo_ dataSet;
    m_store->getDataSetByID(dataSetId, &dataSet);
    std::vector<_DownloadPicInfo_> files;
    int total = 0, pageCount = 0, serviceFileId = 0, replyCode = 0, status = 0;
    _PolicyInfo_ policy, cover;
    QString message, raw;
    // The results of these calls are ignored on purpose. The picture has no file id and the bodies
    // are empty, so some may well be refused, but the observer notes the wait that was asked for
    // either way.
    m_client->GetPicMarkInfoAPI(picture, DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION);
    m_client->GetPicMarkInfoExAPI(picture);
    m_client->GetOCRPicMarkInfoAPI(picture);
    m_client->GetMultiClassifyMarkInfoAPI(picture);
    m_client->MarkOCRPicAPI("{}");
    m_client->QueryVideoAPI(dataSet, "", 0, 1, 50, 0, files, total, pageCount);
    m_client->QueryVideoOffsetAPI(dataSet, "", 0, 0, 50, 0, files, total, pageCount);
    m_client->GetCheckPolicyAPI(policy);
    m_client->GetUploadVideoPolicyAPI(dataSetId, "v.mp4", 1, 1, "", 1, serviceFileId, policy, cover);
    m_client->VideoVerifyResultAPI("job", 0, replyCode, status, message, raw);
    m_client->StopAutoMarkAPI(dataSetId, m_error);
    // Ends the observation before the map is read, and before the captured locals are destroyed.
    m_client->setRequestObserver(nullptr);

    // The waits are 20 or 60 seconds. The kind of request alone does not settle which:
    // label-info/query is a read and the upload policy is a policy request, yet both wait 60
    // seconds.
    const std::map<std::string, int> expected = {
        {"/algorithms/hybrid/tag/list", 20000},
        {"/algorithms/detection/tag/list", 20000},
        {"/algorithms/ocr/tag/info", 20000},
        {"/algorithms/datasets/label-info/query", 60000},
        {"/algorithms/ocr/tag/add", 60000},
        {"/algorithms/datasets/file/page-list/query", 20000},
        {"/algorithms/datasets/file/offset-list/query", 20000},
        {"/algorithms/model/verify/policy/saas", 20000},
        {"/algorithms/datasets/file/upload/policy/saas", 60000},
        {"/algorithms/models/verify/result", 60000},
        {"/algorithms/datasets/automatic-mark/stop", 60000},
    };
    // Goes through the expected paths and not through the recorded ones, so a request to some
    // other path does not fail the test.
    for (const auto& row : expected) {
        SCOPED_TRACE(row.first);
        // Checked first because operator[] would insert a 0 for a path never requested and hide
        // that the request was not made.
        ASSERT_EQ(1u, waits.count(row.first));
        EXPECT_EQ(row.second, waits[row.first]);
    }
}

} // namespace
