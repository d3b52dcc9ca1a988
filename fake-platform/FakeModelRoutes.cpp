// The models area of the fake platform: models and their versions (training
// records), kept in FakeState::records.
#include "FakeAreaRegistry.h"
#include "FakeContent.h"
#include "FakePlatform.h"
#include "FakeRecords.h"
#include "FakeRouteHelpers.h"
#include "FakeTraining.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

using fakeroutes::intField;
using fakeroutes::qs;

namespace {

// versionNums is taken from the list of versions each time, so it follows deleteVersion without a
// counter to keep in step.
QJsonObject modelJson(const FakeModel& model)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), model.id);
    object.insert(QStringLiteral("modelName"), qs(model.name));
    object.insert(QStringLiteral("createTime"), qs(model.createTime));
    object.insert(QStringLiteral("versionNums"), static_cast<int>(model.versions.size()));
    object.insert(QStringLiteral("phone"), qs(model.phone));
    object.insert(QStringLiteral("description"), qs(model.description));
    object.insert(QStringLiteral("authorizedType"), model.authorizedType);
    return object;
}

// Fields that are filled only at some point of a version's life (training time, result, series,
// report data) are left out while empty, not sent as empty texts.
QJsonObject versionJson(const FakeModelVersion& version, const FakeContent& content)
{
    QJsonObject object;
    object.insert(QStringLiteral("id"), version.id);
    object.insert(QStringLiteral("platform"), version.platform);
    object.insert(QStringLiteral("taskId"), qs(version.taskId));
    object.insert(QStringLiteral("trainModelStatus"), version.trainModelStatus);
    object.insert(QStringLiteral("createTime"), qs(version.createTime));
    if (!version.trainingTime.empty())
        object.insert(QStringLiteral("trainingTime"), qs(version.trainingTime));
    if (!version.trainResult.empty())
        object.insert(QStringLiteral("trainResult"), qs(version.trainResult));
    object.insert(QStringLiteral("version"), qs(version.version));
    object.insert(QStringLiteral("dataSetId"), version.dataSetId);
    object.insert(QStringLiteral("dataSetName"), qs(version.dataSetName));
    object.insert(QStringLiteral("algVersion"), version.algVersion);
    object.insert(QStringLiteral("taggingMode"), version.taggingMode);
    object.insert(QStringLiteral("releaseStatus"), version.releaseStatus);
    object.insert(QStringLiteral("imgCount"), version.imgCount);
    if (!version.seriesId.empty())
        object.insert(QStringLiteral("seriesId"), qs(version.seriesId));
    if (!version.reportData.empty())
        object.insert(QStringLiteral("reportData"), qs(version.reportData));
    // The platform gives the address as a path below its own address.
    const auto url = content.releaseUrls.find(version.id);
    // The entry in releaseUrls only decides whether the field is sent; its stored value is not.
    // Version 7 with an entry gives "/infer/7".
    if (url != content.releaseUrls.end())
        object.insert(QStringLiteral("releaseUrl"), QStringLiteral("/infer/%1").arg(version.id));
    return object;
}

// Names are unique within one modelType, so two types may share a name. exceptId leaves out the
// model being changed, so that it may keep its own name; saveModel passes 0, as its model has no
// id yet.
bool nameTaken(const FakeRecords& records, const std::string& name, int modelType, int exceptId)
{
    return std::any_of(records.models.begin(), records.models.end(), [&](const FakeModel& model) {
        return model.modelType == modelType && model.name == name && model.id != exceptId;
    });
}

FakeReply saveModel(const FakeRequest& request, FakeState& state)
{
    if (request.field("modelName").empty() || !request.hasField("modelType"))
        return FakeReply::envelope("500", "参数错误");
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeRecords& records = state.records;
    FakeModel model;
    model.name = request.field("modelName");
    model.modelType = intField(request, "modelType");
    // Checked before newId and newCreateTime, so a refused request uses up neither.
    if (nameTaken(records, model.name, model.modelType, 0))
        return FakeReply::envelope("500", "模型名称已存在");
    model.id = records.newId();
    model.phone = request.field("phone");
    model.description = request.field("description");
    model.authorizedType = intField(request, "authorizedType");
    model.createTime = records.newCreateTime();
    // New models go to the front, which makes listModels give the newest first. The list holds a
    // copy, and the local `model` is still good for the reply below.
    records.models.insert(records.models.begin(), model);
    QJsonObject data;
    data.insert(QStringLiteral("id"), model.id);
    return FakeReply::ok(data);
}

FakeReply deleteModel(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<FakeModel>& models = state.records.models;
    const int id = intField(request, "id");
    const auto it = std::find_if(models.begin(), models.end(), [id](const FakeModel& m) { return m.id == id; });
    if (it == models.end())
        return FakeReply::envelope("500", "模型不存在");
    // The versions are held inside the model, so they go with it.
    models.erase(it);
    return FakeReply::ok();
}

// The request gives only the version's id, not its model, so the models are searched in turn and
// the first match is removed.
FakeReply deleteVersion(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const int id = intField(request, "id");
    for (FakeModel& model : state.records.models) {
        const auto it = std::find_if(model.versions.begin(), model.versions.end(),
                                     [id](const FakeModelVersion& v) { return v.id == id; });
        if (it != model.versions.end()) {
            model.versions.erase(it);
            // Returning at once matters: after the erase, `it` no longer points at the version.
            return FakeReply::ok();
        }
    }
    return FakeReply::envelope("500", "模型版本不存在");
}

FakeReply listModels(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const int modelType = intField(request, "modelType");
    QJsonArray all;
    for (const FakeModel& model : state.records.models) {
        // Filtering comes before paging, so that the pages are cut from models of the asked type
        // only.
        if (model.modelType == modelType)
            all.append(modelJson(model));
    }
    // The model list gives its page count as a text.
    return fakePagedReply(all, intField(request, "pageNo"), intField(request, "pageSize"), true);
}

FakeReply listVersions(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    // Trainings move on when somebody asks, so this has to run before the versions are read. It
    // also comes before findModel, so that no pointer into the records is held across a call that
    // is given the whole state.
    fakeAdvanceTrainings(state);
    const FakeModel* model = state.records.findModel(intField(request, "trainModelId"));
    if (!model)
        return FakeReply::envelope("500", "模型不存在");
    QJsonArray versions;
    for (const FakeModelVersion& version : model->versions)
        versions.append(versionJson(version, FakeContent::of(state)));
    return FakeReply::ok(versions);
}

FakeReply modifyModel(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    FakeModel* model = state.records.findModel(intField(request, "id"));
    // An unknown id is reported before an empty name, since the name is checked only once the
    // model is found.
    if (!model)
        return FakeReply::envelope("500", "模型不存在");
    const std::string name = request.field("modelName");
    if (name.empty())
        return FakeReply::envelope("500", "参数错误");
    // Passing the model's own id lets a request that changes only the phone or description repeat
    // the present name. Another model of the same type with that name still blocks it.
    if (nameTaken(state.records, name, model->modelType, model->id))
        return FakeReply::envelope("500", "模型名称已存在");
    model->name = name;
    // Phone and description are overwritten on each call, not merged with the old values, while
    // modelType and authorizedType stay as saveModel set them.
    model->phone = request.field("phone");
    model->description = request.field("description");
    return FakeReply::ok();
}

FakeReply modelReport(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    // As in listVersions, trainings are moved on first, so that a report they produce can already
    // be in this answer.
    fakeAdvanceTrainings(state);
    const int id = intField(request, "id");
    for (const FakeModel& model : state.records.models) {
        for (const FakeModelVersion& version : model.versions) {
            if (version.id != id)
                continue;
            // The id and the task must belong together. A version with the right id but another
            // task ends the search with an error instead of going on to the next.
            if (version.taskId != request.field("taskId"))
                return FakeReply::envelope("500", "任务不存在");
            QJsonObject data;
            // The type of `result` depends on the report: an empty text while there is none, a
            // list with one object once there is. A reader has to handle both.
            if (version.report.empty()) {
                data.insert(QStringLiteral("result"), QString());
            } else {
                QJsonObject entry;
                entry.insert(QStringLiteral("report"), qs(version.report));
                data.insert(QStringLiteral("result"), QJsonArray{entry});
            }
            return FakeReply::ok(data);
        }
    }
    return FakeReply::envelope("500", "模型版本不存在");
}

// Serves two routes, manage/open and manage/list. It touches no state, so it takes no lock, and
// its success reply carries no data.
FakeReply manageOpen(const FakeRequest&, FakeState&)
{
    return FakeReply::ok();
}

void registerModelRoutes(FakePlatform& fake)
{
    const FakeGateway gw = FakeGateway::Algorithms;
    fake.addRoute(gw, "POST", "/algorithms/manage/open", manageOpen);
    fake.addRoute(gw, "POST", "/algorithms/manage/list", manageOpen);
    fake.addRoute(gw, "POST", "/algorithms/model/save", saveModel);
    fake.addRoute(gw, "POST", "/algorithms/model/delete", deleteModel);
    fake.addRoute(gw, "POST", "/algorithms/model/train/delete", deleteVersion);
    fake.addRoute(gw, "POST", "/algorithms/model/list/page", listModels);
    fake.addRoute(gw, "POST", "/algorithms/model/record/list", listVersions);
    fake.addRoute(gw, "POST", "/algorithms/model/modify", modifyModel);
    fake.addRoute(gw, "POST", "/algorithms/model/report", modelReport);
}

} // namespace

// registerModelRoutes is local to this file and is reached only through this line.
FAKE_PLATFORM_AREA(models, registerModelRoutes);
