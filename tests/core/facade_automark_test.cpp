// Automatic, semi-automatic and smart marking through the facade, and the
// progress poller, against the fake platform.

#include "FacadeFixture.h"

#include "CHttpClient.h"
#include "FakeContent.h"
#include "QtWait.h"
#include "TalveroCore.h"
#include "transport/CPublicData.h"
#include "workers/CAutoMarkProcessThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The routes are used both to script replies and to count requests. They have to match the
// client's paths exactly, or a check for zero requests would pass without proving anything.
const char kAutoMarkRoute[] = "/algorithms/datasets/automatic-mark";
const char kQueryRoute[] = "/algorithms/datasets/smart-label/query";
const char kNetworkText[] = "请检查网络，稍后再试";

// Prepares both sides of a marking and then drives it through m_core. detectionSet and
// setSmartMarkKind edit the fake platform's content, while cacheVersion puts a model into the
// client's store, where the auto-mark start looks up the version. The tests then read the request
// body, the progress and the picture counts. The later tests run the progress poller, which works
// in its own thread, so they have to let events through before they look at what was received.
class FacadeAutoMarkTest : public FacadeFixture
{
protected:
    // A detection set with `unmarked` unmarked, `marked` marked and
    // `waiting` pictures waiting for confirmation, and labels of these names.
    _DataSetVerInfo_ detectionSet(int unmarked, int marked = 0, int waiting = 0,
                                  const std::vector<std::string> &labels = {})
    {
        // The set is created before the lock is taken, so the mutex covers just the direct edit of
        // its content.
        _DataSetVerInfo_ record = createDataSet(DATASET_DETECTION);
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeDataSetContent &content = FakeContent::of(m_fake.state()).dataSets[record.dataSetID];
        // The number runs on across the three groups: detectionSet(2, 1, 1) gives F1 and F2
        // unmarked, F3 marked and F4 waiting. It starts again at F1 for the next set, so these ids
        // are unique within one set.
        int n = 0;
        auto add = [&](int count, int isTag) {
            for (int i = 0; i < count; ++i) {
                FakeFile file;
                file.id = "F" + std::to_string(++n);
                file.name = file.id + ".jpg";
                file.isTag = isTag;
                // A marked picture gets a real mark as well as its state. Waiting pictures carry
                // the state alone.
                if (isTag == 3)
                    file.marks.append(QJsonObject{{QStringLiteral("labelName"), QStringLiteral("car")}});
                content.files.push_back(file);
            }
        };
        // The fake's states are 2 for unmarked, 3 for marked and 7 for waiting for confirmation.
        add(unmarked, 2);
        add(marked, 3);
        add(waiting, 7);
        for (const std::string &name : labels) {
            FakeTagNode node;
            // The id follows from the name, "car" becoming "Lcar", so names within a set have to
            // differ.
            node.id = "L" + name;
            node.name = name;
            content.labels.push_back(node);
        }
        return record;
    }

    // A cached version of a detection model in the given state and shape.
    void cacheVersion(int modelId, int versionId, MODELVER_TRAIN_STATE state, MARKTYPE shape = MARKTYPE_RECT)
    {
        _ModelInfo_ model;
        model.modelID = modelId;
        model.modelType = MODEL_DETECTION;
        _ModelVerInfo_ version;
        version.modelID = modelId;
        version.versionID = versionId;
        version.trainState = state;
        version.taggingMode = shape;
        model.versions.push_back(version);
        // Goes straight into the store without a request. The table of refused starts calls this
        // repeatedly with the same ids and relies on the latest state and shape being the ones
        // found.
        m_store->setModelList(MODEL_DETECTION, {model});
    }

    // Sets the names alone, as the requests checked here carry labels by name.
    static std::vector<_BasicTag_> tags(const std::vector<std::string> &names)
    {
        std::vector<_BasicTag_> list;
        for (const std::string &name : names) {
            _BasicTag_ tag;
            tag.tagName = name;
            list.push_back(tag);
        }
        return list;
    }

    // The start is a form whose formData field holds JSON text, which is parsed here. With no
    // request sent the result is an empty object, so the caller's comparisons fail in the ordinary
    // way instead of reading the back of an empty list.
    QJsonObject lastAutoMarkBody()
    {
        const std::vector<FakeRequest> sent = m_fake.requestsTo(kAutoMarkRoute);
        if (sent.empty())
            return QJsonObject();
        return QJsonDocument::fromJson(QByteArray::fromStdString(sent.back().field("formData"))).object();
    }

    // Makes the fake report a running marking without a start request, or, with kind 0, end it.
    // The poller tests use it to control when a run begins and ends.
    void setSmartMarkKind(int dataSetId, int kind)
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).dataSets[dataSetId].smartMarkKind = kind;
    }
};

TEST_F(FacadeAutoMarkTest, StartedOccupiedAndRefusedAutoMarking)
{
    _DataSetVerInfo_ record = detectionSet(3, 0, 0, {"car"});
    cacheVersion(7, 70, TRAIN_STATE_FINISHED);
    // One label is in the set and one is not; the request must carry both.
    std::vector<_BasicTag_> modelTags = tags({"car", "人"});

    // Starts at FAILED so that SUCCESS can only come from the call.
    ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_FAILED;
    std::string error;
    ASSERT_TRUE(m_core->StartCheckAutoMarkAPI(record, 7, 70, false, modelTags, answer, error)) << error;
    EXPECT_EQ(answer, ASSIGN_RESOURCE_SUCCESS);
    const QJsonObject body = lastAutoMarkBody();
    EXPECT_EQ(body.value("dataSetId").toInt(), record.dataSetID);
    EXPECT_EQ(body.value("modelRecordId").toInt(), 70);
    // A plain detection set sends label type 0; the mixed start further down sends 1.
    EXPECT_EQ(body.value("labelType").toInt(), 0);
    EXPECT_EQ(body.value("labelNames").toArray(), (QJsonArray{"car", "人"}));

    {
        // The inner block releases the mutex before the next call, which needs the fake to read
        // its state.
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        FakeContent::of(m_fake.state()).computeOccupied = true;
    }
    // True means that the platform answered, not that marking began. Occupied and refused starts
    // also return true, so a caller has to read the answer and the error text.
    ASSERT_TRUE(m_core->StartCheckAutoMarkAPI(record, 7, 70, false, modelTags, answer, error));
    EXPECT_EQ(answer, ASSIGN_RESOURCE_OCCUPIED);
    EXPECT_EQ(error, "算力资源已被占用");
    // Forced, the platform takes the resource.
    ASSERT_TRUE(m_core->StartCheckAutoMarkAPI(record, 7, 70, true, modelTags, answer, error));
    EXPECT_EQ(answer, ASSIGN_RESOURCE_SUCCESS);
    EXPECT_TRUE(lastAutoMarkBody().value("isForceAssign").toBool());

    // The scripted reply replaces the fake's own answer, giving a refusal with its own text where
    // the occupied flag would otherwise decide.
    m_fake.script(kAutoMarkRoute, FakeReply::envelope("500", "模型已删除"));
    ASSERT_TRUE(m_core->StartCheckAutoMarkAPI(record, 7, 70, false, modelTags, answer, error));
    EXPECT_EQ(answer, ASSIGN_RESOURCE_FAILED);
    EXPECT_EQ(error, "模型已删除");
}

// Markings started through the platform run to their end as the fake runs
// them, five pictures a progress query: auto marking with a model version and
// pre-annotation over every unmarked picture, an active-learning round over
// ten. What they find waits for confirmation; accepting it marks those
// pictures.
TEST_F(FacadeAutoMarkTest, StartedMarkingsRunToTheirEndAndWaitForConfirmation)
{
    struct Row
    {
        const char *name;
        int kind;  // 0: the auto-mark start of the start dialog
        int unmarked;
        int found;
        int total;
    };
    // The fake finds about two pictures in three: 5 of 7, and 7 of the 10 in a round. The round
    // takes 10 of the 12 unmarked pictures, so 12 - 7 = 5 stay unmarked afterwards, two of them
    // outside the round.
    const Row rows[] = {
        {"auto marking", 0, 7, 5, 7},
        {"pre-annotation", SMART_MARK_PRE_ANNOTATION, 7, 5, 7},
        {"an active-learning round", SMART_MARK_ACTIVE_LEARN, 12, 7, 10},
    };
    cacheVersion(7, 70, TRAIN_STATE_FINISHED);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The one picture marked beforehand shows that a run leaves existing marks alone; it is
        // the 1 in the counts below.
        _DataSetVerInfo_ record = detectionSet(row.unmarked, 1, 0, {"car"});
        std::string error;
        if (row.kind == 0) {
            std::vector<_BasicTag_> modelTags = tags({"car"});
            ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_FAILED;
            ASSERT_TRUE(m_core->StartCheckAutoMarkAPI(record, 7, 70, false, modelTags, answer, error)) << error;
            ASSERT_EQ(answer, ASSIGN_RESOURCE_SUCCESS);
        } else {
            _DataSetTagInfo_ tagInfo;
            tagInfo.basicTags = tags({"car"});
            // Active learning is started with -1 in place of a model version, while pre-annotation
            // names version 70.
            ASSERT_TRUE(m_core->StartSmartMark(SmartMarkType(row.kind), row.kind == SMART_MARK_ACTIVE_LEARN ? -1 : 70,
                                               record, tagInfo, error))
                << error;
        }

        // A round's end is read from currentTaskState, the other kinds' end from state.
        const bool rounds = row.kind == SMART_MARK_ACTIVE_LEARN;
        std::vector<_SmartMarkProcess_> seen;
        // The limit lets a run that does not end fail at the check below instead of looping
        // forever.
        for (int query = 0; query < 20; ++query) {
            _SmartMarkProcess_ progress;
            ASSERT_TRUE(m_core->QuerySmartMarkProcess(record.dataSetID, progress, error)) << error;
            seen.push_back(progress);
            if ((rounds ? progress.currentTaskState : progress.state) == 2)
                break;
        }
        const _SmartMarkProcess_ &last = seen.back();
        ASSERT_EQ(rounds ? last.currentTaskState : last.state, 2) << "ended";
        // At five pictures a query, 7 and 10 pictures both need two queries, the first of which
        // still reports marking.
        ASSERT_EQ(seen.size(), 2u);
        // Auto marking is reported as pre-annotation, so the kind in the progress does not tell
        // the two apart.
        EXPECT_EQ(seen[0].smartLabelType, rounds ? SMART_MARK_ACTIVE_LEARN : SMART_MARK_PRE_ANNOTATION);
        if (rounds) {
            EXPECT_EQ(seen[0].currentTaskState, 1) << "marking";
        } else {
            EXPECT_EQ(seen[0].state, 1) << "marking";
            EXPECT_LT(seen[0].completeCount, last.completeCount);
            // The completed count ends at the pictures found, not at the total. A finished run can
            // read 5 of 7, so comparing the two numbers is no test for the end.
            EXPECT_EQ(last.completeCount, row.found);
            EXPECT_EQ(last.totalCount, row.total);
        }

        _DataSetPicInfo_ counts;
        ASSERT_TRUE(m_core->GetDateSetPicInfoAPI(record.dataSetID, counts));
        EXPECT_EQ(counts.waitConfirmFileNum, row.found);
        // Pictures in which nothing was found go on counting as unmarked.
        EXPECT_EQ(counts.noLabelFileNum, row.unmarked - row.found);
        EXPECT_EQ(counts.validLabelFileNum, 1);

        ASSERT_TRUE(m_core->OptAutoMarkResultAPI(record.dataSetID, OPT_MARK_ACCEPT_ALL, error)) << error;
        ASSERT_TRUE(m_core->GetDateSetPicInfoAPI(record.dataSetID, counts));
        EXPECT_EQ(counts.waitConfirmFileNum, 0);
        // Accepting moves the found pictures to the marked ones: 1 + 7 = 8 after the
        // active-learning round.
        EXPECT_EQ(counts.validLabelFileNum, 1 + row.found);
    }
}

// What a marking finds carries the labels the user chose of the model's,
// not the set's: a chosen label the set lacks is added to it, one it has is
// merged with it by name, and a mixed set's tag tree gains the chosen paths.
TEST_F(FacadeAutoMarkTest, MarkingsFindTheLabelsTheUserChose)
{
    struct Row
    {
        const char *name;
        int start;  // 0 auto marking, 1 pre-annotation, 2 mixed auto marking
        std::vector<std::string> setLabels;
        std::set<std::string> found;  // "label" or "tag/sub-tag/label"
        std::set<std::string> labelsAfter;
    };
    // In the second row the set already has one of the two chosen labels, so three labels remain,
    // not four. In the first the set's own label is not chosen and must appear in no mark.
    const Row rows[] = {
        // Beside the platform's tag "无目标", which every such set has from its making.
        {"pre-annotation with the model's labels", 1, {"橙子"}, {"车牌", "表格"}, {"无目标", "橙子", "车牌", "表格"}},
        {"auto marking with one label of the set", 0, {"橙子"}, {"橙子", "苹果"}, {"无目标", "橙子", "苹果"}},
        {"mixed auto marking", 2, {}, {"车/颜色/红", "车/颜色/蓝"}, {"无目标", "车"}},
    };
    cacheVersion(7, 70, TRAIN_STATE_FINISHED);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const bool tree = row.start == 2;
        // The detection set starts without pictures, since the six added below need known ids and
        // sizes.
        _DataSetVerInfo_ record = tree ? createDataSet(DATASET_BLEND, BIRD_TYPE_BLEND) : detectionSet(0, 0, 0, row.setLabels);
        std::vector<std::string> fileIds;
        {
            std::lock_guard<std::mutex> lock(m_fake.state().mutex);
            std::vector<FakeFile> &files = FakeContent::of(m_fake.state()).dataSets[record.dataSetID].files;
            for (int i = 1; i <= 6; ++i) {
                FakeFile file;
                // The set's id is part of the picture's id, which keeps the pictures of the three
                // rows apart.
                file.id = "S" + std::to_string(record.dataSetID) + "-" + std::to_string(i);
                file.width = 640;
                file.height = 480;
                files.push_back(file);
                fileIds.push_back(file.id);
            }
        }
        std::string error;
        ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_FAILED;
        if (row.start == 0) {
            std::vector<_BasicTag_> modelTags = tags({"橙子", "苹果"});
            ASSERT_TRUE(m_core->StartCheckAutoMarkAPI(record, 7, 70, false, modelTags, answer, error)) << error;
        } else if (row.start == 1) {
            _DataSetTagInfo_ tagInfo;
            tagInfo.basicTags = tags({"车牌", "表格"});
            ASSERT_TRUE(m_core->StartSmartMark(SMART_MARK_PRE_ANNOTATION, 70, record, tagInfo, error)) << error;
        } else {
            // Builds one top label with one sub-tag and two labels under it, which gives the paths
            // 车/颜色/红 and 车/颜色/蓝.
            _BlendOfBlendTag_ vehicle;
            vehicle.tagName = "车";
            _ClassifyOfBlendTag_ colour;
            colour.tagName = "颜色";
            colour.items = tags({"红", "蓝"});
            vehicle.tags = {colour};
            std::vector<_BlendOfBlendTag_> chosen{vehicle};
            ASSERT_TRUE(m_core->StartBlendAutoMarkAPI(record, 7, 70, false, chosen, answer, error)) << error;
        }
        // Six pictures at five a query are done after two. The remaining queries show that asking
        // after the end still succeeds.
        for (int query = 0; query < 5; ++query) {
            _SmartMarkProcess_ progress;
            ASSERT_TRUE(m_core->QuerySmartMarkProcess(record.dataSetID, progress, error)) << error;
        }

        // As the result page reads them: the marks of each picture, and the
        // set's labels, whose ids the marks carry.
        std::vector<_BasicTag_> labels;
        ASSERT_EQ(0, CHttpClient::getInstance()->GetLabelListAPI(record.dataSetID, labels));
        std::set<std::string> labelNames;
        std::map<std::string, std::string> idsByName;
        for (const _BasicTag_ &label : labels) {
            labelNames.insert(label.tagName);
            idsByName[label.tagName] = label.tagID;
        }
        // For the mixed set the list holds the top level alone, so 车 appears without its sub-tag
        // or colours.
        EXPECT_EQ(row.labelsAfter, labelNames);
        std::set<std::string> found;
        int marked = 0;
        for (const std::string &id : fileIds) {
            _DownloadPicInfo_ picture;
            picture.fileID = id;
            picture.dataSetID = record.dataSetID;
            picture.width = 640;
            picture.height = 480;
            ASSERT_EQ(0, CHttpClient::getInstance()->GetPicMarkInfoAPI(picture, record.dataSetType, record.hybridType));
            marked += picture.marks.empty() ? 0 : 1;
            for (const _PicMark_ &mark : picture.marks) {
                // Joins the mark's label with its sub-tag and item names, so a plain label stays a
                // single name and a mixed one becomes a path like those in the table.
                std::string path = mark.markLabel.labelName;
                for (const _MarkLabelItem_ &item : mark.markLabel.labelItems)
                    path += "/" + item.labelSetName + "/" + item.labelItemName;
                found.insert(path);
                // A mark must carry the id of the set's label of that name. For a name the set
                // lacks, the map lookup gives an empty id.
                EXPECT_EQ(idsByName[mark.markLabel.labelName], mark.markLabel.labelTagId) << path;
            }
        }
        // Two of three over six pictures makes four with marks.
        EXPECT_EQ(4, marked) << "two pictures of three";
        EXPECT_EQ(row.found, found);
    }
}

TEST_F(FacadeAutoMarkTest, AutoMarkingChecksComeBeforeAnyStart)
{
    struct Case
    {
        const char *what;
        int unmarked, marked, waiting;
        MODELVER_TRAIN_STATE state;
        MARKTYPE shape;
        int versionId;
        int extraLabels;
        const char *text;
    };
    // The cases break one condition at a time and keep the others met, so the text shows which
    // check refused the start. The shape case needs a marked picture besides the different shape.
    // In the last case "car" and 16 extra labels make 17; the model's "car" is there already and
    // its "bus" would be one more.
    const Case cases[] = {
        {"no unmarked picture", 0, 2, 0, TRAIN_STATE_FINISHED, MARKTYPE_RECT, 70, 0, "数据集下无未标注图片"},
        {"waiting pictures", 2, 0, 1, TRAIN_STATE_FINISHED, MARKTYPE_RECT, 70, 0, "数据集下还有待确认图片"},
        {"unknown version", 2, 0, 0, TRAIN_STATE_FINISHED, MARKTYPE_RECT, 71, 0, "该模型版本不存在"},
        {"training", 2, 0, 0, TRAIN_STATE_TRAINING, MARKTYPE_RECT, 70, 0, "模型训练中"},
        {"stopped", 2, 0, 0, TRAIN_STATE_STOPPED, MARKTYPE_RECT, 70, 0, "模型训练停止"},
        {"failed", 2, 0, 0, TRAIN_STATE_FAILED, MARKTYPE_RECT, 70, 0, "模型训练失败"},
        {"other shape with marks", 2, 1, 0, TRAIN_STATE_FINISHED, MARKTYPE_QUAD, 70, 0,
         "数据集标注框类型与模型标注框类型不同，并且数据集下已有已标注图片或者待确认图片"},
        {"17 labels", 2, 0, 0, TRAIN_STATE_FINISHED, MARKTYPE_RECT, 70, 16,
         "自动标注过程中会创建标签，若选择该模型进行自动标注，则数据集标签数量将会超过限制，无法自动标注"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> labels{"car"};
        for (int i = 0; i < c.extraLabels; ++i)
            labels.push_back("label" + std::to_string(i));
        _DataSetVerInfo_ record = detectionSet(c.unmarked, c.marked, c.waiting, labels);
        cacheVersion(7, 70, c.state, c.shape);
        // Drops the requests of the set's creation and of earlier cases, so the count below
        // belongs to this case.
        m_fake.clearRequests();
        std::vector<_BasicTag_> modelTags = tags({"car", "bus"});
        // OCCUPIED is a marker here: a start refused by the facade itself returns false and leaves
        // the answer as it was.
        ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_OCCUPIED;
        std::string error;
        EXPECT_FALSE(m_core->StartCheckAutoMarkAPI(record, 7, c.versionId, false, modelTags, answer, error));
        EXPECT_EQ(error, c.text);
        EXPECT_EQ(answer, ASSIGN_RESOURCE_OCCUPIED);
        EXPECT_EQ(m_fake.countTo(kAutoMarkRoute), 0);
    }

    // Other kinds are refused before any request.
    _DataSetVerInfo_ mixed = createDataSet(DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION);
    std::vector<_BasicTag_> none;
    std::vector<_BlendOfBlendTag_> tree;
    ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_OCCUPIED;
    std::string error;
    EXPECT_FALSE(m_core->StartCheckAutoMarkAPI(mixed, 7, 70, false, none, answer, error));
    EXPECT_EQ(error, "数据集不是单检测类型");
    EXPECT_FALSE(m_core->StartBlendAutoMarkAPI(mixed, 7, 70, false, tree, answer, error));
    EXPECT_EQ(error, "数据集不是混合类型");
}

TEST_F(FacadeAutoMarkTest, MixedAutoMarkingSendsOnePathPerLabel)
{
    _DataSetVerInfo_ record = createDataSet(DATASET_BLEND, BIRD_TYPE_BLEND);
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // One unmarked picture is needed, or the start would have nothing to mark.
        FakeFile file;
        file.id = "F1";
        file.isTag = 2;
        FakeContent::of(m_fake.state()).dataSets[record.dataSetID].files.push_back(file);
    }
    cacheVersion(7, 70, TRAIN_STATE_FINISHED);
    _BlendOfBlendTag_ vehicle;
    vehicle.tagName = "车";
    _ClassifyOfBlendTag_ colour;
    colour.tagName = "颜色";
    colour.items = tags({"红", "蓝"});
    // A sub-tag without labels and, below, a label without sub-tags. Neither leads to a complete
    // path, so neither may show up in the request.
    _ClassifyOfBlendTag_ empty;
    empty.tagName = "品牌";
    vehicle.tags = {colour, empty};
    _BlendOfBlendTag_ person;
    person.tagName = "人";
    std::vector<_BlendOfBlendTag_> tree{vehicle, person};

    ASSIGN_RESOURCE_RESULT answer = ASSIGN_RESOURCE_FAILED;
    std::string error;
    ASSERT_TRUE(m_core->StartBlendAutoMarkAPI(record, 7, 70, false, tree, answer, error)) << error;
    EXPECT_EQ(answer, ASSIGN_RESOURCE_SUCCESS);
    EXPECT_EQ(lastAutoMarkBody().value("labelType").toInt(), 1);
    // The three levels are joined by spaces, and the order follows the tree.
    EXPECT_EQ(lastAutoMarkBody().value("labelNames").toArray(), (QJsonArray{"车 颜色 红", "车 颜色 蓝"}));

    // 65 labels under one sub-tag are more than the platform keeps.
    tree[0].tags[0].items.clear();
    for (int i = 0; i < 65; ++i)
        tree[0].tags[0].items.push_back(tags({"c" + std::to_string(i)})[0]);
    // The other conditions are still those of the accepted start above, so the number of labels is
    // what causes the refusal.
    EXPECT_FALSE(m_core->StartBlendAutoMarkAPI(record, 7, 70, false, tree, answer, error));
    EXPECT_EQ(error, "自动标注过程中会创建标签，若选择该模型进行自动标注，则数据集标签数量将会超过限制，无法自动标注");
}

TEST_F(FacadeAutoMarkTest, SmartMarkingTellsAFailedReadFromAnEmptySet)
{
    // Two marked pictures and no unmarked ones: the counts can be read, and the refusal is about
    // the set's content.
    _DataSetVerInfo_ record = detectionSet(0, 2);
    _DataSetTagInfo_ tagInfo;
    std::string error;
    EXPECT_FALSE(m_core->StartSmartMark(SMART_MARK_ACTIVE_LEARN, -1, record, tagInfo, error));
    EXPECT_EQ(error, "数据集下没有未标注的图片");

    // A fresh set with unmarked pictures takes the place of the first one, so the start can go
    // through.
    record = detectionSet(2);
    tagInfo.basicTags = tags({"car"});
    ASSERT_TRUE(m_core->StartSmartMark(SMART_MARK_PRE_ANNOTATION, 70, record, tagInfo, error)) << error;
    const FakeRequest sent = m_fake.requestsTo("/algorithms/datasets/smart-label/start").back();
    const QJsonObject body = QJsonDocument::fromJson(QByteArray::fromStdString(sent.field("formData"))).object();
    EXPECT_EQ(body.value("modelRecordId").toInt(), 70);
    EXPECT_EQ(body.value("labelNames").toArray(), QJsonArray{"car"});

    // Without the platform: the network text, for the start, the progress
    // and the stop alike.
    m_fake.stop();
    // Clearing before each call makes sure that the text checked was written by that call.
    error.clear();
    EXPECT_FALSE(m_core->StartSmartMark(SMART_MARK_ACTIVE_LEARN, -1, record, tagInfo, error));
    // Counts that could not be read must not be reported as a set without unmarked pictures.
    EXPECT_NE(error, "数据集下没有未标注的图片");
    EXPECT_FALSE(error.empty());
    _SmartMarkProcess_ progress;
    error.clear();
    EXPECT_FALSE(m_core->QuerySmartMarkProcess(record.dataSetID, progress, error));
    EXPECT_EQ(error, kNetworkText);
    error.clear();
    EXPECT_FALSE(m_core->StopSmartMark(record.dataSetID, SMART_MARK_ACTIVE_LEARN, STOP_ACTIVE_LEARN_BEFORE_CONFIRM,
                                       error));
    EXPECT_EQ(error, kNetworkText);
}

TEST_F(FacadeAutoMarkTest, PollerReportsProgressUntilThePlatformSaysItEnded)
{
    // The poller is found below as a child of the core, by its type, since the test has no direct
    // access to it.
    m_core->Init();
    m_store->setToken(m_fake.issueToken());
    auto *poller = m_core->findChild<CAutoMarkProcessThread *>();
    ASSERT_NE(poller, nullptr);
    // A 20 ms period lets three reports arrive well within the five-second limit.
    poller->setPeriodMs(20);

    _DataSetVerInfo_ record = detectionSet(4);
    setSmartMarkKind(record.dataSetID, SMART_MARK_PRE_ANNOTATION);
    std::vector<_SmartMarkProcess_> received;
    // Declared after the list it fills, so it is destroyed first and its connection ends while the
    // list still exists.
    QObject receiver;
    QObject::connect(m_core.get(), &TalveroCore::AutoMarkProcessSignal, &receiver,
                     [&](const _SmartMarkProcess_ &progress) { received.push_back(progress); });

    m_core->StartPushDataSetAutoMarkProcess(record.dataSetID);
    TALVERO_WAIT_TRUE(received.size() >= 3, 5000);
    EXPECT_TRUE(poller->isRunning());
    EXPECT_EQ(received.front().dataSetId, record.dataSetID);
    EXPECT_EQ(received.front().smartLabelType, SMART_MARK_PRE_ANNOTATION);
    EXPECT_EQ(received.front().state, 1);
    EXPECT_EQ(received.front().totalCount, 4);

    // The platform ends the run: one last report, then the poller stops.
    setSmartMarkKind(record.dataSetID, 0);
    TALVERO_WAIT_TRUE(poller->isFinished(), 5000);
    // The thread can be finished while its last report still waits in the event queue; this
    // delivers it before the list is read.
    QCoreApplication::processEvents();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().state, 2);
    const size_t count = received.size();
    const int queries = m_fake.countTo(kQueryRoute);
    // The wait spans five periods of 20 ms, long enough for a poller that had not stopped to show
    // itself in either count.
    QTest::qWait(100);
    EXPECT_EQ(received.size(), count);
    EXPECT_EQ(m_fake.countTo(kQueryRoute), queries);
}

// Pages that show the progress come and go in the core's thread while the
// poller runs: the progress reaches them from that thread, never from the
// poller's, where it would race their disconnection (Qt then loses the
// connection's slot object).
TEST_F(FacadeAutoMarkTest, ProgressReachesReceiversInTheCoresThreadWhileTheyComeAndGo)
{
    m_core->Init();
    m_store->setToken(m_fake.issueToken());
    auto *poller = m_core->findChild<CAutoMarkProcessThread *>();
    ASSERT_NE(poller, nullptr);
    // The shortest pause makes reports fall as often as possible into the moments when pages
    // connect and disconnect.
    poller->setPeriodMs(1);
    _DataSetVerInfo_ record = detectionSet(4);
    setSmartMarkKind(record.dataSetID, SMART_MARK_PRE_ANNOTATION);

    // A plain int is enough, since it is increased and read in the core's thread alone. The other
    // counter may be increased from the poller's thread and has to be atomic.
    int inCoreThread = 0;
    std::atomic<int> elsewhere{0};
    m_core->StartPushDataSetAutoMarkProcess(record.dataSetID);
    // Pages come and go for half a second at least, and until some progress
    // has reached them; the deadline only ends a run where none ever comes.
    const QDeadlineTimer noProgress(10000 * kTalveroTimeScale);
    QElapsedTimer churn;
    churn.start();
    while (churn.elapsed() < 500 || inCoreThread + elsewhere < 3) {
        ASSERT_FALSE(noProgress.hasExpired()) << "no progress arrived";
        // Lives for one pass of the loop; its destruction at the end of the pass cuts the
        // connection.
        QObject page;
        // The direct connection is what makes the check work: the lambda runs in whichever thread
        // emits the signal. With a queued connection it would run in the page's thread, and an
        // emission from the poller would go unnoticed.
        QObject::connect(
            m_core.get(), &TalveroCore::AutoMarkProcessSignal, &page,
            [&](const _SmartMarkProcess_ &) {
                if (QThread::currentThread() == m_core->thread())
                    ++inCoreThread;
                else
                    ++elsewhere;
            },
            Qt::DirectConnection);
        // Runs the core's pending events while the page is still connected, so that reports can
        // reach it.
        QCoreApplication::processEvents();
    }
    m_core->ClosePushDataSetAutoMarkProcess();
    // Waiting for the thread's end keeps it from adding to the counter after the check.
    TALVERO_WAIT_TRUE(poller->isFinished(), 5000);
    EXPECT_EQ(elsewhere.load(), 0);
    // Without this the test would also pass if no report had come at all.
    EXPECT_GT(inCoreThread, 0);
}

TEST_F(FacadeAutoMarkTest, RestartOrCloseWakesThePollerAndReportsNothingMoreOfTheOldSet)
{
    m_core->Init();
    m_store->setToken(m_fake.issueToken());
    auto *poller = m_core->findChild<CAutoMarkProcessThread *>();
    ASSERT_NE(poller, nullptr);
    // A long pause: a restart or a close must not wait for its end.
    poller->setPeriodMs(60000);
    _DataSetVerInfo_ first = detectionSet(1);
    _DataSetVerInfo_ second = detectionSet(1);
    // Both sets are running on the fake, so a report of the first one after the restart would be
    // the poller's doing, not an ended run.
    setSmartMarkKind(first.dataSetID, SMART_MARK_PRE_ANNOTATION);
    setSmartMarkKind(second.dataSetID, SMART_MARK_PRE_ANNOTATION);
    std::vector<int> sets;
    QObject receiver;
    QObject::connect(m_core.get(), &TalveroCore::AutoMarkProcessSignal, &receiver,
                     [&](const _SmartMarkProcess_ &progress) { sets.push_back(progress.dataSetId); });

    m_core->StartPushDataSetAutoMarkProcess(first.dataSetID);
    // With a pause of 60 seconds, a report within five shows that the first query is made before
    // the pause.
    TALVERO_WAIT_TRUE(!sets.empty(), 5000);
    m_core->StartPushDataSetAutoMarkProcess(second.dataSetID);
    // Delivers what was already queued for the old set and then discards it, so reports of the
    // first set found after this point count as failures.
    QCoreApplication::processEvents();
    sets.clear();
    // The second set's report has to arrive within five seconds, far less than the pause, so the
    // restart must have woken the poller.
    TALVERO_WAIT_TRUE(!sets.empty(), 5000);
    for (int id : sets)
        EXPECT_EQ(id, second.dataSetID);

    // Closing does not wait, ends the pause, and nothing follows.
    m_core->ClosePushDataSetAutoMarkProcess();
    TALVERO_WAIT_TRUE(poller->isFinished(), 5000);
    // Reports queued before the close are let through first; the count taken next must then stay
    // the same.
    QCoreApplication::processEvents();
    const size_t count = sets.size();
    QTest::qWait(100);
    EXPECT_EQ(sets.size(), count);
}

// Calls the static end check directly, so it needs neither a fixture nor a running thread.
TEST(AutoMarkPollerEnd, EndsOnTheStatesOfEachKind)
{
    struct Case
    {
        int kind, state, current;
        bool ended;
    };
    // Kinds 1 and 2 end by state, at 2 and 3 in these cases; kind 2 goes on at state 1 although
    // current is 3. Kind 3 ends when either value says so: state 2 with current 1, or state 1 with
    // current 2 or 3.
    const Case cases[] = {
        {1, 0, 0, false}, {1, 1, 0, false}, {1, 2, 0, true},  {2, 1, 3, false}, {2, 3, 0, true},
        {3, 1, 1, false}, {3, 2, 1, true},  {3, 1, 3, true},  {3, 1, 2, true},
    };
    for (const Case &c : cases) {
        _SmartMarkProcess_ progress;
        progress.smartLabelType = c.kind;
        progress.state = c.state;
        progress.currentTaskState = c.current;
        EXPECT_EQ(CAutoMarkProcessThread::hasEnded(progress), c.ended)
            << "kind " << c.kind << " state " << c.state << " current " << c.current;
    }
}

}  // namespace
