// The files of a data set through the facade: counts by mark state, the
// counts of a comparison scene set, deleting files, the mark shape, and
// which platform list each kind of data set reads its tags from.

#include "FacadeFixture.h"

#include "FakeContent.h"
#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the facade against a fake platform whose data sets, files and marks the tests write
// directly into its state. A typical test creates a data set through the fixture, plants files,
// calls m_core, then checks the result, the cached data set or the requests the fake received.
// Planted files bypass the facade, so the core learns of them only by asking. The fake's state is
// guarded by one non-recursive mutex which the helpers take themselves, so they must be called
// without holding it. Scripted replies stand in for refusals and dropped connections.
class FacadeDataSetFilesTest : public FacadeFixture
{
protected:
    // isTag: 2 unmarked, 3 marked, 7 waiting; withMarks: a marked file with a box.
    std::string addFile(int dataSetId, int isTag, bool withMarks = false, int imgType = 0,
                        const std::string &labelItemId = std::string())
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeFile file;
        // The counter also numbers the files one test adds by itself, so ids stay unique within a
        // test even if both ways of adding are mixed.
        file.id = "F" + std::to_string(++m_files);
        file.name = file.id + ".jpg";
        file.isTag = isTag;
        file.imgType = imgType;
        file.labelItemId = labelItemId;
        // Marks are independent of isTag: a file can be in state 3 and still carry no box, which
        // the counts treat as a case of its own.
        if (withMarks)
            file.marks.append(QJsonObject{{"labelTagId", "L1"}});
        FakeContent::of(m_fake.state()).dataSets[dataSetId].files.push_back(file);
        return file.id;
    }

    int m_files = 0;
};

TEST_F(FacadeDataSetFilesTest, PictureCountsByMarkStateAndAFailedReadKeepsThem)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    addFile(dataSet.dataSetID, 3, true);
    addFile(dataSet.dataSetID, 3, true);
    // State 3 without a box is counted in noTagFileNum, not among the two valid files; the state 2
    // file below goes to noLabelFileNum.
    addFile(dataSet.dataSetID, 3, false);
    addFile(dataSet.dataSetID, 2);
    addFile(dataSet.dataSetID, 7);

    _DataSetPicInfo_ info;
    ASSERT_TRUE(m_core->GetDateSetPicInfoAPI(dataSet.dataSetID, info));
    EXPECT_EQ(2, info.validLabelFileNum);
    EXPECT_EQ(1, info.noTagFileNum);
    EXPECT_EQ(1, info.noLabelFileNum);
    EXPECT_EQ(1, info.waitConfirmFileNum);

    // Both kinds of failure must behave alike: no answer at all, and an answer that carries an
    // error code. Each round starts from a fresh copy of the good counts.
    for (const FakeReply &reply : {FakeReply::drop(), FakeReply::envelope("500", "系统繁忙")}) {
        m_fake.script("/algorithms/datasets/label-status/statistic", reply);
        _DataSetPicInfo_ kept = info;
        EXPECT_FALSE(m_core->GetDateSetPicInfoAPI(dataSet.dataSetID, kept));
        EXPECT_EQ(2, kept.validLabelFileNum);
        EXPECT_EQ(1, kept.waitConfirmFileNum);
    }
}

TEST_F(FacadeDataSetFilesTest, SceneSetCountsComeFromThreeListsOfItsOwnPictures)
{
    const _DataSetVerInfo_ contrast = createDataSet(DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE);
    for (int i = 0; i < 12; ++i)
        addFile(contrast.dataSetID, 2, false, 1, "scene1");  // more than one page of 10
    addFile(contrast.dataSetID, 3, true, 2, "scene1");
    addFile(contrast.dataSetID, 3, true, 2, "scene1");
    // Foreground pictures have imgType 2: two marked and this unmarked one give fgImgNum 3. The
    // next file belongs to scene2 and must not be counted.
    addFile(contrast.dataSetID, 2, false, 2, "scene1");
    addFile(contrast.dataSetID, 2, false, 2, "scene2");

    _DataSetPicInfo_ info;
    // A value that none of the planted files would produce, so finding it afterwards shows the
    // field was not touched.
    info.waitConfirmFileNum = 5;
    m_core->GetContrastSencePicAPI(contrast.dataSetID, "scene1", info);

    EXPECT_EQ(12, info.bgImgNum);
    EXPECT_EQ(2, info.validLabelFileNum);
    EXPECT_EQ(1, info.noLabelFileNum);
    EXPECT_EQ(3, info.fgImgNum);
    EXPECT_EQ(5, info.waitConfirmFileNum) << "the other counts keep their values";
    // One request per list, although the 12 background pictures exceed a page of 10, so the count
    // cannot be the number of rows on one page.
    EXPECT_EQ(3, m_fake.countTo("/algorithms/datasets/file/page-list/query"));

    m_fake.script("/algorithms/datasets/file/page-list/query", FakeReply::drop());
    // 99 differs from the real 12, so a kept value can be told from one that was read again.
    info.bgImgNum = 99;
    m_core->GetContrastSencePicAPI(contrast.dataSetID, "scene1", info);
    EXPECT_EQ(99, info.bgImgNum) << "a failed list leaves its count";
    EXPECT_EQ(3, info.fgImgNum);
}

TEST_F(FacadeDataSetFilesTest, DeletedFilesLeaveThePlatformAndTheCachedCount)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    const std::string a = addFile(dataSet.dataSetID, 2);
    const std::string b = addFile(dataSet.dataSetID, 2);
    addFile(dataSet.dataSetID, 2);
    // addFile writes only to the fake, so the cached count has to be set by hand. Deleting two
    // files then takes it from 3 to 1.
    m_store->setDataSetFileNum(dataSet.dataSetID, 3);
    std::string error;

    ASSERT_TRUE(m_core->DeleteDataSetFile(dataSet.dataSetID, a + "," + b, 2, error)) << error;
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    EXPECT_EQ(1, cached.fileNum);
    {
        // The block releases the mutex before the next facade call, whose request the fake has to
        // answer from the same state.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        EXPECT_EQ(1u, FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].files.size());
    }

    // File a went with the first deletion, so the platform refuses it now and its message must
    // reach the caller.
    EXPECT_FALSE(m_core->DeleteDataSetFile(dataSet.dataSetID, a, 1, error));
    EXPECT_EQ("文件不存在", error);
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    EXPECT_EQ(1, cached.fileNum) << "a refused deletion keeps the count";
}

TEST_F(FacadeDataSetFilesTest, TheMarkShapeChangesOnlyWhenThePlatformAgrees)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);

    ASSERT_TRUE(m_core->ModifyDateSetMarkTypeAPI(dataSet.dataSetID, MARKTYPE_QUAD));
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    EXPECT_EQ(MARKTYPE_QUAD, cached.taggingMode);

    // The cache holds MARKTYPE_QUAD from the accepted change. Asking for MARKTYPE_RECT and being
    // refused must leave it there, so the cache may be written only after the platform's
    // agreement.
    m_fake.script("/algorithms/dataset/tagging/mode/switch", FakeReply::envelope("500", "数据集存在已标注图片"));
    EXPECT_FALSE(m_core->ModifyDateSetMarkTypeAPI(dataSet.dataSetID, MARKTYPE_RECT));
    ASSERT_TRUE(m_core->getDataSetByID(dataSet.dataSetID, cached));
    EXPECT_EQ(MARKTYPE_QUAD, cached.taggingMode);
}

TEST_F(FacadeDataSetFilesTest, EachKindReadsItsTagsFromItsList)
{
    const char *const kStatistics = "/algorithms/datasets/material-statistic";
    const char *const kTree = "/algorithms/hybrid/tag-tree";
    const char *const kLabels = "/algorithms/detection/label/list";
    const char *const kClassify = "/algorithms/classification/label/list/page";
    // Most kinds switch routes with fromPlatform, but not all: the image contrast row reads the
    // statistics even with false, and the video classification row reads the classification list
    // even with true. A new kind needs a row for each flag value that matters.
    const struct
    {
        DATASET_TYPE kind;
        DATASET_BIRD_TYPE subKind;
        bool fromPlatform;
        const char *route;  // nullptr: no request
    } rows[] = {
        {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, true, kStatistics},
        {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false, kTree},
        {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, true, kStatistics},
        {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, false, kClassify},
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, true, kStatistics},
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, false, kLabels},
        {DATASET_BLEND, BIRD_TYPE_BLEND, true, kStatistics},
        {DATASET_BLEND, BIRD_TYPE_BLEND, false, kTree},
        {DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, false, kStatistics},
        {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, true, kStatistics},
        {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, false, kLabels},
        {DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, true, kClassify},
        {DATASET_OCR, BIRD_TYPE_NONE, true, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.kind) + (row.fromPlatform ? " from the platform" : " listed"));
        const _DataSetVerInfo_ dataSet = createDataSet(row.kind, row.subKind);
        // Drops whatever creating the data set sent, so that the requests examined below come from
        // getDataSetTag alone.
        m_fake.clearRequests();
        _DataSetTagInfo_ tags;

        m_core->getDataSetTag(dataSet, tags, row.fromPlatform);

        const std::vector<FakeRequest> sent = m_fake.requests();
        // Has to come before the route checks: this row has a null route, and there is no first
        // request to look at.
        if (!row.route) {
            EXPECT_TRUE(sent.empty());
            continue;
        }
        // One request in total and one to the expected route together rule out both a wrong list
        // and an extra read. The assertion also protects the access to sent[0].
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(1, m_fake.countTo(row.route));
        EXPECT_EQ(std::to_string(dataSet.dataSetID), sent[0].field("dataSetId"));
    }
}

TEST_F(FacadeDataSetFilesTest, QualityResultCarriesTheCountsBesideTheAnalysis)
{
    const _DataSetVerInfo_ detection = createDataSet(DATASET_DETECTION);
    const _DataSetVerInfo_ multi = createDataSet(DATASET_MULTI_CLASSIFY);
    const _DataSetVerInfo_ ocr = createDataSet(DATASET_OCR, BIRD_TYPE_NONE);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &content = FakeContent::of(m_fake.state()).dataSets;
        // Detection labels are flat, while the multi classification set has a tag with two child
        // items. The two shapes fill subCounts differently, as the checks below show.
        content[detection.dataSetID].labels = {FakeTagNode{"L1", "car", "2026-01-01 00:00:01", 4, {}},
                                               FakeTagNode{"L2", "bus", "2026-01-01 00:00:02", 1, {}}};
        content[multi.dataSetID].labels = {FakeTagNode{
            "T1", "colour", "2026-01-01 00:00:01", 5,
            {FakeTagNode{"I1", "red", "2026-01-01 00:00:02", 3, {}},
             FakeTagNode{"I2", "blue", "2026-01-01 00:00:03", 2, {}}}}};
        // The result is JSON text inside a string field, so it has to be parsed separately from
        // the reply around it.
        content[detection.dataSetID].quality = QJsonObject{
            {"status", 2}, {"msg", ""}, {"createTime", "2026-12-01"}, {"result", "[{\"img_wh\":{\"4:3\":5}}]"}};
    }
    addFile(ocr.dataSetID, 3, true);
    addFile(ocr.dataSetID, 2);
    addFile(ocr.dataSetID, 2);
    std::string error;

    _DataSetQualityAnalysis_ analysis;
    ASSERT_TRUE(m_core->queryQualityAnalysis(detection.dataSetID, analysis, error)) << error;
    // A missing key reads as 0 through the map's operator[], so an absent entry fails the
    // comparison instead of throwing.
    EXPECT_EQ(5, analysis.imgWh["4:3"]);
    ASSERT_EQ(2u, analysis.labelStats.size());
    EXPECT_EQ("car", analysis.labelStats[0].name);
    EXPECT_EQ(4, analysis.labelStats[0].count);
    // A flat label has no children to list, so its own count appears under this one key; the total
    // is 4 + 1 = 5.
    EXPECT_EQ(4, analysis.labelStats[0].subCounts["目标数"]);
    EXPECT_EQ(5, analysis.totalTargetNum);

    // Never analysed: false with the platform's text, the counts still filled.
    analysis = _DataSetQualityAnalysis_();
    EXPECT_FALSE(m_core->queryQualityAnalysis(multi.dataSetID, analysis, error));
    EXPECT_EQ("未进行图像诊断", error);
    ASSERT_EQ(1u, analysis.labelStats.size());
    EXPECT_EQ("colour", analysis.labelStats[0].name);
    // With child items the keys are the items' names, and the parent tag gives a single entry in
    // labelStats.
    EXPECT_EQ(3, analysis.labelStats[0].subCounts["red"]);
    EXPECT_EQ(2, analysis.labelStats[0].subCounts["blue"]);

    // The reset matters: without it the statistics of the previous set could satisfy or spoil the
    // checks.
    analysis = _DataSetQualityAnalysis_();
    EXPECT_FALSE(m_core->queryQualityAnalysis(ocr.dataSetID, analysis, error));
    EXPECT_TRUE(analysis.labelStats.empty());
    EXPECT_EQ(3, analysis.totalTargetNum) << "marked and unmarked pictures";
}

// A diagnosis started through the facade runs on the platform and ends with
// distributions drawn from the set's pictures and the boxes of its marked
// pictures (not of those waiting for confirmation): while it runs the query
// says so, and a new diagnosis shows the former report until it ends.
TEST_F(FacadeDataSetFilesTest, AStartedDiagnosisEndsWithTheSetsPicturesAndMarks)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    const auto box = [](int x1, int y1, int x2, int y2) {
        return QJsonObject{{"labelTagId", "L1"}, {"labelName", "car"}, {"x1", x1}, {"y1", y1}, {"x2", x2}, {"y2", y2}};
    };
    // Unlike addFile this sets the picture size, which the resolution and ratio distributions
    // depend on. It locks the mutex itself, so it is called outside the locked blocks.
    const auto add = [&](int width, int height, int isTag, const QJsonArray &marks) {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeFile file;
        file.id = "Q" + std::to_string(++m_files);
        file.width = width;
        file.height = height;
        file.isTag = isTag;
        file.marks = marks;
        FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].files.push_back(file);
    };
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].labels = {
            FakeTagNode{"L1", "car", "2026-01-01 00:00:01", 0, {}}};
        // An hour is far longer than the test takes, so the diagnosis is certain to be still
        // running when it is queried.
        FakeContent::of(m_fake.state()).qualityAnalysisMs = 60 * 60 * 1000;
    }
    // A quarter and a hundredth of the picture, 4:3 both; a tall box.
    add(640, 480, 3, QJsonArray{box(0, 0, 320, 240), box(0, 0, 64, 48)});
    // The box is 50 by 200: 10000 of 307200 pixels, about 0.033 of the picture, with a width to
    // height ratio of 0.25.
    add(640, 480, 3, QJsonArray{box(100, 100, 150, 300)});
    add(1920, 1080, 2, QJsonArray());
    // A waiting picture whose box fills the frame. If its box were counted, objRatio would gain a
    // ">0.5" entry.
    add(1920, 1080, 7, QJsonArray{box(0, 0, 1920, 1080)});
    std::string error;

    _DataSetQualityAnalysis_ analysis;
    // The query also returns false before a first diagnosis and during it, so the status is what
    // tells the two apart.
    EXPECT_FALSE(m_core->queryQualityAnalysis(dataSet.dataSetID, analysis, error));
    EXPECT_EQ(2, analysis.status) << "never analysed";
    ASSERT_TRUE(m_core->startDataSetQualityAnalysis(dataSet.dataSetID, error)) << error;
    analysis = _DataSetQualityAnalysis_();
    EXPECT_FALSE(m_core->queryQualityAnalysis(dataSet.dataSetID, analysis, error));
    EXPECT_EQ(1, analysis.status) << "analysing";
    EXPECT_FALSE(analysis.createTime.empty());
    EXPECT_TRUE(analysis.imgResolution.empty());

    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // Shortening the time lets the diagnosis already started count as finished at the next
        // query; no second start is needed.
        FakeContent::of(m_fake.state()).qualityAnalysisMs = 0;
    }
    analysis = _DataSetQualityAnalysis_();
    ASSERT_TRUE(m_core->queryQualityAnalysis(dataSet.dataSetID, analysis, error)) << error;
    EXPECT_EQ(3, analysis.status) << "finished";
    using Counts = std::map<std::string, int>;
    // All four pictures count here, the unmarked and the waiting one included; only the box
    // distributions leave those out.
    EXPECT_EQ((Counts{{"1920*1080", 2}, {"640*480", 2}}), analysis.imgResolution);
    // 640/480 is about 1.33 and 1920/1080 about 1.78, two pictures each.
    EXPECT_EQ((Counts{{"1.1-1.4", 2}, {"1.6-2", 2}}), analysis.imgWh);
    // The quarter box gives exactly 0.25 and falls into "0.25-0.5", so a range includes its lower
    // edge. The hundredth and the tall box at 0.033 share the lowest range shown.
    EXPECT_EQ((Counts{{"0.01-0.05", 2}, {"0.25-0.5", 1}}), analysis.objRatio);
    // The tall box gives 0.25, the two 4:3 boxes about 1.33.
    EXPECT_EQ((Counts{{"0.25-0.5", 1}, {"1-1.5", 2}}), analysis.objWhRatio);
    // Keys are boxes per picture, values are pictures: one marked picture has one box, the other
    // has two.
    EXPECT_EQ((Counts{{"1", 1}, {"2", 1}}), analysis.boxesDense);
    EXPECT_EQ(1, analysis.picInfo.noLabelFileNum);
    EXPECT_EQ(1, analysis.picInfo.waitConfirmFileNum);
    ASSERT_EQ(1u, analysis.labelStats.size());
    // Two marked pictures and the waiting one. The label count includes the waiting picture,
    // unlike the box distributions, and the picture with two boxes counts once.
    EXPECT_EQ(3, analysis.labelStats[0].count) << "pictures carrying the label";

    // A new diagnosis over a picture more: the former report until it ends.
    add(640, 480, 3, QJsonArray{box(0, 0, 640, 480)});
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).qualityAnalysisMs = 60 * 60 * 1000;
    }
    ASSERT_TRUE(m_core->startDataSetQualityAnalysis(dataSet.dataSetID, error)) << error;
    analysis = _DataSetQualityAnalysis_();
    // True this time although the status says analysing, because a former report exists; during
    // the very first diagnosis the same query returned false.
    EXPECT_TRUE(m_core->queryQualityAnalysis(dataSet.dataSetID, analysis, error)) << error;
    EXPECT_EQ(1, analysis.status);
    // Still 2, though a third 640 by 480 picture is already in the set: the report shown is the
    // old one.
    EXPECT_EQ(2, analysis.imgResolution["640*480"]);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).qualityAnalysisMs = 0;
    }
    analysis = _DataSetQualityAnalysis_();
    ASSERT_TRUE(m_core->queryQualityAnalysis(dataSet.dataSetID, analysis, error)) << error;
    EXPECT_EQ(3, analysis.imgResolution["640*480"]);
    // The added box covers its whole picture, a ratio of 1.
    EXPECT_EQ(1, analysis.objRatio[">0.5"]);
}

// The video page's list, every page of it: 55 videos over two pages of 50,
// each with its summary read; a picture set has no videos, and a list that
// cannot be read lists none.
TEST_F(FacadeDataSetFilesTest, TheVideoListHoldsEveryVideoOfTheSet)
{
    const _DataSetVerInfo_ dataSet = createDataSet(DATASET_VIDEO_BEHAVIOR);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].files;
        for (int i = 1; i <= 55; ++i) {
            FakeFile file;
            file.id = "V" + std::to_string(i);
            file.name = "clip" + std::to_string(i) + ".mp4";
            file.key = "k" + std::to_string(i);
            file.width = 1920;
            file.height = 1080;
            // The first field differs per video, 101 to 155, so the frame count read at the end
            // shows that a summary stayed with its own video.
            file.videoInfo = std::to_string(100 + i) + " 4000 2048 1920 1080 25";
            files.push_back(file);
        }
    }
    // Starts with one blank entry; appending instead of replacing would give 56.
    std::vector<_VideoInfo_> videos(1);
    m_core->GetDatasetVideoID(dataSet, videos);
    ASSERT_EQ(videos.size(), 55u);
    std::vector<std::string> ids;
    for (const _VideoInfo_ &video : videos)
        ids.push_back(video.id);
    EXPECT_EQ(ids.front(), "V1");
    EXPECT_EQ(ids.back(), "V55");
    // The set drops repeated ids, so 55 here means no page was read twice in place of another.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 55u);
    const _VideoInfo_ &last = videos.back();
    EXPECT_EQ(std::vector<std::string>({last.fileName, last.key}), (std::vector<std::string>{"clip55.mp4", "k55"}));
    EXPECT_EQ(std::vector<int>({last.frameCount, last.frameWidth, last.frameHeight, last.frameRate}),
              (std::vector<int>{155, 1920, 1080, 25}));

    const _DataSetVerInfo_ pictures = createDataSet(DATASET_DETECTION);
    // The set does hold a file, so the empty list comes from the kind of set and not from a lack
    // of files.
    addFile(pictures.dataSetID, 2);
    m_core->GetDatasetVideoID(pictures, videos);
    EXPECT_TRUE(videos.empty());

    m_fake.script("/algorithms/datasets/file/page-list/query", FakeReply::drop(), 100);
    // Two blank entries make the clearing visible. Unlike the picture counts, which keep their
    // values when a read fails, the video list is emptied.
    videos.resize(2);
    m_core->GetDatasetVideoID(dataSet, videos);
    m_fake.clearScripts();
    EXPECT_TRUE(videos.empty());
}

}  // namespace
