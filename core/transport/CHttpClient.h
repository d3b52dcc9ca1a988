#pragma once

#include "DataSetDefine.h"
#include "LoginDefine.h"
#include "ModelDefine.h"
#include "TalveroCoreExport.h"
#include "replies/ChallengeCode.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The core's one client of the platform server: blocking request primitives
// and one method per platform endpoint. Every request blocks only its calling
// thread, in a local event loop; each calling thread gets a network access
// manager of its own, so the GUI thread and the workers can request at once.
// TLS certificates are always verified; "CaFile" in "VAVare.dll" adds
// certificate authorities.
//
// Created by a static initialiser when the core library loads; never destroyed.
class TALVEROCORE_EXPORT CHttpClient : public QObject
{
    Q_OBJECT

public:
    // The text a caller shows when no reply arrived.
    static const char* const kNetworkErrorText;  // "请检查网络，稍后再试"

    static CHttpClient* getInstance();

    // ---- Primitives ----------------------------------------------------------------
    // All return 0 when a reply arrived without a network error, a negative
    // value otherwise. Replies are handed back byte for byte.

    // Qt POST, or the libcurl thread when the client options' privateMode is on.
    int PostHttpRequest(const std::string& url, const std::string& body, const std::string& contentType,
                        std::string& reply, int& code, int timeoutMs, bool withReferer = false);
    // Qt POST; timeoutMs <= 0 waits without limit. On a network error: -1,
    // code = the error number, reply = the error body.
    int PostHttpOpenRequest(const std::string& url, const std::string& body, const std::string& contentType,
                            std::string& reply, int& code, int timeoutMs);
    // POST with raw headers; timeoutMs 0 means 60,000. On a network error: -1,
    // code = the error number, reply empty.
    int PostRawHeaderHttpRequest(const std::string& url, const std::string& body, const std::string& contentType,
                                 std::map<std::string, std::string> headers, std::string& reply, int& code,
                                 int timeoutMs);
    // GET; timeoutSec > 0 limits the wait (seconds).
    int GetHttpRequestCode(const std::string& url, QByteArray& reply, int& code, int timeoutSec);
    int GetHttpRequest(const std::string& url, std::string& reply, int& code, int timeoutSec);
    // Qt POST without the expiry check, reply as bytes, time-out in seconds.
    int PostHttpRequestCode(const std::string& url, const std::string& body, const std::string& contentType,
                            QByteArray& reply, int& code, int timeoutSec);

    // Clears the map and fills "referer" (platform address + "/") and "token".
    void makeAuthHeaders(std::map<std::string, std::string>& headers);

    static std::string urlEncode(const std::string& text);
    static std::string urlDecode(const std::string& text);
    // Form value encoding: every byte but the unreserved ones (letters,
    // digits, "-", ".", "_", "~") as "%XY".
    static std::string formEncode(const std::string& text);

    // ---- Endpoint skeleton -------------------------------------------------------------
    enum Gateway
    {
        GatewayAlgorithms,     // "PlatGateWay": paths below "/algorithms/"
        GatewayUser,           // "UserPlatGateWay": paths below "/user/"
        GatewayClientService,  // "ClientServiceGateWay"
        GatewayNone            // platform address and path only
    };

    struct EndpointCall
    {
        const char* function;   // "CHttpClient::AddModelAPI", first argument of every log line
        const char* logName;    // "AddModel": "<logName> URL:", "<logName>Array:", "<logName>Res:"
        const char* failWords;  // "创建模型": "<failWords>时发生网络错误,errorCode:%d"
        Gateway gateway;
        const char* path;       // "/algorithms/model/save"
        int timeoutMs;          // 0: 60,000
    };

    // Platform address + gateway prefix + path.
    std::string endpointUrl(Gateway gateway, const std::string& path);
    // "&key=value" with the value percent-encoded, so that "&", "=", "+" and
    // "%" in names reach the platform intact.
    static std::string formField(const std::string& key, const std::string& value);
    static std::string formField(const std::string& key, long long value);
    // "accessToken=<token>" followed by the fields.
    std::string formBody(const std::string& fields);

    // Steps 1 to 5 of every form endpoint: URL, logged request, POST with the
    // authentication headers, network failure (error text "请检查网络，稍后再试",
    // "<failWords>时发生网络错误" line, primitive's result returned) and the
    // logged reply. Returns 0 with the reply when one arrived.
    // With `log` false none of the four lines is written (quiet list reads).
    int postForm(const EndpointCall& call, const std::string& fields, std::string& reply, std::string* errorText,
                 bool log = true);
    // Step 6: stores the reply code, and for a code other than 200 sets the
    // error text from the reply's message and returns -2. A failure without a
    // message (a reply that could not be read) gets the network error text.
    static int finishReply(int code, const QString& message, int* replyCode, std::string* errorText);

    // ---- Login and token endpoints ------------------------------------------------------
    int GetTokenAPI(const std::string& appKey, const std::string& appSecret, std::string& token);
    int GetCaptchaPicAPI(const std::string& account, bool privateLogin, QByteArray& picture);
    int GetChallengeCodeAPI(const std::string& name, int& code, QString& message, _ChallengeCode_& challenge);
    int GetLoginVerifyCodeAPI(const std::string& name, int& code, QString& message, std::string& verifyCodeId);
    int LoginPlateAPI(const _LoginParam_& param, _LoginInfo_& info, bool hashPassword);
    int LoginPrivatePlateAPI(const _LoginParam_& param, _LoginInfo_& info, bool hashPassword);
    int GetMigrationAPI(bool& flag);
    int GetPrivacyAgreementAPI(bool& flag);
    int LoginAKSKAPI(const std::string& ak, const std::string& sk, std::string& token);
    int LoginOutAPI(const std::string& token);

    // Run on every POST reply: a token-expiry code starts one new login with
    // the saved account. A new login is not started while one runs nor within
    // a minute of the last; the request that met the expiry is not repeated.
    void checkTokenExpired(const std::string& reply);
    void parseLoginErrorCodeAPI(int code, QString message, _LoginInfo_& info);

    // The web login's password hash: lower(sha256(lower(sha256(password + salt)) + vcode)).
    static std::string loginPasswordHash(const std::string& password, const std::string& salt,
                                         const std::string& vcode);

    // ---- Model and data set endpoints ---------------------------------------------------

    // Models and versions. All return 0 on reply code 200, -2 on another code
    // (the reply's "msg" into `error` where there is one) and the primitive's
    // failure value when no reply arrived; the cache follows each accepted
    // change.
    int OpenmanageAPI();   // 0 for any reply
    int ManageListAPI();   // 0 for any reply
    // An empty description is sent and cached as "空"; "phone" only when given.
    // `replyCode` is the reply's code whenever a reply arrived.
    int AddModelAPI(std::string modelName, MODEL_TYPE modelType, std::string phone, std::string description,
                    bool authorized, int& replyCode, std::string& error);
    int DelModelAPI(int id, std::string& error);
    int DelModelVerAPI(int modelId, int versionId, std::string& error);
    // One page of 50 models of a kind, appended to `models`.
    int GetModelInfoAPI(int pageNo, MODEL_TYPE modelType, int& pageCount, std::vector<_ModelInfo_>& models,
                        bool log = true);
    // Replaces the model's versions and count by the platform's list; any
    // failure leaves both as they were.
    int GetModelVerInfoAPI(_ModelInfo_& model, bool log = true);
    int ModifyModelAPI(int id, std::string modelName, std::string phone, std::string description,
                       std::string& error);
    // Resets the report (not its second text), then fills it from the reply.
    int EvaluateVideoModelAPI(_ModelVerInfo_& version, _VideoModelEvaluateResult_& report, std::string& error);

    // Data sets
    // On success `dataSet` holds the new data set (ready state 2, no labels)
    // and the cache has it; "hybridType" is sent only for kind 3.
    int AddDataSetAPI(std::string dataName, DATASET_TYPE dataSetType, DATASET_BIRD_TYPE hybridType,
                      _DataSetNature_ nature, _DataSetVerInfo_& dataSet, int& replyCode, std::string& error);
    int DelDataSetAPI(int id, std::string& error);
    // One page, appended to `dataSets`.
    int GetDataSetListAPI(DATASET_TYPE dataSetType, int pageNo, int pageSize, _DataSetNature_ nature, int& pageCount,
                          std::vector<_DataSetVerInfo_>& dataSets);
    // The whole list of a kind and nature in one reply.
    int GetDataSetExListAPI(DATASET_TYPE dataSetType, _DataSetNature_ nature, std::vector<_DataSetVerInfo_>& dataSets);
    // Readiness and counts per data set id; writes no log line.
    int GetDataSetStateListAPI(DATASET_TYPE dataSetType, _DataSetNature_ nature, int pageNo, int pageSize,
                               int& pageCount, std::map<int, _DataSetState_>& states);
    int ModifyDataSetAPI(int id, std::string dataName, std::string& error);

    // ---- Test seams --------------------------------------------------------------------
    // Milliseconds of a monotonic clock; the expiry rate limit reads it.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);
    // Sees every request before it is sent: URL and the time-out it waits.
    using RequestObserver = std::function<void(const std::string& url, int timeoutMs)>;
    void setRequestObserver(RequestObserver observer);
    // Forgets the last expiry re-login (a new session).
    void resetTokenExpiry();

private:
    CHttpClient();
    ~CHttpClient() override;

    enum class Verb
    {
        Post,
        Get
    };
    struct Outcome
    {
        int result = 0;
        int networkError = 0;
        bool timedOut = false;
        QByteArray body;
    };

    QNetworkAccessManager* manager();
    void prepareTls(QNetworkRequest& request);
    // Sends one request and waits; timeoutMs <= 0 waits without limit.
    Outcome send(Verb verb, const std::string& url, const QByteArray& body, const std::string& contentType,
                 const std::map<std::string, std::string>& headers, int timeoutMs);
    void notifyObserver(const std::string& url, int timeoutMs);
    qint64 now();
    void reloginAfterExpiry();

    std::mutex m_hookMutex;
    Clock m_clock;
    RequestObserver m_observer;

    std::mutex m_expiryMutex;
    std::atomic<bool> m_reloginRunning{false};
    qint64 m_lastReloginMs = 0;
    bool m_reloginDone = false;
};
