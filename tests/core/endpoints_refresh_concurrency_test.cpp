// The cache refresh with its requests side by side: it must leave the caches
// exactly as the one-by-one refresh does, failures included, and a stop must
// end it at once without touching the caches.

#include "EndpointFixture.h"

#include "CIniProfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Routes on the fake platform. The scripts pick the requests to fail by these paths, and the tests
// count recorded requests by them.
const char kModelPages[] = "/algorithms/model/list/page";
const char kVersions[] = "/algorithms/model/record/list";
const char kDataSetPages[] = "/algorithms/dataset/page";
const char kDataSetList[] = "/algorithms/dataset/list";
const char kLoginPath[] = "/user/login/web/login";

// Flattens a record into text so that comparing two strings compares the listed fields, and a
// failed comparison prints them readably. For reportData only the size goes in, so two reports of
// equal length read the same.
std::string describeRecord(const _ModelVerInfo_& v)
{
    std::ostringstream out;
    out << "  version " << v.versionID << " model=" << v.modelID << " '" << v.modelName << "' type=" << v.modelType
        << " platform=" << v.platform << " dataSet=" << v.dataSetID << " '" << v.dataSetName << "' img=" << v.imgCount
        << " state=" << v.trainState << "/" << v.trainModelStatus << " created=" << v.createTime
        << " trained=" << v.trainingTime << " result='" << v.trainResult << "' task=" << v.taskId
        << " report=" << v.reportData.size() << " v=" << v.version << " verify=" << v.verifyStatus
        << " package=" << v.packageStatus << " load=" << v.isLoad << " alg=" << v.algType << "/" << v.algVersion
        << " pkg=" << v.algorithmPackageId << " svc=" << v.algorithmServiceId << " release=" << v.releaseUrlState
        << ":" << v.releaseUrl << " api=" << v.apiInfoState << ":" << v.apiInfo << " series=" << v.seriesId
        << " released=" << v.releaseStatus << " mode=" << v.taggingMode;
    return out.str();
}

// A model's text carries the text of its versions below it, in list order, so a missing, extra or
// reordered version makes two otherwise equal models differ.
std::string describeRecord(const _ModelInfo_& m)
{
    std::ostringstream out;
    out << "model " << m.modelID << " '" << m.modelName << "' type=" << m.modelType << " phone=" << m.phone
        << " versions=" << m.versionNums << " desc='" << m.description << "' created=" << m.createTime
        << " authorized=" << m.authorized;
    for (const _ModelVerInfo_& version : m.versions)
        out << "\n" << describeRecord(version);
    return out.str();
}

std::string describeRecord(const _DataSetVerInfo_& d)
{
    std::ostringstream out;
    out << "data set " << d.dataSetID << " '" << d.dataName << "' created=" << d.createTime << " type=" << d.dataSetType
        << " hybrid=" << d.hybridType << " status=" << d.dataSetStatus << " files=" << d.fileNum
        << " marked=" << d.labelImgNums << " labels=" << d.labelNums << " uploading=" << d.uploadingCounts[0] << "/"
        << d.uploadingCounts[1] << "/" << d.uploadingCounts[2] << " upload=" << d.uploadState
        << " last=" << d.lastUploadCounts[0] << "/" << d.lastUploadCounts[1] << "/" << d.lastUploadCounts[2]
        << " mode=" << d.taggingMode << " nature=" << d.dataSetNature;
    return out.str();
}

// The element type picks the describeRecord overload, so one template serves models and data sets.
// The result keeps the list order, which makes a comparison of two results sensitive to order as
// well.
template <typename Record>
std::vector<std::string> lines(const std::vector<Record>& records)
{
    std::vector<std::string> all;
    for (const Record& record : records)
        all.push_back(describeRecord(record));
    return all;
}

// Both caches, kind by kind, every record in list order.
struct CacheContents
{
    // Entry k of both vectors belongs to allTypes()[k]. contents() fills them in that order, and
    // restore() and kindIndex() rely on it.
    std::vector<std::vector<_ModelInfo_>> models;
    std::vector<std::vector<_DataSetVerInfo_>> dataSets;

    // Each kind gets a header line even when it is empty, so a record that moved from one kind to
    // another shows up as a difference. Within this struct the name hides the free template
    // lines().
    std::vector<std::string> lines() const
    {
        std::vector<std::string> all;
        for (size_t k = 0; k < models.size(); ++k) {
            all.push_back("model kind #" + std::to_string(k));
            for (const _ModelInfo_& model : models[k])
                all.push_back(describeRecord(model));
        }
        for (size_t k = 0; k < dataSets.size(); ++k) {
            all.push_back("data set kind #" + std::to_string(k));
            for (const _DataSetVerInfo_& dataSet : dataSets[k])
                all.push_back(describeRecord(dataSet));
        }
        return all;
    }
};

class ConcurrentRefresh : public EndpointFixture
{
protected:
    void SetUp() override
    {
        EndpointFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before anything is seeded.
        if (HasFatalFailure())
            return;
        // Several pages per list, so pages run side by side and merge.
        for (int i = 0; i < 120; ++i)
            m_detectionModels.push_back(seedModel(MODEL_DETECTION, "det" + std::to_string(i), 1 + i % 3, false));
        // With 50 models to a page, 55 OCR models make a second page of 5, which the test cases
        // need in order to fail page 2 of this list.
        for (int i = 0; i < 55; ++i)
            seedModel(MODEL_OCR, "ocr" + std::to_string(i), 1, false);
        for (int i = 0; i < 3; ++i)
            seedModel(MODEL_SINGLE_CLASSIFY, "cls" + std::to_string(i), 2, false);
        for (int i = 0; i < 110; ++i)
            seedDataSet(DATASET_DETECTION, 1, false, 0);
        // The scripts address the two groups of detection data sets, 0 and 1, by subDataSetType.
        // They fail page 2 of either group, so each has to stay longer than one page.
        for (int i = 0; i < 60; ++i)
            seedDataSet(DATASET_DETECTION, 1, false, 1);
        for (int i = 0; i < 4; ++i)
            seedDataSet(DATASET_OCR, 1, false, 0);
        for (int i = 0; i < 3; ++i) {
            const int mixed = seedDataSet(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, false);
            // The three mixed sets get 2, 3 and 4 labels, so no two of them have the same label
            // count.
            for (int label = 0; label <= i + 1; ++label)
                seedLabel(mixed, "tag" + std::to_string(label));
        }

        // What the cache held before: an earlier refresh, then the platform moved on.
        setBound(1);
        // The starting cache is read with a bound of 1, so what the tests compare with comes from
        // the one-by-one refresh.
        refreshBoth();
        m_before = contents();
        // From here on the platform differs from m_before: two more models, two more data sets and
        // one version fewer. A kind that kept its cached list can thus be told from one that was
        // read again.
        seedModel(MODEL_DETECTION, "new model", 2, false);
        seedModel(MODEL_OCR, "new ocr", 1, false);
        seedDataSet(DATASET_DETECTION, 1, false, 0);
        seedDataSet(DATASET_OCR, 1, false, 0);
        {
            // The fake's records are shared state, so they are changed only under its mutex. Model
            // 7 was seeded with 1 + 7 % 3 = 2 versions and keeps one.
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            m_fake.state().records.findModel(m_detectionModels[7])->versions.pop_back();
        }
        // Drops the requests of the first refresh, so the tests see only their own.
        m_fake.clearRequests();
    }

    // Sets the bound the way a user would, through the configuration file, and reads it back, so a
    // value that did not take effect fails here. The ASSERT macros need a void function and leave
    // only this helper, not the calling test.
    void setBound(int bound)
    {
        ASSERT_TRUE(CIniProfile::writeString(m_store->configFilePath(), "CLIENTCONFIG", "RefreshConcurrency",
                                             std::to_string(bound)));
        m_store->loadConfig();
        ASSERT_EQ(bound, m_store->getRefreshConcurrency());
    }

    // Returns only when the refresh is over, so the caches can be compared right after it. The
    // stop test therefore runs it on a thread of its own.
    void refreshBoth() { m_client->refreshCaches(); }

    CacheContents contents()
    {
        CacheContents now;
        for (int type : allTypes()) {
            now.models.emplace_back();
            // The pointer to the new last element is good for this call: the vector does not grow
            // again until the next round.
            m_store->getModelListByType(type, &now.models.back());
            now.dataSets.emplace_back();
            m_store->getDataSetsOfType(type, &now.dataSets.back());
        }
        return now;
    }

    // Puts a snapshot back into the store without asking the platform. It must come from
    // contents(), since the lists are matched to the types by position and the index is not
    // checked.
    void restore(const CacheContents& cache)
    {
        for (size_t k = 0; k < allTypes().size(); ++k) {
            m_store->setModelList(allTypes()[k], cache.models[k]);
            m_store->setDataSetList(allTypes()[k], cache.dataSets[k]);
        }
    }

    // Position of a type in the CacheContents vectors. A type that is not in allTypes() yields its
    // size, one past the last valid index, so pass only listed types.
    static size_t kindIndex(int type)
    {
        return static_cast<size_t>(std::find(allTypes().begin(), allTypes().end(), type) - allTypes().begin());
    }

    // Ids in seeding order: entry i is the model named "det" + i. The model added after the first
    // refresh is not in here.
    std::vector<int> m_detectionModels;
    CacheContents m_before;
};

// One row of the comparison test. The script receives the fake and the detection model ids,
// because the ids are known only once SetUp has seeded the models.
struct FailureCase
{
    const char* name;
    std::function<void(FakePlatform&, const std::vector<int>&)> script;
};

TEST_F(ConcurrentRefresh, LeavesTheCachesAsTheOneByOneRefreshDoes)
{
    const std::vector<FailureCase> cases = {
        {"every request answered", [](FakePlatform&, const std::vector<int>&) {}},
        {"second page of the detection training sets refused",
         [](FakePlatform& fake, const std::vector<int>&) {
             fake.scriptWhere(kDataSetPages, {{"dataSetType", "2"}, {"subDataSetType", "0"}, {"pageNo", "2"}},
                              FakeReply::envelope("500", "busy"));
         }},
        {"one model's versions refused",
         [](FakePlatform& fake, const std::vector<int>& models) {
             fake.scriptWhere(kVersions, {{"trainModelId", std::to_string(models[42])}},
                              FakeReply::envelope("500", "busy"));
         }},
        {"connection dropped on the second page of the OCR models",
         [](FakePlatform& fake, const std::vector<int>&) {
             fake.scriptWhere(kModelPages, {{"modelType", "4"}, {"pageNo", "2"}}, FakeReply::drop());
         }},
        {"mixed list dropped and a version list cut short",
         [](FakePlatform& fake, const std::vector<int>& models) {
             fake.script(kDataSetList, FakeReply::drop());
             // The JSON text breaks off after the "id" key, so this reply arrives but cannot be
             // parsed, unlike the dropped connection above it.
             fake.scriptWhere(kVersions, {{"trainModelId", std::to_string(models[3])}},
                              FakeReply::truncate("{\"code\":\"200\",\"data\":[{\"id\":"));
         }},
    };
    for (const FailureCase& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<std::string>> results;
        // The first result is the one-by-one reference, the second has up to 8 requests side by
        // side.
        for (int bound : {1, 8}) {
            setBound(bound);
            // Both runs must start from the same cache. A kind that fails keeps what it had, so
            // without this the second run would keep lists left by the first and not those of
            // m_before.
            restore(m_before);
            // The scripts are set afresh for each run, so both bounds meet the same failures and
            // none carries over from the row before.
            m_fake.clearScripts();
            row.script(m_fake, m_detectionModels);
            refreshBoth();
            results.push_back(contents().lines());
        }
        EXPECT_EQ(results[0], results[1]);
        // The refresh did change the cache: the comparison above means something.
        EXPECT_NE(m_before.lines(), results[1]);
    }
    m_fake.clearScripts();
}

// One at a time the refresh reads kind after kind, models (with their
// versions) before data sets; side by side the list pages go first, so that
// the data set pages do not wait behind every model's version list.
TEST_F(ConcurrentRefresh, DataSetPagesGoOutBesideTheModelPagesNotBehindTheVersionLists)
{
    struct Row
    {
        int bound;
        bool versionsFirst;
    };
    for (const Row& row : {Row{1, true}, Row{3, false}}) {
        SCOPED_TRACE(row.bound);
        setBound(row.bound);
        m_fake.clearRequests();
        refreshBoth();
        int versions = 0;
        // Overwritten at each data set request, so it ends as the number of version lists that had
        // gone out before the last of them.
        int versionsBeforeLastDataSetPage = 0;
        for (const FakeRequest& request : m_fake.requests()) {
            if (request.route == kVersions)
                ++versions;
            else if (request.route == kDataSetPages || request.route == kDataSetList)
                versionsBeforeLastDataSetPage = versions;
        }
        // SetUp leaves 121 + 56 + 3 = 180 models, each asking for one version list. The floor
        // makes sure that the quarter below is a meaningful share: 180 / 4 = 45.
        ASSERT_GT(versions, 150);
        // Equal counts mean that no version list followed the last data set request, so the models
        // were completely done by then.
        if (row.versionsFirst)
            EXPECT_EQ(versions, versionsBeforeLastDataSetPage);
        else
            EXPECT_LT(versionsBeforeLastDataSetPage, versions / 4);
    }
}

TEST_F(ConcurrentRefresh, FailingKindsKeepTheirCachedLists)
{
    setBound(8);
    // Only group 1 fails, while group 0, which holds the data set added in SetUp, can be read. The
    // kind is still kept whole: the new data set must not appear.
    m_fake.scriptWhere(kDataSetPages, {{"dataSetType", "2"}, {"subDataSetType", "1"}, {"pageNo", "2"}},
                       FakeReply::drop());
    m_fake.scriptWhere(kModelPages, {{"modelType", "4"}, {"pageNo", "1"}}, FakeReply::envelope("500", "busy"));
    refreshBoth();
    const CacheContents after = contents();
    const size_t detection = kindIndex(DATASET_DETECTION);
    // One index serves models and data sets, since contents() stores both lists of a type at the
    // same position.
    const size_t ocr = kindIndex(DATASET_OCR);
    EXPECT_EQ(lines(m_before.dataSets[detection]), lines(after.dataSets[detection]));
    EXPECT_EQ(lines(m_before.models[ocr]), lines(after.models[ocr]));
    // A kind whose first page failed asks for no further page.
    int ocrPages = 0;
    for (const FakeRequest& request : m_fake.requestsTo(kModelPages))
        ocrPages += request.field("modelType") == "4";
    EXPECT_EQ(1, ocrPages);
    // The others were read: the new OCR data set is there.
    EXPECT_EQ(m_before.dataSets[ocr].size() + 1, after.dataSets[ocr].size());
}

// The version lists of a page's models go out once that page is read, not
// once the whole list is: a later page that fails has not held them back.
// The kind still keeps its cached list, as one with a failed page does.
TEST_F(ConcurrentRefresh, VersionListsFollowTheirPageNotTheWholeList)
{
    for (int bound : {1, 8}) {
        SCOPED_TRACE(bound);
        setBound(bound);
        restore(m_before);
        m_fake.clearRequests();
        m_fake.clearScripts();
        // The 121 detection models fill pages of 50, 50 and 21, so page 3 is the last one and two
        // full pages come before it.
        m_fake.scriptWhere(kModelPages, {{"modelType", std::to_string(MODEL_DETECTION)}, {"pageNo", "3"}},
                           FakeReply::drop());
        refreshBoth();
        // The other kinds ask for version lists too, so the detection requests are picked out by
        // model id.
        std::set<std::string> detectionIds;
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            for (const FakeModel& model : m_fake.state().records.models) {
                if (model.modelType == MODEL_DETECTION)
                    detectionIds.insert(std::to_string(model.id));
            }
        }
        int detectionVersionLists = 0;
        // Counts requests, not distinct models, so a list asked for twice would push the total
        // past 100.
        for (const FakeRequest& request : m_fake.requestsTo(kVersions))
            detectionVersionLists += detectionIds.count(request.field("trainModelId")) ? 1 : 0;
        // The two pages read before the failed third one: 50 models each.
        EXPECT_EQ(100, detectionVersionLists);
        const size_t detection = kindIndex(MODEL_DETECTION);
        EXPECT_EQ(lines(m_before.models[detection]), lines(contents().models[detection]));
    }
    m_fake.clearScripts();
}

TEST_F(ConcurrentRefresh, TokenExpiryMetBySeveralRequestsStartsOneLogin)
{
    // The bound lets several requests go out with the expired token before the first refusal is
    // back, which is the situation under test.
    setBound(8);
    m_fake.expireTokens();
    // The logins are counted as a difference, so earlier ones do not matter.
    const int loginsBefore = m_fake.countTo(kLoginPath);
    m_client->refreshModelCache();
    EXPECT_EQ(loginsBefore + 1, m_fake.countTo(kLoginPath));
    // Every kind met the expiry on its first page: all of them keep their lists.
    const CacheContents after = contents();
    for (size_t k = 0; k < after.models.size(); ++k)
        EXPECT_EQ(lines(m_before.models[k]), lines(after.models[k])) << "model kind #" << k;
}

TEST_F(ConcurrentRefresh, StopEndsARefreshWithinARoundTripAndStoresNothing)
{
    const int latencyMs = 300;
    setBound(8);
    m_fake.setLatencyMs(latencyMs);
    // Written by the refresh thread and read by the test thread, hence atomic. It is captured by
    // reference and must outlive the thread, which the join below sees to.
    std::atomic<bool> returned{false};
    std::thread refresh([this, &returned] {
        refreshBoth();
        returned = true;
    });
    // Let the first pages come back and the next requests go out.
    std::this_thread::sleep_for(std::chrono::milliseconds(latencyMs * 3 / 2));
    // Had the refresh already ended, the stop would have nothing to interrupt and the checks below
    // would prove nothing.
    ASSERT_FALSE(returned.load());

    m_client->stopRefresh();
    // Taken right after the stop and before the join, so a request started while the refresh winds
    // down would raise the later count.
    const size_t sentAtStop = m_fake.requests().size();
    refresh.join();
    m_fake.setLatencyMs(0);

    // The requests in flight finish (one round trip) and no further one
    // starts.
    EXPECT_EQ(sentAtStop, m_fake.requests().size());
    EXPECT_EQ(m_before.lines(), contents().lines());

    // The next refresh (a new login) is not stopped.
    refreshBoth();
    EXPECT_NE(m_before.lines(), contents().lines());
}

} // namespace
