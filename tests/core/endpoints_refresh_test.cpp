// The cache refresh after a login: what it asks the platform for, what it
// stores, and that a failing kind keeps what the cache held.

#include "EndpointFixture.h"

#include <QJsonDocument>

#include <set>

#include <gtest/gtest.h>

namespace {

// Seeds models and data sets on the fake platform, runs the client's refresh calls and reads the
// result back from the store, which is what the client fills. The helpers query the store again on
// each call, so a test sees its state after the latest refresh. Tests of failure script replies
// before the refresh they are meant for, then compare the store with what it held before. Request
// counts are part of the checks, because they show which follow-up requests a refresh makes or
// leaves out.
class RefreshEndpoints : public EndpointFixture
{
protected:
    std::vector<_ModelInfo_> models(int type)
    {
        std::vector<_ModelInfo_> list;
        m_store->getModelListByType(type, &list);
        return list;
    }

    std::vector<_DataSetVerInfo_> dataSets(int type)
    {
        std::vector<_DataSetVerInfo_> list;
        m_store->getDataSetsOfType(type, &list);
        return list;
    }
};

// The totals come from two levels of requests: lists read kind by kind and page by page, then one
// version request for each model found. With two models seeded, that makes two version requests.
TEST_F(RefreshEndpoints, ModelRefreshPagesEveryKindAndReadsEachModelsVersions)
{
    const int older = seedModel(MODEL_DETECTION, "older", 2, false);
    const int newer = seedModel(MODEL_DETECTION, "newer", 1, false);
    // Every page of the first kind reports three pages.
    const QJsonObject threePages{{"code", "200"}, {"msg", ""}, {"data", QJsonArray()},
                                 {"page", QJsonObject{{"page", 3}, {"total", 150}}}};
    // The script matches one kind only, so the detection models still come from the seeded
    // records. Its replies hold no models but report three pages, so the client has to go by the
    // page count and not stop at an empty page.
    m_fake.scriptWhere("/algorithms/model/list/page", {{"modelType", "1"}},
                       FakeReply::raw(200, QJsonDocument(threePages).toJson().toStdString(), "application/json"), 3);
    m_client->refreshModelCache();

    const std::vector<FakeRequest> pages = m_fake.requestsTo("/algorithms/model/list/page");
    ASSERT_EQ(10u, pages.size());  // three pages of the first kind, one of each of the seven others
    // A multiset keeps repeats, so a page asked for twice would fail the comparison, where a set
    // would hide it.
    std::multiset<std::string> firstKindPages;
    for (const FakeRequest& page : pages) {
        if (page.field("modelType") == "1")
            firstKindPages.insert(page.field("pageNo"));
    }
    EXPECT_EQ((std::multiset<std::string>{"1", "2", "3"}), firstKindPages);
    EXPECT_EQ(2, m_fake.countTo("/algorithms/model/record/list"));

    const std::vector<_ModelInfo_> detection = models(MODEL_DETECTION);
    ASSERT_EQ(2u, detection.size());
    // The model seeded last comes first, and its versions follow the same newest-first order
    // below.
    EXPECT_EQ(newer, detection[0].modelID);
    EXPECT_EQ(older, detection[1].modelID);
    EXPECT_EQ(2, detection[1].versionNums);
    ASSERT_EQ(2u, detection[1].versions.size());
    EXPECT_GT(detection[1].versions[0].createTime, detection[1].versions[1].createTime);
    EXPECT_TRUE(models(MODEL_OCR).empty());
}

// Two failures are covered: a kind whose list is lost, and a model that is listed but whose
// versions cannot be read.
TEST_F(RefreshEndpoints, FailingRequestsKeepWhatTheCacheHeld)
{
    const int cachedOnly = seedModel(MODEL_SINGLE_CLASSIFY, "cached", 0);
    m_fake.state().mutex.lock();
    m_fake.state().records.models.clear();  // only the cache knows it
    m_fake.state().mutex.unlock();
    // Seeded after the records were cleared, so the platform still lists this model and the
    // refresh gets as far as asking for its versions.
    const int kept = seedModel(MODEL_DETECTION, "kept versions", 2);

    m_fake.scriptWhere("/algorithms/model/list/page", {{"modelType", "1"}}, FakeReply::drop());
    m_fake.script("/algorithms/model/record/list", FakeReply::drop());  // the detection model's versions
    m_client->refreshModelCache();

    // The platform no longer has this model, so finding it here shows that the lost list left the
    // cached entry in place.
    ASSERT_EQ(1u, models(MODEL_SINGLE_CLASSIFY).size());
    EXPECT_EQ(cachedOnly, models(MODEL_SINGLE_CLASSIFY)[0].modelID);
    const std::vector<_ModelInfo_> detection = models(MODEL_DETECTION);
    ASSERT_EQ(1u, detection.size());
    EXPECT_EQ(kept, detection[0].modelID);
    // The list did succeed for this kind, so the entry was refreshed without its versions being
    // read. Both the versions and their count must survive that.
    EXPECT_EQ(2u, detection[0].versions.size());
    EXPECT_EQ(2, detection[0].versionNums);
}

TEST_F(RefreshEndpoints, DataSetRefreshJoinsBothNaturesAndCountsMixedLabels)
{
    // The last argument is the nature: 0 for the training set, 1 for the check set. Both must end
    // up in one list of the same kind.
    const int train = seedDataSet(DATASET_DETECTION, 1, false, 0);
    const int check = seedDataSet(DATASET_DETECTION, 1, false, 1);
    seedDataSet(DATASET_OCR, 0, false, 1);  // check sets of OCR are not listed
    const int mixed = seedDataSet(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, false);
    for (const char* name : {"first", "A", "B"})
        seedLabel(mixed, name);
    const int emptyMixed = seedDataSet(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, false);

    m_client->refreshDataSetCache();

    const std::vector<_DataSetVerInfo_> detection = dataSets(DATASET_DETECTION);
    ASSERT_EQ(2u, detection.size());
    EXPECT_EQ(check, detection[0].dataSetID);  // newest first
    EXPECT_EQ(train, detection[1].dataSetID);
    EXPECT_TRUE(dataSets(DATASET_OCR).empty());
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_store->getDataSetByID(mixed, &cached));
    // Three labels were seeded and the cached count is 2. The set without labels gives 0, not a
    // negative number.
    EXPECT_EQ(2, cached.labelNums);
    ASSERT_TRUE(m_store->getDataSetByID(emptyMixed, &cached));
    EXPECT_EQ(0, cached.labelNums);
    // One tag tree is read for each of the two mixed sets, and none for the detection sets.
    EXPECT_EQ(2, m_fake.countTo("/algorithms/hybrid/tag-tree"));
    // Kinds 1, 2 and 0 are listed under both natures, the other four under one, mixed once.
    EXPECT_EQ(10, m_fake.countTo("/algorithms/dataset/page"));
    EXPECT_EQ(1, m_fake.countTo("/algorithms/dataset/list"));

    // A kind whose list fails keeps its cached data sets.
    m_fake.clearRequests();
    m_fake.script("/algorithms/dataset/list", FakeReply::drop());
    m_client->refreshDataSetCache();
    EXPECT_EQ(2u, dataSets(DATASET_BLEND).size());
    // The trees are read for sets taken from the list, so a lost list leads to no tree requests.
    EXPECT_EQ(0, m_fake.countTo("/algorithms/hybrid/tag-tree"));

    // So does a kind read page by page.
    m_fake.script("/algorithms/dataset/page", FakeReply::drop(), 100);
    m_client->refreshDataSetCache();
    m_fake.clearScripts();
    const std::vector<_DataSetVerInfo_> kept = dataSets(DATASET_DETECTION);
    ASSERT_EQ(2u, kept.size());
    EXPECT_EQ(check, kept[0].dataSetID);
    EXPECT_EQ(train, kept[1].dataSetID);
}

TEST_F(RefreshEndpoints, DataSetRefreshKeepsUploadsUnderWay)
{
    const int uploading = seedDataSet(DATASET_DETECTION, 1, false, 0);
    const int idle = seedDataSet(DATASET_DETECTION, 1, false, 0);
    // The first refresh brings both sets into the cache, so that the upload state and counts set
    // next have an entry to go to.
    m_client->refreshDataSetCache();
    m_store->setDataSetUploadState(uploading, UPLOAD_STATE_UPLOADING);
    m_store->setDataSetPicCounts(uploading, 3, 1, 10);

    m_client->refreshDataSetCache();

    // Upload progress is known to the client alone, so a refresh has to carry it over when it
    // replaces the entry. The counts keep their positions: 3, 1 and 10 at indexes 0, 1 and 2.
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_store->getDataSetByID(uploading, &cached));
    EXPECT_EQ(UPLOAD_STATE_UPLOADING, cached.uploadState);
    EXPECT_EQ(3, cached.uploadingCounts[0]);
    EXPECT_EQ(1, cached.uploadingCounts[1]);
    EXPECT_EQ(10, cached.uploadingCounts[2]);
    // The second set shows that the kept state stays with its own entry.
    ASSERT_TRUE(m_store->getDataSetByID(idle, &cached));
    EXPECT_EQ(UPLOAD_STATE_NONE, cached.uploadState);
}

TEST_F(RefreshEndpoints, VersionRefreshesStoreOnlyWhatWasRead)
{
    const int modelId = seedModel(MODEL_DETECTION, "m", 2);
    _ModelInfo_ model;
    ASSERT_TRUE(m_store->getModelByID(modelId, &model));
    const int versionId = model.versions[0].versionID;

    // A refused request makes the call return false, which is how a caller learns that nothing was
    // read.
    m_fake.script("/algorithms/model/record/list", FakeReply::envelope("500", "x"));
    EXPECT_FALSE(m_client->refreshModelVersions(model, true));
    {
        // The lock covers just the edit and is released before the client sends its next request.
        // The platform now has one version where the cache has two.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.findModel(modelId)->versions.pop_back();
    }
    EXPECT_TRUE(m_client->refreshModelVersions(model, false));
    ASSERT_TRUE(m_store->getModelByID(modelId, &model));
    EXPECT_EQ(1, model.versionNums);

    // This id matches none of the model's versions, so the known version keeps the state 2. The
    // same call with the right id then changes it to 1.
    m_client->refreshModelVer(modelId, 987654);
    _ModelVerInfo_ version;
    ASSERT_TRUE(m_store->getModelVerByID(modelId, versionId, &version));
    EXPECT_EQ(2, version.releaseUrlState);
    m_client->refreshModelVer(modelId, versionId);
    ASSERT_TRUE(m_store->getModelVerByID(modelId, versionId, &version));
    EXPECT_EQ(1, version.releaseUrlState);
}

} // namespace
