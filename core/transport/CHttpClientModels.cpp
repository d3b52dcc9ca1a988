// The model endpoints: create, list, change and delete models and versions,
// read a version's evaluation report, and the training-service permission.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"
#include "ListPaging.h"

namespace {

// What an empty description is sent and cached as.
const char* const kEmptyDescription = "空";

// Takes its argument by value so a caller can move a string in and assign the result back to the
// same variable. The form field and the later cache update then read that one string and cannot
// drift apart.
std::string descriptionOrDefault(std::string description)
{
    return description.empty() ? std::string(kEmptyDescription) : description;
}

// "&phone=..." only when a phone number is given.
std::string optionalPhone(const std::string& phone)
{
    // The empty string lets callers join the result into a field chain without a test of their
    // own.
    return phone.empty() ? std::string() : CHttpClient::formField("phone", phone);
}

} // namespace

// Sends no form fields and asks for no error text. The returned int is postForm's own result, and
// the reply body ends with this function.
int CHttpClient::OpenmanageAPI()
{
    // The call description can be static because each of its values is fixed; it is built on the
    // first call and shared by later ones. The last value is the time limit in milliseconds.
    static const EndpointCall call{"CHttpClient::OpenmanageAPI", "Openmanage", "开通训练服务权限", GatewayAlgorithms,
                                   "/algorithms/manage/open", 0};
    std::string reply;
    return postForm(call, std::string(), reply, nullptr);
}

// Works like OpenmanageAPI: the caller sees only the int from postForm, since the reply text is
// not parsed or handed out here.
int CHttpClient::ManageListAPI()
{
    static const EndpointCall call{"CHttpClient::ManageListAPI", "ManageList", "获取训练服务权限状态",
                                   GatewayAlgorithms, "/algorithms/manage/list", 0};
    std::string reply;
    return postForm(call, std::string(), reply, nullptr);
}

// Creates the model on the service first and adds it to the local cache only after the reply is
// accepted. replyCode is written through finishReply alone, so it keeps the caller's value when
// postForm itself fails; set it before the call.
int CHttpClient::AddModelAPI(std::string modelName, MODEL_TYPE modelType, std::string phone, std::string description,
                             bool authorized, int& replyCode, std::string& error)
{
    static const EndpointCall call{"CHttpClient::AddModelAPI", "AddModel", "创建模型", GatewayAlgorithms,
                                   "/algorithms/model/save", 0};
    // This must come before the fields are built, because the same variable is later moved into
    // the cached model.
    description = descriptionOrDefault(std::move(description));
    // The flag travels as a number: authorized true sends authorizedType=2, false sends 1. The
    // strings are only read here and moved further down, so this expression has to stay above the
    // moves.
    const std::string fields = formField("modelName", modelName) + optionalPhone(phone) +
                               formField("description", description) + formField("modelType", modelType) +
                               formField("authorizedType", authorized ? 2 : 1);
    std::string reply;
    const int result = postForm(call, fields, reply, &error);
    if (result != 0)
        return result;

    // The new id exists only in the reply, so it has to be parsed before a cache entry can be
    // made.
    int code = 0;
    QString message;
    int id = 0;
    CParseJson::getInstance()->parseCreatedID(QByteArray(reply.c_str()), code, message, id);
    // Whatever non-zero verdict finishReply gives, the caller gets -2, and the cache is left as it
    // was.
    if (finishReply(code, message, &replyCode, &error) != 0)
        return -2;

    // Apart from the id, the record is filled from the arguments, which saves a second request for
    // the list.
    _ModelInfo_ model;
    model.modelID = id;
    model.modelName = std::move(modelName);
    model.modelType = modelType;
    model.phone = std::move(phone);
    model.description = std::move(description);
    // A model that was just created has no versions yet.
    model.versionNums = 0;
    model.authorized = authorized;
    CPublicData::getInstance()->addModel(std::move(model));
    return 0;
}

// The service deletes first. If it refuses, the early return keeps the cached model, so the cache
// does not lose something the service still has.
int CHttpClient::DelModelAPI(int id, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelModelAPI", "DelModel", "删除模型", GatewayAlgorithms,
                                   "/algorithms/model/delete", 0};
    const int result = postEnvelope(this, call, formField("id", id), &error);
    if (result != 0)
        return result;
    CPublicData::getInstance()->deleteModel(id);
    return 0;
}

// Only versionId goes to the service, under the name "id". modelId is needed just for the cache,
// where deleteModelVer takes both.
int CHttpClient::DelModelVerAPI(int modelId, int versionId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::DelModelVerAPI", "DelModelVer", "删除模型版本", GatewayAlgorithms,
                                   "/algorithms/model/train/delete", 0};
    const int result = postEnvelope(this, call, formField("id", versionId), &error);
    if (result != 0)
        return result;
    CPublicData::getInstance()->deleteModelVer(modelId, versionId);
    return 0;
}

// Fetches one page of models of one type. pageCount is both input and output: its old value seeds
// replyPages, and only ListPaging::take is given the caller's variable to update.
int CHttpClient::GetModelInfoAPI(int pageNo, MODEL_TYPE modelType, int& pageCount, std::vector<_ModelInfo_>& models,
                                 bool log)
{
    static const EndpointCall call{"CHttpClient::GetModelInfoAPI", "GetModelInfo", "获取模型列表", GatewayAlgorithms,
                                   "/algorithms/model/list/page", 0};
    // The same size goes into the request and into the paging check, so the two must not be set
    // apart. A total of 120, for example, needs 3 pages of 50.
    const int pageSize = 50;
    const std::string fields =
        formField("pageNo", pageNo) + formField("pageSize", pageSize) + formField("modelType", modelType);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr, log);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    int replyPages = pageCount;
    // Starts at -1, which no real count can be, so a total that was never filled in can be told
    // from an empty list.
    int total = -1;
    CParseJson::getInstance()->parseModelList(QByteArray(reply.c_str()), code, message, modelType, replyPages, models,
                                              &total);
    // The paging check runs before the reply code is looked at, and models has already been
    // through the parser. A result of -2 is therefore no promise that models is unchanged.
    if (!ListPaging::take(call.function, replyPages, total, pageSize, pageCount))
        return -2;
    return code == 200 ? 0 : -2;
}

// On success only versions and versionNums of the caller's model are replaced; its other fields
// stay as they are.
int CHttpClient::GetModelVerInfoAPI(_ModelInfo_& model, bool log)
{
    static const EndpointCall call{"CHttpClient::GetModelVerInfoAPI", "GetModelVerInfo", "获取模型版本信息",
                                   GatewayAlgorithms, "/algorithms/model/record/list", 30000};
    std::string reply;
    const int result = postForm(call, formField("trainModelId", model.modelID), reply, nullptr, log);
    if (result != 0)
        return result;

    // The parser empties the list before it reads; work on a copy so that a
    // refused or unreadable reply never costs the caller its versions.
    _ModelInfo_ reloaded;
    // The parser gets the id, name and type of the real model; the other fields of the copy keep
    // their defaults and are not carried back.
    reloaded.modelID = model.modelID;
    reloaded.modelName = model.modelName;
    reloaded.modelType = model.modelType;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseModelVerList(QByteArray(reply.c_str()), code, message, reloaded);
    if (code != 200)
        return -2;
    // The count is read from the destination after the move, because the source list no longer
    // holds the versions. Three parsed versions give versionNums 3, and an empty list with code
    // 200 gives 0.
    model.versions = std::move(reloaded.versions);
    model.versionNums = static_cast<int>(model.versions.size());
    return 0;
}

// Follows the order of AddModelAPI: settle the description, build the fields, post, and move the
// strings into the cache only after success.
int CHttpClient::ModifyModelAPI(int id, std::string modelName, std::string phone, std::string description,
                                std::string& error)
{
    static const EndpointCall call{"CHttpClient::ModifyModelAPI", "ModifyModel", "修改模型信息", GatewayAlgorithms,
                                   "/algorithms/model/modify", 0};
    description = descriptionOrDefault(std::move(description));
    const std::string fields = formField("id", id) + formField("modelName", modelName) + optionalPhone(phone) +
                               formField("description", description);
    const int result = postEnvelope(this, call, fields, &error);
    if (result != 0)
        return result;
    CPublicData::getInstance()->modifyModel(id, std::move(modelName), std::move(phone), std::move(description));
    return 0;
}

int CHttpClient::EvaluateVideoModelAPI(_ModelVerInfo_& version, _VideoModelEvaluateResult_& report,
                                       std::string& error)
{
    static const EndpointCall call{"CHttpClient::EvaluateVideoModelAPI", "EvaluateVideoModel", "获取模型评估报告",
                                   GatewayAlgorithms, "/algorithms/model/report", 0};
    // The second report text is kept: only the readers of mixed models set it.
    report.evlReport.clear();
    // The reset comes before the request, so a failed call leaves zero scores and empty lists
    // instead of the figures of an earlier version.
    report.score1 = report.score2 = report.score3 = report.score4 = 0.0;
    report.labelResults.clear();
    report.classResults.clear();

    const std::string fields = formField("taskId", version.taskId) + formField("id", version.versionID);
    std::string reply;
    const int result = postForm(call, fields, reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // version is handed over as a modifiable reference along with the report, so the caller should
    // not assume that it comes back unchanged.
    CParseJson::getInstance()->parseEvaluateReport(QByteArray(reply.c_str()), code, message, version, report);
    // The verdict of finishReply is returned as it is, and nullptr means that the caller gets no
    // separate reply code.
    return finishReply(code, message, nullptr, &error);
}
