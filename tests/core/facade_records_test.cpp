// Models and data sets through the facade against the fake platform: what
// the screens list after each change, and what a failed page leaves behind.

#include "FacadeFixture.h"
#include "PollWait.h"

#include "TalveroCore.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// The text a caller gets when a request had no reply at all, as opposed to a refusal, which
// carries the platform's own words.
const char *const kNetworkFailureText = "请检查网络，稍后再试";

// The seed helpers write straight into the fake platform's records and leave the facade's cache as
// it was. A seeded model therefore shows up only after a refresh such as updateModelList, while a
// seeded data set shows up in the next getDataSetList, which asks the platform itself.
class FacadeRecordsTest : public FacadeFixture
{
protected:
    // Puts a model on the platform as if someone else had made it, and returns its id for later
    // lookups by getModelByID or updateSingleModel.
    int seedModel(int kind, const std::string &name, int versions = 0)
    {
        // Held until the return, so id, create time and insertion are one step for whoever else
        // takes this mutex. A caller must not already hold it, as std::mutex cannot be locked
        // twice by one thread.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords &records = m_fake.state().records;
        FakeModel model;
        model.id = records.newId();
        model.modelType = kind;
        model.name = name;
        model.createTime = records.newCreateTime();
        // Versions are stored oldest first: with versions = 3 the record holds V1, V2, V3. The
        // order is the reverse of the one the facade is expected to list.
        for (int i = 0; i < versions; ++i) {
            FakeModelVersion version;
            version.id = records.newId();
            version.version = "V" + std::to_string(i + 1);
            version.createTime = records.newCreateTime();
            model.versions.push_back(version);
        }
        // The front insertion keeps the records newest first, so the last model seeded has index 0
        // and earlier ones move back by one.
        records.models.insert(records.models.begin(), model);
        return model.id;
    }

    // Data set counterpart of seedModel. The hybridType is the number stored on the platform side,
    // which the facade hands back as a sub-kind: sets seeded with 3 are the ones listed for
    // BIRD_TYPE_BLEND.
    int seedDataSet(int kind, int nature, const std::string &name, int hybridType = 1)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords &records = m_fake.state().records;
        FakeDataSet dataSet;
        dataSet.id = records.newId();
        dataSet.dataSetType = kind;
        dataSet.nature = nature;
        dataSet.hybridType = hybridType;
        dataSet.name = name;
        dataSet.createTime = records.newCreateTime();
        records.dataSets.insert(records.dataSets.begin(), dataSet);
        return dataSet.id;
    }

    // Names the facade lists now.
    std::vector<std::string> modelNames(MODEL_TYPE kind)
    {
        // Reads the cached list and keeps its order, so a comparison with Names checks the sorting
        // as well as the content.
        std::vector<_ModelInfo_> models;
        m_core->getModelList(kind, models);
        std::vector<std::string> names;
        for (const _ModelInfo_ &model : models)
            names.push_back(model.modelName);
        return names;
    }

    // Unlike modelNames this sends page requests and refreshes the cache on the way. A test that
    // wants to know what the cache held before has to look there first.
    std::vector<std::string> dataSetNames(DATASET_TYPE kind, _DataSetNature_ nature,
                                          DATASET_BIRD_TYPE subKind = BIRD_TYPE_ONE_LEVEL)
    {
        std::vector<_DataSetVerInfo_> list;
        m_core->getDataSetList(kind, subKind, list, nature);
        std::vector<std::string> names;
        for (const _DataSetVerInfo_ &record : list)
            names.push_back(record.dataName);
        return names;
    }

    // Makes the n-th request (from 1) to `route` from now on get no reply.
    void dropRequestNumber(const std::string &route, int n)
    {
        // The lambda outlives this call, so the counter is shared rather than a local captured by
        // reference, and copies of the observer still count together. It is atomic because
        // requests may come from more than one thread.
        auto seen = std::make_shared<std::atomic<int>>(0);
        CHttpClient::getInstance()->setRequestObserver([this, route, n, seen](const std::string &url, int) {
            // The route is matched as the end of the URL. The size test has to come first: for a
            // URL shorter than the route the unsigned subtraction would wrap round and compare
            // would throw. The increment comes last, so requests to other routes do not count.
            // With n = 2 the first match passes, and the second scripts the drop that it then
            // meets itself.
            if (url.size() >= route.size() && url.compare(url.size() - route.size(), route.size(), route) == 0 &&
                ++*seen == n)
                m_fake.script(route, FakeReply::drop());
        });
    }

    using Names = std::vector<std::string>;
};

// Follows two models through creation, renaming and deletion. Up to the explicit refresh near the
// end the list is read without one, so each change has to reach the cache by itself.
TEST_F(FacadeRecordsTest, ModelsCreatedRenamedAndDeletedShowInTheList)
{
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->CreatModel("helmet", MODEL_DETECTION, "", "", false, code, error)) << error;
    EXPECT_EQ(200, code);
    ASSERT_TRUE(m_core->CreatModel("vest", MODEL_DETECTION, "13800000000", "反光衣", true, code, error)) << error;
    EXPECT_EQ((Names{"vest", "helmet"}), modelNames(MODEL_DETECTION)) << "newest first";
    EXPECT_TRUE(modelNames(MODEL_OCR).empty());

    std::vector<_ModelInfo_> models;
    // A copy taken while both models exist: index 0 is vest, index 1 is helmet. It is not read
    // again, so models[0] still names vest after its deletion.
    m_core->getModelList(MODEL_DETECTION, models);
    const int helmetId = models[1].modelID;
    ASSERT_TRUE(m_core->ModifyModel(helmetId, "hard hat", "", "", error)) << error;
    _ModelInfo_ renamed;
    ASSERT_TRUE(m_core->getModelByID(helmetId, renamed));
    EXPECT_EQ("hard hat", renamed.modelName);
    // The description was passed as an empty string and reads back as this placeholder text.
    EXPECT_EQ("空", renamed.description);

    ASSERT_TRUE(m_core->DelModel(models[0].modelID, error)) << error;
    EXPECT_EQ((Names{"hard hat"}), modelNames(MODEL_DETECTION));

    // What the platform holds and what the refreshed cache lists agree.
    m_core->updateModelList(MODEL_DETECTION);
    EXPECT_EQ((Names{"hard hat"}), modelNames(MODEL_DETECTION));
    EXPECT_FALSE(m_core->getModelByID(models[0].modelID, renamed));
}

// Covers the two ways a change can fail: the platform answers with a refusal, giving its own code
// and text, or there is no answer, giving the network text.
TEST_F(FacadeRecordsTest, RefusedOrUnansweredModelChangesGiveTheirTexts)
{
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->CreatModel("dup", MODEL_OCR, "", "", false, code, error)) << error;

    EXPECT_FALSE(m_core->CreatModel("dup", MODEL_OCR, "", "", false, code, error));
    EXPECT_EQ(500, code);
    EXPECT_EQ("模型名称已存在", error);

    // A value that is neither the 200 of a success nor the 500 of the refusal above, so finding it
    // again proves that the call left the code alone.
    code = 7;
    m_fake.script("/algorithms/model/save", FakeReply::drop());
    EXPECT_FALSE(m_core->CreatModel("other", MODEL_OCR, "", "", false, code, error));
    EXPECT_EQ(7, code) << "no reply, no code";
    EXPECT_EQ(kNetworkFailureText, error);

    // The scripted envelope replaces the fake's normal answer, so the deletion is refused although
    // nothing uses the model.
    m_fake.script("/algorithms/model/delete", FakeReply::envelope("500", "模型使用中"));
    std::vector<_ModelInfo_> models;
    m_core->getModelList(MODEL_OCR, models);
    // Neither the refused duplicate nor the unanswered "other" may have entered the list. The
    // check is an ASSERT because models[0] is read next.
    ASSERT_EQ(1u, models.size());
    EXPECT_FALSE(m_core->DelModel(models[0].modelID, error));
    EXPECT_EQ("模型使用中", error);
    EXPECT_EQ((Names{"dup"}), modelNames(MODEL_OCR)) << "a refused deletion keeps the model";
}

// The 55 plain models and the one with versions make 56, and the one seeded last has to come out
// first.
TEST_F(FacadeRecordsTest, ModelRefreshReadsEveryPageAndTheVersionsNewestFirst)
{
    for (int i = 0; i < 55; ++i)
        seedModel(MODEL_BLEND, "m" + std::to_string(i));
    const int withVersions = seedModel(MODEL_BLEND, "newest", 3);

    m_core->updateModelList(MODEL_BLEND);

    const Names names = modelNames(MODEL_BLEND);
    ASSERT_EQ(56u, names.size());
    EXPECT_EQ("newest", names.front());
    // m0 was seeded first and sits at the far end, so a refresh that stopped early would lose it.
    EXPECT_EQ("m0", names.back());
    _ModelInfo_ model;
    ASSERT_TRUE(m_core->getModelByID(withVersions, model));
    // The count and the vector are separate fields and have to agree. The size is asserted before
    // the vector is indexed.
    ASSERT_EQ(3, model.versionNums);
    ASSERT_EQ(3u, model.versions.size());
    EXPECT_EQ("V3", model.versions[0].version);
    EXPECT_EQ("V1", model.versions[2].version);

    std::vector<_ModelVerInfo_> versions;
    m_core->getModelVerSortByCreateTime(MODEL_BLEND, versions);
    // This list spans all models of the kind, but just one of them was given versions, hence three
    // entries.
    ASSERT_EQ(3u, versions.size());
    EXPECT_EQ("V3", versions[0].version);
}

// One call has to fill models of two kinds and the data sets. After that a single model is reread,
// once with a reply and once without.
TEST_F(FacadeRecordsTest, TheRefreshAfterLoginFillsEveryKindAndOneModelCanBeReread)
{
    const int ocrModel = seedModel(MODEL_OCR, "reader", 1);
    seedModel(MODEL_DETECTION, "helmet");
    const int dataSet = seedDataSet(DATASET_SINGLE_CLASSIFY, DATASET_NATURE_TRAIN, "cats");

    m_core->UpdateModelDstasetInfo();

    EXPECT_EQ((Names{"reader"}), modelNames(MODEL_OCR));
    EXPECT_EQ((Names{"helmet"}), modelNames(MODEL_DETECTION));
    // No data set list was asked for in this test, so the lookup succeeds only if the refresh
    // itself put the set into the cache.
    _DataSetVerInfo_ cached;
    EXPECT_TRUE(m_core->getDataSetByID(dataSet, cached));

    {
        // The block ends the lock before the facade sends its next request. Held any longer, it
        // could keep the fake from answering.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeModelVersion version;
        version.id = m_fake.state().records.newId();
        version.version = "V2";
        version.createTime = m_fake.state().records.newCreateTime();
        // Index 1 is "reader": it was seeded first, and "helmet" was then inserted in front of it.
        m_fake.state().records.models[1].versions.push_back(version);
    }
    m_core->updateSingleModel(ocrModel);
    _ModelInfo_ model;
    ASSERT_TRUE(m_core->getModelByID(ocrModel, model));
    EXPECT_EQ(2u, model.versions.size());

    // The versions come from a route of their own, so dropping this one fails the reread of the
    // model's versions.
    m_fake.script("/algorithms/model/record/list", FakeReply::drop());
    m_core->updateSingleModel(ocrModel);
    ASSERT_TRUE(m_core->getModelByID(ocrModel, model));
    EXPECT_EQ(2u, model.versions.size()) << "a failed read keeps the cached versions";
}

// The cache holds 60 models and the platform 61 when the second refresh loses a page. A full
// replacement would show 61 and a partial one fewer than 60, so exactly 60 means the cache was
// left alone.
TEST_F(FacadeRecordsTest, AModelRefreshCutShortKeepsTheCachedList)
{
    for (int i = 0; i < 60; ++i)
        seedModel(MODEL_DETECTION, "m" + std::to_string(i));
    m_core->updateModelList(MODEL_DETECTION);
    ASSERT_EQ(60u, modelNames(MODEL_DETECTION).size());
    seedModel(MODEL_DETECTION, "late");

    // Counting starts here, so the pages fetched by the first refresh do not shift the number.
    dropRequestNumber("/algorithms/model/list/page", 2);
    m_core->updateModelList(MODEL_DETECTION);

    EXPECT_EQ(60u, modelNames(MODEL_DETECTION).size()) << "half a list never replaces the cache";
}

TEST_F(FacadeRecordsTest, DataSetsCreatedRenamedAndDeletedShowInTheList)
{
    _DataSetVerInfo_ record;
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->CreateDataSet("roads", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, record,
                                      code, error))
        << error;
    EXPECT_EQ(200, code);
    EXPECT_EQ("roads", record.dataName);
    // The id returned by the creation drives the calls below, so the test stops here without a
    // valid one.
    ASSERT_GT(record.dataSetID, 0);
    EXPECT_EQ((Names{"roads"}), dataSetNames(DATASET_DETECTION, DATASET_NATURE_TRAIN));
    EXPECT_TRUE(dataSetNames(DATASET_DETECTION, DATASET_NATURE_CHECK).empty());

    ASSERT_TRUE(m_core->ModifyDataSet(record.dataSetID, "streets", error)) << error;
    _DataSetVerInfo_ cached;
    // The cache is looked at before the next listing on purpose. dataSetNames rereads the platform
    // and would hide a rename that never reached the cache; the same order is kept after the
    // deletion.
    ASSERT_TRUE(m_core->getDataSetByID(record.dataSetID, cached));
    EXPECT_EQ("streets", cached.dataName);
    EXPECT_EQ((Names{"streets"}), dataSetNames(DATASET_DETECTION, DATASET_NATURE_TRAIN));

    ASSERT_TRUE(m_core->DeleteDataSet(record.dataSetID, error)) << error;
    EXPECT_FALSE(m_core->getDataSetByID(record.dataSetID, cached));
    EXPECT_TRUE(dataSetNames(DATASET_DETECTION, DATASET_NATURE_TRAIN).empty());
}

// The id is looked up locally first, and an unknown one ends the call with a text of the core's
// own before any deletion is sent.
TEST_F(FacadeRecordsTest, DeletingADataSetTheCoreDoesNotKnowAsksNobody)
{
    std::string error;
    m_fake.clearRequests();

    EXPECT_FALSE(m_core->DeleteDataSet(424242, error));

    EXPECT_EQ("没有该数据集", error);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/dataset/delete"));
}

TEST_F(FacadeRecordsTest, DataSetListPagesBothNaturesAndKeepsUploadsUnderWay)
{
    // Even numbers get sub-kind 3 and odd ones 2, so 35 of the 70 match the blend filter. The
    // "uploading" set below makes it 36, and the training nature then has 71 sets, more than one
    // page of 50.
    for (int i = 0; i < 70; ++i)
        seedDataSet(DATASET_BLEND, DATASET_NATURE_TRAIN, "t" + std::to_string(i), i % 2 == 0 ? 3 : 2);
    const int checkSet = seedDataSet(DATASET_BLEND, DATASET_NATURE_CHECK, "check", 3);
    const int uploading = seedDataSet(DATASET_BLEND, DATASET_NATURE_TRAIN, "uploading", 3);
    // Only the id, the kind and the upload progress are set. The name stays empty, so the name
    // found later must have come from the platform while the progress must have come from this
    // entry.
    _DataSetVerInfo_ known;
    known.dataSetID = uploading;
    known.dataSetType = DATASET_BLEND;
    known.uploadState = UPLOAD_STATE_UPLOADING;
    known.uploadingCounts[0] = 4;
    known.uploadingCounts[2] = 9;
    m_store->setDataSetList(DATASET_BLEND, {known});

    std::vector<_DataSetVerInfo_> list;
    m_core->getDataSetList(DATASET_BLEND, BIRD_TYPE_BLEND, list, DATASET_NATURE_TRAIN);

    EXPECT_EQ(36u, list.size()) << "the three-level mixed sets of the training nature";
    EXPECT_TRUE(std::all_of(list.begin(), list.end(),
                            [](const _DataSetVerInfo_ &r) { return r.hybridType == BIRD_TYPE_BLEND; }));
    EXPECT_EQ(2, m_fake.countTo("/algorithms/dataset/page") - 1) << "two pages of 50, then the other nature's one";
    _DataSetVerInfo_ cached;
    // This set has the other nature and is not among the rows returned, yet listing one nature has
    // to cache both.
    ASSERT_TRUE(m_core->getDataSetByID(checkSet, cached)) << "the cache holds both natures";
    ASSERT_TRUE(m_core->getDataSetByID(uploading, cached));
    EXPECT_EQ(UPLOAD_STATE_UPLOADING, cached.uploadState);
    EXPECT_EQ(4, cached.uploadingCounts[0]);
    EXPECT_EQ(9, cached.uploadingCounts[2]);
    EXPECT_EQ("uploading", cached.dataName) << "the rest is the platform's";
}

// The caller and the cache are treated differently when a page fails: the caller gets the rows
// read so far, while the cache keeps its last complete list.
TEST_F(FacadeRecordsTest, ADataSetListCutShortKeepsWhatCameAndTheCache)
{
    for (int i = 0; i < 60; ++i)
        seedDataSet(DATASET_OCR, DATASET_NATURE_TRAIN, "d" + std::to_string(i), 0);
    // Fills the cache with 60 sets before anything fails. They are seeded with sub-kind 0 but
    // listed under the helper's one-level default, so the sub-kind does not narrow this kind.
    EXPECT_EQ(60u, dataSetNames(DATASET_OCR, DATASET_NATURE_TRAIN).size());
    seedDataSet(DATASET_OCR, DATASET_NATURE_TRAIN, "late", 0);

    dropRequestNumber("/algorithms/dataset/page", 2);
    std::vector<_DataSetVerInfo_> list;
    m_core->getDataSetList(DATASET_OCR, BIRD_TYPE_NONE, list, DATASET_NATURE_TRAIN);

    EXPECT_EQ(50u, list.size()) << "the first page";
    std::vector<_DataSetVerInfo_> cached;
    // Read from the store directly, because another getDataSetList would send new requests and
    // could change what is being checked.
    m_store->getDataSetsOfType(DATASET_OCR, &cached);
    EXPECT_EQ(60u, cached.size()) << "the cache is not cut to one page";
}

// Two reads of one list side by side, the older ending last (its other
// nature's page held back): the set made between them stays in the cache,
// where the pages that open a set look it up.
TEST_F(FacadeRecordsTest, AListReadThatEndsAfterALaterOneLeavesTheNewerCache)
{
    seedDataSet(DATASET_DETECTION, DATASET_NATURE_TRAIN, "old");
    // Just one request is caught. The later read sends the same request for the check nature and
    // has to get through while the hold is still in place.
    const int hold = m_fake.hold("/algorithms/dataset/page",
                                 {{"subDataSetType", std::to_string(DATASET_NATURE_CHECK)}}, 1);
    std::vector<_DataSetVerInfo_> stale;
    std::thread older([this, &stale]() {
        m_core->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, stale, DATASET_NATURE_TRAIN);
    });
    // Once the older read waits on its check page it has already read its training rows, so the
    // set seeded next cannot be among them.
    const bool held = waitUntil([&]() { return m_fake.waitingIn(hold) == 1; });
    const int made = seedDataSet(DATASET_DETECTION, DATASET_NATURE_TRAIN, "new");
    std::vector<_DataSetVerInfo_> fresh;
    // If the hold never caught a request, the second read is skipped, but the release and the join
    // below still run.
    if (held)
        m_core->getDataSetList(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, fresh, DATASET_NATURE_TRAIN);
    m_fake.release(hold);
    older.join();
    // Asserted only after the join: a failed ASSERT returns from the test, and destroying a
    // joinable std::thread ends the whole process. The join also makes it safe to read stale,
    // which the other thread filled.
    ASSERT_TRUE(held);

    EXPECT_EQ(1u, stale.size()) << "the older read's own rows are what it read";
    EXPECT_EQ(2u, fresh.size());
    _DataSetVerInfo_ cached;
    EXPECT_TRUE(m_core->getDataSetByID(made, cached)) << "the older read took the new set out of the cache";
    std::vector<_DataSetVerInfo_> all;
    m_store->getDataSetsOfType(DATASET_DETECTION, &all);
    // Both "old" and "new" remain, so the late end of the older read did not overwrite the list of
    // the later one.
    EXPECT_EQ(2u, all.size());
}

}  // namespace
