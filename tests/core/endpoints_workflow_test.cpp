// Auto and smart marking, quality, training, checks and delivery endpoints
// against the fake platform.

#include "EndpointFixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Keys = std::vector<std::string>;

// Calls the client's endpoint methods directly, then compares three things: the return code, the
// form the fake last received (lastKeys, lastForm) and what m_store holds. In these tests 0 means
// the platform's answer was taken and -2 marks a refusal or an unfinished job. A dropped reply is
// checked just for being negative, so its exact code is left open. Out-parameters often start with
// a marker value, because whether a failed call overwrites them differs from endpoint to endpoint.
class WorkflowEndpoints : public EndpointFixture
{
protected:
    // Just the data set and the force flag vary; the model record, label type and label are fixed.
    // The outcome of a start therefore depends on the set's existence and the occupied flag.
    std::string autoMarkForm(int dataSetId, bool force)
    {
        const QJsonObject form{{"dataSetId", dataSetId}, {"modelRecordId", 1}, {"labelType", 1},
                               {"isForceAssign", force}, {"labelNames", QJsonArray{"车"}}};
        return QJsonDocument(form).toJson(QJsonDocument::Compact).toStdString();
    }

    // The lock covers the write because the fake reads the same state when it answers. The flag
    // stays on until it is changed, so later calls in the same test meet it too.
    void setOccupied(bool occupied)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).computeOccupied = occupied;
    }

    // Reads the store and sends no request, so it shows what the client has cached. The result is
    // a copy: a version fetched before a reload keeps its old values. A missing model is recorded
    // as a failure without ending the test, and at() throws if the index is past the list.
    _ModelVerInfo_ cachedVersion(int modelId, size_t index = 0)
    {
        _ModelInfo_ model;
        EXPECT_TRUE(m_store->getModelByID(modelId, &model));
        return model.versions.at(index);
    }
};

TEST_F(WorkflowEndpoints, AutoMarkingReportsOccupiedThroughItsResult)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    ASSIGN_RESOURCE_RESULT result = ASSIGN_RESOURCE_FAILED;
    // The marker proves that an accepted start leaves the error text alone.
    m_error = "unchanged";
    ASSERT_EQ(0, m_client->StartAutoMarkAPI(autoMarkForm(dataSetId, false), result, m_error));
    EXPECT_EQ(ASSIGN_RESOURCE_SUCCESS, result);
    EXPECT_EQ("unchanged", m_error);

    // An occupied platform still gives 0. The caller has to look at the result to learn that
    // nothing was started.
    setOccupied(true);
    ASSERT_EQ(0, m_client->StartAutoMarkAPI(autoMarkForm(dataSetId, false), result, m_error));
    EXPECT_EQ(ASSIGN_RESOURCE_OCCUPIED, result);
    EXPECT_EQ("算力资源已被占用", m_error);
    // The set does not exist, so forcing does not help. This refusal also returns 0 and shows up
    // as FAILED in the result.
    ASSERT_EQ(0, m_client->StartAutoMarkAPI(autoMarkForm(999999, true), result, m_error));
    EXPECT_EQ(ASSIGN_RESOURCE_FAILED, result);
    EXPECT_EQ("数据集不存在", m_error);

    // The previous call left FAILED here. Setting OCCUPIED first makes it visible that a dropped
    // reply does not touch the result, although it does set the error text.
    result = ASSIGN_RESOURCE_OCCUPIED;
    m_fake.script("/algorithms/datasets/automatic-mark", FakeReply::drop());
    EXPECT_LT(m_client->StartAutoMarkAPI(autoMarkForm(dataSetId, true), result, m_error), 0);
    EXPECT_EQ(ASSIGN_RESOURCE_OCCUPIED, result);
    EXPECT_EQ("请检查网络，稍后再试", m_error);
}

TEST_F(WorkflowEndpoints, SmartMarkingNamesTheDataSetOrSendsItsForm)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    _DataSetVerInfo_ dataSet;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &dataSet));
    const std::string form = "{\"dataSetId\":" + std::to_string(dataSetId) + "}";
    struct Row
    {
        SmartMarkType kind;
        std::string form;
        Keys keys;
        int expected;
    };
    // The first two kinds name the set by its id, even when a form is passed, as in the first row.
    // The other two send the form itself. The order matters to the checks after the loop:
    // pre-annotation must be the last accepted start, and the unknown kind with its empty form
    // must be the last request.
    const std::vector<Row> rows = {
        {SMART_MARK_BLEND_ACTIVE_LEARN, form, {"accessToken", "smartLabelType", "dataSetId"}, 0},
        {SMART_MARK_ACTIVE_LEARN, "", {"accessToken", "smartLabelType", "dataSetId"}, 0},
        {SMART_MARK_PRE_ANNOTATION, form, {"accessToken", "smartLabelType", "formData"}, 0},
        {static_cast<SmartMarkType>(0), "", {"accessToken", "smartLabelType", "formData"}, -2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(row.expected, m_client->StartSmartMarkAPI(row.kind, dataSet, row.form, m_error)) << m_error;
        EXPECT_EQ(row.keys, lastKeys("/algorithms/datasets/smart-label/start"));
    }
    // Index 2 is formData of the last row. An empty form goes out as an empty field and is not
    // left out.
    EXPECT_EQ("", lastForm("/algorithms/datasets/smart-label/start")[2].second);

    _SmartMarkProcess_ progress;
    ASSERT_EQ(0, m_client->QuerySmartMarkProcessAPI(dataSetId, progress, m_error));
    EXPECT_EQ(dataSetId, progress.dataSetId);
    EXPECT_EQ(SMART_MARK_PRE_ANNOTATION, progress.smartLabelType);  // the last accepted start
    EXPECT_EQ(1, progress.state);

    EXPECT_EQ(0, m_client->StopSmartMarkAPI(dataSetId, SMART_MARK_ACTIVE_LEARN, STOP_ACTIVE_LEARN_AFTER_CONFIRM,
                                            m_error));
    EXPECT_EQ((Keys{"accessToken", "smartLabelType", "dataSetId", "taskType"}),
              lastKeys("/algorithms/datasets/smart-label/stop"));
    // Index 3 is taskType, which carries the chosen way of stopping.
    EXPECT_EQ("2", lastForm("/algorithms/datasets/smart-label/stop")[3].second);
    // The same stop choice is passed for pre-annotation, but the form then has no taskType.
    EXPECT_EQ(0, m_client->StopSmartMarkAPI(dataSetId, SMART_MARK_PRE_ANNOTATION, STOP_ACTIVE_LEARN_AFTER_CONFIRM,
                                            m_error));
    EXPECT_EQ((Keys{"accessToken", "smartLabelType", "dataSetId"}), lastKeys("/algorithms/datasets/smart-label/stop"));
}

TEST_F(WorkflowEndpoints, ProgressQueriesThatFailKeepTheErrorTextAndRefusalsNameTheDataSet)
{
    m_error = "before";
    _SmartMarkProcess_ progress;
    // The script applies to the next query alone; the one after it reaches the fake's normal
    // answer.
    m_fake.script("/algorithms/datasets/smart-label/query", FakeReply::drop());
    EXPECT_LT(m_client->QuerySmartMarkProcessAPI(5, progress, m_error), 0);
    // Unlike the auto-mark start, a progress query that gets no reply writes no network text.
    EXPECT_EQ("before", m_error);
    EXPECT_EQ(-2, m_client->QuerySmartMarkProcessAPI(424242, progress, m_error));
    // The refused query still fills in the id it was asked about, so a receiver can tell which set
    // the refusal belongs to.
    EXPECT_EQ(424242, progress.dataSetId);
    EXPECT_EQ("数据集不存在", m_error);
}

TEST_F(WorkflowEndpoints, ModelLabelListsStartEmptyEvenWhenThePostFails)
{
    // Two leftover entries show that the list is cleared even though no reply arrives.
    std::vector<_BasicTag_> labels(2);
    m_fake.script("/algorithms/model/record/label/list", FakeReply::drop());
    EXPECT_LT(m_client->GetCheckModelTagAPI(1, labels, m_error), 0);
    EXPECT_TRUE(labels.empty());

    const int dataSetId = seedDataSet(DATASET_BLEND, BIRD_TYPE_BLEND);
    const std::string top = seedLabel(dataSetId, "N");
    // The inner call runs first and returns the sub-tag's id, giving the path N, T, i.
    seedLabel(dataSetId, "i", seedLabel(dataSetId, "T", top));
    const int modelId = seedModel(MODEL_BLEND, "m", 1);
    {
        // The tags of a model version come from its data set, so the fake's version has to point
        // at the seeded tree. The cached copy needs no such link, since just its version id is
        // sent.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        m_fake.state().records.findModel(modelId)->versions[0].dataSetId = dataSetId;
    }
    // Starting with one empty entry and ending with exactly one filled entry shows that the tree
    // replaces the old content.
    std::vector<_BlendOfBlendTag_> tags(1);
    ASSERT_EQ(0, m_client->GetBlendModelTagAPI(cachedVersion(modelId).versionID, tags, m_error)) << m_error;
    ASSERT_EQ(1u, tags.size());
    ASSERT_EQ(1u, tags[0].tags.size());
    ASSERT_EQ(1u, tags[0].tags[0].items.size());
    EXPECT_EQ("i", tags[0].tags[0].items[0].tagName);
}

TEST_F(WorkflowEndpoints, QualityVerdictAndMarkingModeSwitch)
{
    const int dataSetId = seedDataSet(DATASET_DETECTION);
    _DataSetQualityAnalysis_ analysis;
    // A set without a diagnosis is refused, yet the analysis reads status 2 afterwards.
    EXPECT_EQ(-2, m_client->QueryQualityAnalysisAPI(dataSetId, analysis, m_error));
    EXPECT_EQ("未进行图像诊断", m_error);
    EXPECT_EQ(2, analysis.status);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The result is JSON text inside a JSON string, so it has to be parsed a second time. The
        // one entry counts five pictures of ratio 4:3.
        FakeContent::of(m_fake.state()).dataSets[dataSetId].quality =
            QJsonObject{{"status", 2}, {"msg", ""}, {"createTime", "2026-12-01"},
                        {"result", "[{\"img_wh\":{\"4:3\":5}}]"}};
    }
    ASSERT_EQ(0, m_client->QueryQualityAnalysisAPI(dataSetId, analysis, m_error));
    // The platform's status was 2 and the client's is 3, so the two numberings must not be mixed.
    EXPECT_EQ(3, analysis.status);
    EXPECT_EQ(5, analysis.imgWh["4:3"]);

    ASSERT_EQ(0, m_client->ModifyDateSetMarkTypeAPI(dataSetId, MARKTYPE_QUAD));
    EXPECT_EQ((Keys{"accessToken", "id", "taggingMode"}), lastKeys("/algorithms/dataset/tagging/mode/switch"));
    // After this refusal the cache must still hold the quad mode of the accepted switch, not the
    // rectangle just asked for.
    m_fake.script("/algorithms/dataset/tagging/mode/switch", FakeReply::envelope("500", "不允许"));
    EXPECT_EQ(-2, m_client->ModifyDateSetMarkTypeAPI(dataSetId, MARKTYPE_RECT));
    _DataSetVerInfo_ cached;
    ASSERT_TRUE(m_store->getDataSetByID(dataSetId, &cached));
    EXPECT_EQ(MARKTYPE_QUAD, cached.taggingMode);
}

TEST_F(WorkflowEndpoints, MarkStateCountsFollowTheCachedKind)
{
    const int video = seedDataSet(DATASET_VIDEO_BEHAVIOR);
    // One marked frame makes the whole video count as labelled; b.mp4 has none and counts as
    // unlabelled.
    seedFile(video, "a.mp4", QJsonArray{QJsonObject{{"frameNo", 1}}});
    seedFile(video, "b.mp4");
    _DataSetPicInfo_ counts;
    ASSERT_EQ(0, m_client->GetDateSetPicInfoAPI(video, counts));
    EXPECT_EQ(1, counts.validLabelFileNum);
    EXPECT_EQ(1, counts.noLabelFileNum);

    counts = _DataSetPicInfo_();
    // The 9 is a marker: a failed query must leave the caller's counts as they were.
    counts.bgImgNum = 9;
    m_fake.script("/algorithms/datasets/label-status/statistic", FakeReply::drop());
    EXPECT_LT(m_client->GetDateSetPicInfoAPI(video, counts), 0);
    EXPECT_EQ(9, counts.bgImgNum);
}

TEST_F(WorkflowEndpoints, AcceptedTrainingReloadsTheModelsVersions)
{
    const int modelId = seedModel(MODEL_DETECTION, "m", 1);
    const std::string form = "{\"trainModelId\":" + std::to_string(modelId) + ",\"dataSetId\":7}";
    int replyCode = 0;
    ASSERT_EQ(0, m_client->UniversalTrainModelAPI(modelId, form, replyCode, m_error)) << m_error;
    EXPECT_EQ(200, replyCode);
    // Index 1 carries the model's kind, taken from the cached model: 2 for this detection model.
    EXPECT_EQ("2", lastForm("/algorithms/models/records")[1].second);
    _ModelInfo_ model;
    ASSERT_TRUE(m_store->getModelByID(modelId, &model));
    // Seeding made one version and the accepted training adds a second, which reaches the cache
    // through the reload.
    EXPECT_EQ(2, model.versionNums);
    EXPECT_EQ(2u, model.versions.size());

    // A failed reload keeps the cached versions.
    m_fake.script("/algorithms/model/record/list", FakeReply::drop());
    // The training was accepted, so the call still returns 0 although the list could not be read
    // again.
    ASSERT_EQ(0, m_client->UniversalTrainModelAPI(modelId, form, replyCode, m_error));
    ASSERT_TRUE(m_store->getModelByID(modelId, &model));
    EXPECT_EQ(2u, model.versions.size());

    // A model that is not cached trains as kind 1.
    EXPECT_EQ(-2, m_client->UniversalTrainModelAPI(123456, form, replyCode, m_error));
    EXPECT_EQ("1", lastForm("/algorithms/models/records")[1].second);
    EXPECT_EQ(500, replyCode);
}

TEST_F(WorkflowEndpoints, CheckJobsAndTheirPolls)
{
    const int modelId = seedModel(MODEL_DETECTION, "m", 1);
    _ModelVerInfo_ version = cachedVersion(modelId);
    QString raw;
    int replyCode = 0;
    std::string jobId;
    // An empty url with data set 77 sends verifyType and dataSetId and no fileUrls. The picture
    // check below is the reverse: type 0 and set -1 drop out of the form and the url goes in.
    ASSERT_EQ(0, m_client->VideoModelVerifyAPI(version, "", 1, 77, raw, replyCode, jobId, m_error)) << m_error;
    EXPECT_EQ((Keys{"accessToken", "id", "verifyType", "dataSetId"}), lastKeys("/algorithms/models/verify"));
    // A picture's check answers with the picture's result and no job.
    jobId.clear();
    ASSERT_EQ(0, m_client->VideoModelVerifyAPI(version, "https://s/a.jpg", 0, -1, raw, replyCode, jobId, m_error));
    EXPECT_EQ((Keys{"accessToken", "id", "fileUrls"}), lastKeys("/algorithms/models/verify"));
    EXPECT_TRUE(jobId.empty());
    EXPECT_TRUE(raw.contains(QStringLiteral("\"rect\"")));
    // A video's check answers with a job to poll.
    _ModelVerInfo_ video = cachedVersion(seedModel(MODEL_VIDEO_CLASSIFY, "v", 1));
    ASSERT_EQ(0, m_client->VideoModelVerifyAPI(video, "https://s/a.mp4", 0, -1, raw, replyCode, jobId, m_error));
    EXPECT_EQ(0u, jobId.find("job-"));
    EXPECT_TRUE(raw.contains(QString::fromStdString(jobId)));

    int status = 0;
    QString message;
    // Here -2 stands for a job that is still running: the reply code is 200 and the status 1. The
    // finished job gives 0 and status 2, with a reply code that is no longer 200.
    EXPECT_EQ(-2, m_client->VideoVerifyResultAPI(jobId, 0, replyCode, status, message, raw));
    EXPECT_EQ(200, replyCode);
    EXPECT_EQ(1, status);
    EXPECT_EQ(0, m_client->VideoVerifyResultAPI(jobId, 1, replyCode, status, message, raw));
    EXPECT_EQ(16908296, replyCode);
    EXPECT_EQ(2, status);
    EXPECT_EQ((Keys{"accessToken", "jobID", "verifyType"}), lastKeys("/algorithms/models/verify/result"));

    m_fake.script("/algorithms/models/verify/result", FakeReply::drop());
    EXPECT_LT(m_client->VideoVerifyResultAPI(jobId, 0, replyCode, status, message, raw), 0);
    // A lost reply empties the raw text, so an earlier poll's answer cannot be taken for this
    // one's.
    EXPECT_TRUE(raw.isEmpty());

    std::vector<_CheckTarget_> targets;
    ASSERT_EQ(0, m_client->CheckModelAPI(version, "https://s/a.jpg", raw, targets, replyCode, m_error));
    EXPECT_EQ((Keys{"accessToken", "id", "trainModelId", "algorithmServiceId", "imgUrl"}),
              lastKeys("/algorithms/model/hybrid/verify"));
    ASSERT_EQ(0, m_client->CheckModelExAPI(version, "https://s/a.jpg", raw, targets, replyCode, m_error));
    ASSERT_EQ(2u, targets.size());
    // Tenths of a percent, which the result pages divide by 10: 87.0%.
    EXPECT_EQ(870, targets[0].confidence);
    EXPECT_EQ("car", targets[0].name);
    EXPECT_EQ(870, targets[1].confidence);
}

TEST_F(WorkflowEndpoints, PublishingRereadsTheVersionOnlyForAFirstPublication)
{
    const int modelId = seedModel(MODEL_DETECTION, "m", 2);
    _ModelVerInfo_ version = cachedVersion(modelId, 1);
    ASSIGN_RESOURCE_RESULT result = ASSIGN_RESOURCE_FAILED;

    // Occupied and not forced: the call returns 0, nothing was published, and the versions are not
    // read again.
    setOccupied(true);
    ASSERT_EQ(0, m_client->IssueModelAPI(version, false, false, result, m_error));
    EXPECT_EQ(ASSIGN_RESOURCE_OCCUPIED, result);
    EXPECT_EQ("算力资源已被占用", m_error);
    EXPECT_EQ(0, m_fake.countTo("/algorithms/model/record/list"));

    // The platform is still occupied, but the force flag gets the publication through.
    ASSERT_EQ(0, m_client->IssueModelAPI(version, false, true, result, m_error));
    EXPECT_EQ(ASSIGN_RESOURCE_SUCCESS, result);
    EXPECT_EQ((Keys{"accessToken", "id", "isForceRelease"}), lastKeys("/algorithms/model/releasey"));
    EXPECT_EQ("1", lastForm("/algorithms/model/releasey")[2].second);
    ASSERT_EQ(1, m_fake.countTo("/algorithms/model/record/list"));
    // The reread asks for the versions of the whole model, by the model's id.
    EXPECT_EQ(std::to_string(modelId), m_fake.requestsTo("/algorithms/model/record/list")[0].field("trainModelId"));
    // The second version was published and the first was not, so both are checked to catch a
    // change applied to the wrong entry.
    EXPECT_EQ(1, cachedVersion(modelId, 1).releaseUrlState);
    EXPECT_EQ(2, cachedVersion(modelId, 0).releaseUrlState);
    // The version lists read the status the platform now gives.
    EXPECT_EQ(1, cachedVersion(modelId, 1).releaseStatus);
    EXPECT_EQ(0, cachedVersion(modelId, 0).releaseStatus);

    // With the first flag set the request goes to the re-online route, and the count of list
    // requests stays at 1.
    ASSERT_EQ(0, m_client->IssueModelAPI(version, true, true, result, m_error));
    EXPECT_EQ(ASSIGN_RESOURCE_SUCCESS, result);
    EXPECT_EQ(1, m_fake.countTo("/algorithms/model/re-online"));
    EXPECT_EQ(1, m_fake.countTo("/algorithms/model/record/list"));

    ASSERT_EQ(0, m_client->AssignResourceAPI(version, RESOURCE_TYPE_CHECK, "test", true, result, m_error));
    EXPECT_EQ((Keys{"accessToken", "type", "id", "dispatchDomain", "isForceAssign", "algorithmServiceId", "resource"}),
              lastKeys("/algorithms/model/resource/assign/v2"));
    const std::vector<FakeRequest> assigned = m_fake.requestsTo("/algorithms/model/resource/assign/v2");
    const std::string tail = "&algorithmServiceId=1&resource=1";
    // Comparing the raw end of the body pins the values and the order of the last two fields.
    EXPECT_EQ(tail, assigned.back().body.substr(assigned.back().body.size() - tail.size()));
    EXPECT_EQ(0, m_client->CancelIssueModelAPI(version, m_error));
}

TEST_F(WorkflowEndpoints, PackagesLicencesAndVersions)
{
    const int modelId = seedModel(MODEL_DETECTION, "m", 1);
    const int versionId = cachedVersion(modelId).versionID;
    QByteArray package = "old";
    std::string url = "old";
    ASSERT_EQ(0, m_client->GetModelDownloadInfoAPI(versionId, package, url));
    EXPECT_NE(std::string::npos, url.find(std::to_string(versionId) + ".zip"));
    EXPECT_TRUE(package.contains("\"modelUrl\""));
    package = "old";
    // Both outputs get their marker back, because a refused download must leave them untouched.
    url = "old";
    EXPECT_EQ(-2, m_client->GetModelDownloadInfoAPI(999999, package, url));
    EXPECT_EQ("old", package);
    EXPECT_EQ("old", url);

    std::string licence;
    ASSERT_EQ(0, m_client->ModelWarrantAPI("S1", "DEV-1", licence));
    EXPECT_NE(std::string::npos, licence.find("licences/DEV-1.xml"));
    EXPECT_EQ((Keys{"accessToken", "seriesId", "deviceSerial"}), lastKeys("/algorithms/model/license"));

    std::string platformVersion;
    ASSERT_EQ(0, m_client->GetVTLPlatVersionAPI(platformVersion, m_error));
    EXPECT_EQ("V3.1.0", platformVersion);

    // Three stale entries and two afterwards show that the list is replaced.
    std::vector<_ClientVerInfo_> versions(3);
    ASSERT_EQ(0, m_client->GetClientVerInfoAPI("cs-token", versions, m_error)) << m_error;
    ASSERT_EQ(2u, versions.size());
    EXPECT_EQ("V1.3.0001", versions[0].version);
    const std::vector<FakeRequest> queries = m_fake.requestsTo("/client/auto/update/version/query");
    ASSERT_EQ(1u, queries.size());
    // The token passed in travels twice, in the body and in a header. The body is form-encoded
    // although the content type says JSON, and this test fixes that combination.
    EXPECT_EQ("accessToken=cs-token", queries[0].body);
    EXPECT_EQ("cs-token", queries[0].header("token"));
    EXPECT_EQ(0u, queries[0].contentType.find("application/json"));

    m_fake.script("/client/auto/update/version/query", FakeReply::drop());
    EXPECT_LT(m_client->GetClientVerInfoAPI("cs-token", versions, m_error), 0);
    // A lost reply empties the list, unlike the download above, which keeps its old values.
    EXPECT_TRUE(versions.empty());
    EXPECT_EQ("请检查网络，稍后再试", m_error);
}

} // namespace
