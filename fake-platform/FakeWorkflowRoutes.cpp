// The platform's jobs in the fake: auto, semi-automatic and smart marking,
// quality analysis and mark states, training and checks, publication,
// resources, authorization files and client versions.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakeDemoData.h"
#include "FakeFigures.h"
#include "FakePlatform.h"
#include "FakeQuality.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"
#include "FakeTraining.h"

#include <QDateTime>
#include <QJsonDocument>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

using namespace fakeroutes;

namespace {

const FakeReply kNoVersion = FakeReply::envelope("500", "模型版本不存在");
const FakeReply kOccupied = FakeReply::envelope("20038", "算力资源已被占用");
// The code with which the platform reports a finished check job.
const char kVerifyFinished[] = "16908296";

// A route that needs an existing data set and answers a bare envelope.
// The further fields are held by value: a bound initializer list would
// outlive the array behind it.
FakeReply dataSetAction(const FakeRequest& request, FakeState& state, const char* idField,
                        const std::vector<const char*>& more)
{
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

// How the fake runs an auto or smart marking started through its routes.
// Every progress query marks the next kMarksPerQuery pictures of the run;
// the first finds it marking, and any later one that has marked the last
// picture finds it ended. On two pictures of three it finds one target, a
// box over the middle half of the picture (a classification set: the label
// itself), of the labels the user chose in turn, and leaves the picture
// waiting for confirmation; on every third it finds nothing and leaves the
// picture unmarked. An active-learning round takes at most
// kActiveLearningRound pictures and finds the set's own labels.
const size_t kMarksPerQuery = 5;
const size_t kActiveLearningRound = 10;
const int kMultiLabelSet = 0;
const int kSingleLabelSet = 1;
const int kQuadrilaterals = 2;

// A label a marking finds: a name of the set's top level, or the path of
// tag, sub-tag and label of a mixed set's tag tree (of tag and label in a
// multi-label set).
using LabelPath = std::vector<std::string>;

// The "labelNames" of a start form: the labels the user chose, of the
// model's labels. A tree's names are "<tag> <sub-tag> <label>" (labelType 1).
std::vector<LabelPath> chosenLabels(const QJsonObject& form)
{
    const bool tree = form.value(QStringLiteral("labelType")).toInt() == 1;
    std::vector<LabelPath> labels;
    for (const QJsonValue& value : form.value(QStringLiteral("labelNames")).toArray()) {
        const QString name = value.toString();
        if (!tree) {
            if (!name.isEmpty())
                labels.push_back({name.toStdString()});
            continue;
        }
        const QStringList parts = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (parts.size() >= 3)
            labels.push_back({parts.at(0).toStdString(), parts.at(1).toStdString(),
                              parts.mid(2).join(QLatin1Char(' ')).toStdString()});
    }
    return labels;
}

// The set's own labels, for a marking that learns from the set: its labels,
// or every path to a label of its tag tree. The tag "无目标" marks pictures
// with nothing to find: a marking never finds it.
void ownLabels(const std::vector<FakeTagNode>& nodes, LabelPath prefix, std::vector<LabelPath>& labels)
{
    for (const FakeTagNode& node : nodes) {
        if (prefix.empty() && node.name == "无目标")
            continue;
        LabelPath path = prefix;
        path.push_back(node.name);
        if (node.children.empty())
            labels.push_back(path);
        else
            ownLabels(node.children, path, labels);
    }
}

// The ids of the nodes along a label's path; a node the set lacks is added,
// as the platform adds the chosen labels to the set, merging those it has
// by name ("若勾选的标签与已有标签重复，将合并标签").
std::vector<std::string> mergeLabel(FakeState& state, std::vector<FakeTagNode>& labels, const LabelPath& path)
{
    std::vector<std::string> ids;
    std::vector<FakeTagNode>* level = &labels;
    for (const std::string& name : path) {
        auto node = std::find_if(level->begin(), level->end(), [&](const FakeTagNode& n) { return n.name == name; });
        if (node == level->end()) {
            FakeTagNode made;
            made.id = state.nextId("L");
            made.name = name;
            made.createTime = state.records.newCreateTime();
            node = level->insert(level->end(), made);
        }
        ids.push_back(node->id);
        level = &node->children;
    }
    return ids;
}

void startMarkRun(FakeState& state, int dataSetId, int kind, std::vector<LabelPath> labels, size_t limit)
{
    FakeDataSetContent& set = FakeContent::of(state).dataSets[dataSetId];
    FakeMarkRun run;
    run.kind = kind;
    for (const FakeFile& file : set.files) {
        if (file.isTag == 2 && run.fileIds.size() < limit)
            run.fileIds.push_back(file.id);
    }
    if (labels.empty())
        ownLabels(set.labels, LabelPath(), labels);
    for (const LabelPath& path : labels)
        mergeLabel(state, set.labels, path);
    run.labels = labels.empty() ? std::vector<LabelPath>{{"目标"}} : labels;
    FakeContent::of(state).markRuns[dataSetId] = run;
    set.smartMarkKind = kind;
}

// A found target of `path` on the file, in the shape the set's mark reads
// give: the label of a single-label set, the tag and label of a multi-label
// one, else a box (a quadrilateral in a set marked with them) carrying the
// label and, in a tag tree, its tag and sub-tag.
void markFound(FakeState& state, FakeFile& file, const FakeDataSet& dataSet, FakeDataSetContent& set,
               const LabelPath& path)
{
    const std::vector<std::string> ids = mergeLabel(state, set.labels, path);
    if (dataSet.dataSetType == kSingleLabelSet) {
        file.labelItemId = ids.front();
        file.isTag = 7;
        return;
    }
    QJsonObject mark;
    const auto name = [&mark, &path, &ids](size_t level, const char* nameKey, const char* idKey) {
        if (level < path.size()) {
            mark.insert(QLatin1String(nameKey), qs(path[level]));
            mark.insert(QLatin1String(idKey), qs(ids[level]));
        }
    };
    if (dataSet.dataSetType == kMultiLabelSet) {
        name(0, "labelSetName", "labelTagSetId");
        name(1, "labelItemName", "labelTagItemId");
    } else {
        const int width = file.width > 0 ? file.width : 640;
        const int height = file.height > 0 ? file.height : 480;
        const int x1 = width / 4, y1 = height / 4, x2 = width * 3 / 4, y2 = height * 3 / 4;
        mark.insert(QStringLiteral("x1"), x1);
        mark.insert(QStringLiteral("y1"), y1);
        mark.insert(QStringLiteral("x2"), x2);
        mark.insert(QStringLiteral("y2"), y2);
        if (dataSet.taggingMode == kQuadrilaterals)
            mark.insert(QStringLiteral("tagCoord"), QStringLiteral("%1 %2 %3 %2 %3 %4 %1 %4").arg(x1).arg(y1).arg(x2).arg(y2));
        name(0, "labelName", "labelTagId");
        name(1, "labelSetName", "labelTagSetId");
        name(2, "labelItemName", "labelTagItemId");
        file.labelTagId = ids.front();
    }
    file.marks = QJsonArray{mark};
    file.isTag = 7;
}

// One progress query of a started run: marks the next pictures and gives
// the progress in the reply's words.
QJsonObject advanceMarkRun(FakeState& state, int dataSetId, FakeMarkRun& run)
{
    FakeDataSetContent& set = FakeContent::of(state).dataSets[dataSetId];
    const FakeDataSet* dataSet = state.records.findDataSet(dataSetId);
    ++run.queries;
    for (size_t n = 0; n < kMarksPerQuery && run.done < run.fileIds.size(); ++n, ++run.done) {
        const auto file = std::find_if(set.files.begin(), set.files.end(),
                                       [&](const FakeFile& f) { return f.id == run.fileIds[run.done]; });
        if (file != set.files.end() && run.done % 3 != 2)
            markFound(state, *file, *dataSet, set, run.labels[(run.done - run.done / 3) % run.labels.size()]);
    }
    int found = 0;
    for (size_t i = 0; i < run.done; ++i)
        found += i % 3 != 2 ? 1 : 0;
    const bool ended = run.queries > 1 && run.done == run.fileIds.size();
    const bool unmarkedLeft =
        std::any_of(set.files.begin(), set.files.end(), [](const FakeFile& f) { return f.isTag == 2; });
    QJsonObject data;
    data.insert(QStringLiteral("smartLabelType"), run.kind);
    data.insert(QStringLiteral("labelStatus"), ended ? 3 : 2);
    data.insert(QStringLiteral("taskStatus"), 1);
    data.insert(QStringLiteral("currentTaskStatus"), ended ? 3 : 1);
    data.insert(QStringLiteral("completeCount"), found);
    data.insert(QStringLiteral("totalCount"), static_cast<int>(run.fileIds.size()));
    data.insert(QStringLiteral("propose"), set.smartMarkPropose || (ended && !unmarkedLeft) ? 1 : 0);
    return data;
}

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
    if (content.computeOccupied && !form.object().value(QStringLiteral("isForceAssign")).toBool())
        return kOccupied;
    content.dataSets[dataSetId].autoMarking = true;
    startMarkRun(state, dataSetId, 2, chosenLabels(form.object()), SIZE_MAX);
    return FakeReply::ok();
}

FakeReply modelLabels(const FakeRequest& request, FakeState& state, bool tree)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = fakeFindVersion(state, intField(request, "id"));
    if (!version)
        return kNoVersion;
    QJsonArray list;
    for (const FakeTagNode& node : fakeTrainedLabels(state, *version)) {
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

FakeReply startSmartMark(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("smartLabelType"))
        return missingField();
    const int kind = intField(request, "smartLabelType");
    int dataSetId = 0;
    std::vector<LabelPath> labels;
    if (kind == 1 || kind == 3) {
        if (!request.hasField("dataSetId") || request.hasField("formData"))
            return missingField();
        dataSetId = intField(request, "dataSetId");
    } else {
        const QJsonDocument form = QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData")));
        if (!request.hasField("formData") || request.hasField("dataSetId") || !form.isObject())
            return missingField();
        dataSetId = form.object().value(QStringLiteral("dataSetId")).toInt();
        labels = chosenLabels(form.object());
    }
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    startMarkRun(state, dataSetId, kind, labels, kind == 2 ? SIZE_MAX : kActiveLearningRound);
    return FakeReply::ok();
}

// The progress of the data set's marking: a started run moves on; one set
// up by a test without a start runs until it is cleared.
FakeReply smartMarkProgress(FakeState& state, int dataSetId)
{
    auto& runs = FakeContent::of(state).markRuns;
    const auto run = runs.find(dataSetId);
    if (run != runs.end())
        return FakeReply::ok(advanceMarkRun(state, dataSetId, run->second));
    const FakeDataSetContent& content = FakeContent::of(state).dataSets[dataSetId];
    QJsonObject data;
    data.insert(QStringLiteral("smartLabelType"), content.smartMarkKind ? content.smartMarkKind : 1);
    data.insert(QStringLiteral("labelStatus"), content.smartMarkKind ? 2 : 3);
    data.insert(QStringLiteral("taskStatus"), content.smartMarkKind ? 1 : 2);
    data.insert(QStringLiteral("currentTaskStatus"), content.smartMarkKind ? 1 : 0);
    data.insert(QStringLiteral("completeCount"), 0);
    data.insert(QStringLiteral("totalCount"), static_cast<int>(content.files.size()));
    data.insert(QStringLiteral("propose"), content.smartMarkPropose);
    return FakeReply::ok(data);
}

// Runs `action` on the request's "dataSetId" under the state's lock; the
// platform's refusals when the request names none or one it does not hold.
template <typename Action>
FakeReply onDataSet(const FakeRequest& request, FakeState& state, Action action)
{
    if (!request.hasField("dataSetId"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const int dataSetId = intField(request, "dataSetId");
    if (!state.records.findDataSet(dataSetId))
        return kNoDataSet;
    return action(dataSetId);
}

FakeReply querySmartMark(const FakeRequest& request, FakeState& state)
{
    return onDataSet(request, state, [&](int dataSetId) { return smartMarkProgress(state, dataSetId); });
}

// Ends the auto or smart marking of the request's data set.
FakeReply endMarking(const FakeRequest& request, FakeState& state)
{
    return onDataSet(request, state, [&](int dataSetId) {
        FakeContent& content = FakeContent::of(state);
        content.dataSets[dataSetId].smartMarkKind = 0;
        content.dataSets[dataSetId].autoMarking = false;
        content.markRuns.erase(dataSetId);
        return FakeReply::ok();
    });
}

FakeReply stopSmartMark(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"smartLabelType", "dataSetId"}))
        return missingField();
    if ((intField(request, "smartLabelType") == 3) != request.hasField("taskType"))
        return missingField();
    return endMarking(request, state);
}

// Accepting all results makes the waiting pictures marked; rejecting them
// drops what the marking found.
FakeReply settleAutoMarkResults(const FakeRequest& request, FakeState& state)
{
    const int confirmType = intField(request, "confirmType");
    if (confirmType != 1 && confirmType != 2)
        return missingField();
    return onDataSet(request, state, [&](int dataSetId) {
        for (FakeFile& file : FakeContent::of(state).dataSets[dataSetId].files) {
            if (file.isTag != 7)
                continue;
            file.isTag = confirmType == 1 ? 3 : 2;
            if (confirmType == 2) {
                file.marks = QJsonArray();
                file.labelItemId.clear();
            }
        }
        return FakeReply::ok();
    });
}

// A started diagnosis runs over the set's files as they stand when it ends.
// While it runs the result keeps the report of the diagnosis before it, if
// any, under the new start time: the statistics board shows the old charts
// with its refresh button busy rather than empty ones.
FakeReply startQualityAnalysis(const FakeRequest& request, FakeState& state)
{
    return onDataSet(request, state, [&](int dataSetId) {
        FakeDataSetContent& set = FakeContent::of(state).dataSets[dataSetId];
        const QJsonValue before = set.quality.value(QStringLiteral("result"));
        set.quality = QJsonObject();
        set.quality.insert(QStringLiteral("status"), 1);
        set.quality.insert(QStringLiteral("msg"), QString());
        set.quality.insert(QStringLiteral("createTime"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        set.quality.insert(QStringLiteral("result"), before.isString() ? before.toString() : QString());
        set.qualityRunning = set.quality;
        set.qualityStarted = std::chrono::steady_clock::now();
        return FakeReply::ok();
    });
}

FakeReply qualityResult(const FakeRequest& request, FakeState& state)
{
    return onDataSet(request, state, [&](int dataSetId) {
        FakeDataSetContent& set = FakeContent::of(state).dataSets[dataSetId];
        const auto ran = std::chrono::steady_clock::now() - set.qualityStarted;
        if (set.qualityRunning != set.quality)
            set.qualityRunning = QJsonObject();
        if (!set.qualityRunning.isEmpty()
            && ran >= std::chrono::milliseconds(FakeContent::of(state).qualityAnalysisMs)) {
            // The result list holds one entry, whose report is a JSON text.
            QJsonObject entry;
            entry.insert(QStringLiteral("diagnoseReport"),
                         QString::fromUtf8(QJsonDocument(fakeQualityReport(*state.records.findDataSet(dataSetId), set))
                                               .toJson(QJsonDocument::Compact)));
            set.quality.insert(QStringLiteral("status"), 2);
            set.quality.insert(QStringLiteral("result"),
                               QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact)));
            set.qualityRunning = QJsonObject();
        }
        QJsonObject data = set.quality;
        if (data.isEmpty()) {
            data.insert(QStringLiteral("status"), 0);
            data.insert(QStringLiteral("msg"), QStringLiteral("未进行图像诊断"));
            data.insert(QStringLiteral("result"), QString());
        }
        return FakeReply::ok(data);
    });
}

FakeReply switchMarkType(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"id", "taggingMode"}))
        return missingField();
    const int mode = intField(request, "taggingMode");
    if (mode != 1 && mode != 2)
        return FakeReply::envelope("500", "标注方式错误");
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeDataSet* dataSet = state.records.findDataSet(intField(request, "id"));
    if (!dataSet)
        return kNoDataSet;
    // The platform keeps the mode of a set with marked or waiting pictures:
    // their marks are of that shape. Its words and code are not given
    // anywhere; these are a refusal as the platform words its others.
    if (dataSet->taggingMode != mode && fakeMarkingModeFixed(state, *dataSet))
        return FakeReply::envelope("500", "数据集下存在已标注或待确认图片，不能修改标注方式");
    dataSet->taggingMode = mode;
    return FakeReply::ok();
}

FakeReply markStates(const FakeRequest& request, FakeState& state)
{
    return onDataSet(request, state, [&](int dataSetId) {
        const FakeMarkCounts counts = fakeMarkCounts(state, *state.records.findDataSet(dataSetId));
        QJsonObject data;
        data.insert(QStringLiteral("labelFileNum"), counts.withTarget + counts.noTarget);
        data.insert(QStringLiteral("validLabelFileNum"), counts.withTarget);
        data.insert(QStringLiteral("noTagFileNum"), counts.noTarget);
        data.insert(QStringLiteral("noLabelFileNum"), counts.unmarked);
        data.insert(QStringLiteral("waitConfirmFileNum"), counts.waiting);
        data.insert(QStringLiteral("bgImgNum"), counts.backgrounds);
        data.insert(QStringLiteral("fgImgNum"), counts.foregrounds);
        return FakeReply::ok(data);
    });
}

FakeReply stopTraining(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = fakeFindVersion(state, intField(request, "id"));
    if (!version)
        return kNoVersion;
    version->trainModelStatus = kFakeTrainStopped;
    FakeContent::of(state).trainingStarts.erase(version->id);
    return FakeReply::ok();
}

// A started training is a new version of the model per deploy target it
// names in "algVersions" (one when it names none), newest first. With a step
// time set, the fake runs it to its end (FakeTraining.h).
FakeReply startTraining(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"algType", "formData"}))
        return missingField();
    const QJsonDocument form = QJsonDocument::fromJson(QByteArray::fromStdString(request.field("formData")));
    if (!form.isObject())
        return missingField();
    // The client's training forms name the model "id"; older ones "trainModelId".
    const QJsonObject body = form.object();
    const int modelId =
        body.value(QString::fromLatin1(body.contains(QStringLiteral("id")) ? "id" : "trainModelId")).toInt();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModel* model = state.records.findModel(modelId);
    if (!model)
        return FakeReply::envelope("500", "模型不存在");
    if (model->modelType != intField(request, "algType"))
        return FakeReply::envelope("500", "算法类型与模型不符");
    FakeContent& content = FakeContent::of(state);
    const QJsonArray dataSets = body.value(QStringLiteral("dataSetBOList")).toArray();
    const int dataSetId = dataSets.isEmpty() ? body.value(QStringLiteral("dataSetId")).toInt(-1)
                                             : dataSets.first().toObject().value(QStringLiteral("id")).toInt(-1);
    const FakeDataSet* dataSet = state.records.findDataSet(dataSetId);
    // What it is trained on: the labels, tags and items chosen.
    std::vector<std::string> labelIds;
    if (!dataSets.isEmpty()) {
        for (const QJsonValue& id : dataSets.first().toObject().value(QStringLiteral("labelIds")).toArray())
            labelIds.push_back(id.toString().toStdString());
    }
    QJsonArray targets = body.value(QStringLiteral("algVersions")).toArray();
    if (targets.isEmpty())
        targets.append(QJsonObject());
    for (const QJsonValue& target : targets) {
        FakeModelVersion version;
        version.id = state.records.newId();
        version.taskId = "task-" + std::to_string(version.id);
        version.version = "V" + std::to_string(model->versions.size() + 1);
        version.createTime = state.records.newCreateTime();
        version.dataSetId = dataSetId;
        version.trainedLabelIds = labelIds;
        version.platform = target.toObject().value(QStringLiteral("platform")).toInt(version.platform);
        version.algVersion = target.toObject().value(QStringLiteral("version")).toInt(version.algVersion);
        if (dataSet) {
            version.dataSetName = dataSet->name;
            version.taggingMode = dataSet->taggingMode;
        }
        if (content.trainingStepMs > 0) {
            version.trainModelStatus = kFakeTrainInitialising;
            content.trainingStarts[version.id] = std::chrono::steady_clock::now();
        } else {
            version.trainModelStatus = kFakeTrainTraining;
        }
        model->versions.insert(model->versions.begin(), version);
    }
    return FakeReply::ok();
}

// The labels a version was trained on; "car" when the fake holds none.
std::vector<std::string> versionLabels(FakeState& state, const FakeModelVersion& version)
{
    std::vector<std::string> names;
    for (const FakeTagNode& node : fakeTrainedLabels(state, version))
        names.push_back(node.name);
    if (names.empty())
        names.push_back("car");
    return names;
}

// What a check finds on a picture: one target of the version's first label,
// score 87.0% (the platform's tenths of a percent, as its video results
// give them), in the shape the platform gives a picture's result: a list of
// targets, or for a mixed model their "obj" under "data"."targets". Boxes
// are fractions of the picture's width and height, as texts.
QJsonValue pictureResultData(bool mixed, const std::string& label)
{
    QJsonObject rect;
    rect.insert(QStringLiteral("x"), QStringLiteral("0.1"));
    rect.insert(QStringLiteral("y"), QStringLiteral("0.2"));
    rect.insert(QStringLiteral("w"), QStringLiteral("0.3"));
    rect.insert(QStringLiteral("h"), QStringLiteral("0.4"));
    if (!mixed) {
        QJsonObject target;
        target.insert(QStringLiteral("name"), qs(label));
        target.insert(QStringLiteral("confidence"), 870);
        target.insert(QStringLiteral("rect"), rect);
        return QJsonArray{target};
    }
    QJsonObject obj;
    obj.insert(QStringLiteral("name"), qs(label));
    obj.insert(QStringLiteral("confidence"), QStringLiteral("870"));
    obj.insert(QStringLiteral("rect"), rect);
    QJsonObject target;
    target.insert(QStringLiteral("obj"), obj);
    QJsonObject data;
    data.insert(QStringLiteral("targets"), QJsonArray{target});
    return data;
}

// What a check finds in a video, in the poll reply that the platform sends
// while the job runs: a video classification model recognises its first
// label with 92.3% (the platform's tenths); a behaviour model raises one
// alert of its first label at frame 50, score 88.0%, over the middle of the
// picture.
void addVideoResult(QJsonObject& data, int kind, const std::vector<std::string>& labels)
{
    if (kind == 12) {
        // "<a> <b> <count> <id> <name> ...": the first two parts are not read.
        QString text = QStringLiteral("0 0 %1").arg(labels.size());
        for (size_t i = 0; i < labels.size(); ++i)
            text += QStringLiteral(" %1 %2").arg(i).arg(qs(labels[i]).replace(QLatin1Char(' '), QLatin1Char('_')));
        data.insert(QStringLiteral("mapping"), QJsonArray{QJsonObject{{QStringLiteral("labels"), QJsonArray{text}}}});
        QJsonObject classify{{QStringLiteral("attrConf"), 923}, {QStringLiteral("attrValue"), 0}};
        QJsonObject property{{QStringLiteral("classify"), classify}};
        QJsonObject target{{QStringLiteral("properties"), QJsonArray{property}}};
        data.insert(QStringLiteral("results"),
                    QJsonArray{QJsonObject{{QStringLiteral("targets"), QJsonArray{target}}}});
        return;
    }
    QJsonArray mapping;
    for (size_t i = 0; i < labels.size(); ++i)
        mapping.append(QJsonObject{{QStringLiteral("labels"), QJsonArray{QStringLiteral("%1 %2").arg(i).arg(
                                        qs(labels[i]).replace(QLatin1Char(' '), QLatin1Char('_')))}}});
    data.insert(QStringLiteral("mapping"), mapping);
    QJsonObject rect{{QStringLiteral("x"), QStringLiteral("0.25")}, {QStringLiteral("y"), QStringLiteral("0.25")},
                     {QStringLiteral("w"), QStringLiteral("0.5")}, {QStringLiteral("h"), QStringLiteral("0.5")}};
    QJsonObject target{{QStringLiteral("confidence"), 880}, {QStringLiteral("type"), 0},
                       {QStringLiteral("region"), QJsonObject{{QStringLiteral("rect"), rect}}}};
    QJsonObject events{{QStringLiteral("alertInfo"), QJsonArray{QJsonObject{{QStringLiteral("target"), target}}}}};
    data.insert(QStringLiteral("results"),
                QJsonArray{QJsonObject{{QStringLiteral("frameNum"), 50}, {QStringLiteral("events"), events}}});
}

// A check set's outcome: the version's evaluation figures, under "clsRes"
// for classification models and "detRes" for detection models.
void addCheckSetResult(QJsonObject& data, const FakeModelVersion& version)
{
    const QJsonObject report = QJsonDocument::fromJson(QByteArray::fromStdString(version.report)).object();
    QJsonObject result;
    result.insert(QStringLiteral("clsRes"), report);
    result.insert(QStringLiteral("detRes"), report);
    data.insert(QStringLiteral("results"), QJsonArray{result});
}

FakeReply checkJob(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    const bool onFiles = request.hasField("fileUrls");
    if (onFiles == (request.hasField("verifyType") || request.hasField("dataSetId")))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModel* model = nullptr;
    FakeModelVersion* version = fakeFindVersion(state, intField(request, "id"), &model);
    if (!version)
        return kNoVersion;
    // A picture's check is answered at once with its result; videos, pairs
    // and check sets get a job to poll.
    // The platform's model kinds: 3 mixed, 10 image comparison, 11 and 12 video.
    const int kind = model->modelType;
    if (onFiles && kind != 10 && kind != 11 && kind != 12)
        return FakeReply::ok(pictureResultData(kind == 3, versionLabels(state, *version).front()));
    const std::string job = state.nextId("job-");
    FakeContent::of(state).verifyJobs[job] = 1;  // finished at the second poll
    FakeContent::of(state).verifyJobVersions[job] = version->id;
    QJsonObject data;
    data.insert(QStringLiteral("jobID"), qs(job));
    return FakeReply::ok(data);
}

FakeReply pollJob(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("jobID"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeContent& content = FakeContent::of(state);
    const auto job = content.verifyJobs.find(request.field("jobID"));
    if (job == content.verifyJobs.end())
        return FakeReply::envelope("500", "任务不存在");
    FakeModel* model = nullptr;
    const auto checked = content.verifyJobVersions.find(job->first);
    FakeModelVersion* version =
        checked == content.verifyJobVersions.end() ? nullptr : fakeFindVersion(state, checked->second, &model);
    QJsonObject data;
    if (job->second > 0) {
        --job->second;
        data.insert(QStringLiteral("status"), 1);
        if (version && (model->modelType == 11 || model->modelType == 12))
            addVideoResult(data, model->modelType, versionLabels(state, *version));
        return FakeReply::ok(data);
    }
    data.insert(QStringLiteral("status"), 2);
    data.insert(QStringLiteral("result"), QStringLiteral("[]"));
    if (version && request.field("verifyType") == "1")
        addCheckSetResult(data, *version);
    return FakeReply::envelope(kVerifyFinished, "校验完成", data);
}

FakeReply pictureCheck(const FakeRequest& request, FakeState& state, bool mixed)
{
    if (!hasFields(request, {"id", "imgUrl"}))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = fakeFindVersion(state, intField(request, "id"));
    if (!version)
        return kNoVersion;
    return FakeReply::ok(pictureResultData(mixed, versionLabels(state, *version).front()));
}

FakeReply download(const FakeRequest& request, FakeState& state)
{
    if (!request.hasField("id"))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModelVersion* version = fakeFindVersion(state, intField(request, "id"));
    if (!version)
        return kNoVersion;
    QJsonObject data;
    // On the object listener while one runs: tests store "models/<id>.zip"
    // there; without one, the demo's package stands for every version.
    const FakeContent& content = FakeContent::of(state);
    const std::string own = "models/" + std::to_string(version->id) + ".zip";
    const auto stored = [&content](const std::string& key) {
        return std::any_of(content.stored.begin(), content.stored.end(),
                           [&key](const FakeStoredObject& object) { return object.key == key; });
    };
    const bool demoPackage = !stored(own) && stored(FakeDemoData::kModelPackageKey);
    data.insert(QStringLiteral("modelUrl"), qs(content.objectUrl(demoPackage ? FakeDemoData::kModelPackageKey : own)));
    data.insert(QStringLiteral("version"), qs(version->version));
    return FakeReply::ok(data);
}

FakeReply release(const FakeRequest& request, FakeState& state, const char* forceField, bool offline)
{
    if (!request.hasField("id") || (forceField && !request.hasField(forceField)))
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeContent& content = FakeContent::of(state);
    FakeModelVersion* version = fakeFindVersion(state, intField(request, "id"));
    if (!version)
        return kNoVersion;
    if (!offline && content.computeOccupied && request.field(forceField) != "1")
        return kOccupied;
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
    QJsonObject data;
    data.insert(QStringLiteral("status"), offline ? 2 : 1);
    data.insert(QStringLiteral("releaseUrl"), offline ? QString() : qs(url));
    return FakeReply::ok(data);
}

FakeReply assign(const FakeRequest& request, FakeState& state)
{
    if (!hasFields(request, {"type", "id", "dispatchDomain", "isForceAssign", "algorithmServiceId", "resource"}))
        return missingField();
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
    if (!hasFields(request, {"seriesId", "deviceSerial"}) || request.field("deviceSerial").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string text = "<?xml version=\"1.0\"?><licence series=\"" + request.field("seriesId") +
                             "\" device=\"" + request.field("deviceSerial") + "\"/>";
    FakeContent& content = FakeContent::of(state);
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
    if ((!request.body.empty() && request.body.compare(0, prefix.size(), prefix) != 0)
        || request.header("token").empty())
        return missingField();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::string text = FakeContent::of(state).clientVersions;
    if (text.empty())
        text = "{\"LatestVersion\":{\"Version\":\"V1.3.0001\",\"UpdateTime\":\"2026-12-01\","
               "\"DownloadClientAddr\":\"https://download.invalid/client.exe\",\"UpdateInfoList\":[\"修复问题\"]},"
               "\"HistoricalVersion\":[{\"Version\":\"V1.2.0001\",\"State\":1}]}";
    QJsonObject data;
    data.insert(QStringLiteral("versionInfo"), qs(text));
    return FakeReply::ok(data);
}

void registerWorkflowRoutes(FakePlatform& fake)
{
    const FakeGateway gw = FakeGateway::Algorithms;
    using namespace std::placeholders;
    fake.addRoute(gw, "POST", "/algorithms/datasets/automatic-mark", startAutoMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/automatic-mark/stop", endMarking);
    fake.addRoute(gw, "POST", "/algorithms/datasets/automatic-mark/results", settleAutoMarkResults);
    fake.addRoute(gw, "POST", "/algorithms/model/record/label/list", std::bind(modelLabels, _1, _2, false));
    fake.addRoute(gw, "POST", "/algorithms/models/records/hybrid-labels/query", std::bind(modelLabels, _1, _2, true));
    fake.addRoute(gw, "POST", "/algorithms/models/semiauto-procedures",
                  std::bind(dataSetAction, _1, _2, "dataSetId", std::vector<const char*>{"id"}));
    fake.addRoute(gw, "POST", "/algorithms/datasets/smart-label/start", startSmartMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/smart-label/query", querySmartMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/smart-label/stop", stopSmartMark);
    fake.addRoute(gw, "POST", "/algorithms/datasets/quality/analysis", startQualityAnalysis);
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

FAKE_PLATFORM_AREA(workflow, registerWorkflowRoutes);
