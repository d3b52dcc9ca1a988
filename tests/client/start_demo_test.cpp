// The demo data folder that scripts/run hands to the fake platform: its
// models and data sets reach the client's caches at login.
#include "CCurlDownload.h"
#include "CHttpClient.h"
#include "ClientTestSupport.h"
#include "FakeDemoData.h"
#include "FakeObjectStorage.h"
#include "FakePlatform.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The fake as scripts/run starts it with the demo's data, and the client's
// core logged in to it.
class StartDemo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid());
        for (const char *name : {"records.json", "accounts.json"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(TALVERO_SOURCE_DIR "/fake-platform/demo/") + QLatin1String(name),
                                    m_data.filePath(QLatin1String(name))));
        FakePlatform::Options options;
        options.dataFolder = m_data.path().toStdString();
        m_fake.reset(new FakePlatform(options));
        std::string error;
        ASSERT_TRUE(m_fake->start(&error)) << error;
        FakeDemoData::Options demo;
        demo.dataFolder = options.dataFolder;
        demo.kolvexProgram = TALVERO_BIN_DIR "/Kolvex/Kolvex";
        m_storage = FakeDemoData::start(*m_fake, demo, &error);
        ASSERT_TRUE(m_storage) << error;

        ASSERT_TRUE(m_fake->writeClientConfig(m_folder.path().toStdString()));
        m_programFolder.reset(new ScopedProgramFolder(m_folder.path()));
        CPublicData::getInstance()->setToken(std::string());
        CDataCenter *center = CDataCenter::instance();
        ASSERT_TRUE(center->initCore());
        m_coreStarted = true;
        _LoginParam_ param;
        param.account = "tester";
        param.password = "Passw0rd";
        _LoginInfo_ info;
        ASSERT_TRUE(center->loginAIPlateForm(param, info)) << info.message;
        center->UpdateModelDstasetInfo();
    }
    void TearDown() override
    {
        if (m_coreStarted)
            CDataCenter::instance()->finitCore();
        CPublicData::getInstance()->setToken(std::string());
        if (m_storage)
            m_storage->stop();
        if (m_fake)
            m_fake->stop();
    }

    static _DataSetVerInfo_ dataSet(DATASET_TYPE type, DATASET_BIRD_TYPE subType, const std::string &name)
    {
        std::vector<_DataSetVerInfo_> sets;
        CDataCenter::instance()->getDataSetList(type, subType, sets, DATASET_NATURE_TRAIN);
        const auto found = std::find_if(sets.begin(), sets.end(),
                                        [&](const _DataSetVerInfo_ &set) { return set.dataName == name; });
        return found == sets.end() ? _DataSetVerInfo_() : *found;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_folder;
    std::unique_ptr<FakePlatform> m_fake;
    std::unique_ptr<FakeObjectStorage> m_storage;
    std::unique_ptr<ScopedProgramFolder> m_programFolder;
    bool m_coreStarted = false;
};

TEST_F(StartDemo, DemoRecordsReachTheCachesAtLogin)
{
    CDataCenter *center = CDataCenter::instance();
    std::vector<_ModelInfo_> models;
    center->GetAllModelList(models);
    EXPECT_EQ(4u, models.size());
    std::vector<_DataSetVerInfo_> detectionSets;
    center->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, detectionSets, DATASET_NATURE_TRAIN);
    ASSERT_EQ(2u, detectionSets.size());
    EXPECT_EQ("车牌票面检测集", detectionSets.front().dataName);
    // Each copy of a photograph is a file of its own.
    EXPECT_EQ(122, detectionSets.front().fileNum);
    EXPECT_EQ("水果检测训练集", detectionSets.back().dataName);
    EXPECT_EQ(125, detectionSets.back().fileNum);
}

// Every label a training page offers of a demo set, at every level.
std::vector<_BasicTag_> offeredLabels(const _DataSetTagInfo_ &tags)
{
    std::vector<_BasicTag_> labels(tags.basicTags.begin(), tags.basicTags.end());
    for (const _ClassifyOfBlendTag_ &tag : tags.classifyTags) {
        labels.push_back(tag);
        labels.insert(labels.end(), tag.items.begin(), tag.items.end());
    }
    for (const _BlendOfBlendTag_ &top : tags.blendTags) {
        labels.push_back(top);
        for (const _ClassifyOfBlendTag_ &tag : top.tags) {
            labels.push_back(tag);
            labels.insert(labels.end(), tag.items.begin(), tag.items.end());
        }
    }
    return labels;
}

// A new user can train on every demo set the training pages offer: each of
// its labels reaches what the client and the platform ask for (40 pictures a
// label; an image comparison scene 40 backgrounds and 40 marked foregrounds;
// the video kinds 300 clips over the labels chosen, so each label here has
// at least half of that).
TEST_F(StartDemo, EveryLabelOfATrainableDemoSetReachesWhatATrainingAsks)
{
    struct Trainable
    {
        DATASET_TYPE type;
        DATASET_BIRD_TYPE subType;
        const char *name;
        size_t labels;
        int fewest;
    };
    const Trainable kSets[] = {
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "水果检测训练集", 5, 40},
        {DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, "车牌票面检测集", 3, 40},
        {DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "图像单标签分类集", 3, 40},
        {DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL, "场景多标签分类集", 7, 40},
        {DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, "球类运动混合检测集", 2, 40},
        {DATASET_BLEND, BIRD_TYPE_BLEND, "人员动作三级混合集", 5, 40},
        {DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, "场景对比数据集", 3, 40},
        {DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, "行人行为视频集", 2, 300},
        {DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, "视频场景分类集", 3, 150},
    };
    for (const Trainable &entry : kSets) {
        SCOPED_TRACE(entry.name);
        _DataSetVerInfo_ set = dataSet(entry.type, entry.subType, entry.name);
        ASSERT_EQ(entry.name, set.dataName);
        _DataSetTagInfo_ tags;
        CDataCenter::instance()->getDataSetTag(set, tags, true);
        const std::vector<_BasicTag_> labels = offeredLabels(tags);
        EXPECT_EQ(entry.labels, labels.size());
        for (const _BasicTag_ &label : labels) {
            SCOPED_TRACE(label.tagName);
            if (entry.type == DATASET_IMAGE_CONTRAST) {
                EXPECT_GE(label.bgImgNum, entry.fewest);
                EXPECT_GE(label.labelImgNum, entry.fewest);
                // Backgrounds are not foregrounds waiting for marks.
                EXPECT_EQ(label.fgImgNum, label.labelImgNum + label.noLabelImgNum);
            } else {
                EXPECT_GE(label.fileNum, entry.fewest);
            }
        }
    }
    // Text recognition asks for 10 marked pictures of the set.
    const _DataSetVerInfo_ ocr = dataSet(DATASET_OCR, BIRD_TYPE_NONE, "文字识别训练集");
    ASSERT_EQ("文字识别训练集", ocr.dataName);
    EXPECT_GE(ocr.labelImgNums, 10);
}

// An export of a finished demo version downloads a model package: the
// address the platform gives answers with more than the error page the
// client takes a short download for.
TEST_F(StartDemo, AFinishedDemoVersionsModelPackageDownloads)
{
    std::vector<_ModelInfo_> models;
    CDataCenter::instance()->GetAllModelList(models);
    int versionId = 0;
    for (const _ModelInfo_ &model : models)
        for (const _ModelVerInfo_ &version : model.versions)
            if (version.trainState == TRAIN_STATE_FINISHED && versionId == 0)
                versionId = version.versionID;
    ASSERT_NE(0, versionId);
    QByteArray description;
    std::string url;
    ASSERT_EQ(0, CHttpClient::getInstance()->GetModelDownloadInfoAPI(versionId, description, url));
    CCurlDownload::Request request;
    request.url = url.find("://") == std::string::npos ? "http://" + url : url;
    std::string body;
    const CCurlDownload::Outcome outcome = CCurlDownload::toMemory(request, body);
    EXPECT_TRUE(outcome.ok) << request.url << " " << outcome.httpStatus;
    EXPECT_EQ(200, outcome.httpStatus);
    EXPECT_GT(static_cast<long long>(body.size()), 40960LL);
}

} // namespace
