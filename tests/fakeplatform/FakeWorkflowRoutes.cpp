// The platform's jobs in the fake: auto, semi-automatic and smart marking,
// quality analysis and mark states, training and checks, publication,
// resources, authorization files and client versions.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"

#include <QJsonDocument>

#include <functional>
#include <vector>

using namespace fakeroutes;

namespace {

// Answers the job routes of the fake platform from two stores: the records of models and data
// sets, and the FakeContent kept for the same state. A handler first checks the request's fields,
// then takes state.mutex, looks up the data set or version, and only then changes anything, so a
// refused request leaves the state as it was. No work is done in the background: a started job is
// a flag, a status or a counter that later requests read. registerWorkflowRoutes ties the handlers
// to their paths, and several paths share one handler through bound arguments.
const FakeReply kNoVersion = FakeReply::envelope("500", "模型版本不存在");
// Given while computeOccupied is set in the content and the request does not ask to force its way.
const FakeReply kOccupied = FakeReply::envelope("20038", "算力资源已被占用");
// The code with which the platform reports a finished check job.
const char kVerifyFinished[] = "16908296";

// Searches the versions of all models and, if asked, also hands out the model that holds the
// match; without a match owner stays untouched. It takes no lock itself, and its result points
// into the records, so callers hold state.mutex from before the call until they are done with the
// pointer.
FakeModelVersion* findVersion(FakeRecords& records, int versionId, FakeModel** owner = nullptr)
{
    for (FakeModel& model : records.models) {
        for (FakeModelVersion& version : model.versions) {
            if (version.id == versionId) {
                if (owner)
                    *owner = &model;
                return &version;
            }
        }
    }
    return nullptr;
}

// A route that needs an existing data set and answers a bare envelope.
// The further fields are held by value: a bound initializer list would
// outlive the array behind it.
FakeReply dataSetAction(const FakeRequest& request, FakeState& state, const char* idField,
                        const std::vector<const char*>& more)
{
    // Fields are checked before the lock is taken, and a missing field is reported ahead of an
    // unknown data set. Nothing is stored: the routes bound to this function only confirm that the
    // request is complete and the data set exists.
    if (!request.hasField(idField))
        return missingField();
    for (const char* name : more)
        if (!request.hasField(name))
            return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.records.findDataSet(intField(request, idField)))
        return kNoDataSet;
    return FakeReply::ok();
}

// The request carries its data as JSON text in the field "formData". A missing field, broken JSON
// or an array all fail the isObject test and get the same reply as a missing field.
FakeReply startAutoMark(const FakeRequest& request, FakeState& state)
{
    const QJsonDocument form = QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData")));
    if (!form.isObject())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeContent& content = FakeContent::of(state);
    const int dataSetId = form.object().value(QStringLiteral("dataSetId")).toInt();
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    // toBool yields true only for a JSON true; a 1 or a "1" does not force the start. This differs
    // from release, which compares a form field with the text "1".
    if (content.computeOccupied && !form.object().value(QStringLiteral("isForceAssign")).toBool())
        return kOccupied;
    content.dataSets[dataSetId].autoMarking = true;
    return FakeReply::ok();
}

// One handler for two routes: with tree set each label is given as fakeNodeJson builds it,
// otherwise as a flat pair of name and id. The flat form takes just the nodes of the list itself.
FakeReply modelLabels(const FakeRequest& request, FakeState& state, bool tree)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = findVersion(state.records, intField(request, "id"));
    if (!version)
        return kNoVersion;
    // The labels the version was trained on are those of its data set.
    QJsonArray list;
    for (const FakeTagNode& node : FakeContent::of(state).dataSets[version->dataSetId].labels) {
        if (tree) {
            list.append(fakeNodeJson(node));
        } else {
            QJsonObject label;
            label.insert(QStringLiteral("labelName"), qs(node.name));
            label.insert(QStringLiteral("id"), qs(node.id));
            list.append(label);
        }
    }
    return FakeReply::ok(list);
}

// Where the data set is named depends on the kind: 1 and 3 need the plain field "dataSetId" and
// must not send "formData", while other kinds need the reverse. Kind 2 with formData {"dataSetId":
// 5} thus marks data set 5, and the same request with an extra "dataSetId" field is refused.
FakeReply startSmartMark(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("smartLabelType"))
        return missingField();
    const int kind = intField(request, "smartLabelType");
    int dataSetId = 0;
    if (kind == 1 || kind == 3) {
        if (!request.hasField("dataSetId") || request.hasField("formData"))
            return missingField();
        dataSetId = intField(request, "dataSetId");
    } else {
        const QJsonDocument form = QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData")));
        if (!request.hasField("formData") || request.hasField("dataSetId") || !form.isObject())
            return missingField();
        dataSetId = form.object().value(QStringLiteral("dataSetId")).toInt();
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    // The kind itself is the record of the running job: querySmartMark reports it, and
    // stopSmartMark sets it back to 0, which means that none is running.
    FakeContent::of(state).dataSets[dataSetId].smartMarkKind = kind;
    return FakeReply::ok();
}

FakeReply querySmartMark(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("dataSetId"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int dataSetId = intField(request, "dataSetId");
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    const FakeDataSetContent& content = FakeContent::of(state).dataSets[dataSetId];
    QJsonObject data;
    // After a start with kind 3 the four values are 3, 2, 1 and 1; with no job they are 1, 3, 2
    // and 0. The job makes no progress by itself, so completeCount stays 0 while totalCount
    // follows the files of the data set.
    data.insert(QStringLiteral("smartLabelType"), content.smartMarkKind ? content.smartMarkKind : 1);
    data.insert(QStringLiteral("labelStatus"), content.smartMarkKind ? 2 : 3);
    data.insert(QStringLiteral("taskStatus"), content.smartMarkKind ? 1 : 2);
    data.insert(QStringLiteral("currentTaskStatus"), content.smartMarkKind ? 1 : 0);
    data.insert(QStringLiteral("completeCount"), 0);
    data.insert(QStringLiteral("totalCount"), static_cast<int>(content.files.size()));
    data.insert(QStringLiteral("propose"), content.smartMarkPropose);
    return FakeReply::ok(data);
}

FakeReply stopSmartMark(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"smartLabelType", "dataSetId"}))
        return missingField();
    // "taskType" has to be present exactly when the type is 3: type 3 without it is refused, and
    // so is type 1 with it. The type is not compared with the kind that was started.
    if ((intField(request, "smartLabelType") == 3) != request.hasField("taskType"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int dataSetId = intField(request, "dataSetId");
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    FakeContent::of(state).dataSets[dataSetId].smartMarkKind = 0;
    return FakeReply::ok();
}

FakeReply qualityResult(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("dataSetId"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int dataSetId = intField(request, "dataSetId");
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    // Works on a copy, so the default reply for a data set without a result is not stored, and a
    // result set later is still found.
    QJsonObject data = FakeContent::of(state).dataSets[dataSetId].quality;
    if (data.isEmpty()) {
        data.insert(QStringLiteral("status"), 0);
        data.insert(QStringLiteral("msg"), QStringLiteral("未进行图像诊断"));
        data.insert(QStringLiteral("result"), QString());
    }
    return FakeReply::ok(data);
}

FakeReply switchMarkType(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"id", "taggingMode"}))
        return missingField();
    // Modes other than 1 and 2 are refused before the data set is looked up, so a wrong mode is
    // reported even for an unknown id. The mode is kept in the records, not in the content.
    const int mode = intField(request, "taggingMode");
    if (mode != 1 && mode != 2)
        return FakeReply::envelope("500", "标注方式错误");
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSet* dataSet = state.records.findDataSet(intField(request, "id"));
    if (!dataSet)
        return kNoDataSet;
    dataSet->taggingMode = mode;
    return FakeReply::ok();
}

FakeReply markStates(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("dataSetId"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int dataSetId = intField(request, "dataSetId");
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    int marked = 0, empty = 0, unmarked = 0, waiting = 0, background = 0, foreground = 0;
    for (const FakeFile& file : FakeContent::of(state).dataSets[dataSetId].files) {
        // isTag decides first: 2 and 7 count as unmarked and waiting whatever marks the file has.
        // Only the others are split by whether they have marks, so each file falls into exactly
        // one of the four groups.
        if (file.isTag == 2)
            ++unmarked;
        else if (file.isTag == 7)
            ++waiting;
        else if (file.marks.isEmpty())
            ++empty;
        else
            ++marked;
        // Counted apart from the mark state, so one file can add to both a mark group and a
        // picture type.
        background += file.imgType == 1 ? 1 : 0;
        foreground += file.imgType == 2 ? 1 : 0;
    }
    QJsonObject data;
    // Files with and without marks are added up here. With two marked files, one empty, one
    // unmarked and one waiting this gives 3, with validLabelFileNum 2 and noTagFileNum 1; together
    // with the unmarked and the waiting file that makes all five.
    data.insert(QStringLiteral("labelFileNum"), marked + empty);
    data.insert(QStringLiteral("validLabelFileNum"), marked);
    data.insert(QStringLiteral("noTagFileNum"), empty);
    data.insert(QStringLiteral("noLabelFileNum"), unmarked);
    data.insert(QStringLiteral("waitConfirmFileNum"), waiting);
    data.insert(QStringLiteral("bgImgNum"), background);
    data.insert(QStringLiteral("fgImgNum"), foreground);
    return FakeReply::ok(data);
}

// Sets the status whatever it was before, so stopping a version twice or after its end gets the
// same answer.
FakeReply stopTraining(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = findVersion(state.records, intField(request, "id"));
    if (!version)
        return kNoVersion;
    version->trainModelStatus = 3;
    return FakeReply::ok();
}

// A started training is a new version of the model, newest first.
FakeReply startTraining(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"algType", "formData"}))
        return missingField();
    const QJsonDocument form = QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData")));
    if (!form.isObject())
        return missingField();
    // The client's training forms name the model "id"; older ones "trainModelId".
    const QJsonObject body = form.object();
    // If "id" is there it is used, even when its value is not a number; toInt then gives 0 and
    // "trainModelId" is not tried.
    const int modelId =
        body.value(QString::fromLatin1(body.contains(QStringLiteral("id")) ? "id" : "trainModelId")).toInt();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModel* model = state.records.findModel(modelId);
    if (!model)
        return FakeReply::envelope("500", "模型不存在");
    // The model's own type has to match the "algType" sent beside the form, so a form for one kind
    // of model cannot start a training of another.
    if (model->modelType != intField(request, "algType"))
        return FakeReply::envelope("500", "算法类型与模型不符");
    FakeModelVersion version;
    version.id = state.records.newId();
    version.taskId = "task-" + std::to_string(version.id);
    // Counted before the new version is inserted: a model with two versions gets "V3".
    version.version = "V" + std::to_string(model->versions.size() + 1);
    version.trainModelStatus = 1;
    version.createTime = state.records.newCreateTime();
    const QJsonArray dataSets = body.value(QStringLiteral("dataSetBOList")).toArray();
    // Only the first data set of the list is kept: ids 7 and 9 give 7. With no list the plain
    // "dataSetId" is taken, and -1 stands for none. An id sent as text also gives -1, since toInt
    // does not convert strings.
    version.dataSetId = dataSets.isEmpty() ? body.value(QStringLiteral("dataSetId")).toInt(-1)
                                           : dataSets.first().toObject().value(QStringLiteral("id")).toInt(-1);
    model->versions.insert(model->versions.begin(), version);
    return FakeReply::ok();
}

// One detected car, in the shape the platform gives a picture's result: a
// list of targets, or for a mixed model their "obj" under "data"."targets".
// Boxes are fractions of the picture's width and height, as texts.
QJsonValue pictureResultData(bool mixed)
{
    QJsonObject rect;
    rect.insert(QStringLiteral("x"), QStringLiteral("0.1"));
    rect.insert(QStringLiteral("y"), QStringLiteral("0.2"));
    rect.insert(QStringLiteral("w"), QStringLiteral("0.3"));
    rect.insert(QStringLiteral("h"), QStringLiteral("0.4"));
    // Besides the nesting, the two shapes differ in the confidence: a number in the plain one, a
    // text in the mixed one.
    if (!mixed) {
        QJsonObject target;
        target.insert(QStringLiteral("name"), QStringLiteral("car"));
        target.insert(QStringLiteral("confidence"), 87);
        target.insert(QStringLiteral("rect"), rect);
        return QJsonArray{target};
    }
    QJsonObject obj;
    obj.insert(QStringLiteral("name"), QStringLiteral("car"));
    obj.insert(QStringLiteral("confidence"), QStringLiteral("87"));
    obj.insert(QStringLiteral("rect"), rect);
    QJsonObject target;
    target.insert(QStringLiteral("obj"), obj);
    QJsonObject data;
    data.insert(QStringLiteral("targets"), QJsonArray{target});
    return data;
}

FakeReply checkJob(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    const bool onFiles = request.hasField("fileUrls");
    // The request has to name either files or a check set, not both and not neither. For the check
    // set one of "verifyType" and "dataSetId" is enough.
    if (onFiles == (request.hasField("verifyType") || request.hasField("dataSetId")))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Filled by findVersion along with the match, so it is not null once the check below has
    // passed.
    FakeModel* model = nullptr;
    if (!findVersion(state.records, intField(request, "id"), &model))
        return kNoVersion;
    // A picture's check is answered at once with its result; videos, pairs
    // and check sets get a job to poll.
    // The platform's model kinds: 3 mixed, 10 image comparison, 11 and 12 video.
    const int kind = model->modelType;
    if (onFiles && kind != 10 && kind != 11 && kind != 12)
        return FakeReply::ok(pictureResultData(kind == 3));
    const std::string job = state.nextId("job-");
    // The value is the number of polls that will still be told to wait; pollJob counts it down.
    FakeContent::of(state).verifyJobs[job] = 1;  // finished at the second poll
    QJsonObject data;
    data.insert(QStringLiteral("jobID"), qs(job));
    return FakeReply::ok(data);
}

FakeReply pollJob(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("jobID"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto& jobs = FakeContent::of(state).verifyJobs;
    const auto job = jobs.find(request.field("jobID"));
    if (job == jobs.end())
        return FakeReply::envelope("500", "任务不存在");
    QJsonObject data;
    // With the starting value 1 the first poll lowers it to 0 and answers status 1, and the second
    // finds 0 and answers status 2. The job stays in the map, so further polls get the finished
    // answer again, while an unknown job id is an error.
    if (job->second > 0) {
        --job->second;
        data.insert(QStringLiteral("status"), 1);
        return FakeReply::ok(data);
    }
    data.insert(QStringLiteral("status"), 2);
    data.insert(QStringLiteral("result"), QStringLiteral("[]"));
    // A finished job is reported under its own code instead of the usual success reply, so a
    // client has to read the code as well as the status.
    return FakeReply::envelope(kVerifyFinished, "校验完成", data);
}

// Looks for the version only to refuse an unknown id. The picture's address is required but not
// fetched, and the result is the same for any picture; mixed follows the route called, not the
// type of the model.
FakeReply pictureCheck(const FakeRequest& request, FakeState& state, bool mixed)
{
    if (!hasFields(request, {"id", "imgUrl"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!findVersion(state.records, intField(request, "id")))
        return kNoVersion;
    return FakeReply::ok(pictureResultData(mixed));
}

FakeReply download(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = findVersion(state.records, intField(request, "id"));
    if (!version)
        return kNoVersion;
    QJsonObject data;
    // On the object listener while one runs: tests store "models/<id>.zip" there.
    data.insert(QStringLiteral("modelUrl"),
                qs(FakeContent::of(state).objectUrl("models/" + std::to_string(version->id) + ".zip")));
    data.insert(QStringLiteral("version"), qs(version->version));
    return FakeReply::ok(data);
}

// Shared by publishing, bringing back online, taking offline and assigning resources. forceField
// names the field that must be present and whose value "1" overrides an occupied platform; the
// offline route passes nullptr and needs just the id.
FakeReply release(const FakeRequest& request, FakeState& state, const char* forceField, bool offline)
{
    if (!request.hasField("id") || (forceField && !request.hasField(forceField)))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeContent& content = FakeContent::of(state);
    FakeModelVersion* version = findVersion(state.records, intField(request, "id"));
    if (!version)
        return kNoVersion;
    // offline has to be tested first: it ends the condition before forceField, which is nullptr on
    // that route, is used as a field name.
    if (!offline && content.computeOccupied && request.field(forceField) != "1")
        return kOccupied;
    // Built from the version's id, so publishing the same version again gives the same address.
    const std::string url = "https://infer.invalid/" + std::to_string(version->id);
    if (offline)
        content.releaseUrls.erase(version->id);
    else
        content.releaseUrls[version->id] = url;
    // A publication (not a resource assignment) shows in the version list.
    if (offline)
        version->releaseStatus = 2;
    else if (forceField && std::string(forceField) == "isForceRelease")
        version->releaseStatus = 1;
    // The reply tells status 1 with the address or 2 with an empty one. A resource assignment also
    // answers 1 and stores its address, though releaseStatus in the version list stays as it was.
    QJsonObject data;
    data.insert(QStringLiteral("status"), offline ? 2 : 1);
    data.insert(QStringLiteral("releaseUrl"), offline ? QString() : qs(url));
    return FakeReply::ok(data);
}

FakeReply assign(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"type", "id", "dispatchDomain", "isForceAssign", "algorithmServiceId", "resource"}))
        return missingField();
    // Takes no lock here, because release locks state.mutex itself and a std::mutex must not be
    // locked twice by one thread.
    return release(request, state, "isForceAssign", false);
}

FakeReply platformVersion(const FakeRequest&, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    QJsonObject data;
    data.insert(QStringLiteral("versionId"), qs(FakeContent::of(state).platformVersion));
    return FakeReply::ok(data);
}

FakeReply licence(const FakeRequest& request, FakeState& state)
{
    // An empty series passes, but an empty serial is refused: it is the key of the stored licence
    // and part of the object's name.
    if (!hasFields(request, {"seriesId", "deviceSerial"}) || request.field("deviceSerial").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string text = "<?xml version=\"1.0\"?><licence series=\"" + request.field("seriesId") +
                             "\" device=\"" + request.field("deviceSerial") + "\"/>";
    FakeContent& content = FakeContent::of(state);
    // The text is kept under the serial, and a second request for the same serial replaces it. The
    // client is sent an address, not this text.
    content.licences[request.field("deviceSerial")] = text;
    // The file's address on the object listener while one runs: tests store
    // "licences/<serial>.xml" there.
    return FakeReply::ok(qs(content.objectUrl("licences/" + request.field("deviceSerial") + ".xml")));
}

// Asked by the client with the client-service token in a JSON-typed body
// "accessToken=<token>", and by the updater with an empty body; both send the
// token header.
FakeReply clientVersions(const FakeRequest& request, FakeState& state)
{
    const std::string prefix = "accessToken=";
    // An empty body passes, and any other has to begin with the prefix; a body shorter than the
    // prefix does not match and is refused. The token header is needed in both cases, but its
    // value is not compared with anything.
    if ((!request.body.empty() && request.body.compare(0, prefix.size(), prefix) != 0)
        || request.header("token").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A copy, so the built-in default is used for this reply alone and the stored text stays
    // empty.
    std::string text = FakeContent::of(state).clientVersions;
    if (text.empty())
        text = "{\"LatestVersion\":{\"Version\":\"V1.3.0001\",\"UpdateTime\":\"2026-12-01\","
               "\"DownloadClientAddr\":\"https://download.invalid/client.exe\",\"UpdateInfoList\":[\"修复问题\"]},"
               "\"HistoricalVersion\":[{\"Version\":\"V1.2.0001\",\"State\":1}]}";
    QJsonObject data;
    // The version list is sent as JSON text inside a string, so the receiver has to parse it a
    // second time.
    data.insert(QStringLiteral("versionInfo"), qs(text));
    return FakeReply::ok(data);
}

// In the bound handlers _1 is the request and _2 the state; the values after them choose the
// variant, such as flat or tree labels and the plain or mixed result. A field that dataSetAction
// should also demand is added to the list in its line here.
void registerWorkflowRoutes(FakePlatform& fake)
{
    const FakeGateway gw = FakeGateway::Algorithms;
    using namespace std::placeholders;
    fake.addRoute(gw, "POST", "/algorithms/datasets/automatic-mark", startAutoMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/automatic-mark/stop",
                  std::bind(dataSetAction, _1, _2, "dataSetId", std::vector<const char*>{}));
    fake.addRoute(gw, "POST", "/algorithms/datasets/automatic-mark/results",
                  std::bind(dataSetAction, _1, _2, "dataSetId", std::vector<const char*>{"confirmType"}));
    fake.addRoute(gw, "POST", "/algorithms/model/record/label/list", std::bind(modelLabels, _1, _2, false));
    fake.addRoute(gw, "POST", "/algorithms/models/records/hybrid-labels/query", std::bind(modelLabels, _1, _2, true));
    fake.addRoute(gw, "POST", "/algorithms/models/semiauto-procedures",
                  std::bind(dataSetAction, _1, _2, "dataSetId", std::vector<const char*>{"id"}));
    fake.addRoute(gw, "POST", "/algorithms/datasets/smart-label/start", startSmartMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/smart-label/query", querySmartMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/smart-label/stop", stopSmartMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/quality/analysis",
                  std::bind(dataSetAction, _1, _2, "dataSetId", std::vector<const char*>{}));
    fake.addRoute(gw, "POST", "/algorithms/datasets/quality/results", qualityResult);
    fake.addRoute(gw, "POST", "/algorithms/dataset/tagging/mode/switch", switchMarkType);
    fake.addRoute(gw, "POST", "/algorithms/datasets/label-status/statistic", markStates);
    fake.addRoute(gw, "POST", "/algorithms/model/train/stop", stopTraining);
    fake.addRoute(gw, "POST", "/algorithms/models/records", startTraining);
    fake.addRoute(gw, "POST", "/algorithms/model/hybrid/verify", std::bind(pictureCheck, _1, _2, true));
    fake.addRoute(gw, "POST", "/algorithms/model/verify", std::bind(pictureCheck, _1, _2, false));
    fake.addRoute(gw, "POST", "/algorithms/models/verify", checkJob);
    fake.addRoute(gw, "POST", "/algorithms/models/verify/result", pollJob);
    fake.addRoute(gw, "POST", "/algorithms/models/download", download);
    fake.addRoute(gw, "POST", "/algorithms/model/releasey", std::bind(release, _1, _2, "isForceRelease", false));
    fake.addRoute(gw, "POST", "/algorithms/model/re-online", std::bind(release, _1, _2, "isForceRelease", false));
    fake.addRoute(gw, "POST", "/algorithms/model/offline", std::bind(release, _1, _2, nullptr, true));
    fake.addRoute(gw, "POST", "/algorithms/model/resource/assign/v2", assign);
    fake.addRoute(gw, "POST", "/algorithms/platform/version", platformVersion);
    fake.addRoute(gw, "POST", "/algorithms/model/license", licence);
    fake.addRoute(FakeGateway::ClientService, "POST", "/client/auto/update/version/query", clientVersions, false);
}

} // namespace

// This is the one place that uses registerWorkflowRoutes, which is local to its namespace; without
// this line none of the routes above would be added.
FAKE_PLATFORM_AREA(workflow, registerWorkflowRoutes);
