// The platform list caches of CPublicData: lookups in type order, deep
// copies, list edits, counts, and many threads at once.

#include "QtWait.h"
#include "transport/CPublicData.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

namespace {

// Exercises the cached model and data set lists through the public calls of CPublicData, with no
// network involved. Small builder functions make records, the fixture puts them into the one
// shared store, and the tests read copies back and compare them. Because the store outlives a
// test, the fixture empties the lists before and after each one. The last test runs the same calls
// from eight threads and looks for copies whose parts do not belong together. Type 5 is in this
// array although the store's type order lacks it, since one test stores a data set there and it
// must be cleared as well.
const int kAllTypes[] = {0, 1, 2, 3, 4, 5, 10, 11, 12};

// The model's id, name and type are repeated in the version, so a version found on its own still
// tells which model it belongs to. The lookups below rely on that when they check modelName and
// modelID on a version.
_ModelVerInfo_ makeModelVersion(const _ModelInfo_& model, int versionId)
{
    _ModelVerInfo_ version;
    version.modelID = model.modelID;
    version.modelName = model.modelName;
    version.modelType = model.modelType;
    version.versionID = versionId;
    return version;
}

// The model's own fields are filled before the loop because makeModelVersion copies them into each
// version. versionNums is taken from the finished vector, so {71, 72} gives 2 and no list gives 0;
// the thread test depends on count and vector agreeing.
_ModelInfo_ makeModel(int type, int id, const std::string& name, std::vector<int> versionIds = {})
{
    _ModelInfo_ model;
    model.modelType = static_cast<MODEL_TYPE>(type);
    model.modelID = id;
    model.modelName = name;
    for (int versionId : versionIds)
        model.versions.push_back(makeModelVersion(model, versionId));
    model.versionNums = static_cast<int>(model.versions.size());
    return model;
}

// The defaults, nature 0 and hybrid type 1, are what the thread test later asks getDataSetList
// for, so data sets built without these arguments match that query.
_DataSetVerInfo_ makeDataSet(int type, int id, const std::string& name, int nature = 0, int hybrid = 1)
{
    _DataSetVerInfo_ dataSet;
    dataSet.dataSetType = static_cast<DATASET_TYPE>(type);
    dataSet.dataSetID = id;
    dataSet.dataName = name;
    dataSet.dataSetNature = static_cast<_DataSetNature_>(nature);
    dataSet.hybridType = static_cast<DATASET_BIRD_TYPE>(hybrid);
    return dataSet;
}

// The store loaded from an empty program folder (type lists in place), with
// every cached list emptied.
class RecordsCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        // The path has to be set before loadConfig, so that the load works on the empty temporary
        // folder.
        m_store->setModulePath(m_folder.path().toStdString() + "/");
        m_store->loadConfig();
        for (int type : kAllTypes) {
            // Passing an empty list replaces whatever the type held, which removes records an
            // earlier test or the load may have left in the shared store.
            m_store->setModelList(type, {});
            m_store->setDataSetList(type, {});
        }
    }

    void TearDown() override
    {
        for (int type : kAllTypes) {
            m_store->setModelList(type, {});
            m_store->setDataSetList(type, {});
        }
        // The temporary folder is removed together with the fixture, so the store must not keep
        // pointing at it.
        m_store->setModulePath(std::string());
    }

    QTemporaryDir m_folder;
    CPublicData* m_store = CPublicData::getInstance();
};

TEST_F(RecordsCacheTest, TypeOrderIsFixed)
{
    std::vector<int> types;
    m_store->getModelTypes(&types);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 11, 12, 10, 0}), types);
    // The vector still holds the eight model types here. The equal result shows that the call
    // replaces the content instead of appending to it.
    m_store->getDataSetTypes(&types);
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 11, 12, 10, 0}), types);
}

TEST_F(RecordsCacheTest, ModelLookupsFollowTypeOrderAndCopyDeeply)
{
    // The same id under kinds 0 and 2: kind 2 comes first in the type order.
    m_store->setModelList(0, {makeModel(0, 7, "multi", {70})});
    // Id 7 stands second in this list, behind id 8, so the lookup has to search within a type as
    // well as across types.
    m_store->setModelList(2, {makeModel(2, 8, "other"), makeModel(2, 7, "detect", {71, 72})});

    _ModelInfo_ model;
    // A marker value: a failed lookup must return false and leave the caller's record as it was.
    model.modelName = "untouched";
    EXPECT_FALSE(m_store->getModelByID(99, &model));
    EXPECT_EQ("untouched", model.modelName);

    ASSERT_TRUE(m_store->getModelByID(7, &model));
    EXPECT_EQ("detect", model.modelName);
    ASSERT_EQ(2u, model.versions.size());

    // A copy handed out is the caller's own.
    model.versions.clear();
    // Name and versions of the copy are changed, then the same id is read again. If the copy
    // shared its versions with the cache, the second read would show none instead of two.
    model.modelName = "changed";
    ASSERT_TRUE(m_store->getModelByID(7, &model));
    EXPECT_EQ("detect", model.modelName);
    EXPECT_EQ(2u, model.versions.size());

    // A version lookup goes on past a model with the id but not the version.
    _ModelVerInfo_ version;
    // Model 7 of type 2 has versions 71 and 72 only, so the search must continue to model 7 of
    // type 0, which has version 70. Version 99 exists under neither, and the lookup fails.
    ASSERT_TRUE(m_store->getModelVerByID(7, 70, &version));
    EXPECT_EQ("multi", version.modelName);
    EXPECT_FALSE(m_store->getModelVerByID(7, 99, &version));

    // The stale entry must disappear: three cached models give a size of 3, not 4. The result runs
    // in type order, so both models of type 2 come before the one of type 0.
    std::vector<_ModelInfo_> all{makeModel(1, 1, "stale")};
    m_store->getAllModelList(&all);
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ("other", all[0].modelName);
    EXPECT_EQ("multi", all[2].modelName);
}

TEST_F(RecordsCacheTest, ModelEdits)
{
    m_store->setModelList(2, {makeModel(2, 5, "old")});
    m_store->addModel(makeModel(2, 7, "m", {42, 43}));
    // The id decides what counts as a duplicate. The second record has another name but id 7
    // again, so the list stays at two models.
    m_store->addModel(makeModel(2, 7, "again"));
    std::vector<_ModelInfo_> list;
    m_store->getModelListByType(2, &list);
    ASSERT_EQ(2u, list.size()) << "a model already cached is not added twice";
    EXPECT_EQ(7, list[0].modelID) << "a new model stands at the front";

    m_store->deleteModelVer(7, 99);
    _ModelInfo_ model;
    ASSERT_TRUE(m_store->getModelByID(7, &model));
    EXPECT_EQ(2, model.versionNums) << "deleting an unknown version keeps the count";
    // Removing version 42 must shrink the vector and the count together, from 2 to 1, and leave
    // version 43 in place.
    m_store->deleteModelVer(7, 42);
    ASSERT_TRUE(m_store->getModelByID(7, &model));
    EXPECT_EQ(1, model.versionNums);
    ASSERT_EQ(1u, model.versions.size());
    EXPECT_EQ(43, model.versions[0].versionID);

    // The name stays the same in this call, so phone and description are checked apart from a
    // rename. The next call changes the name, which must also reach the copies of it held in the
    // versions.
    m_store->modifyModel(7, "m", "139", "desc");
    ASSERT_TRUE(m_store->getModelByID(7, &model));
    EXPECT_EQ("139", model.phone);
    EXPECT_EQ("desc", model.description);
    m_store->modifyModel(7, "renamed", "139", "desc");
    _ModelVerInfo_ version;
    ASSERT_TRUE(m_store->getModelVerByID(7, 43, &version));
    EXPECT_EQ("renamed", version.modelName) << "versions carry the model's new name";

    m_store->updateTrainState(7, 43, TRAIN_STATE_STOPPED, "");
    m_store->setModelVerRelease(7, 43, 1, "http://api");
    ASSERT_TRUE(m_store->getModelVerByID(7, 43, &version));
    EXPECT_EQ(TRAIN_STATE_STOPPED, version.trainState);
    EXPECT_EQ(1, version.releaseUrlState);
    EXPECT_EQ("http://api", version.releaseUrl);

    // The versions are replaced as a whole: the one left over, 43, gives way to 44, 45 and 46, and
    // the count follows to 3.
    _ModelInfo_ reloaded = makeModel(2, 7, "renamed", {44, 45, 46});
    m_store->setModelVersions(reloaded);
    ASSERT_TRUE(m_store->getModelByID(7, &model));
    EXPECT_EQ(3, model.versionNums);

    // The lower value comes second on purpose. After 3, a call with 1 must change nothing, so a
    // late, older status cannot undo a newer one.
    m_store->raiseModelVerVerifyStatus(7, 44, 3);
    m_store->raiseModelVerVerifyStatus(7, 44, 1);
    ASSERT_TRUE(m_store->getModelVerByID(7, 44, &version));
    EXPECT_EQ(3, version.verifyStatus) << "a status is only ever raised";

    EXPECT_TRUE(m_store->existModelName("renamed", 2));
    // Names are compared with regard to case, so a capital letter makes a different name.
    EXPECT_FALSE(m_store->existModelName("Renamed", 2));
    m_store->deleteModel(7);
    EXPECT_FALSE(m_store->getModelByID(7, &model));
    // Deleting model 7 must not disturb its neighbour in the same list.
    EXPECT_TRUE(m_store->getModelByID(5, &model));
}

TEST_F(RecordsCacheTest, DataSetListsAndLookups)
{
    // Among these mixed data sets just one fits both filters of the query below: the second
    // differs in hybrid type, the third in nature.
    m_store->setDataSetList(3, {makeDataSet(3, 1, "mixed-2", 0, 2), makeDataSet(3, 2, "mixed-3", 0, 3),
                                makeDataSet(3, 3, "mixed-2-check", 1, 2)});
    m_store->setDataSetList(2, {makeDataSet(2, 4, "detect", 0, 3), makeDataSet(2, 5, "detect-check", 1)});

    std::vector<_DataSetVerInfo_> list;
    m_store->getDataSetList(3, 2, 0, &list);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ("mixed-2", list[0].dataName);
    // The vector is not cleared in between, so the new match becomes its second entry. "detect" is
    // found although its hybrid type is 3 and the query says 2, while "detect-check" drops out by
    // its nature.
    m_store->getDataSetList(2, 2, 0, &list);
    ASSERT_EQ(2u, list.size()) << "appends; the hybrid type matters only for mixed data sets";
    EXPECT_EQ("detect", list[1].dataName);

    // A type outside the type order is stored but never found by id.
    m_store->addDataSet(makeDataSet(5, 50, "odd"));
    _DataSetVerInfo_ dataSet;
    EXPECT_FALSE(m_store->getDataSetByID(50, &dataSet));
    // Unlike getDataSetList, this call replaces the vector: two entries go in and one comes out.
    m_store->getDataSetsOfType(5, &list);
    EXPECT_EQ(1u, list.size());

    EXPECT_TRUE(m_store->existDataSetName("detect", 2));
    EXPECT_FALSE(m_store->existDataSetName("Detect", 2));
    EXPECT_FALSE(m_store->existDataSetName("detect", 3));
    ASSERT_TRUE(m_store->getDataSetByName("mixed-3", 3, &dataSet));
    EXPECT_EQ(2, dataSet.dataSetID);

    m_store->addDataSet(makeDataSet(2, 6, "new"));
    // As with models, a second record with a cached id is ignored. The list holds ids 6, 4 and 5,
    // with the first version of id 6 at the front.
    m_store->addDataSet(makeDataSet(2, 6, "twice"));
    m_store->getDataSetsOfType(2, &list);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("new", list[0].dataName);

    m_store->modifyDataSet(6, "renamed");
    ASSERT_TRUE(m_store->getDataSetByID(6, &dataSet));
    EXPECT_EQ("renamed", dataSet.dataName);
    m_store->deleteDataSet(6);
    EXPECT_FALSE(m_store->getDataSetByID(6, &dataSet));
    EXPECT_TRUE(m_store->getDataSetByID(4, &dataSet)) << "the index follows removals";
    EXPECT_EQ("detect", dataSet.dataName);

    // One id under two kinds: the earlier kind's record is found, a field
    // change reaches it, and once it is removed the later kind's is found.
    m_store->setDataSetList(1, {makeDataSet(1, 9, "first")});
    // Id 9 now exists under types 1 and 2. Type 1 comes first in the type order, so lookups and
    // changes by id reach "first" until it is deleted.
    m_store->addDataSet(makeDataSet(2, 9, "second"));
    ASSERT_TRUE(m_store->getDataSetByID(9, &dataSet));
    EXPECT_EQ("first", dataSet.dataName);
    m_store->setDataSetFileNum(9, 12);
    EXPECT_EQ(12, m_store->getDataSetFileNum(9));
    m_store->deleteDataSet(9);
    ASSERT_TRUE(m_store->getDataSetByID(9, &dataSet));
    EXPECT_EQ("second", dataSet.dataName);
    // The count of 12 was written to the type 1 record alone; the record of type 2 must not have
    // received it.
    EXPECT_NE(12, dataSet.fileNum);
    m_store->setDataSetList(2, {});
    EXPECT_FALSE(m_store->getDataSetByID(9, &dataSet)) << "a replaced list leaves the index";
}

TEST_F(RecordsCacheTest, CountsAndUploadState)
{
    _DataSetVerInfo_ record = makeDataSet(2, 9, "counts");
    record.fileNum = 5;
    m_store->addDataSet(record);

    struct Row
    {
        const char* name;
        std::function<void()> change;
        int fileNum;
    };
    // The rows build on each other and must run in this order: 5 - 2 = 3, 3 + 1 = 4, 4 - 4 = 0.
    // The fourth sets 2 and takes away 5, which stops at 0 instead of going to -3.
    const Row rows[] = {
        {"5 - 2", [&] { m_store->decreaseDataSetFileNum(9, 2); }, 3},
        {"+1", [&] { m_store->increaseDataSetFileNum(9); }, 4},
        {"all files deleted", [&] { m_store->decreaseDataSetFileNum(9, 4); }, 0},
        {"more deleted than counted", [&] {
             m_store->setDataSetFileNum(9, 2);
             m_store->decreaseDataSetFileNum(9, 5);
         }, 0},
        {"set", [&] { m_store->setDataSetFileNum(9, 11); }, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.change();
        EXPECT_EQ(row.fileNum, m_store->getDataSetFileNum(9));
    }
    // An id that is not cached gives 0, so a caller cannot tell it from an empty data set by this
    // number.
    EXPECT_EQ(0, m_store->getDataSetFileNum(404));

    m_store->decreaseLabelNum(9);
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_store->getDataSetByID(9, &dataSet));
    EXPECT_EQ(-1, dataSet.labelNums) << "the label count has no lower bound";

    // The counts start as 3, 1, 10 and are updated to 8, 2, 10. Once the finished state is set,
    // the updated values must stand in lastUploadCounts and the running counts must be back at
    // zero.
    m_store->setDataSetPicCounts(9, 3, 1, 10);
    m_store->updateDataSetPicCounts(9, 8, 2, 10);
    m_store->setDataSetUploadState(9, UPLOAD_STATE_FINISHED_WITH_FAILURES);
    m_store->setDataSetMarkType(9, MARKTYPE_QUAD);
    ASSERT_TRUE(m_store->getDataSetByID(9, &dataSet));
    EXPECT_EQ(8, dataSet.lastUploadCounts[0]);
    EXPECT_EQ(2, dataSet.lastUploadCounts[1]);
    EXPECT_EQ(10, dataSet.lastUploadCounts[2]);
    EXPECT_EQ(0, dataSet.uploadingCounts[0] + dataSet.uploadingCounts[1] + dataSet.uploadingCounts[2]);
    EXPECT_EQ(MARKTYPE_QUAD, dataSet.taggingMode);
    int state = 0;
    ASSERT_TRUE(m_store->getDataSetUploadState(9, &state));
    EXPECT_EQ(UPLOAD_STATE_FINISHED_WITH_FAILURES, state);
}

// Only this client knows an upload's state and counts: a fresh list from the
// platform takes them from the cached record of the same id and type, and
// only while an upload left a state behind.
TEST_F(RecordsCacheTest, FreshDataSetsKeepTheUploadsOfTheirCachedRecords)
{
    _DataSetVerInfo_ uploading = makeDataSet(2, 1, "uploading");
    uploading.uploadState = UPLOAD_STATE_UPLOADING;
    uploading.uploadingCounts[0] = 3;
    uploading.uploadingCounts[2] = 10;
    uploading.lastUploadCounts[1] = 2;
    _DataSetVerInfo_ idle = makeDataSet(2, 2, "idle");
    // Id 3 is cached under type 4 only. A fresh record with id 3 and type 2 must not pick up this
    // upload, because id and type both have to match.
    _DataSetVerInfo_ otherType = makeDataSet(4, 3, "other type");
    otherType.uploadState = UPLOAD_STATE_UPLOADING;
    m_store->setDataSetList(2, {uploading, idle});
    m_store->setDataSetList(4, {otherType});

    struct Row
    {
        const char* name;
        int id;
        int uploadState;
        int uploadingSucceeded;
        int lastFailed;
    };
    const Row rows[] = {
        {"upload under way", 1, UPLOAD_STATE_UPLOADING, 3, 2},
        {"no upload: the fresh record's own", 2, UPLOAD_STATE_FINISHED, 7, 0},
        {"same id cached under another type only", 3, UPLOAD_STATE_FINISHED, 7, 0},
        {"not cached", 4, UPLOAD_STATE_FINISHED, 7, 0},
    };
    std::vector<_DataSetVerInfo_> fresh;
    for (const Row& row : rows) {
        _DataSetVerInfo_ record = makeDataSet(2, row.id, "fresh");
        record.uploadState = UPLOAD_STATE_FINISHED;  // what the record came with
        // The 7 marks the fresh record's own count. Where an upload is kept, the cached 3 must
        // replace it; in the other rows it must survive.
        record.uploadingCounts[0] = 7;
        fresh.push_back(record);
    }

    std::vector<_DataSetVerInfo_> kept = fresh;
    // Changes the given vector in place and leaves the cache alone, which is why the cache still
    // holds two records afterwards.
    m_store->keepDataSetUploads(2, &kept);
    std::vector<_DataSetVerInfo_> cachedBefore;
    m_store->getDataSetsOfType(2, &cachedBefore);
    EXPECT_EQ(2u, cachedBefore.size()) << "keeping alone stores nothing";

    std::vector<_DataSetVerInfo_> stored = fresh;
    // Merges and stores in one call. Both the caller's vector and the cache must then hold the
    // merged records, and the four fresh ones replace the two cached before.
    EXPECT_TRUE(m_store->setDataSetListKeepingUploads(2, &stored, m_store->startDataSetListRead()));
    std::vector<_DataSetVerInfo_> cached;
    m_store->getDataSetsOfType(2, &cached);
    ASSERT_EQ(4u, cached.size());

    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        // Row i, kept[i], stored[i] and cached[i] all describe the same data set, since the order
        // of the fresh list is retained.
        for (const _DataSetVerInfo_* record : {&kept[i], &stored[i], &cached[i]}) {
            EXPECT_EQ(rows[i].uploadState, record->uploadState);
            EXPECT_EQ(rows[i].uploadingSucceeded, record->uploadingCounts[0]);
            EXPECT_EQ(rows[i].lastFailed, record->lastUploadCounts[1]);
            EXPECT_EQ("fresh", record->dataName) << "the rest is the fresh record's";
        }
    }
}

// Eight threads, let go together, read and change models and data sets at
// once, a fixed number of operations each (a count, not a time, so a slow or
// loaded machine does the same work); every copy handed out must be whole.
// Run it under ThreadSanitizer too.
TEST_F(RecordsCacheTest, ManyThreadsReadAndWrite)
{
    const int kModels = 200;
    const int kDataSets = 400;
    for (int type : {1, 2, 11}) {
        std::vector<_ModelInfo_> models;
        // Ids start at type * 100000, giving 100000, 200000 and 1100000, so the types never share
        // an id and a lookup has one possible answer.
        for (int i = 0; i < kModels; ++i)
            models.push_back(makeModel(type, type * 100000 + i, "m" + std::to_string(i), {1, 2, 3}));
        m_store->setModelList(type, models);
        std::vector<_DataSetVerInfo_> dataSets;
        for (int i = 0; i < kDataSets; ++i)
            dataSets.push_back(makeDataSet(type, type * 100000 + i, "d" + std::to_string(i)));
        m_store->setDataSetList(type, dataSets);
    }

    const int kThreads = 8;
    const long kOperationsEach = 300;
    std::atomic<int> ready{0};
    std::atomic<int> torn{0};
    std::atomic<long> operations{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable moves on while the
        // thread runs. Everything else is shared by reference and outlives the threads, which are
        // joined below.
        threads.emplace_back([&, t] {
            // Seeding with the thread number gives each thread the same sequence of operations on
            // every run; only the interleaving differs.
            std::mt19937 random(static_cast<unsigned>(t));
            const int types[] = {1, 2, 11};
            ++ready;
            // Threads wait here until all eight have started, so that their operations really
            // overlap.
            while (ready.load() < kThreads)
                std::this_thread::yield();
            for (long done = 0; done < kOperationsEach; ++done) {
                const int type = types[random() % 3];
                // The index stays below 200, the smaller of the two list sizes, so the id exists
                // both as a model and as a data set.
                const int index = static_cast<int>(random() % kModels);
                const int id = type * 100000 + index;
                switch (random() % 8) {
                case 0: {
                    _ModelInfo_ model;
                    // A copy taken halfway through setModelVersions would show a count that
                    // differs from the vector's size. Case 1 keeps changing that size between 1
                    // and 4 to make such a mix visible.
                    if (m_store->getModelByID(id, &model) &&
                        (model.versionNums != static_cast<int>(model.versions.size()) || model.modelID != id))
                        ++torn;
                    break;
                }
                case 1: {
                    // All versions get id 7, which the starting models lack. Case 3 therefore
                    // finds something only after a reload of that model, and a miss there is not
                    // counted as torn.
                    _ModelInfo_ reloaded = makeModel(type, id, "m" + std::to_string(index),
                                                     std::vector<int>(1 + random() % 4, 7));
                    m_store->setModelVersions(reloaded);
                    break;
                }
                case 2:
                    m_store->modifyModel(id, "m" + std::to_string(random() % 3), "p", "d");
                    break;
                case 3: {
                    _ModelVerInfo_ version;
                    if (m_store->getModelVerByID(id, 7, &version) && version.modelID != id)
                        ++torn;
                    break;
                }
                case 4:
                    m_store->increaseDataSetFileNum(id);
                    break;
                case 5: {
                    _DataSetVerInfo_ dataSet;
                    if (m_store->getDataSetByID(id, &dataSet) && dataSet.dataSetID != id)
                        ++torn;
                    break;
                }
                case 6: {
                    // Structural changes: remove and add back a data set of another range.
                    const int extra = 900000 + t * 1000 + index;
                    // The extra ids run from 900000 to 907199, clear of the original ranges, and
                    // the thread number keeps two threads from using the same one. An add is
                    // always followed by its delete.
                    m_store->addDataSet(makeDataSet(type, extra, "x"));
                    m_store->deleteDataSet(extra);
                    break;
                }
                default: {
                    std::vector<_DataSetVerInfo_> list;
                    m_store->getDataSetList(type, 1, 0, &list);
                    // Other threads may have extra data sets in the list at this moment, so more
                    // than 400 is fine. Fewer would mean that original records were missing from
                    // the copy.
                    if (list.size() < static_cast<std::size_t>(kDataSets))
                        ++torn;
                    break;
                }
                }
                ++operations;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    // The threads only count into atomics and the checks wait until after the join. The total must
    // be 8 * 300 = 2400.
    EXPECT_EQ(0, torn.load());
    EXPECT_EQ(kThreads * kOperationsEach, operations.load());
    // Every data set of the original range is still there exactly once.
    for (int type : {1, 2, 11}) {
        std::vector<_DataSetVerInfo_> list;
        m_store->getDataSetsOfType(type, &list);
        // Here the size must be exactly 400, as the extra data sets have all been deleted again.
        EXPECT_EQ(static_cast<std::size_t>(kDataSets), list.size());
    }
}

} // namespace
