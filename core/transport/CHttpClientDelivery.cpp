// Model delivery endpoints: package address, publication, offline, resource
// assignment, platform version, authorization files and client versions.

#include "CHttpClient.h"

#include "CEndpointReply.h"
#include "CParseJson.h"
#include "CPublicData.h"

#include "Tarnet.h"

#include <QJsonDocument>

// On a lost request or a code other than 200, packageData and modelUrl keep what the caller had in
// them; both are written together at the end. There is no error text, so the return value is the
// only sign of failure.
int CHttpClient::GetModelDownloadInfoAPI(int versionId, QByteArray& packageData, std::string& modelUrl)
{
    static const EndpointCall call{"CHttpClient::GetModelDownloadInfoAPI", "GetModelDownloadInfo", "获取模型包",
                                   GatewayAlgorithms, "/algorithms/models/download", 0};
    std::string reply;
    const int result = postForm(call, formField("id", versionId), reply, nullptr);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    QString url;
    QJsonObject data;
    CParseJson::getInstance()->parseModelDownloadUrl(replyBytes(reply), code, message, url, data);
    if (code != 200)
        return -2;
    // packageData receives the reply's data object, written out again as indented JSON text. It is
    // not the package itself, which has to be fetched from modelUrl.
    packageData = QJsonDocument(data).toJson(QJsonDocument::Indented);
    modelUrl = url.toStdString();
    return 0;
}

int CHttpClient::IssueModelAPI(_ModelVerInfo_& version, bool reOnline, bool isForceRelease,
                               ASSIGN_RESOURCE_RESULT& result, std::string& error)
{
    // Both descriptors carry the same function and call name, so the log tells a publication from
    // a re-online by the Chinese words and the path.
    static const EndpointCall publish{"CHttpClient::IssueModelAPI", "IssueModel", "发布模型", GatewayAlgorithms,
                                      "/algorithms/model/releasey", 0};
    static const EndpointCall backOnline{"CHttpClient::IssueModelAPI", "IssueModel", "模型重上线", GatewayAlgorithms,
                                         "/algorithms/model/re-online", 0};
    std::string reply;
    // The flag travels as a number: true is sent as 1 and false as 0.
    const int posted = postForm(reOnline ? backOnline : publish,
                                formField("id", version.versionID) + formField("isForceRelease", isForceRelease ? 1 : 0),
                                reply, &error);
    if (posted != 0)
        return posted;
    int code = 0;
    QString message;
    int status = 0;
    std::string releaseUrl;
    CParseJson::getInstance()->parseReleaseResult(replyBytes(reply), code, message, status, releaseUrl);
    if (code == 200) {
        // A first publication gives the version its release address.
        if (!reOnline)
            refreshModelVer(version.modelID, version.versionID);
    } else {
        // The message is copied only on a refusal, so after a success error still holds whatever
        // the caller passed in.
        error = message.toStdString();
    }
    // Like StartAutoMarkAPI, this returns 0 for a refusal too; the platform's verdict is in
    // result, which stays unwritten if the post failed.
    result = assignResult(code);
    return 0;
}

// The offline reply goes through the same parser as a release, so status and releaseUrl exist only
// to satisfy its signature and are dropped. Unlike IssueModelAPI, a refusal shows in the return
// value, by way of finishReply.
int CHttpClient::CancelIssueModelAPI(_ModelVerInfo_& version, std::string& error)
{
    static const EndpointCall call{"CHttpClient::CancelIssueModelAPI", "CancelIssueModel", "取消发布模型",
                                   GatewayAlgorithms, "/algorithms/model/offline", 0};
    std::string reply;
    const int posted = postForm(call, formField("id", version.versionID), reply, &error);
    if (posted != 0)
        return posted;
    int code = 0;
    QString message;
    int status = 0;
    std::string releaseUrl;
    CParseJson::getInstance()->parseReleaseResult(replyBytes(reply), code, message, status, releaseUrl);
    return finishReply(code, message, nullptr, &error);
}

int CHttpClient::AssignResourceAPI(_ModelVerInfo_& version, ResourceType type, std::string dispatchDomain,
                                   bool isForceAssign, ASSIGN_RESOURCE_RESULT& result, std::string& error)
{
    static const EndpointCall call{"CHttpClient::AssignResourceAPI", "AssignResource", "分配资源", GatewayAlgorithms,
                                   "/algorithms/model/resource/assign/v2", 0};
    // The caller chooses type, version, domain and force flag, while algorithmServiceId and
    // resource are fixed at 1. The fields are simply strung together, so the order here is the
    // order in the body.
    const std::string fields = formField("type", type) + formField("id", version.versionID) +
                               formField("dispatchDomain", dispatchDomain) +
                               formField("isForceAssign", isForceAssign ? 1 : 0) +
                               formField("algorithmServiceId", 1) + formField("resource", 1);
    std::string reply;
    const int posted = postForm(call, fields, reply, &error);
    if (posted != 0)
        return posted;
    int code = 0;
    QString message;
    int status = 0;
    std::string releaseUrl;
    CParseJson::getInstance()->parseReleaseResult(replyBytes(reply), code, message, status, releaseUrl);
    // A refusal fills error and result but still returns 0, as in IssueModelAPI. The status and
    // address parsed above are not passed on.
    if (code != 200)
        error = message.toStdString();
    result = assignResult(code);
    return 0;
}

int CHttpClient::GetVTLPlatVersionAPI(std::string& versionId, std::string& error)
{
    static const EndpointCall call{"CHttpClient::GetVTLPlatVersionAPI", "GetVTLPlatVersion", "获取平台版本",
                                   GatewayAlgorithms, "/algorithms/platform/version", 0};
    std::string reply;
    // The request has no parameters, so the body is empty.
    const int posted = postForm(call, std::string(), reply, &error);
    if (posted != 0)
        return posted;
    int code = 0;
    QString message;
    std::string id;
    CParseJson::getInstance()->parsePlatVersion(replyBytes(reply), code, message, id);
    if (finishReply(code, message, nullptr, &error) != 0)
        return -2;
    // The parser filled a local string, so the caller's versionId is replaced only by an accepted
    // answer.
    versionId = id;
    return 0;
}

// The licence is written only for the reply code 200. There is no error parameter: a refusal is
// -2, and a lost request returns what postForm gave.
int CHttpClient::ModelWarrantAPI(std::string seriesId, std::string deviceSerial, std::string& licence)
{
    static const EndpointCall call{"CHttpClient::ModelWarrantAPI", "ModelWarrant", "模型授权", GatewayAlgorithms,
                                   "/algorithms/model/license", 0};
    std::string reply;
    const int posted =
        postForm(call, formField("seriesId", seriesId) + formField("deviceSerial", deviceSerial), reply, nullptr);
    if (posted != 0)
        return posted;
    int code = 0;
    QString message;
    std::string content;
    CParseJson::getInstance()->parseModelLicense(replyBytes(reply), code, message, content);
    if (code != 200)
        return -2;
    licence = content;
    return 0;
}

// Asked with the client-service token, not the login token, on the client
// service gateway.
int CHttpClient::GetClientVerInfoAPI(std::string token, std::vector<_ClientVerInfo_>& versions, std::string& error)
{
    // This request does not go through postForm, because it needs its own token and headers. The
    // logging, the network error text and the early return are therefore done by hand below, and
    // the log lines take the function name from here.
    static const char kFunction[] = "CHttpClient::GetClientVerInfoAPI";
    versions.clear();
    CPublicData* store = CPublicData::getInstance();
    const std::string url = endpointUrl(GatewayClientService, "/client/auto/update/version/query");
    // The token goes out twice: form-encoded in the body here, and unchanged as a header below.
    const std::string body = "accessToken=" + formEncode(token);
    tarnetLog(TARNET_INFO, "TalveroCore", "[%s line=%d] GetClientVerInfo URL:%s", kFunction, __LINE__, url.c_str());

    std::map<std::string, std::string> headers;
    headers["token"] = token;
    headers["referer"] = store->getPlatAddr() + "/";
    std::string reply;
    int status = 0;
    // Two numbers come back: posted decides success and is what the caller gets, while status only
    // serves the log line.
    const int posted = PostRawHeaderHttpRequest(url, body, "application/json", headers, reply, status, 0);
    if (posted != 0) {
        // Texts in this code are converted at the border: the error handed to the caller becomes
        // UTF-8, while the reply written to the log below goes the other way, from UTF-8 to ANSI.
        error = store->ansiToUtf8(kNetworkErrorText);
        tarnetLog(TARNET_ERROR, "TalveroCore", "[%s line=%d] 获取客户端版本时发生网络错误,errorCode:%d", kFunction,
                  __LINE__, status);
        return posted;
    }
    tarnetLog(TARNET_INFO, "TalveroCore", "[%s line=%d] GetClientVerInfoRes:%s", kFunction, __LINE__,
              store->utf8ToAnsi(reply).c_str());
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseClientVerInfo(replyBytes(reply), code, message, versions);
    return finishReply(code, message, nullptr, &error);
}
