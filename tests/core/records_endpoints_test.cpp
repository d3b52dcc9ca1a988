// The model and data set endpoints against the fake platform's in-memory
// models and data sets: what is sent, what the caller gets, and how the cache
// follows.

#include "CoreFixture.h"

#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Checks the model and data set calls of CHttpClient end to end: a test seeds or scripts the fake
// platform, makes a call, then looks at the request received, the values returned and the records
// in CPublicData. The fixture gives the store a token issued by the fake and empties the cached
// lists around each test. Across the tests, 0 means success, -2 a refusal by the platform and -1 a
// lost connection. Seeded records go straight into the fake's state under its mutex, without any
// request.
const int kEndpointTypes[] = {0, 1, 2, 3, 4, 10, 11, 12};

class RecordsEndpointTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, since the token below comes from its fake platform and
        // goes into the store the requests draw on.
        CoreFixture::SetUp();
        for (int type : kEndpointTypes) {
            m_store->setModelList(type, {});
            m_store->setDataSetList(type, {});
        }
        m_store->setToken(m_fake.issueToken());
    }

    void TearDown() override
    {
        for (int type : kEndpointTypes) {
            // The cached lists belong to the shared store, so they are emptied here before the
            // base fixture is taken down.
            m_store->setModelList(type, {});
            m_store->setDataSetList(type, {});
        }
        CoreFixture::TearDown();
    }

    // Models on the fake platform, newest first.
    int seedModel(int type, const std::string& name, int versions = 0, const std::string& report = std::string())
    {
        // The fake's records are shared state, so the lock is held while ids are drawn and the
        // model is inserted.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords& records = m_fake.state().records;
        FakeModel model;
        model.id = records.newId();
        model.modelType = type;
        model.name = name;
        model.createTime = records.newCreateTime();
        for (int i = 0; i < versions; ++i) {
            FakeModelVersion version;
            version.id = records.newId();
            version.taskId = "task-" + std::to_string(version.id);
            version.version = "V" + std::to_string(i + 1);
            // The version reload test expects versions seeded with this status to arrive as
            // TRAIN_STATE_FINISHED.
            version.trainModelStatus = 13;
            version.createTime = records.newCreateTime();
            version.report = report;
            model.versions.push_back(version);
        }
        // Inserting at the front keeps the newest model first. The listing test counts on it: of
        // m0 to m119, m119 comes back first.
        records.models.insert(records.models.begin(), model);
        return model.id;
    }

    void seedDataSet(int type, int nature, const std::string& name)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeRecords& records = m_fake.state().records;
        FakeDataSet dataSet;
        dataSet.id = records.newId();
        dataSet.dataSetType = type;
        dataSet.nature = nature;
        dataSet.name = name;
        dataSet.createTime = records.newCreateTime();
        // Front insertion again, so data sets are kept newest first like the models. No id is
        // returned; the tests reach these records by listing them.
        records.dataSets.insert(records.dataSets.begin(), dataSet);
    }

    CHttpClient* m_client = CHttpClient::getInstance();
    CPublicData* m_store = CPublicData::getInstance();
};

using Keys = std::vector<std::string>;

TEST_F(RecordsEndpointTest, AddModelSendsTheFieldsInOrderAndCachesTheModel)
{
    int replyCode = 0;
    std::string error;
    // Phone and description are left empty here. The request then has no phone field at all, while
    // the description is sent as a placeholder text.
    ASSERT_EQ(0, m_client->AddModelAPI("helmet", MODEL_DETECTION, "", "", false, replyCode, error)) << error;
    EXPECT_EQ(200, replyCode);
    // The name contains a space, "&" and "=", which would split or alter a form field if they were
    // not encoded. The flag set to true is sent as authorizedType 2, and false in the first call
    // as 1.
    ASSERT_EQ(0, m_client->AddModelAPI("vest & co=1", MODEL_DETECTION, "13800000000", "安全帽", true, replyCode, error));

    const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/model/save");
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ((Keys{"accessToken", "modelName", "description", "modelType", "authorizedType"}), sent[0].fieldKeys());
    EXPECT_EQ("空", sent[0].field("description"));
    EXPECT_EQ("2", sent[0].field("modelType"));
    EXPECT_EQ("1", sent[0].field("authorizedType"));
    EXPECT_EQ((Keys{"accessToken", "modelName", "phone", "description", "modelType", "authorizedType"}),
              sent[1].fieldKeys());
    EXPECT_EQ("vest & co=1", sent[1].field("modelName")) << "names reach the platform intact";
    EXPECT_EQ("2", sent[1].field("authorizedType"));

    std::vector<_ModelInfo_> models;
    m_store->getModelListByType(MODEL_DETECTION, &models);
    ASSERT_EQ(2u, models.size());
    EXPECT_EQ("vest & co=1", models[0].modelName) << "the newest model stands first";
    EXPECT_TRUE(models[0].authorized);
    EXPECT_EQ("空", models[1].description);
    // The lock is taken last and held to the end of the test; no request is made while it is held.
    std::lock_guard<std::mutex> lock(m_fake.state().mutex);
    EXPECT_EQ(m_fake.state().records.models[0].id, models[0].modelID) << "the id is the platform's";
}

TEST_F(RecordsEndpointTest, RefusedOrLostCreationLeavesTheCacheAlone)
{
    int replyCode = 0;
    std::string error;
    // The first creation succeeds and gives the cache one model, the state that both failures
    // below must leave as it is.
    ASSERT_EQ(0, m_client->AddModelAPI("dup", MODEL_OCR, "", "d", false, replyCode, error));
    std::vector<_ModelInfo_> before;
    m_store->getModelListByType(MODEL_OCR, &before);

    // The same name again is refused by the platform. The caller gets the reply code and the
    // platform's own message, not a text of the client.
    EXPECT_EQ(-2, m_client->AddModelAPI("dup", MODEL_OCR, "", "d", false, replyCode, error));
    EXPECT_EQ(500, replyCode);
    EXPECT_EQ("模型名称已存在", error);

    // A value no reply here carries, set so that the check below can tell whether the lost
    // connection left the reply code untouched.
    replyCode = -5;
    m_fake.script("/algorithms/model/save", FakeReply::drop());
    EXPECT_EQ(-1, m_client->AddModelAPI("other", MODEL_OCR, "", "d", false, replyCode, error));
    EXPECT_EQ(-5, replyCode) << "no reply, no reply code";
    EXPECT_EQ(CHttpClient::kNetworkErrorText, error);
    EXPECT_EQ(1, m_log->count("创建模型时发生网络错误,errorCode:")) << m_log->joined();

    std::vector<_ModelInfo_> after;
    m_store->getModelListByType(MODEL_OCR, &after);
    ASSERT_EQ(before.size(), after.size());
    EXPECT_EQ(before[0].modelID, after[0].modelID);
}

TEST_F(RecordsEndpointTest, ListingWalksEveryPage)
{
    for (int i = 0; i < 120; ++i)
        seedModel(MODEL_DETECTION, "m" + std::to_string(i));
    seedModel(MODEL_OCR, "not listed");

    std::vector<_ModelInfo_> models;
    // Starting at 1 lets the first request go out. That call then sets the real page count, so the
    // loop runs on to page 3: 120 models at 50 a page make 50, 50 and 20.
    int pageCount = 1;
    for (int page = 1; page <= pageCount; ++page)
        ASSERT_EQ(0, m_client->GetModelInfoAPI(page, MODEL_DETECTION, pageCount, models));
    EXPECT_EQ(3, pageCount);
    // Each call appends its page to the vector, so the total is 120. The OCR model is left out by
    // the type filter.
    ASSERT_EQ(120u, models.size());
    EXPECT_EQ("m119", models[0].modelName);
    EXPECT_EQ("m0", models[119].modelName);
    const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/model/list/page");
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ((Keys{"accessToken", "pageNo", "pageSize", "modelType"}), sent[0].fieldKeys());
    EXPECT_EQ("3", sent[2].field("pageNo"));
    EXPECT_EQ("50", sent[2].field("pageSize"));

    // The nature alternates, which gives 30 data sets of each kind. At 20 a page, the 30 of one
    // kind need two pages, while all 60 would need three, so the page count also proves that the
    // platform filtered.
    for (int i = 0; i < 60; ++i)
        seedDataSet(DATASET_DETECTION, i % 2, "d" + std::to_string(i));
    std::vector<_DataSetVerInfo_> dataSets;
    pageCount = 1;
    for (int page = 1; page <= pageCount; ++page)
        ASSERT_EQ(0, m_client->GetDataSetListAPI(DATASET_DETECTION, page, 20, DATASET_NATURE_CHECK, pageCount, dataSets));
    EXPECT_EQ(2, pageCount);
    ASSERT_EQ(30u, dataSets.size());
    for (const _DataSetVerInfo_& dataSet : dataSets)
        EXPECT_EQ(DATASET_NATURE_CHECK, dataSet.dataSetNature);
    const std::vector<FakeRequest> pages = m_fake.requestsTo("/algorithms/dataset/page");
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ((Keys{"accessToken", "pageNo", "pageSize", "dataSetType", "subDataSetType"}), pages[1].fieldKeys());

    std::vector<_DataSetVerInfo_> whole;
    // This call fetches the list in one request, without page fields, and still filters by nature:
    // 30 of the 60.
    ASSERT_EQ(0, m_client->GetDataSetExListAPI(DATASET_DETECTION, DATASET_NATURE_TRAIN, whole));
    EXPECT_EQ(30u, whole.size());
    EXPECT_EQ((Keys{"accessToken", "dataSetType", "subDataSetType"}),
              m_fake.requestsTo("/algorithms/dataset/list").at(0).fieldKeys());
}

TEST_F(RecordsEndpointTest, QuietListReadsWriteNoLogLine)
{
    seedModel(MODEL_DETECTION, "m", 1);
    std::vector<_ModelInfo_> models;
    int pageCount = 1;
    // The last argument switches the log lines off. The models read here also supply the record
    // for the version call that follows.
    ASSERT_EQ(0, m_client->GetModelInfoAPI(1, MODEL_DETECTION, pageCount, models, false));
    ASSERT_EQ(0, m_client->GetModelVerInfoAPI(models[0], false));
    std::map<int, _DataSetState_> states;
    // This call is given no log switch, and it is expected to write no line in any case.
    ASSERT_EQ(0, m_client->GetDataSetStateListAPI(DATASET_DETECTION, DATASET_NATURE_TRAIN, 1, 50, pageCount, states));
    m_fake.script("/algorithms/model/list/page", FakeReply::drop());
    // A failure must stay quiet too: the network error line is missing from the log although the
    // call returns -1.
    EXPECT_EQ(-1, m_client->GetModelInfoAPI(1, MODEL_DETECTION, pageCount, models, false));
    EXPECT_EQ(0, m_log->count("GetModelInfo")) << m_log->joined();
    EXPECT_EQ(0, m_log->count("GetModelVerInfo"));
    EXPECT_EQ(0, m_log->count("GetDataSetStateList"));
    EXPECT_EQ(0, m_log->count("获取模型列表时发生网络错误"));

    // With the switch on, the same call logs its address once, which shows that the zero counts
    // above come from the switch and not from a wrong search text.
    ASSERT_EQ(0, m_client->GetModelInfoAPI(1, MODEL_DETECTION, pageCount, models, true));
    EXPECT_EQ(1, m_log->count("GetModelInfo URL:"));
}

TEST_F(RecordsEndpointTest, VersionReloadReplacesVersionsOnlyOnSuccess)
{
    const int id = seedModel(MODEL_DETECTION, "m", 3);
    _ModelInfo_ model;
    model.modelID = id;
    model.modelName = "m";
    model.modelType = MODEL_DETECTION;
    int timeoutMs = 0;
    // The observer is handed the timeout of the outgoing request, so the 30 seconds can be checked
    // without waiting for them.
    m_client->setRequestObserver([&timeoutMs](const std::string&, int timeout) { timeoutMs = timeout; });
    ASSERT_EQ(0, m_client->GetModelVerInfoAPI(model));
    EXPECT_EQ(30000, timeoutMs);
    ASSERT_EQ(3u, model.versions.size());
    EXPECT_EQ(3, model.versionNums);
    EXPECT_EQ(TRAIN_STATE_FINISHED, model.versions[0].trainState);
    EXPECT_EQ("m", model.versions[0].modelName);
    EXPECT_EQ((Keys{"accessToken", "trainModelId"}),
              m_fake.requestsTo("/algorithms/model/record/list").at(0).fieldKeys());

    // Four ways to fail: a refusal without data, a refusal that carries an empty list, a reply
    // with status 200 that is not JSON, and no reply. The second matters most, since taking its
    // list at face value would wipe the three versions.
    const std::vector<std::pair<const char*, FakeReply>> failures = {
        {"refused", FakeReply::envelope("500", "busy")},
        {"refused with data", FakeReply::envelope("500", "busy", QJsonArray())},
        {"not JSON", FakeReply::raw(200, "<html>", "text/html")},
        {"connection lost", FakeReply::drop()},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.first);
        m_fake.script("/algorithms/model/record/list", failure.second);
        // Only success or failure is checked, because the kinds of failure need not share one
        // return value. The same model goes through all rows, so a loss in one would show in the
        // next.
        EXPECT_NE(0, m_client->GetModelVerInfoAPI(model));
        EXPECT_EQ(3u, model.versions.size()) << "a failed reload keeps the versions";
        EXPECT_EQ(3, model.versionNums);
    }
}

TEST_F(RecordsEndpointTest, ModelChangesReachTheCache)
{
    const int id = seedModel(MODEL_SINGLE_CLASSIFY, "cls", 2);
    std::vector<_ModelInfo_> models;
    int pageCount = 1;
    ASSERT_EQ(0, m_client->GetModelInfoAPI(1, MODEL_SINGLE_CLASSIFY, pageCount, models));
    ASSERT_EQ(0, m_client->GetModelVerInfoAPI(models[0]));
    // The test puts the listed model and its two versions into the cache itself, so that the calls
    // below have a record to change.
    m_store->setModelList(MODEL_SINGLE_CLASSIFY, models);
    const int versionId = models[0].versions[1].versionID;

    std::string error;
    // Phone and description are empty again: the phone is left out of the request and the
    // description becomes the placeholder, in the request's result and in the cached model alike.
    ASSERT_EQ(0, m_client->ModifyModelAPI(id, "renamed", "", "", error)) << error;
    const FakeRequest modify = m_fake.requestsTo("/algorithms/model/modify").at(0);
    EXPECT_EQ((Keys{"accessToken", "id", "modelName", "description"}), modify.fieldKeys());
    _ModelInfo_ cached;
    ASSERT_TRUE(m_store->getModelByID(id, &cached));
    EXPECT_EQ("renamed", cached.modelName);
    EXPECT_EQ("空", cached.description);
    // The rename must also reach the names stored in the cached versions.
    EXPECT_EQ("renamed", cached.versions[0].modelName);

    ASSERT_EQ(0, m_client->DelModelVerAPI(id, versionId, error));
    // The id field of this request is the version's id, not the model's.
    EXPECT_EQ(std::to_string(versionId), m_fake.requestsTo("/algorithms/model/train/delete").at(0).field("id"));
    ASSERT_TRUE(m_store->getModelByID(id, &cached));
    // One of two versions is gone, and the cached count follows without a new listing.
    EXPECT_EQ(1, cached.versionNums);

    EXPECT_EQ(-2, m_client->DelModelVerAPI(id, versionId, error)) << "already gone on the platform";
    EXPECT_EQ("模型版本不存在", error);

    ASSERT_EQ(0, m_client->DelModelAPI(id, error));
    EXPECT_FALSE(m_store->getModelByID(id, &cached));
    // The model no longer exists on the platform, so the second deletion is refused and the
    // platform's message is passed on.
    EXPECT_EQ(-2, m_client->DelModelAPI(id, error));
    EXPECT_EQ("模型不存在", error);

    EXPECT_EQ(0, m_client->OpenmanageAPI());
    // Even an envelope with code 500 counts as success for this call, unlike the other calls here,
    // which return -2 for such a refusal.
    m_fake.script("/algorithms/manage/list", FakeReply::envelope("500", "no"));
    EXPECT_EQ(0, m_client->ManageListAPI()) << "any reply counts";
}

TEST_F(RecordsEndpointTest, DataSetCreatedRenamedAndDeletedIsReflectedInTheCache)
{
    _DataSetVerInfo_ dataSet;
    int replyCode = 0;
    std::string error;
    // A mixed data set is the case in which the hybrid type is sent. Type and nature travel as
    // numbers, so the check nature appears as "1" in the request.
    ASSERT_EQ(0, m_client->AddDataSetAPI("parts", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION, DATASET_NATURE_CHECK, dataSet,
                                         replyCode, error))
        << error;
    const FakeRequest created = m_fake.requestsTo("/algorithms/dataset/save").at(0);
    EXPECT_EQ((Keys{"accessToken", "dataName", "dataSetType", "hybridType", "subDataSetType"}), created.fieldKeys());
    EXPECT_EQ("2", created.field("hybridType"));
    EXPECT_EQ("1", created.field("subDataSetType"));
    EXPECT_GT(dataSet.dataSetID, 0) << "the id arrives as a text of digits";
    EXPECT_EQ(DATASET_READY_FEW_LABELS, dataSet.dataSetStatus);
    EXPECT_EQ(0, dataSet.labelNums);

    _DataSetVerInfo_ cached;
    // The new record is found in the cache by the id the platform assigned, without a listing in
    // between.
    ASSERT_TRUE(m_store->getDataSetByID(dataSet.dataSetID, &cached));
    EXPECT_EQ("parts", cached.dataName);
    EXPECT_EQ(DATASET_NATURE_CHECK, cached.dataSetNature);

    ASSERT_EQ(0, m_client->ModifyDataSetAPI(dataSet.dataSetID, "parts v2", error)) << error;
    EXPECT_EQ((Keys{"accessToken", "id", "dataName"}), m_fake.requestsTo("/algorithms/dataset/modify").at(0).fieldKeys());
    ASSERT_TRUE(m_store->getDataSetByID(dataSet.dataSetID, &cached));
    EXPECT_EQ("parts v2", cached.dataName);

    ASSERT_EQ(0, m_client->DelDataSetAPI(dataSet.dataSetID, error));
    EXPECT_FALSE(m_store->getDataSetByID(dataSet.dataSetID, &cached));
    {
        // The inner block releases the mutex before the next request goes to the fake.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        EXPECT_TRUE(m_fake.state().records.dataSets.empty());
    }
    EXPECT_EQ(-2, m_client->DelDataSetAPI(dataSet.dataSetID, error));
    EXPECT_EQ("数据集不存在", error);

    // A detection data set sends no "hybridType"; a refused creation leaves
    // the caller's record and the cache as they were.
    ASSERT_EQ(0, m_client->AddDataSetAPI("boxes", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, dataSet,
                                         replyCode, error));
    EXPECT_FALSE(m_fake.requestsTo("/algorithms/dataset/save").at(1).hasField("hybridType"));
    _DataSetVerInfo_ second;
    // A marker: the refused creation below must not write to the caller's record.
    second.dataName = "untouched";
    EXPECT_EQ(-2, m_client->AddDataSetAPI("boxes", DATASET_DETECTION, BIRD_TYPE_ONE_LEVEL, DATASET_NATURE_TRAIN, second,
                                          replyCode, error));
    EXPECT_EQ(500, replyCode);
    EXPECT_EQ("数据集名称已存在", error);
    EXPECT_EQ("untouched", second.dataName);
    std::vector<_DataSetVerInfo_> list;
    m_store->getDataSetsOfType(DATASET_DETECTION, &list);
    // One data set remains: the successful "boxes". The refused second one was not cached.
    EXPECT_EQ(1u, list.size());
}

TEST_F(RecordsEndpointTest, EvaluationReportFromThePlatform)
{
    // The report is stored as JSON text in the seeded version, with one class entry beside the
    // overall values.
    const int id = seedModel(MODEL_DETECTION, "m", 1, R"({"evl_report":"good","mAP":0.8,
        "class_1":{"label":"car","AP":0.9,"precision":0.7,"recall":0.6}})");
    _ModelInfo_ model;
    model.modelID = id;
    model.modelType = MODEL_DETECTION;
    // The version is read from the platform first, because the evaluation request names it by both
    // its task id and its own id.
    ASSERT_EQ(0, m_client->GetModelVerInfoAPI(model));
    _ModelVerInfo_ version = model.versions.at(0);

    _VideoModelEvaluateResult_ report;
    // The report JSON has nothing for this field, so the text must survive the call; the reset
    // before the request does not cover it.
    report.clsEvlReport = "kept";
    std::string error;
    ASSERT_EQ(0, m_client->EvaluateVideoModelAPI(version, report, error)) << error;
    EXPECT_EQ((Keys{"accessToken", "taskId", "id"}), m_fake.requestsTo("/algorithms/model/report").at(0).fieldKeys());
    EXPECT_EQ("good", report.evlReport);
    // The overall score comes from "mAP", and the single "class_1" entry becomes the one label
    // result.
    EXPECT_DOUBLE_EQ(0.8, report.score1);
    ASSERT_EQ(1u, report.labelResults.size());
    EXPECT_EQ("kept", report.clsEvlReport);

    m_fake.script("/algorithms/model/report", FakeReply::drop());
    // The same report object is used again while it still holds the good values. After the lost
    // connection they must be gone, so a caller never shows an old report as the new one.
    EXPECT_EQ(-1, m_client->EvaluateVideoModelAPI(version, report, error));
    EXPECT_EQ(CHttpClient::kNetworkErrorText, error);
    EXPECT_EQ("", report.evlReport) << "the report is reset before the request";
    EXPECT_DOUBLE_EQ(0.0, report.score1);
    EXPECT_TRUE(report.labelResults.empty());
}

} // namespace
