// Table tests of the model, version, data set and label reply parsers.

#include "replies/CParseJson.h"
#include "transport/CPublicData.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Feeds hand-written JSON replies to one shared parser object and checks what it writes into
// variables owned by each test. Most tests walk a table of rows, wrap the row's fragment in an
// envelope with code "200", and parse it into outputs that start from marker values such as -7, -9
// or "keep", so a field left alone can be told from one that was set. SCOPED_TRACE puts the
// current row into a failure message. The version list tests run on a fixture that first loads a
// configuration with a platform address, because expected addresses are built from it. Other tests
// need no setup.
CParseJson* recordParser()
{
    return CParseJson::getInstance();
}

// A program folder whose configuration names a platform address, so that the
// version parser's address prefixes can be checked.
class RecordsParserTest : public ::testing::Test
{
protected:
    static constexpr const char* kPlatAddr = "http://plat.test:8080";

    // Runs before each test of the fixture. The order matters: the file is written and closed,
    // then the folder is announced, then the configuration is loaded. A failed ASSERT here ends
    // the setup, and the test body is not run.
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        QFile config(m_folder.filePath(QStringLiteral("VAVare.dll")));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(QByteArray("[CLIENTCONFIG]\nPlatAddr=") + kPlatAddr + "\n");
        // Closing flushes the buffered text. Otherwise the load below could find an empty or
        // partial file.
        config.close();
        // QTemporaryDir gives its path without a trailing slash, so one is added. The path is set
        // before loadConfig so that the load works from the temporary folder.
        CPublicData::getInstance()->setModulePath(m_folder.path().toStdString() + "/");
        CPublicData::getInstance()->loadConfig();
    }

    // CPublicData outlives the fixture, so its path is cleared while the folder still exists. The
    // folder itself is deleted later, by the destructor of m_folder.
    void TearDown() override { CPublicData::getInstance()->setModulePath(std::string()); }

    // GoogleTest builds a new fixture object for each test, so each one gets its own folder,
    // removed with the object.
    QTemporaryDir m_folder;
};

// ---- Envelope rules as these parsers apply them ----------------------------------------

struct CodeRow
{
    // The whole reply, envelope included, unlike the tables further down that hold just a
    // fragment. It doubles as the trace text.
    const char* reply;
    // Differs from resultCode in one row: a numeric 200 gives 0 through parseCreatedID but 200
    // through parseResultCode.
    int createdCode;     // through parseCreatedID
    int resultCode;      // through parseResultCode
    int id;              // created id (caller starts at -7)
    // UTF-8 text, decoded before the comparison. It is compared after parseCreatedID; after
    // parseResultCode just the code is checked.
    const char* message;
};

TEST(RecordsEnvelope, CodeAndIdForms)
{
    // The id rows separate "overwritten" from "left alone". The text "1a7" is no number and sets
    // 0, while a null or missing id leaves the caller's -7. 4294967313 is 2^32 + 17, so its low 32
    // bits are 17. The row with code 500 still expects id 3, which means the id is read whatever
    // the code says.
    const CodeRow rows[] = {
        {R"({"code":"200","msg":"","data":{"id":17}})", 200, 200, 17, ""},
        {R"({"code":200,"msg":"ok","data":{"id":17}})", 0, 200, 17, "ok"},
        {R"({"code":"200","data":{"id":"17"}})", 200, 200, 17, ""},
        {R"({"code":"200","data":{"id":"1a7"}})", 200, 200, 0, ""},
        {R"({"code":"200","data":{"id":4294967313}})", 200, 200, 17, ""},  // low 32 bits
        {R"({"code":"200","data":{"id":null}})", 200, 200, -7, ""},
        {R"({"code":"200","data":{}})", 200, 200, -7, ""},
        {R"({"code":"abc","msg":"坏"})", 0, 0, -7, "坏"},
        {R"({"code":"500","msg":"名称已存在","data":{"id":3}})", 500, 500, 3, "名称已存在"},
        {R"([{"code":"200"}])", 0, 0, -7, ""},
        {"not json", 0, 0, -7, ""},
        {"", 0, 0, -7, ""},
    };
    for (const CodeRow& row : rows) {
        SCOPED_TRACE(row.reply);
        int code = 0;
        QString message;
        int id = -7;
        recordParser()->parseCreatedID(QByteArray(row.reply), code, message, id);
        EXPECT_EQ(row.createdCode, code);
        EXPECT_EQ(row.id, id);
        EXPECT_EQ(QString::fromUtf8(row.message), message);

        // Both outputs are reset between the two parsers. Without this, a second call that wrote
        // nothing would still pass wherever the first had set the expected code.
        code = 0;
        message.clear();
        recordParser()->parseResultCode(QByteArray(row.reply), code, message);
        EXPECT_EQ(row.resultCode, code);
    }
}

TEST(RecordsEnvelope, SmallIdAndCountReplies)
{
    int code = 0;
    QString message;
    // The marker survives the first call and is replaced by the second, so the order of the two
    // calls matters.
    std::string labelId = "keep";
    recordParser()->parseCreatedLabelID(R"({"code":"200","data":{"id":12}})", code, message, labelId);
    EXPECT_EQ("keep", labelId) << "a numeric label id is not taken";
    recordParser()->parseCreatedLabelID(R"({"code":"200","data":{"id":"L-12"}})", code, message, labelId);
    EXPECT_EQ("L-12", labelId);

    int count = -1;
    // 41.6 gives 42, so the count is rounded to the nearest integer; cutting off the fraction
    // would give 41.
    recordParser()->parseLabelImgNum(R"({"code":"200","data":{"nums":41.6}})", code, message, count);
    EXPECT_EQ(42, count);
}

TEST(RecordsEnvelope, StatusParsers)
{
    struct Row
    {
        // Becomes the value of "data" in the envelope: an array in the first table, an object in
        // the second.
        const char* data;
        int expected;
    };
    // For 3, 5, 1 the expected result is 5, the middle element, so neither the first nor the last
    // entry simply wins. An empty list leaves the caller's -9.
    const Row listRows[] = {
        {"[{\"status\":3},{\"status\":5},{\"status\":1}]", 5},
        {"[{\"status\":3},{\"status\":3}]", 3},
        {"[{\"status\":\"1\"},{\"status\":3}]", 3},
        {"[]", -9},
    };
    for (const Row& row : listRows) {
        SCOPED_TRACE(row.data);
        int code = 0;
        QString message;
        int status = -9;
        recordParser()->parseStatusList(QByteArray("{\"code\":\"200\",\"data\":") + row.data + "}", code, message, status);
        EXPECT_EQ(row.expected, status);
    }

    // "status" takes precedence over "transformStatus", and its presence alone decides. With
    // "status" given as the text "4" the parser does not fall back to the 6 beside it, and the
    // output stays at -9.
    const Row transformRows[] = {
        {R"({"status":4,"transformStatus":6})", 4},
        {R"({"status":"4","transformStatus":6})", -9},
        {R"({"transformStatus":6})", 6},
    };
    for (const Row& row : transformRows) {
        SCOPED_TRACE(row.data);
        int code = 0;
        QString message;
        int status = -9;
        recordParser()->parseTransformStatus(QByteArray("{\"code\":\"200\",\"data\":") + row.data + "}", code, message,
                                       status);
        EXPECT_EQ(row.expected, status);
    }

    int code = 0;
    QString message;
    int status = 0;
    std::string time;
    // Here the status is the text "8" and is taken as 8, unlike in parseTransformStatus, where
    // text is refused. The status sits inside the "result" array, the training time directly under
    // "data".
    recordParser()->parseTrainState(R"({"code":"200","data":{"result":[{"status":"8"}],"trainingTime":0}})", code, message,
                              status, time);
    EXPECT_EQ(8, status);
    // The expected text is computed from epoch 0 in local time rather than written out, so the
    // test holds in whatever time zone it runs.
    EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).toLocalTime().toString("yyyy-MM-dd hh:mm:ss").toStdString(),
              time);

    // An empty package array must leave the text alone, so that call comes first, while the marker
    // is still in place.
    std::string packageStatus = "keep";
    recordParser()->parsePackageStatus(R"({"code":"200","data":{"packages":[]}})", code, message, packageStatus);
    EXPECT_EQ("keep", packageStatus);
    recordParser()->parsePackageStatus(R"({"code":"200","data":{"packages":[{"status":"done"}]}})", code, message,
                                 packageStatus);
    EXPECT_EQ("done", packageStatus);
}

// ---- Model list -----------------------------------------------------------------------------

TEST(RecordsModelList, PageCountForms)
{
    struct Row
    {
        // The value of the reply's top-level "page". The count itself is the "page" inside that
        // object, which is why a bare 3 does not count.
        const char* page;
        int expected;
    };
    // Text and numbers are both accepted here, and 2.6 is rounded to 3. A null or missing inner
    // "page" leaves the starting count of 1.
    const Row rows[] = {
        {R"({"page":"3"})", 3}, {R"({"page":3})", 3}, {R"({"page":2.6})", 3},
        {"3", 1},  // a top-level "page" that is not an object leaves the count
        {R"({"total":9})", 1},  {R"({"page":null})", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.page);
        int code = 0;
        QString message;
        int pageCount = 1;
        std::vector<_ModelInfo_> models;
        recordParser()->parseModelList(QByteArray("{\"code\":\"200\",\"data\":[],\"page\":") + row.page + "}", code,
                                 message, MODEL_DETECTION, pageCount, models);
        EXPECT_EQ(row.expected, pageCount);
        // An unusable page object does not disturb the reply code.
        EXPECT_EQ(200, code);
    }
}

TEST(RecordsModelList, ElementsAreStampedWithTheKindAndAppended)
{
    // The last element is the plain number 7, to show what happens to an entry that is no object.
    const QByteArray reply = R"({"code":"200","msg":"","page":{"page":1},"data":[
        {"id":17,"modelName":"m","createTime":"2026-01-02","versionNums":4,"phone":"138","description":"d",
         "authorizedType":2},
        {"id":"18","modelName":"s","authorizedType":1},
        7
    ]})";
    int code = 0;
    QString message;
    int pageCount = 1;
    std::vector<_ModelInfo_> models(1);  // an earlier page
    recordParser()->parseModelList(reply, code, message, MODEL_DETECTION, pageCount, models);
    // One earlier model plus three new ones: the plain 7 is not skipped but yields an entry with
    // default fields. The parsed models therefore start at index 1. ASSERT is used because the
    // lines below index into the vector.
    ASSERT_EQ(4u, models.size());
    const _ModelInfo_& first = models[1];
    EXPECT_EQ(17, first.modelID);
    EXPECT_EQ("m", first.modelName);
    EXPECT_EQ(MODEL_DETECTION, first.modelType);
    EXPECT_EQ(4, first.versionNums);
    EXPECT_EQ("138", first.phone);
    // authorizedType 2 counts as authorized, while the 1 in the next element does not.
    EXPECT_TRUE(first.authorized);
    // The reply says versionNums is 4, yet no version entries are made; the list parser stores
    // just the number.
    EXPECT_TRUE(first.versions.empty());
    EXPECT_EQ(-1, models[2].modelID) << "an id given as text is not taken";
    EXPECT_FALSE(models[2].authorized);
    EXPECT_EQ(-1, models[3].modelID);
    EXPECT_EQ(MODEL_DETECTION, models[3].modelType) << "a non-object element still carries the kind";
}

// ---- Version list ---------------------------------------------------------------------------

TEST_F(RecordsParserTest, TrainingStateTable)
{
    struct Row
    {
        // Inserted unquoted as a JSON token, so a row that wants text has to bring its own escaped
        // quotes.
        const char* status;
        // The coarse state derived from the raw status in the next field.
        int trainState;
        int trainModelStatus;
    };
    // The raw status is kept as it came, while trainState groups it: 0 gives 0; 3 and 14 give 2;
    // -2, -1, 4, 7 and 10 give 3; 8, 11, 12 and 13 give 4. The remaining numbers give 1, including
    // the unlisted 99. For text or null the pair is state 1 with raw status 0. A real 0 gives
    // state 0, so the default state is not derived from the default status.
    const Row rows[] = {
        {"0", 0, 0},   {"1", 1, 1},   {"2", 1, 2},   {"5", 1, 5},     {"6", 1, 6},   {"3", 2, 3},
        {"14", 2, 14}, {"-2", 3, -2}, {"-1", 3, -1}, {"4", 3, 4},     {"7", 3, 7},   {"10", 3, 10},
        {"8", 4, 8},   {"11", 4, 11}, {"12", 4, 12}, {"13", 4, 13},   {"9", 1, 9},   {"99", 1, 99},
        {"\"8\"", 1, 0},  // not a number: defaults
        {"null", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        // A fresh model per row, with its kind set before the call, because the parser takes the
        // kind from the model and not from the reply.
        _ModelInfo_ model;
        model.modelType = MODEL_DETECTION;
        int code = 0;
        QString message;
        recordParser()->parseModelVerList(QByteArray("{\"code\":\"200\",\"data\":[{\"id\":1,\"trainModelStatus\":") +
                                        row.status + "}]}",
                                    code, message, model);
        ASSERT_EQ(1u, model.versions.size());
        EXPECT_EQ(row.trainState, model.versions[0].trainState);
        EXPECT_EQ(row.trainModelStatus, model.versions[0].trainModelStatus);
    }
}

TEST_F(RecordsParserTest, VersionFieldRules)
{
    struct Row
    {
        const char* name;
        int modelType;
        // One element of the "data" array. Fields it omits show the parser's defaults.
        const char* element;
        // Rows look at different fields, so each brings its own check. Failures inside it still
        // carry the row's name through SCOPED_TRACE.
        std::function<void(const _ModelVerInfo_&)> check;
    };
    // Two rules are easy to miss. A createTime of the wrong type still blocks trainedTime, since
    // the presence of the key decides, and the time stays empty. trainResult is cut after its
    // first "=", so "err=a=b" becomes "a=b", but "reason=" has nothing after the sign and is kept
    // whole.
    const Row rows[] = {
        {"createTime wins over trainedTime", MODEL_DETECTION, R"({"createTime":"c","trainedTime":"t"})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ("c", v.createTime); }},
        {"trainedTime when createTime is absent", MODEL_DETECTION, R"({"trainedTime":"t"})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ("t", v.createTime); }},
        {"numeric createTime leaves both unread", MODEL_DETECTION, R"({"createTime":5,"trainedTime":"t"})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ("", v.createTime); }},
        {"dataSetId absent", MODEL_DETECTION, R"({})", [](const _ModelVerInfo_& v) { EXPECT_EQ(-1, v.dataSetID); }},
        {"dataSetId as text", MODEL_DETECTION, R"({"dataSetId":"5"})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ(-1, v.dataSetID); }},
        {"dataSetId as number", MODEL_DETECTION, R"({"dataSetId":5})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ(5, v.dataSetID); }},
        {"statuses for detection", MODEL_DETECTION, R"({"verifyStatus":2,"packageStatus":3})",
         [](const _ModelVerInfo_& v) {
             EXPECT_EQ(2, v.verifyStatus);
             EXPECT_EQ(3, v.packageStatus);
         }},
        {"statuses ignored for video classification", MODEL_VIDEO_CLASSIFY, R"({"verifyStatus":2,"packageStatus":3})",
         [](const _ModelVerInfo_& v) {
             // The same reply as in the row above, but for this model kind both values stay at 0.
             EXPECT_EQ(0, v.verifyStatus);
             EXPECT_EQ(0, v.packageStatus);
         }},
        {"taggingMode 0", MODEL_DETECTION, R"({"taggingMode":0})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ(MARKTYPE_QUAD, v.taggingMode); }},
        {"taggingMode 1", MODEL_DETECTION, R"({"taggingMode":1})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ(MARKTYPE_RECT, v.taggingMode); }},
        {"taggingMode absent", MODEL_DETECTION, R"({})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ(MARKTYPE_RECT, v.taggingMode); }},
        {"trainResult after the first =", MODEL_DETECTION, R"({"trainResult":"err=a=b"})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ("a=b", v.trainResult); }},
        {"trainResult ending with its only =", MODEL_DETECTION, R"({"trainResult":"reason="})",
         [](const _ModelVerInfo_& v) { EXPECT_EQ("reason=", v.trainResult); }},
        {"addresses get the platform address", MODEL_DETECTION, R"({"releaseUrl":"/r","apiInfo":""})",
         [](const _ModelVerInfo_& v) {
             // The prefix is added even to an empty address, so an empty apiInfo becomes the bare
             // platform address.
             EXPECT_EQ(std::string(kPlatAddr) + "/r", v.releaseUrl);
             EXPECT_EQ(kPlatAddr, v.apiInfo);
         }},
        {"defaults and hidden fields", MODEL_OCR, R"({"id":42,"taskId":"t1","reportData":"{}"})",
         [](const _ModelVerInfo_& v) {
             // The version id, task id and report data come from the reply. The other values are
             // defaults for keys it does not contain.
             EXPECT_EQ(42, v.versionID);
             EXPECT_EQ("t1", v.taskId);
             EXPECT_EQ(200, v.platform);
             EXPECT_EQ(-1, v.isLoad);
             EXPECT_EQ(1, v.algVersion);
             EXPECT_EQ("./", v.extraText);
             EXPECT_EQ(2, v.releaseUrlState);
             EXPECT_EQ(2, v.apiInfoState);
             EXPECT_EQ("{}", v.reportData);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        _ModelInfo_ model;
        // No element in the table contains the owner's id or name, so finding them in the version
        // below proves they were copied from this model. An element's own "id" goes to versionID
        // instead.
        model.modelID = 7;
        model.modelName = "owner";
        model.modelType = static_cast<MODEL_TYPE>(row.modelType);
        int code = 0;
        QString message;
        recordParser()->parseModelVerList(QByteArray("{\"code\":\"200\",\"data\":[") + row.element + "]}", code, message,
                                    model);
        ASSERT_EQ(1u, model.versions.size());
        EXPECT_EQ(7, model.versions[0].modelID);
        EXPECT_EQ("owner", model.versions[0].modelName);
        EXPECT_EQ(row.modelType, model.versions[0].modelType);
        row.check(model.versions[0]);
    }
}

TEST_F(RecordsParserTest, VersionListIsEmptiedFirst)
{
    // None of these replies yields a version: null data, text that is not JSON, and a refused
    // request. An empty list afterwards can therefore come just from clearing it, which must
    // happen even when the reply cannot be read.
    for (const char* reply : {R"({"code":"200","data":null})", "garbage", R"({"code":"500","msg":"x"})"}) {
        SCOPED_TRACE(reply);
        _ModelInfo_ model;
        model.versions.resize(3);
        model.versionNums = 3;
        int code = 0;
        QString message;
        recordParser()->parseModelVerList(QByteArray(reply), code, message, model);
        EXPECT_TRUE(model.versions.empty());
        EXPECT_EQ(3, model.versionNums) << "the count is the caller's business";
    }
}

// ---- Data set lists ---------------------------------------------------------------------------

TEST(RecordsDataSetList, ElementRules)
{
    struct Row
    {
        // For the file count, the presence of "imgNums" decides: given as null it yields 0, not
        // the 40 in "fileNum". The keys "videoNums" and "fileNum" are used in rows without it.
        const char* element;
        int fileNum;
        // A missing status gives -1 and 3 is kept, but the number 7 and the text "1" both become
        // 2.
        int status;
        // The numbers 0 and 5 both give 2. A missing value or the text "2" gives 1.
        int taggingMode;
        // 2 is kept, while 4 falls back to 1, the same value as for a missing key.
        int hybridType;
    };
    const Row rows[] = {
        {R"({"imgNums":12,"fileNum":40})", 12, -1, 1, 1},
        {R"({"imgNums":null,"fileNum":40})", 0, -1, 1, 1},
        {R"({"videoNums":5})", 5, -1, 1, 1},
        {R"({"fileNum":8,"dataSetStatus":3})", 8, 3, 1, 1},
        {R"({"dataSetStatus":7})", 0, 2, 1, 1},
        {R"({"dataSetStatus":"1"})", 0, 2, 1, 1},
        {R"({"taggingMode":0})", 0, -1, 2, 1},
        {R"({"taggingMode":5})", 0, -1, 2, 1},
        {R"({"taggingMode":"2"})", 0, -1, 1, 1},
        {R"({"hybridType":4})", 0, -1, 1, 1},
        {R"({"hybridType":2})", 0, -1, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.element);
        int code = 0;
        QString message;
        int pageCount = 1;
        std::vector<_DataSetVerInfo_> dataSets;
        recordParser()->parseDataSetList(QByteArray("{\"code\":\"200\",\"data\":[") + row.element + "]}", code, message,
                                   DATASET_BLEND, DATASET_NATURE_CHECK, pageCount, dataSets);
        ASSERT_EQ(1u, dataSets.size());
        EXPECT_EQ(row.fileNum, dataSets[0].fileNum);
        EXPECT_EQ(row.status, dataSets[0].dataSetStatus);
        EXPECT_EQ(row.taggingMode, dataSets[0].taggingMode);
        EXPECT_EQ(row.hybridType, dataSets[0].hybridType);
        // The type and nature come from the call's arguments, not from the reply. uploadState is 1
        // although no row mentions it.
        EXPECT_EQ(DATASET_BLEND, dataSets[0].dataSetType);
        EXPECT_EQ(DATASET_NATURE_CHECK, dataSets[0].dataSetNature);
        EXPECT_EQ(1, dataSets[0].uploadState);
    }
}

TEST(RecordsDataSetList, PagesAppendAndPageCountTakesTextOrNumber)
{
    int code = 0;
    QString message;
    int pageCount = 1;
    std::vector<_DataSetVerInfo_> dataSets;
    // Both calls share the vector and the counter. The entries add up across pages, while the
    // count is replaced, first by the text "3" and then by the number 2.
    recordParser()->parseDataSetList(R"({"code":"200","page":{"page":"3"},"data":[{"id":1,"dataName":"a"}]})", code,
                               message, DATASET_DETECTION, DATASET_NATURE_TRAIN, pageCount, dataSets);
    EXPECT_EQ(3, pageCount);
    recordParser()->parseDataSetList(R"({"code":"200","page":{"page":2},"data":[{"id":2,"dataName":"b"}]})", code,
                               message, DATASET_DETECTION, DATASET_NATURE_TRAIN, pageCount, dataSets);
    EXPECT_EQ(2, pageCount);
    ASSERT_EQ(2u, dataSets.size());
    EXPECT_EQ("a", dataSets[0].dataName);
    EXPECT_EQ(2, dataSets[1].dataSetID);

    // The label list takes the page count only as a number.
    std::vector<_BasicTag_> labels;
    // Reset because the counter still holds 2; the check below needs a known value to show that
    // the text "3" was ignored.
    pageCount = 1;
    recordParser()->parseLabelList(R"({"code":"200","page":{"page":"3"},"data":[{"id":5,"labelName":"cat","imgNums":4}]})",
                             code, message, labels, 0, pageCount);
    EXPECT_EQ(1, pageCount);
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ("", labels[0].tagID) << "a numeric label id is not taken";
    EXPECT_EQ("cat", labels[0].tagName);
    EXPECT_EQ(4, labels[0].fileNum);
    // A page without entries still delivers its page count.
    recordParser()->parseLabelList(R"({"code":"200","page":{"page":4},"data":[]})", code, message, labels, 0, pageCount);
    EXPECT_EQ(4, pageCount);
}

TEST(RecordsDataSetList, StatePageKeepsTheLastEntryPerId)
{
    int code = 0;
    QString message;
    int pageCount = 1;
    std::map<int, _DataSetState_> states;
    // Five elements end up under three keys: 3, 4 and -1, the last for the two elements without an
    // id.
    recordParser()->parseDataSetPage(R"({"code":"200","page":{"page":2},"data":[
        {"id":3,"dataSetStatus":1,"imgNums":5,"labelNums":2},
        {"id":3,"dataSetStatus":9,"imgNums":6},
        {"id":4},
        {"dataSetStatus":1}, {"dataSetStatus":3}
    ]})",
                               code, message, pageCount, states);
    EXPECT_EQ(2, pageCount);
    // The size is checked before the lookups, because operator[] on a map adds a missing key and
    // would change it.
    ASSERT_EQ(3u, states.size());
    // The later entry wins, and its status 9 becomes 4. parseDataSetList differs here: it turns an
    // unlisted 7 into 2.
    EXPECT_EQ(4, states[3].dataSetStatus);
    EXPECT_EQ(6, states[3].fileNum);
    // The first entry for id 3 had labelNums 2. Expecting 0 shows that the later entry replaces
    // the earlier one whole and is not merged into it.
    EXPECT_EQ(0, states[3].labelNums);
    EXPECT_EQ(-1, states[4].dataSetStatus);
    EXPECT_EQ(3, states[-1].dataSetStatus);
}

TEST(RecordsDataSetList, TagItems)
{
    int code = 0;
    QString message;
    std::vector<_TagLabelItem_> items;
    // The second element has a numeric id: the item is kept, but its labelID stays empty.
    recordParser()->parseTagLabelList(R"({"code":"200","data":[{"id":"i1","labelName":"n","parent":"p","createTime":"t"},
                                                        {"id":2,"labelName":"m"}]})",
                                code, message, items);
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("i1", items[0].labelID);
    EXPECT_EQ("p", items[0].parent);
    EXPECT_EQ("t", items[0].createTime);
    EXPECT_EQ("", items[1].labelID);
    EXPECT_EQ("m", items[1].labelName);
}

// ---- Release and package replies --------------------------------------------------------------

TEST(RecordsRelease, StatusAndAddress)
{
    struct Row
    {
        const char* data;
        int status;
        const char* url;
    };
    // A status is taken as a number or as text, an address just as text. Null, a wrong type or an
    // array in place of the object leaves the caller's value untouched.
    const Row rows[] = {
        {R"({"status":2,"releaseUrl":"/api"})", 2, "/api"},
        {R"({"status":"2"})", 2, "keep"},
        {R"({"status":null,"releaseUrl":5})", -9, "keep"},
        {R"([1])", -9, "keep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.data);
        int code = 0;
        QString message;
        int status = -9;
        std::string url = "keep";
        recordParser()->parseReleaseResult(QByteArray("{\"code\":\"200\",\"data\":") + row.data + "}", code, message,
                                     status, url);
        EXPECT_EQ(row.status, status);
        EXPECT_EQ(row.url, url);
    }

    int code = 0;
    QString message;
    QString modelUrl = "keep";
    // Starts with one entry, so that finding it empty proves the parser cleared it.
    QJsonObject data{{"x", 1}};
    // With an array as "data" the object is emptied but the address is kept. The next call passes
    // a real object whose modelUrl is a number, and then the address is overwritten with an empty
    // string.
    recordParser()->parseModelDownloadUrl(R"({"code":"200","data":[1,2]})", code, message, modelUrl, data);
    EXPECT_TRUE(data.isEmpty());
    EXPECT_EQ("keep", modelUrl);
    recordParser()->parseModelDownloadUrl(R"({"code":"200","data":{"modelUrl":5}})", code, message, modelUrl, data);
    EXPECT_EQ("", modelUrl);

    std::vector<std::string> ids;
    // Entries without a text algorithmID are dropped and leave no empty placeholder, so three
    // entries give one id.
    recordParser()->parseAlgorithmResources(
        R"({"code":"200","data":{"resource":{"algorithmResources":[{"algorithmID":"a"},{"x":1},{"algorithmID":2}]}}})",
        code, message, ids);
    EXPECT_EQ(std::vector<std::string>{"a"}, ids);
}

} // namespace
