// The facade's answers from the core's caches: no platform request involved.

#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <gtest/gtest.h>

namespace {

// Seeds the process-wide CPublicData cache with small hand-made model and data set lists, then
// reads them back through a TalveroCore. The two builders make records that differ only in ids,
// names and creation times, so a test can tell which one came back. Filling happens after Init and
// emptying before Finit. Output arguments often start with leftover content, which shows whether a
// call replaces, clears or keeps it.
_ModelVerInfo_ makeVersion(int modelId, int versionId, const char *createTime)
{
    _ModelVerInfo_ version;
    version.modelID = modelId;
    version.versionID = versionId;
    version.createTime = createTime;
    version.version = "V" + std::to_string(versionId);
    return version;
}

_ModelInfo_ makeModel(int modelId, MODEL_TYPE kind, const char *name, std::vector<_ModelVerInfo_> versions)
{
    _ModelInfo_ model;
    model.modelID = modelId;
    model.modelType = kind;
    model.modelName = name;
    model.versions = std::move(versions);
    model.versionNums = int(model.versions.size());
    return model;
}

class FacadeCacheTest : public ::testing::Test
{
protected:
    // The creation times interleave across the two detection models: 111 in March, 121 in
    // February, 112 in January. Keeping the models' own order would therefore not pass as sorting
    // by time.
    void SetUp() override
    {
        m_core.Init();
        CPublicData *config = CPublicData::getInstance();
        config->setModelList(MODEL_DETECTION,
                             {makeModel(11, MODEL_DETECTION, "行人",
                                        {makeVersion(11, 111, "2026-03-01 10:00:00"),
                                         makeVersion(11, 112, "2026-01-01 10:00:00")}),
                              makeModel(12, MODEL_DETECTION, "车辆", {makeVersion(12, 121, "2026-02-01 10:00:00")})});
        config->setModelList(MODEL_OCR, {makeModel(21, MODEL_OCR, "票据", {})});
        _DataSetVerInfo_ dataSet;
        dataSet.dataSetID = 31;
        dataSet.dataName = "道路";
        dataSet.dataSetType = DATASET_DETECTION;
        dataSet.hybridType = BIRD_TYPE_ONE_LEVEL;
        config->setDataSetList(DATASET_DETECTION, {dataSet});
    }

    // CPublicData is a singleton and outlives m_core, so a list filled in SetUp has to be emptied
    // here or it leaks into later tests.
    void TearDown() override
    {
        CPublicData *config = CPublicData::getInstance();
        config->setModelList(MODEL_DETECTION, {});
        config->setModelList(MODEL_OCR, {});
        config->setDataSetList(DATASET_DETECTION, {});
        m_core.Finit();
    }

    TalveroCore m_core;
};

TEST_F(FacadeCacheTest, ListsTheCachedModelsOfAKindAndOfAllKinds)
{
    std::vector<_ModelInfo_> models{makeModel(99, MODEL_BLEND, "stale", {})};

    m_core.getModelList(MODEL_DETECTION, models);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].modelID, 11);
    EXPECT_EQ(models[0].versions.size(), 2u);
    EXPECT_EQ(models[1].modelID, 12);

    // The vector still holds the two detection models, so a kind with nothing cached must clear
    // it.
    m_core.getModelList(MODEL_VIDEO_CLASSIFY, models);
    EXPECT_TRUE(models.empty());

    m_core.GetAllModelList(models);
    // Two detection models plus the one OCR model.
    EXPECT_EQ(models.size(), 3u);
}

TEST_F(FacadeCacheTest, FindsModelsVersionsAndDataSetsById)
{
    _ModelInfo_ model;
    ASSERT_TRUE(m_core.getModelByID(12, model));
    EXPECT_EQ(model.modelName, "车辆");

    _ModelVerInfo_ version;
    ASSERT_TRUE(m_core.getModelVerByID(11, 112, version));
    EXPECT_EQ(version.version, "V112");

    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_core.getDataSetByID(31, dataSet));
    EXPECT_EQ(dataSet.dataName, "道路");
}

TEST_F(FacadeCacheTest, UnknownIdsLeaveTheRecordAsItWas)
{
    _ModelInfo_ model;
    model.modelName = "kept";
    EXPECT_FALSE(m_core.getModelByID(404, model));
    EXPECT_EQ(model.modelName, "kept");

    _ModelVerInfo_ version;
    version.version = "kept";
    EXPECT_FALSE(m_core.getModelVerByID(11, 404, version));
    // Version 111 exists, but under model 11, so a match on the version id alone is not enough.
    EXPECT_FALSE(m_core.getModelVerByID(12, 111, version));
    EXPECT_EQ(version.version, "kept");

    _DataSetVerInfo_ dataSet;
    dataSet.dataName = "kept";
    EXPECT_FALSE(m_core.getDataSetByID(-1, dataSet));
    EXPECT_EQ(dataSet.dataName, "kept");
}

TEST_F(FacadeCacheTest, ListsTheVersionsOfAKindNewestFirst)
{
    std::vector<_ModelVerInfo_> versions;

    m_core.getModelVerSortByCreateTime(MODEL_DETECTION, versions);

    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].versionID, 111);
    EXPECT_EQ(versions[1].versionID, 121);
    EXPECT_EQ(versions[2].versionID, 112);
}

TEST_F(FacadeCacheTest, NoTrainingInThisRunGivesNoTrainingRecords)
{
    // One record to begin with, so an empty result proves the call cleared it.
    std::vector<_ModelVerInfo_> records{makeVersion(1, 2, "")};

    m_core.GetTrainRecord(records);

    EXPECT_TRUE(records.empty());
}

}  // namespace
