// Upload policies of every file kind, and the form upload of a file to the
// object-storage host that a policy names.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CObjectStorageUpload.h"
#include "CParseJson.h"
#include "CPublicData.h"

#include "Tarnet.h"
#include "common/CoreLogModule.h"

namespace {

// Limit for policies of pictures, model checks and explanation documents, 20 seconds.
const int kPolicyTimeoutMs = 20000;
// The video request, which brings back two policies, may take 60 seconds.
const int kVideoPolicyTimeoutMs = 60000;

// Common path of the endpoints that return a single policy: post, parse, then judge by the reply
// code. Failures of postForm keep their own value, and a refused reply becomes -2. policy is
// handed to the parser before that check, so it counts only after 0.
int requestPolicy(CHttpClient* client, const CHttpClient::EndpointCall& call, const std::string& fields,
                  _PolicyInfo_& policy)
{
    std::string reply;
    const int result = client->postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseUploadPolicy(replyBytes(reply), code, message, policy);
    return code == 200 ? 0 : -2;
}

} // namespace

// The log label is put before both texts of the call, so one endpoint can be told apart by its
// user in the log: "A" gives "A,getDetectionPolicy".
int CHttpClient::GetDetectionPolicyAPI(QString logLabel, int dataSetId, std::string imgName, int width, int height,
                                       _PolicyInfo_& policy)
{
    const std::string label = logLabel.toStdString();
    const std::string logName = label + ",getDetectionPolicy";
    const std::string failWords = label + ",获取DetectionPolicy";
    // Must not be static like the other call descriptions. It holds pointers into logName and
    // failWords, which change with the label and end with this function; a static one would keep
    // pointing at freed text. Both strings have to outlive requestPolicy.
    const EndpointCall call{"CHttpClient::GetDetectionPolicyAPI", logName.c_str(), failWords.c_str(),
                            GatewayAlgorithms, "/algorithms/detection/img/policy/saas", kPolicyTimeoutMs};
    const std::string fields = formField("dataSetId", dataSetId) + formField("imgName", imgName) +
                               formField("imgWidth", width) + formField("imgHeight", height);
    return requestPolicy(this, call, fields, policy);
}

// Builds its call per invocation for the same reason as GetDetectionPolicyAPI. labelItemId is sent
// even when it is empty, unlike in GetUploadVideoPolicyAPI.
int CHttpClient::GetClassifyPolicyAPI(QString logLabel, int dataSetId, std::string imgName, std::string labelItemId,
                                      int imgType, int width, int height, _PolicyInfo_& policy)
{
    const std::string label = logLabel.toStdString();
    const std::string logName = label + ",getClassifyPolicy";
    const std::string failWords = label + ",获取ClassifyPolicy";
    const EndpointCall call{"CHttpClient::GetClassifyPolicyAPI", logName.c_str(), failWords.c_str(),
                            GatewayAlgorithms, "/algorithms/classification/img/policy/saas", kPolicyTimeoutMs};
    const std::string fields = formField("dataSetId", dataSetId) + formField("imgName", imgName) +
                               formField("labelItemId", labelItemId) + formField("imgWidth", width) +
                               formField("imgHeight", height) + formField("imgType", imgType);
    return requestPolicy(this, call, fields, policy);
}

// Needs no form fields, and its texts are fixed, so the static call description is enough.
int CHttpClient::GetCheckPolicyAPI(_PolicyInfo_& policy)
{
    static const EndpointCall call{"CHttpClient::GetCheckPolicyAPI", "getCheckPolicy", "获取CheckPolicy",
                                   GatewayAlgorithms, "/algorithms/model/verify/policy/saas", kPolicyTimeoutMs};
    return requestPolicy(this, call, std::string(), policy);
}

int CHttpClient::GetMarkExplainAPI(std::string requestJson, _PolicyInfo_& policy)
{
    static const EndpointCall call{"CHttpClient::GetMarkExplainAPI", "GetMarkExplain", "获取标注说明文档policy",
                                   GatewayAlgorithms, "/algorithms/datasets/append/file/policy", kPolicyTimeoutMs};
    return requestPolicy(this, call, formField("formData", requestJson), policy);
}

// One request yields the policies for the video and for its cover, plus the service's file id.
// That is why it parses the reply itself: requestPolicy can fill only one policy.
int CHttpClient::GetUploadVideoPolicyAPI(int dataSetId, std::string fileName, int frameWidth, int frameHeight,
                                         std::string labelItemId, int uploadKind, int& serviceFileId,
                                         _PolicyInfo_& videoPolicy, _PolicyInfo_& coverPolicy)
{
    static const EndpointCall call{"CHttpClient::GetUploadVideoPolicyAPI", "getVideoPolicy", "获取VideoPolicy",
                                   GatewayAlgorithms, "/algorithms/datasets/file/upload/policy/saas",
                                   kVideoPolicyTimeoutMs};
    std::string fields = formField("dataSetId", dataSetId) + formField("fileName", fileName) +
                         formField("frameWidth", frameWidth) + formField("frameHeight", frameHeight);
    if (!labelItemId.empty())
        fields += formField("labelItemId", labelItemId);
    // Only the values 1 and 2 are passed on. With uploadKind 0, for instance, the form has no
    // uploadType field at all.
    if (uploadKind == 1 || uploadKind == 2)
        fields += formField("uploadType", uploadKind);
    std::string reply;
    const int result = postForm(call, fields, reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseVideoUploadPolicy(replyBytes(reply), code, message, serviceFileId, videoPolicy,
                                                      coverPolicy);
    return code == 200 ? 0 : -2;
}

// Sends a file with a policy obtained beforehand. Returns 0 when stored, -3 when no transfer could
// be started, and -2 when the transfer failed or its reply was empty or not 200. It makes a single
// attempt.
int CHttpClient::UploadPicAPI(std::string fileName, std::string filePath, _PolicyInfo_& policy,
                              std::string& reference, QString logLabel)
{
    CPublicData* store = CPublicData::getInstance();
    const std::string label = logLabel.toStdString();
    const std::string url = CObjectStorageUpload::urlForHost(policy.host);
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %s,[%s]uploadPic URL:%s", "CHttpClient::UploadPicAPI", __LINE__,
              label.c_str(), policy.dir.c_str(), url.c_str());

    CObjectStorageUpload upload(store->getCaFile());
    // The text fields are added before post is given the file, as object storage expects the file
    // to be the last part of the form.
    upload.addText("name", fileName);
    // Directory and name are joined without a separator, so dir has to bring its own slash: "a/b/"
    // and "c.png" give "a/b/c.png". The object is named after policy.filename, while fileName goes
    // only into the name field.
    upload.addText("key", policy.dir + policy.filename);
    upload.addText("policy", policy.policy);
    upload.addText("OSSAccessKeyId", policy.accessid);
    // Asks for status 200 because the storage's default, 204, has no body, and an empty reply is
    // treated as a failure below.
    upload.addText("success_action_status", "200");
    upload.addText("signature", policy.signature);
    // Tells the storage whom to notify once the file is stored; the answer to that call comes back
    // as the upload's reply, from which reference is read.
    upload.addText("callback", policy.callback);

    // A failed try is a warning: the callers try again, and each logs the
    // error of an upload that failed for good.
    switch (upload.post(url, filePath, fileName)) {
    case CObjectStorageUpload::NoTransfer:
        tarnetLog(TARNET_WARN, kModule, "[%s line=%d] %s,[%s]upoload pic failed, curl_easy_init failed",
                  "CHttpClient::UploadPicAPI", __LINE__, label.c_str(), policy.dir.c_str());
        // Has its own value so that a caller can tell a transfer that never began from one that
        // broke off.
        return -3;
    case CObjectStorageUpload::TransferFailed:
        tarnetLog(TARNET_WARN, kModule, "[%s line=%d] %s,[%s]upoload pic failed, curl_easy_perform errorCode:%d",
                  "CHttpClient::UploadPicAPI", __LINE__, label.c_str(), policy.dir.c_str(), upload.curlCode());
        return -2;
    case CObjectStorageUpload::Sent:
        break;
    }
    // The transfer itself succeeded here, but without a body there is no code to judge and no
    // reference to hand back.
    if (upload.reply().empty()) {
        tarnetLog(TARNET_WARN, kModule, "[%s line=%d] %s,[%s]response is empty", "CHttpClient::UploadPicAPI",
                  __LINE__, label.c_str(), policy.dir.c_str());
        return -2;
    }
    int code = 0;
    QString message;
    // The parser reads the raw reply; the copies converted by utf8ToAnsi serve the log line only.
    // reference is meaningful only if the code turns out to be 200.
    CParseJson::getInstance()->parseUploadResult(replyBytes(upload.reply()), code, message, reference);
    // A stored file is the usual outcome, not an error of the support log.
    tarnetLog(code == 200 ? TARNET_INFO : TARNET_WARN, kModule, "[%s line=%d] %s,[%s]uploadPicRes:%s, [%s]",
              "CHttpClient::UploadPicAPI", __LINE__, label.c_str(), policy.dir.c_str(),
              store->utf8ToAnsi(upload.reply()).c_str(),
              store->utf8ToAnsi(fileName).c_str());
    return code == 200 ? 0 : -2;
}
