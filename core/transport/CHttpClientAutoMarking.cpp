// The auto, semi-automatic and smart marking endpoints.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"

// The platform's answer is the start result; the return value only says
// whether an answer came.
int CHttpClient::StartAutoMarkAPI(const std::string& formData, ASSIGN_RESOURCE_RESULT& result, std::string& error)
{
    // The descriptor holds only constants, so a function-local static builds it on the first call
    // and later calls share it. Nothing that belongs to a single request may go in here.
    static const EndpointCall call{"CHttpClient::StartAutoMarkAPI", "StartAutoMark", "下发自动标注",
                                   GatewayAlgorithms, "/algorithms/datasets/automatic-mark", 0};
    std::string reply;
    const int posted = postForm(call, formField("formData", formData), reply, &error);
    if (posted != 0)
        return posted;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseResultCode(replyBytes(reply), code, message);
    // A refusal is also an answer: its code becomes result and its message becomes error, while
    // the return value stays 0. A caller that tests only the return value would take a refusal for
    // a start. If the post itself fails, result is not written at all.
    result = assignResult(code);
    if (result != ASSIGN_RESOURCE_SUCCESS)
        error = message.toStdString();
    return 0;
}

// The stop has nothing to hand back but its outcome, so postEnvelope does the whole exchange and
// its value is returned unchanged.
int CHttpClient::StopAutoMarkAPI(int dataSetId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::StopAutoMarkAPI", "StopAutoMark", "停止自动标注", GatewayAlgorithms,
                                   "/algorithms/datasets/automatic-mark/stop", 0};
    return postEnvelope(this, call, formField("dataSetId", dataSetId), &error);
}

// Confirming and deleting the results share this one request; the confirmType field alone tells
// the platform which is meant.
int CHttpClient::OptAutoMarkResultAPI(int dataSetId, OptMarkResult confirmType, std::string& error)
{
    static const EndpointCall call{"CHttpClient::OptAutoMarkResultAPI", "OptAutoMarkResult", "确认/删除自动标注结果",
                                   GatewayAlgorithms, "/algorithms/datasets/automatic-mark/results", 0};
    return postEnvelope(this, call, formField("dataSetId", dataSetId) + formField("confirmType", confirmType), &error);
}

int CHttpClient::GetCheckModelTagAPI(int versionId, std::vector<_BasicTag_>& labels, std::string& error)
{
    static const EndpointCall call{"CHttpClient::GetCheckModelTagAPI", "GetCheckModelTag",
                                   "查询单检测模型训练时勾选的标签", GatewayAlgorithms,
                                   "/algorithms/model/record/label/list", 0};
    // Emptied before the post, so that a lost request leaves an empty list and not the labels of a
    // version asked about earlier.
    labels.clear();
    std::string reply;
    const int result = postForm(call, formField("id", versionId), reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // Until this call, code and message hold only their initial values, so finishReply has to come
    // after it.
    CParseJson::getInstance()->parseModelLabelList(replyBytes(reply), code, message, labels);
    return finishReply(code, message, nullptr, &error);
}

// Works like GetCheckModelTagAPI, with the version again sent as "id", but the hybrid labels have
// their own element type and so need their own path and parser.
int CHttpClient::GetBlendModelTagAPI(int versionId, std::vector<_BlendOfBlendTag_>& tags, std::string& error)
{
    static const EndpointCall call{"CHttpClient::GetBlendModelTagAPI", "GetBlendModelTag",
                                   "查询混合模型训练时勾选的标签", GatewayAlgorithms,
                                   "/algorithms/models/records/hybrid-labels/query", 0};
    tags.clear();
    std::string reply;
    const int result = postForm(call, formField("id", versionId), reply, &error);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseModelTagList(replyBytes(reply), code, message, tags);
    return finishReply(code, message, nullptr, &error);
}

// Both arguments are plain ints, so swapping them compiles without a word: versionId must end up
// in "id" and dataSetId in "dataSetId".
int CHttpClient::StartSemiAutoMarkAPI(int versionId, int dataSetId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::StartSemiAutoMarkAPI", "StartSemiAutoMark", "发起半自动标注",
                                   GatewayAlgorithms, "/algorithms/models/semiauto-procedures", 0};
    return postEnvelope(this, call, formField("id", versionId) + formField("dataSetId", dataSetId), &error);
}

int CHttpClient::StartSmartMarkAPI(SmartMarkType smartLabelType, _DataSetVerInfo_& dataSet, std::string formData,
                                   std::string& error)
{
    static const EndpointCall call{"CHttpClient::StartSmartMarkAPI", "StartSmartMark", "下发智能标注",
                                   GatewayAlgorithms, "/algorithms/datasets/smart-label/start", 0};
    std::string fields = formField("smartLabelType", smartLabelType);
    // The two active learning types work on an existing data set and send its id, so formData is
    // ignored for them. Any other type sends formData and leaves dataSet unread. With
    // SMART_MARK_ACTIVE_LEARN, for example, the body holds smartLabelType and dataSetId only.
    if (smartLabelType == SMART_MARK_BLEND_ACTIVE_LEARN || smartLabelType == SMART_MARK_ACTIVE_LEARN)
        fields += formField("dataSetId", dataSet.dataSetID);
    else
        fields += formField("formData", formData);
    return postEnvelope(this, call, fields, &error);
}

int CHttpClient::QuerySmartMarkProcessAPI(int dataSetId, _SmartMarkProcess_& progress, std::string& error)
{
    static const EndpointCall call{"CHttpClient::QuerySmartMarkProcessAPI", "QuerySmartMarkProcess",
                                   "查询智能标注进度", GatewayAlgorithms, "/algorithms/datasets/smart-label/query", 0};
    std::string reply;
    // With nullptr in place of the error text, a lost query leaves the caller's error as it was;
    // only an answer from the platform can change it, through finishReply.
    const int result = postForm(call, formField("dataSetId", dataSetId), reply, nullptr);
    if (result != 0)
        return result;
    // Set once a reply is there, so a lost query leaves progress untouched. A refused one still
    // carries the id, because the code is judged only after this.
    progress.dataSetId = dataSetId;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseSmartMarkProcess(replyBytes(reply), code, message, progress);
    return finishReply(code, message, nullptr, &error);
}

int CHttpClient::StopSmartMarkAPI(int dataSetId, SmartMarkType smartLabelType, StopActiveLearnType taskType,
                                  std::string& error)
{
    static const EndpointCall call{"CHttpClient::StopSmartMarkAPI", "StopSmartMark", "停止智能标注",
                                   GatewayAlgorithms, "/algorithms/datasets/smart-label/stop", 0};
    std::string fields = formField("smartLabelType", smartLabelType) + formField("dataSetId", dataSetId);
    // taskType counts only for SMART_MARK_ACTIVE_LEARN; for other types the argument is ignored
    // and the field is missing from the body.
    if (smartLabelType == SMART_MARK_ACTIVE_LEARN)
        fields += formField("taskType", taskType);
    // A stop that never reached the platform leaves the caller's text as it was.
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    return envelopeResult(reply, &error);
}
