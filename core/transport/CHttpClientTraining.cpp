// The training and model check endpoints.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"

namespace {

// The code with which the platform reports a finished check job.
const int kVerifyFinishedCode = 16908296;  // 0x1020008
// In milliseconds, for VideoVerifyResultAPI alone; the other calls here pass 0 in that place.
const int kVerifyResultTimeoutMs = 60000;

} // namespace

// versionId is the id of a model version, not of the model, since a training belongs to one
// version.
int CHttpClient::StopTrainModelAPI(int versionId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::StopTrainModelAPI", "StopTrainModel", "停止训练", GatewayAlgorithms,
                                   "/algorithms/model/train/stop", 0};
    return postEnvelope(this, call, formField("id", versionId), &error);
}

// Starts a training and then refreshes the cached versions of the model. The model has to be in
// CPublicData beforehand, because its modelType is read from there and sent as algType. replyCode
// is filled by the post, not by the later reload.
int CHttpClient::UniversalTrainModelAPI(int modelId, const std::string& formData, int& replyCode, std::string& error)
{
    static const EndpointCall call{"CHttpClient::UniversalTrainModelAPI", "UniversalTrainModel", "训练模型",
                                   GatewayAlgorithms, "/algorithms/models/records", 0};
    CPublicData* store = CPublicData::getInstance();
    _ModelInfo_ model;
    store->getModelByID(modelId, &model);
    const std::string fields = formField("algType", model.modelType) + formField("formData", formData);
    const int result = postEnvelope(this, call, fields, &error, &replyCode);
    if (result != 0)
        return result;

    // The new training is a new version: read the versions again. A failed
    // read leaves the cached versions as they were.
    _ModelInfo_ reloaded;
    // Looked up again after the request so the reload starts from the current cache entry; when
    // the model is no longer found there, the reload is skipped.
    if (store->getModelByID(modelId, &reloaded)) {
        // Emptied so that the size taken below counts only the versions just read. This is a local
        // copy, so the cached list is not affected until setModelVersions is called.
        reloaded.versions.clear();
        if (GetModelVerInfoAPI(reloaded, true) == 0) {
            reloaded.versionNums = static_cast<int>(reloaded.versions.size());
            store->setModelVersions(std::move(reloaded));
        }
    }
    // A failed reload still gives 0, because the training itself has been accepted; an error here
    // could lead a caller to start it a second time.
    return 0;
}

// Runs one picture through a model version and returns the targets found. Once a reply has
// arrived, rawReply, replyCode and error are set whatever its code, so error can hold the
// platform's message even when the result is 0. After a failed post rawReply and replyCode keep
// their old values.
int CHttpClient::CheckModelAPI(_ModelVerInfo_& version, std::string imgUrl, QString& rawReply,
                               std::vector<_CheckTarget_>& targets, int& replyCode, std::string& error)
{
    static const EndpointCall call{"CHttpClient::CheckModelAPI", "CheckModel", "模型校验", GatewayAlgorithms,
                                   "/algorithms/model/hybrid/verify", 0};
    const std::string fields = formField("id", version.versionID) + formField("trainModelId", version.modelID) +
                               formField("algorithmServiceId", version.algorithmServiceId) +
                               formField("imgUrl", imgUrl);
    std::string reply;
    const int result = postForm(call, fields, reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseCheckModelResult(replyBytes(reply), code, message, targets);
    rawReply = QString::fromStdString(reply);
    replyCode = code;
    error = message.toStdString();
    return code == 200 ? 0 : -2;
}

// A version is named here by its id alone, without the model and service ids that CheckModelAPI
// sends, and the reply has its own parser. The result and the outputs are settled by finishReply.
int CHttpClient::CheckModelExAPI(_ModelVerInfo_& version, std::string imgUrl, QString& rawReply,
                                 std::vector<_CheckTarget_>& targets, int& replyCode, std::string& error)
{
    static const EndpointCall call{"CHttpClient::CheckModelExAPI", "CheckModelEx", "校验模型", GatewayAlgorithms,
                                   "/algorithms/model/verify", 0};
    std::string reply;
    const int result =
        postForm(call, formField("id", version.versionID) + formField("imgUrl", imgUrl), reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseCheckModelExResult(replyBytes(reply), code, message, targets);
    rawReply = QString::fromStdString(reply);
    return finishReply(code, message, &replyCode, &error);
}

// Starts a check job and returns its jobId, which VideoVerifyResultAPI then needs to ask for the
// outcome. A result of 0 means that the job was accepted, not that it has finished.
int CHttpClient::VideoModelVerifyAPI(_ModelVerInfo_& version, std::string fileUrls, int verifyType, int dataSetId,
                                     QString& rawReply, int& replyCode, std::string& jobId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::VideoModelVerifyAPI", "VideoModelVerify", "校验", GatewayAlgorithms,
                                   "/algorithms/models/verify", 0};
    std::string fields = formField("id", version.versionID);
    // Type 0 checks the files given by fileUrls and ignores dataSetId; any other type checks
    // against a data set and ignores fileUrls.
    if (verifyType == 0)
        fields += formField("fileUrls", fileUrls);
    else
        fields += formField("verifyType", verifyType) + formField("dataSetId", dataSetId);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseUploadResult(replyBytes(reply), code, message, jobId);
    rawReply = QString::fromStdString(reply);
    return finishReply(code, message, &replyCode, &error);
}

// Asks once for the state of a job and does not wait for it. Callers that want the outcome have to
// repeat the call until it returns 0, and can read replyCode to see why it did not.
int CHttpClient::VideoVerifyResultAPI(std::string jobId, int verifyType, int& replyCode, int& status,
                                      QString& message, QString& rawReply)
{
    static const EndpointCall call{"CHttpClient::VideoVerifyResultAPI", "VideoVerifyResult", "查询校验结果",
                                   GatewayAlgorithms, "/algorithms/models/verify/result", kVerifyResultTimeoutMs};
    // Emptied first, so after a failed post the caller does not find the text of an earlier query.
    rawReply.clear();
    std::string fields = formField("jobID", jobId);
    // Only type 1 is named in the request; for type 0 the field is left out. Pass the same type
    // the job was started with.
    if (verifyType == 1)
        fields += formField("verifyType", 1);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    rawReply = QString::fromStdString(reply);
    int code = 0;
    CParseJson::getInstance()->parseVideoVerifyResult(replyBytes(reply), code, message, status);
    replyCode = code;
    // Success is the finished code and not 200 as elsewhere, so even a reply with 200 gives -2
    // here.
    return code == kVerifyFinishedCode ? 0 : -2;
}
