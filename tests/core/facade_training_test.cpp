// Training, publishing and resource assignment through the facade, against
// the fake platform.

#include "FacadeFixture.h"

#include "FakeContent.h"
#include "FakeTraining.h"
#include "QtWait.h"
#include "TalveroCore.h"
#include "transport/CPublicData.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives training, stopping, publishing and resource assignment through m_core, and checks the
// returned text and code, the requests m_fake received and the versions the cache holds. A test
// first makes a model and usually a data set, picks tags by hand or from platform statistics, and
// then trains; a successful training is posted to kTrainRoute and shows up in GetTrainRecord.
// Tests that need special platform content change it under the mutex of m_fake.state(), in a block
// that ends before m_core is called again. State that moves on the platform is seen only after
// updateModelList has read it anew.
const char kTrainRoute[] = "/algorithms/models/records";

class FacadeTrainingTest : public FacadeFixture
{
protected:
    // A model of the kind on the platform and in the cache.
    _ModelInfo_ model(MODEL_TYPE kind)
    {
        int code = 0;
        std::string error;
        // The counter makes the name unique within the test, and the name is the key for finding
        // the model again in the cached list.
        EXPECT_TRUE(m_core->CreatModel("model" + std::to_string(++m_models), kind, "", "", false, code, error))
            << error;
        // Reads the list from the platform before the search, so the returned model carries the
        // modelID that the training calls need.
        m_core->updateModelList(kind);
        std::vector<_ModelInfo_> models;
        m_core->getModelList(kind, models);
        for (const _ModelInfo_ &m : models) {
            if (m.modelName == "model" + std::to_string(m_models))
                return m;
        }
        // A function that returns a value cannot use the fatal ASSERT macros, so the failure is
        // recorded and the test goes on with an empty model.
        ADD_FAILURE() << "model not cached";
        return _ModelInfo_();
    }

    // marked defaults to 0, which suits the kinds whose checks look at the number of files.
    // Detection needs it set, since marked pictures are what counts there.
    static _BasicTag_ tag(const std::string &id, int files, int marked = 0)
    {
        _BasicTag_ t;
        t.tagID = id;
        t.tagName = "name" + id;
        t.fileNum = files;
        t.labelImgNum = marked;
        return t;
    }

    // The training body travels as JSON text in the form field "formData". Without any request an
    // empty object comes back, so the caller's checks fail normally instead of reading the back of
    // an empty vector.
    QJsonObject lastTrainingBody()
    {
        const std::vector<FakeRequest> sent = m_fake.requestsTo(kTrainRoute);
        if (sent.empty())
            return QJsonObject();
        return QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().field("formData"))).object();
    }

    // A single target, sent as one entry of "algVersions"; each target chosen gives a version of
    // its own.
    std::vector<_ApplyTypeValue_> cloud() const
    {
        _ApplyTypeValue_ apply;
        apply.platform = 1;
        apply.version = 3;
        return {apply};
    }

    // Starts at 0 for each test, as GoogleTest builds a new fixture object every time.
    int m_models = 0;
};

TEST_F(FacadeTrainingTest, OneLevelTrainingPostsTheBodyAndRecordsTheNewVersion)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    // 25 + 25 = 50 marked pictures, enough for the minimum of 40.
    std::vector<_BasicTag_> tags{tag("11", 30, 25), tag("12", 30, 25)};
    int code = 0;
    std::string error;
    // The last argument is the smart tuning switch, which must arrive as "useVisualDictionary".
    ASSERT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, true)) << error;

    const QJsonObject body = lastTrainingBody();
    EXPECT_EQ(body.value("id").toInt(), detection.modelID);
    // The number sent is that of the data set's kind, not of the MODEL_TYPE the model was made
    // with.
    EXPECT_EQ(body.value("modelType").toInt(), DATASET_DETECTION);
    EXPECT_TRUE(body.value("useVisualDictionary").toBool());
    EXPECT_FALSE(body.contains("filterSpecialObject"));
    EXPECT_EQ(body.value("algVersions").toArray(), (QJsonArray{QJsonObject{{"platform", 1}, {"version", 3}}}));
    const QJsonArray list = body.value("dataSetBOList").toArray();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].toObject().value("id").toInt(), dataSet.dataSetID);
    // The ids go out as strings, in the order in which the tags were chosen.
    EXPECT_EQ(list[0].toObject().value("labelIds").toArray(), (QJsonArray{"11", "12"}));

    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].modelID, detection.modelID);
    EXPECT_EQ(records[0].dataSetID, dataSet.dataSetID);

    // A second training adds a second version, listed first.
    ASSERT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, false));
    m_core->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[0].versionID, records[1].versionID);
    EXPECT_EQ(records[0].version, "V2");
}

// The fake runs a started training as the platform does, here in steps of a
// few milliseconds: one version per chosen target, each initialising, then
// training, then finished with its picture count and an evaluation report on
// the data set's labels.
TEST_F(FacadeTrainingTest, ATrainingRunsToItsEndWithAReportForEachTarget)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent &content = FakeContent::of(m_fake.state());
        // Held at its first state until the test has looked, however slowly
        // the machine runs; a short step then runs it to its end.
        content.trainingStepMs = 10 * 60 * 1000;
        // The ids made here, "L-helmet" and "L-head", must match the tags chosen for training
        // below, and their order is the order expected in the report.
        FakeDataSetContent &set = content.dataSets[dataSet.dataSetID];
        for (const char *name : {"helmet", "head"}) {
            FakeTagNode label;
            label.id = std::string("L-") + name;
            label.name = name;
            set.labels.push_back(label);
        }
        // Three empty files are enough: their number is what comes back as imgCount at the end.
        set.files.resize(3);
    }
    std::vector<_ApplyTypeValue_> targets = cloud();
    _ApplyTypeValue_ device;
    device.platform = 3;
    device.version = 2;
    // With the cloud target this makes two targets, hence two versions from one training call.
    targets.push_back(device);
    std::vector<_BasicTag_> tags{tag("L-helmet", 30, 25), tag("L-head", 30, 25)};
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->TrainSingleLabelModel(targets, detection, dataSet, tags, code, error, false, false)) << error;

    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 2u);
    // A set, because the order in which the two versions are listed is not part of the check.
    std::set<int> platforms;
    for (const _ModelVerInfo_ &record : records) {
        platforms.insert(record.platform);
        EXPECT_EQ(record.trainState, TRAIN_STATE_INIT);
    }
    EXPECT_EQ(platforms, (std::set<int>{1, 3}));
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // Shortens the step of trainings already under way, which is safe to do only after the
        // loop above has seen the initial state.
        FakeContent::of(m_fake.state()).trainingStepMs = 5;
    }

    // Each version's states only move forward, and end finished.
    std::map<long, std::vector<int>> seen;
    // Called again and again by the wait below. Each call refreshes the cache, looks up every
    // version by id and notes its state; a version missing from the cache counts as not finished
    // yet.
    auto allFinished = [&] {
        m_core->updateModelList(MODEL_DETECTION);
        bool finished = true;
        for (const _ModelVerInfo_ &record : records) {
            _ModelVerInfo_ now;
            if (!m_core->getModelVerByID(detection.modelID, record.versionID, now))
                return false;
            std::vector<int> &states = seen[record.versionID];
            // Notes a state only when it differs from the last one, so seen holds the steps taken
            // and not one entry per call.
            if (states.empty() || states.back() != now.trainState)
                states.push_back(now.trainState);
            finished = finished && now.trainState == TRAIN_STATE_FINISHED;
        }
        return finished;
    };
    TALVERO_WAIT_TRUE(allFinished(), 5000);
    for (const auto &entry : seen) {
        // Relies on the enum values rising from initialising through training to finished. A slow
        // poll may miss a state in between, so the exact sequence is not demanded, only that it
        // never goes back and holds no other state.
        EXPECT_TRUE(std::is_sorted(entry.second.begin(), entry.second.end())) << entry.first;
        for (int state : entry.second)
            EXPECT_TRUE(state == TRAIN_STATE_INIT || state == TRAIN_STATE_TRAINING || state == TRAIN_STATE_FINISHED);
    }

    _ModelVerInfo_ finished;
    // The entries in records were copied when the training started and still show the initial
    // state, so the finished version is fetched again.
    ASSERT_TRUE(m_core->getModelVerByID(detection.modelID, records[0].versionID, finished));
    EXPECT_EQ(finished.imgCount, 3);
    EXPECT_FALSE(finished.trainingTime.empty());
    EXPECT_FALSE(finished.reportData.empty());
    _VideoModelEvaluateResult_ report;
    // The video evaluation call also serves this detection version; it is handed the finished
    // version, whose report data was just checked.
    ASSERT_TRUE(m_core->EvaluateVideoModelAPI(finished, report, error)) << error;
    EXPECT_FALSE(report.evlReport.empty());
    EXPECT_GT(report.score1, 0.5);
    // One result per label of the data set, so both entries exist before they are read by index.
    ASSERT_EQ(report.labelResults.size(), 2u);
    EXPECT_EQ(report.labelResults[0].label, "helmet");
    EXPECT_EQ(report.labelResults[1].label, "head");
    EXPECT_GT(report.labelResults[1].recall, 0.5);
}

// A training that ended before another was started ended first on every
// page, whichever request came after its end: its completion time comes
// before the later version's creation time.
TEST_F(FacadeTrainingTest, ATrainingEndsByTheClockNotByTheNextRequest)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    // Kept in a variable because the waiting time below is calculated from it.
    const int stepMs = 5;
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).trainingStepMs = stepMs;
    }
    std::vector<_BasicTag_> tags{tag("11", 30, 25), tag("12", 30, 25)};
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, false)) << error;
    // Taken after the call has returned, so the training began no later than this and the
    // calculated end errs on the late side.
    const auto started = std::chrono::steady_clock::now();
    // Twice the whole run: the first training has surely ended meanwhile.
    const auto ended = started + std::chrono::milliseconds(2 * kFakeTrainingSteps * stepMs);
    // Just lets time pass. No call to m_core is made meanwhile, so the end of the first training
    // cannot be set off by a request.
    TALVERO_WAIT_TRUE(std::chrono::steady_clock::now() > ended, 5000);
    ASSERT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, false)) << error;

    m_core->updateModelList(MODEL_DETECTION);
    _ModelInfo_ cached;
    ASSERT_TRUE(m_core->getModelByID(detection.modelID, cached));
    std::map<std::string, _ModelVerInfo_> byName;
    for (const _ModelVerInfo_ &version : cached.versions)
        byName[version.version] = version;
    // Checked before the lookups, since operator[] on a map would quietly insert an empty version
    // for a missing name.
    ASSERT_EQ(byName.count("V1"), 1u);
    ASSERT_EQ(byName.count("V2"), 1u);
    EXPECT_EQ(byName["V1"].trainState, TRAIN_STATE_FINISHED);
    // trainingTime holds the time of completion. If the end were stamped by the next request, it
    // would not come before the creation of V2, as starting V2 is that request.
    EXPECT_LT(byName["V1"].trainingTime, byName["V2"].createTime);
}

// A version the platform already lists as training (the demo's running
// training) reads "training" until it ends, never "initialising" again.
TEST_F(FacadeTrainingTest, ARunningTrainingNeverFallsBackToInitialising)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeState &state = m_fake.state();
        // Long steps: the training is still in its first one when read.
        FakeContent::of(state).trainingStepMs = 10 * 60 * 1000;
        // Points into the fake's own records, so it is used only while the lock is held.
        FakeModel *fakeModel = state.records.findModel(detection.modelID);
        ASSERT_NE(fakeModel, nullptr);
        FakeModelVersion running;
        running.id = state.records.newId();
        running.version = "V1";
        // The version is entered as training from the start; no training call was made that could
        // have shown it as initialising.
        running.trainModelStatus = kFakeTrainTraining;
        running.createTime = state.records.newCreateTime();
        fakeModel->versions.push_back(running);
        // Comes after push_back, so that the new version is among those it finds, and after the
        // long step is set.
        fakeRunUnfinishedTrainings(state);
    }

    m_core->updateModelList(MODEL_DETECTION);
    _ModelInfo_ cached;
    ASSERT_TRUE(m_core->getModelByID(detection.modelID, cached));
    ASSERT_EQ(cached.versions.size(), 1u);
    EXPECT_EQ(cached.versions[0].trainState, TRAIN_STATE_TRAINING);
}

TEST_F(FacadeTrainingTest, OneLevelPreconditionsGiveTheirTexts)
{
    // One detection model serves all the cases, even those with other data sets: which rule
    // applies follows from the data set's kind.
    _ModelInfo_ any = model(MODEL_DETECTION);
    // One refused training: the expected text and the input that leads to it. noApply sends an
    // empty target list in place of cloud(), and smartTuning is passed as the last argument.
    struct Case
    {
        const char *text;
        DATASET_TYPE kind;
        DATASET_BIRD_TYPE subKind;
        MARKTYPE shape;
        std::vector<_BasicTag_> tags;
        bool noApply;
        bool smartTuning;
    };
    // 17 tags with 10 marked pictures each give 170, far above 40, so only the limit of 16 labels
    // can refuse them.
    std::vector<_BasicTag_> seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.push_back(tag(std::to_string(i), 10, 10));
    // Each case stays just outside one rule and meets those checked before it. Single
    // classification adds up files: 20 + 19 = 39 is one short of 40. Detection adds up marked
    // pictures: 39 fails although there are 100 files. Video classification needs 300: 150 + 149 =
    // 299 is refused for its number, while 150 + 150 gets as far as the smart tuning refusal.
    // Behaviour sets do the same with 299 and 300.
    const std::vector<Case> cases = {
        {"未勾选应用类型", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT, {tag("1", 50, 50)}, true, false},
        {"未勾选标签", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT, {}, false, false},
        {"至少勾选两个标签才能训练", DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT, {tag("1", 50)}, false,
         false},
        {"所选标签图片数量不能少于40张", DATASET_SINGLE_CLASSIFY, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT,
         {tag("1", 20), tag("2", 19)}, false, false},
        {"标签数量不能超过16个", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT, seventeen, false, false},
        {"所选标签已标注图片数量不能少于40张", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_RECT,
         {tag("1", 100, 39)}, false, false},
        {"四边形模型不支持开启智能调优", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, MARKTYPE_QUAD, {tag("1", 50, 50)},
         false, true},
        {"所选标签视频数量不能少于300个", DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, MARKTYPE_RECT,
         {tag("1", 150), tag("2", 149)}, false, false},
        {"视频分类不支持开启智能调优", DATASET_VIDEO_CLASSIFY, BIRD_TYPE_NONE, MARKTYPE_RECT,
         {tag("1", 150), tag("2", 150)}, false, true},
        {"所选标签行为片段数量不能少于300个", DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, MARKTYPE_RECT,
         {tag("1", 299)}, false, false},
        {"视频行为分析不支持开启智能调优", DATASET_VIDEO_BEHAVIOR, BIRD_TYPE_NONE, MARKTYPE_RECT, {tag("1", 300)},
         false, true},
        {"所选标签背景图和已标注前景图不能少于40张", DATASET_IMAGE_CONTRAST, BIRD_TYPE_NONE, MARKTYPE_RECT,
         {tag("1", 100, 20)}, false, false},
        {"模型类型不符合", DATASET_OCR, BIRD_TYPE_NONE, MARKTYPE_RECT, {tag("1", 100, 100)}, false, false},
        {"模型类型不符合", DATASET_BLEND, BIRD_TYPE_BLEND, MARKTYPE_RECT, {tag("1", 100, 100)}, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Filled in by hand and never created on the platform; the id 5 does not matter because
        // the refusal comes before any request.
        _DataSetVerInfo_ dataSet;
        dataSet.dataSetID = 5;
        dataSet.dataSetType = c.kind;
        dataSet.hybridType = c.subKind;
        dataSet.taggingMode = c.shape;
        std::vector<_BasicTag_> tags = c.tags;
        int code = 0;
        std::string error;
        EXPECT_FALSE(m_core->TrainSingleLabelModel(c.noApply ? std::vector<_ApplyTypeValue_>() : cloud(), any,
                                                   dataSet, tags, code, error, false, c.smartTuning));
        EXPECT_EQ(error, c.text);
    }
    // The refusals are local: nothing was posted, and no version was recorded for a training that
    // never began.
    EXPECT_EQ(m_fake.countTo(kTrainRoute), 0);
    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    EXPECT_TRUE(records.empty());
}

TEST_F(FacadeTrainingTest, TwoLevelTrainingChecksEachFirstLevelTag)
{
    _ModelInfo_ multi = model(MODEL_MULTI_CLASSIFY);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_MULTI_CLASSIFY);
    // Sets only the id and the items, so the first-level tag has no picture count of its own and
    // the checks have to work from its items.
    auto firstLevel = [](const std::string &id, std::vector<_BasicTag_> items) {
        _ClassifyOfBlendTag_ t;
        t.tagID = id;
        t.items = std::move(items);
        return t;
    };
    struct Case
    {
        const char *text;
        std::vector<_ClassifyOfBlendTag_> tags;
    };
    // The cases go from the top of the tree down: no tag, one first-level tag, a first-level tag
    // with one item, and too few pictures. The last adds up the items of all first-level tags, 10
    // + 10 + 9 + 10 = 39, one short of 40.
    const std::vector<Case> cases = {
        {"未勾选标签", {}},
        {"至少勾选两个一级分类标签才能训练", {firstLevel("1", {tag("a", 30, 30), tag("b", 30, 30)})}},
        {"每个一级分类标签下至少勾选两个二级分类标签才能训练",
         {firstLevel("1", {tag("a", 30, 30), tag("b", 30, 30)}), firstLevel("2", {tag("c", 30, 30)})}},
        {"所选二级分类标签已标注图片数量不能少于40张",
         {firstLevel("1", {tag("a", 10, 10), tag("b", 10, 10)}), firstLevel("2", {tag("c", 9, 9), tag("d", 10, 10)})}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<_ClassifyOfBlendTag_> tags = c.tags;
        int code = 0;
        std::string error;
        EXPECT_FALSE(m_core->TrainTwoLabelModel(cloud(), multi, dataSet, tags, code, error, false));
        EXPECT_EQ(error, c.text);
    }
    EXPECT_EQ(m_fake.countTo(kTrainRoute), 0);

    // Exactly 40 pictures, 10 + 10 + 10 + 10, which is the smallest number that passes.
    std::vector<_ClassifyOfBlendTag_> tags{firstLevel("1", {tag("a", 10, 10), tag("b", 10, 10)}),
                                           firstLevel("2", {tag("c", 10, 10), tag("d", 10, 10)})};
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->TrainTwoLabelModel(cloud(), multi, dataSet, tags, code, error, true)) << error;
    const QJsonObject body = lastTrainingBody();
    EXPECT_TRUE(body.value("useVisualDictionary").toBool());
    // Only the second-level ids are sent, as one flat list in tree order; the first-level ids "1"
    // and "2" are left out.
    EXPECT_EQ(body.value("dataSetBOList").toArray()[0].toObject().value("labelIds").toArray(),
              (QJsonArray{"a", "b", "c", "d"}));
    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].modelID, multi.modelID);
}

// Tag statistics as the platform gives them: outside scene sets a node
// carries its picture count ("fileNum") and no "labelImgNum". Trainings with
// enough pictures under the chosen tags are sent, at every depth of tree.
TEST_F(FacadeTrainingTest, TagCountsOfThePlatformsStatisticsPassTheTrainingChecks)
{
    // Builds a tree node with a picture count and no marked count; children default to none, so
    // the same helper makes leaves and branches.
    auto node = [](const std::string &id, int files, std::vector<FakeTagNode> children = {}) {
        FakeTagNode n;
        n.id = id;
        n.name = "name" + id;
        n.fileNum = files;
        n.children = std::move(children);
        return n;
    };
    // Makes a data set, puts the given tree on the platform and reads it back through m_core. The
    // assignment replaces all labels of the set, so the checks below can expect exact list sizes.
    auto tagsOnPlatform = [&](DATASET_TYPE kind, DATASET_BIRD_TYPE subKind, std::vector<FakeTagNode> nodes) {
        _DataSetVerInfo_ dataSet = createDataSet(kind, subKind);
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].labels = std::move(nodes);
        }
        _DataSetTagInfo_ tags;
        // Read from the platform, because the labels were written straight into the fake and the
        // cache knows nothing of them.
        m_core->getDataSetTag(dataSet, tags, true);
        return std::make_pair(dataSet, tags);
    };
    int code = 0;
    std::string error;
    {
        SCOPED_TRACE("detection");
        _ModelInfo_ detection = model(MODEL_DETECTION);
        // 30 + 25 = 55 pictures. Detection is judged by marked pictures, so with no marked count
        // in the statistics the picture count has to stand in for it; taken as 0, it would stop
        // this training.
        auto read = tagsOnPlatform(DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, {node("1", 30), node("2", 25)});
        ASSERT_EQ(read.second.basicTags.size(), 2u);
        EXPECT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, read.first, read.second.basicTags, code, error,
                                                  false, false))
            << error;
    }
    {
        SCOPED_TRACE("multi-label classification");
        _ModelInfo_ multi = model(MODEL_MULTI_CLASSIFY);
        // The items add up to 12 + 10 + 10 + 10 = 42, just above the minimum of 40.
        auto read = tagsOnPlatform(DATASET_MULTI_CLASSIFY, BIRD_TYPE_ONE_LEVEL,
                                   {node("1", 30, {node("a", 12), node("b", 10)}),
                                    node("2", 30, {node("c", 10), node("d", 10)})});
        ASSERT_EQ(read.second.classifyTags.size(), 2u);
        EXPECT_TRUE(m_core->TrainTwoLabelModel(cloud(), multi, read.first, read.second.classifyTags, code, error,
                                               false))
            << error;
    }
    {
        SCOPED_TRACE("mixed");
        _ModelInfo_ mixed = model(MODEL_BLEND);
        // A chain of three levels, each with 45 pictures, so every level of the tree has to carry
        // its count through the reading.
        auto read = tagsOnPlatform(DATASET_BLEND, BIRD_TYPE_BLEND, {node("1", 45, {node("a", 45, {node("x", 45)})})});
        ASSERT_EQ(read.second.blendTags.size(), 1u);
        EXPECT_TRUE(m_core->TrainThreeLabelModel(cloud(), mixed, read.first, read.second.blendTags, code, error,
                                                 false))
            << error;
    }
    // One request for each of the three kinds: the one-, two- and three-level trainings share the
    // same route.
    EXPECT_EQ(m_fake.countTo(kTrainRoute), 3);
}

TEST_F(FacadeTrainingTest, RefusedTrainingGivesThePlatformsCodeAndText)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    // 50 marked pictures pass the local checks, so the refusal can only come from the platform.
    std::vector<_BasicTag_> tags{tag("1", 50, 50)};
    m_fake.script(kTrainRoute, FakeReply::envelope("20166", "用户未认证"));
    int code = 0;
    std::string error;
    EXPECT_FALSE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, false));
    // The platform sends its code as a string and the caller gets it as a number.
    EXPECT_EQ(code, 20166);
    EXPECT_EQ(error, "用户未认证");
    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    // A refused training must leave no version behind in the cache.
    EXPECT_TRUE(records.empty());
}

TEST_F(FacadeTrainingTest, OcrTrainingNeedsTenMarkedPictures)
{
    _ModelInfo_ ocr = model(MODEL_OCR);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_OCR, BIRD_TYPE_NONE);
    // Adds to the files already there and takes each id from the current size: the first call
    // makes F0 to F8, the second goes on with F9.
    auto addMarked = [&](int count) {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        auto &files = FakeContent::of(m_fake.state()).dataSets[dataSet.dataSetID].files;
        for (int i = 0; i < count; ++i) {
            FakeFile file;
            file.id = "F" + std::to_string(files.size());
            file.isTag = 3;
            file.marks.append(QJsonObject{{"tagInfo", "x"}});
            files.push_back(file);
        }
    };
    addMarked(9);
    int code = 0;
    std::string error;
    // Nine marked pictures, one below the minimum of ten.
    EXPECT_FALSE(m_core->TrainOCRModel(cloud(), ocr, dataSet, code, error));
    EXPECT_EQ(error, "数据集下已标注图片数量小于10张，无法训练");

    addMarked(1);
    // The tenth picture was added only on the platform, so the number must be asked for at each
    // call and not remembered from the refused one.
    ASSERT_TRUE(m_core->TrainOCRModel(cloud(), ocr, dataSet, code, error)) << error;
    const QJsonObject body = lastTrainingBody();
    EXPECT_EQ(body.value("id").toInt(), ocr.modelID);
    // An OCR training names its data set directly in "dataSetId", not in a "dataSetBOList" entry
    // as the label trainings do.
    EXPECT_EQ(body.value("dataSetId").toInt(), dataSet.dataSetID);

    // With the platform gone the number of pictures is unknown, which must give its own text and
    // not be taken for too few pictures.
    m_fake.stop();
    EXPECT_FALSE(m_core->TrainOCRModel(cloud(), ocr, dataSet, code, error));
    EXPECT_EQ(error, "获取数据集下已标注图片数量失败");
}

TEST_F(FacadeTrainingTest, StoppedTrainingIsStoppedInTheCache)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    std::vector<_BasicTag_> tags{tag("1", 50, 50)};
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, false));
    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(m_core->StopTrainModel(detection.modelID, records[0].versionID, error)) << error;
    _ModelVerInfo_ version;
    // No updateModelList in between, so the stopped state must have been put in the cache by
    // StopTrainModel itself.
    ASSERT_TRUE(m_core->getModelVerByID(detection.modelID, records[0].versionID, version));
    EXPECT_EQ(version.trainState, TRAIN_STATE_STOPPED);
}

TEST_F(FacadeTrainingTest, PublishTakeOfflineAndAssignResources)
{
    _ModelInfo_ detection = model(MODEL_DETECTION);
    _DataSetVerInfo_ dataSet = createDataSet(DATASET_DETECTION);
    std::vector<_BasicTag_> tags{tag("1", 50, 50)};
    int code = 0;
    std::string error;
    ASSERT_TRUE(m_core->TrainSingleLabelModel(cloud(), detection, dataSet, tags, code, error, false, false));
    std::vector<_ModelVerInfo_> records;
    m_core->GetTrainRecord(records);
    ASSERT_EQ(records.size(), 1u);
    _ModelVerInfo_ version = records[0];

    // Starts as failed, so the success below must have been written by the call.
    ASSIGN_RESOURCE_RESULT result = ASSIGN_RESOURCE_FAILED;
    ASSERT_TRUE(m_core->IssueModel(version, false, result, error)) << error;
    EXPECT_EQ(result, ASSIGN_RESOURCE_SUCCESS);
    EXPECT_EQ(m_fake.countTo("/algorithms/model/releasey"), 1);
    // The force argument travels as "0" or "1" in the form.
    EXPECT_EQ(m_fake.requestsTo("/algorithms/model/releasey")[0].field("isForceRelease"), "0");

    ASSERT_TRUE(m_core->CancelResource(version, error)) << error;
    // Taking offline is asked for by the id of the version, not of the model.
    EXPECT_EQ(m_fake.requestsTo("/algorithms/model/offline")[0].field("id"), std::to_string(version.versionID));

    // A version taken offline goes back online rather than being published anew.
    m_store->setModelVerReleaseStatus(version.modelID, version.versionID, 2);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).computeOccupied = true;
    }
    // Occupied resources are an answer, not a failure: the call returns true, and the caller has
    // to look at result to learn that nothing was published.
    ASSERT_TRUE(m_core->IssueModel(version, false, result, error));
    EXPECT_EQ(result, ASSIGN_RESOURCE_OCCUPIED);
    EXPECT_EQ(error, "算力资源已被占用");
    EXPECT_EQ(m_fake.countTo("/algorithms/model/re-online"), 1);
    // Forcing succeeds although the fake is still set to occupied, and uses the same route with
    // the force field at "1".
    ASSERT_TRUE(m_core->IssueModel(version, true, result, error));
    EXPECT_EQ(result, ASSIGN_RESOURCE_SUCCESS);
    EXPECT_EQ(m_fake.requestsTo("/algorithms/model/re-online").back().field("isForceRelease"), "1");

    // Assignment follows the same pattern as publishing: occupied without force, success with it.
    ASSERT_TRUE(m_core->AssignResource(version, RESOURCE_TYPE_CHECK, "test", false, result, error));
    EXPECT_EQ(result, ASSIGN_RESOURCE_OCCUPIED);
    ASSERT_TRUE(m_core->AssignResource(version, RESOURCE_TYPE_CHECK, "test", true, result, error));
    EXPECT_EQ(result, ASSIGN_RESOURCE_SUCCESS);
    // Takes the last of the two assignments, the forced one.
    const FakeRequest assign = m_fake.requestsTo("/algorithms/model/resource/assign/v2").back();
    EXPECT_EQ(assign.field("dispatchDomain"), "test");
    EXPECT_EQ(assign.field("type"), "1");

    m_fake.stop();
    // Set to a value other than the last success, so the check below can tell that a call failing
    // on the network leaves result untouched. A caller may therefore read result only after true.
    result = ASSIGN_RESOURCE_OCCUPIED;
    EXPECT_FALSE(m_core->IssueModel(version, false, result, error));
    EXPECT_EQ(error, "请检查网络，稍后再试");
    EXPECT_EQ(result, ASSIGN_RESOURCE_OCCUPIED);
    EXPECT_FALSE(m_core->CancelResource(version, error));
    EXPECT_EQ(error, "请检查网络，稍后再试");
}

}  // namespace
