#pragma once

#include "CCurlTransfer.h"
#include "CheckDefine.h"
#include "DataSetDefine.h"
#include "LoginDefine.h"
#include "ModelDefine.h"
#include "PictureDefine.h"
#include "SmartMarkDefine.h"
#include "UploadDefine.h"
#include "VideoDefine.h"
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

// The core's one client of the platform server: blocking request primitives
// and one method per platform endpoint. Every request blocks only its calling
// thread (the main thread keeps processing its pending events meanwhile); each
// calling thread keeps connections of its own, so the GUI thread and the
// workers can request at once. TLS certificates are always verified; "CaFile"
// in "VAVare.dll" adds certificate authorities. Network failures carry the
// numbers of QNetworkReply::NetworkError.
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

    // The open POST below, or the libcurl request thread when the client options' privateMode is on.
    int PostHttpRequest(const std::string& url, const std::string& body, const std::string& contentType,
                        std::string& reply, int& code, int timeoutMs, bool withReferer = false);
    // Open POST; timeoutMs <= 0 waits without limit. On a network error: -1,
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
    // Open POST without the expiry check, reply as bytes, time-out in seconds.
    int PostHttpRequestCode(const std::string& url, const std::string& body, const std::string& contentType,
                            QByteArray& reply, int& code, int timeoutSec);
    // The libcurl request thread's POST, run on the calling thread: 0 or -2,
    // code = libcurl's code.
    int PostHttpPrivateRequestEx(const std::string& url, const std::string& body, const std::string& contentType,
                                 std::string& reply, int& code, int timeoutMs, bool withReferer = false);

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
    // The text a refusal shows the user: the platform's own message, even an
    // empty one; only a reply that could not be read at all (no code and no
    // message) gets the network error text.
    static std::string refusalText(int code, const QString& message);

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
    // Rows asked per page where every page of the data set list is read.
    static constexpr int kDataSetPageSize = 50;
    // One page, appended to `dataSets`.
    int GetDataSetListAPI(DATASET_TYPE dataSetType, int pageNo, int pageSize, _DataSetNature_ nature, int& pageCount,
                          std::vector<_DataSetVerInfo_>& dataSets);
    // The whole list of a kind and nature in one reply.
    int GetDataSetExListAPI(DATASET_TYPE dataSetType, _DataSetNature_ nature, std::vector<_DataSetVerInfo_>& dataSets);
    // Readiness and counts per data set id; its request writes no log line
    // (a refused page count is logged, as by every paged reader).
    int GetDataSetStateListAPI(DATASET_TYPE dataSetType, _DataSetNature_ nature, int pageNo, int pageSize,
                               int& pageCount, std::map<int, _DataSetState_>& states);
    int ModifyDataSetAPI(int id, std::string dataName, std::string& error);

    // ---- Platform cache refresh ----------------------------------------------------------
    // The independent requests of a refresh (pages once the first page gave
    // the count, version lists, kinds) run side by side, "RefreshConcurrency"
    // at a time; the caches end as the one-by-one refresh leaves them.
    //
    // Every model kind with all pages and each model's versions, newest first.
    // A kind whose pages fail keeps its cached list; a model whose versions
    // cannot be read keeps its cached versions.
    void refreshModelCache();
    // Both caches in one refresh (models, then data sets, when one at a time).
    void refreshCaches();
    // The same for the given model kinds only; `log` false writes no request lines.
    void refreshModelKinds(const std::vector<int>& types, bool log);
    // Every data set kind and nature; a kind whose requests fail keeps its cached list.
    void refreshDataSetCache();
    // Ends the refreshes under way on other threads: none of them starts a
    // further request or stores anything. Returns once each has returned, at
    // most one round trip later. Log-out and shutdown call it.
    void stopRefresh();
    // Reads one model's versions into the cache; false (cache untouched) on failure.
    bool refreshModelVersions(_ModelInfo_ model, bool log);
    // Stores the release state and address of one version after a publication.
    void refreshModelVer(int modelId, int versionId);

    // ---- Labels and tags -----------------------------------------------------------------
    // Editing. 0 on reply code 200, -2 on another code, the primitive's
    // result when no reply came; the cached label count follows.
    // `birdType` 1 leaves "labelTagId" out of the tag and item requests.
    int AddLabelAPI(int dataSetId, std::string labelName, std::string& labelId, std::string& error);
    int ModifyLabelAPI(int dataSetId, std::string labelName, std::string labelId, std::string& error);
    int DelLabelAPI(int dataSetId, std::string labelId, std::string& error);
    int AddClassifyTagAPI(int dataSetId, std::string labelName, std::string& labelId, std::string& error);
    int ModifyClassifyTagAPI(int dataSetId, std::string labelName, std::string labelId, std::string& error);
    int DelClassifyTagAPI(int dataSetId, std::string labelId, std::string& error);
    int AddTagAPI(int dataSetId, int birdType, std::string tagName, std::string labelId, std::string& tagId,
                  std::string& error);
    int ModifyTagAPI(int dataSetId, int birdType, std::string tagName, std::string labelId, std::string tagId,
                     std::string& error);
    int DelTagAPI(int dataSetId, int birdType, std::string labelId, std::string tagId, std::string& error);
    int AddItemAPI(int dataSetId, int birdType, std::string itemName, std::string labelId, std::string tagId,
                   std::string& itemId, std::string& error);
    int ModifyItemAPI(int dataSetId, int birdType, std::string itemName, std::string labelId, std::string tagId,
                      std::string itemId, std::string& error);
    int DelItemAPI(int dataSetId, int birdType, std::string labelId, std::string tagId, std::string itemId,
                   std::string& error);

    // Listing. Lists are appended to, never emptied; 0 when the (last) reply's code is 200.
    int LabImgNumAPI(std::string labelId, int& count);
    int SecClassImgNumAPI(std::string labelId, std::string tagId, std::string itemId, int& count);
    int GetLabelListAPI(int dataSetId, std::vector<_BasicTag_>& labels);
    int GetTagListAPI(std::string labelId, int dataSetId, int birdType, std::vector<_TagLabelItem_>& items);
    // Statistics of every kind, sorted by creation time (oldest first).
    int GetDataSetTagListAPI(_DataSetVerInfo_& dataSet, _DataSetTagInfo_& tags);
    // All pages of 20.
    int GetClassifyTagListAPI(int dataSetId, std::vector<_BasicTag_>& labels);
    int GetClassifyTagPicNumAPI(int dataSetId, std::string itemId, int& count);
    int GetCheckLabelPicNumAPI(int dataSetId, std::string labelIds, int& count);
    // The tag tree in the platform's display order (see CHttpClientTags.cpp).
    int GetHybridDataSetTagListAPI(_DataSetVerInfo_& dataSet, _DataSetTagInfo_& tags);

    // ---- Picture marks -------------------------------------------------------------------
    int MarkCheckPicAPI(const std::string& formData, std::string& error);
    int MarkCheckPicExAPI(const std::string& formData, std::string& error);
    int MarkOCRPicAPI(std::string formData);
    int MarkClassifyPicAPI(std::string dataSetId, std::string fileId, std::string tagSetId, std::string tagItemId,
                           std::string coordText);
    int MarkClassifyPicExAPI(int dataSetId, std::string dataItemId, std::string labelItemId, std::string coordText);
    int MarkMultiClassifyAPI(int dataSetId, std::string labelTargetJson, std::string& error);
    int GetPicMarkInfoAPI(_DownloadPicInfo_& picture, DATASET_TYPE kind, DATASET_BIRD_TYPE subKind);
    int GetPicMarkInfoExAPI(_DownloadPicInfo_& picture);
    int GetOCRPicMarkInfoAPI(_DownloadPicInfo_& picture);
    int GetMultiClassifyMarkInfoAPI(_DownloadPicInfo_& picture);

    // ---- Videos and stored files -----------------------------------------------------------
    int UploadVideoInfoAPI(int dataSetId, std::string fileId, const std::string& frameInfo,
                           const std::string& videoInfo);
    int GetPlayVideoLocationAPI(int dataSetId, std::string fileId, int frameNo, _PlayVideoLocation_& location);
    int AddVideoMarkAPI(int dataSetId, const std::string& markJson, std::string& error);
    int QueryVideoMarkAPI(int dataSetId, _VideoInfo_ video, std::map<int, _SingleFrameMark_>& marks,
                          std::string& error);
    // Lowers the cached file count by `count` on success.
    int DeleteVideoAPI(int dataSetId, std::string fileIds, int count, std::string& error);
    int QueryVideoAPI(_DataSetVerInfo_ dataSet, std::string filter, int markState, int pageNo, int pageSize,
                      int imgType, std::vector<_DownloadPicInfo_>& files, int& total, int& pageCount);
    int QueryVideoOffsetAPI(_DataSetVerInfo_ dataSet, std::string filter, int markState, int offset, int pageSize,
                            int imgType, std::vector<_DownloadPicInfo_>& files, int& total, int& pageCount);

    // ---- Upload policies and object storage ---------------------------------------------------
    int GetDetectionPolicyAPI(QString logLabel, int dataSetId, std::string imgName, int width, int height,
                              _PolicyInfo_& policy);
    int GetClassifyPolicyAPI(QString logLabel, int dataSetId, std::string imgName, std::string labelItemId,
                             int imgType, int width, int height, _PolicyInfo_& policy);
    int GetCheckPolicyAPI(_PolicyInfo_& policy);
    int GetMarkExplainAPI(std::string requestJson, _PolicyInfo_& policy);
    int GetUploadVideoPolicyAPI(int dataSetId, std::string fileName, int frameWidth, int frameHeight,
                                std::string labelItemId, int uploadKind, int& serviceFileId,
                                _PolicyInfo_& videoPolicy, _PolicyInfo_& coverPolicy);
    // Posts the file as a form to the policy's storage host (streamed from
    // disk, TLS verified). 0 stored, -2 failed or refused, -3 no transfer.
    int UploadPicAPI(std::string fileName, std::string filePath, _PolicyInfo_& policy, std::string& reference,
                     QString logLabel);

    // ---- Auto and smart marking ------------------------------------------------------------
    // `result`: 2 started, 1 resource occupied (20038), 0 refused; returns 0
    // whenever the platform answered.
    int StartAutoMarkAPI(const std::string& formData, ASSIGN_RESOURCE_RESULT& result, std::string& error);
    int StopAutoMarkAPI(int dataSetId, std::string& error);
    int OptAutoMarkResultAPI(int dataSetId, OptMarkResult confirmType, std::string& error);
    int GetCheckModelTagAPI(int versionId, std::vector<_BasicTag_>& labels, std::string& error);
    int GetBlendModelTagAPI(int versionId, std::vector<_BlendOfBlendTag_>& tags, std::string& error);
    int StartSemiAutoMarkAPI(int versionId, int dataSetId, std::string& error);
    int StartSmartMarkAPI(SmartMarkType smartLabelType, _DataSetVerInfo_& dataSet, std::string formData,
                          std::string& error);
    int QuerySmartMarkProcessAPI(int dataSetId, _SmartMarkProcess_& progress, std::string& error);
    int StopSmartMarkAPI(int dataSetId, SmartMarkType smartLabelType, StopActiveLearnType taskType,
                         std::string& error);

    // ---- Quality and mark states -------------------------------------------------------------
    int DataSetQualityAnalysisAPI(int dataSetId, std::string& error);
    int QueryQualityAnalysisAPI(int dataSetId, _DataSetQualityAnalysis_& analysis, std::string& error);
    int ModifyDateSetMarkTypeAPI(int dataSetId, MARKTYPE taggingMode);
    int GetDateSetPicInfoAPI(int dataSetId, _DataSetPicInfo_& counts);

    // ---- Training and checks ------------------------------------------------------------------
    int StopTrainModelAPI(int versionId, std::string& error);
    // On success the model's cached versions are re-read.
    int UniversalTrainModelAPI(int modelId, const std::string& formData, int& replyCode, std::string& error);
    int CheckModelAPI(_ModelVerInfo_& version, std::string imgUrl, QString& rawReply,
                      std::vector<_CheckTarget_>& targets, int& replyCode, std::string& error);
    int CheckModelExAPI(_ModelVerInfo_& version, std::string imgUrl, QString& rawReply,
                        std::vector<_CheckTarget_>& targets, int& replyCode, std::string& error);
    int VideoModelVerifyAPI(_ModelVerInfo_& version, std::string fileUrls, int verifyType, int dataSetId,
                            QString& rawReply, int& replyCode, std::string& jobId, std::string& error);
    // 0 only for the platform's "finished" code 16908296.
    int VideoVerifyResultAPI(std::string jobId, int verifyType, int& replyCode, int& status, QString& message,
                             QString& rawReply);

    // ---- Model delivery and client versions ---------------------------------------------------
    int GetModelDownloadInfoAPI(int versionId, QByteArray& packageData, std::string& modelUrl);
    int IssueModelAPI(_ModelVerInfo_& version, bool reOnline, bool isForceRelease, ASSIGN_RESOURCE_RESULT& result,
                      std::string& error);
    int CancelIssueModelAPI(_ModelVerInfo_& version, std::string& error);
    int AssignResourceAPI(_ModelVerInfo_& version, ResourceType type, std::string dispatchDomain, bool isForceAssign,
                          ASSIGN_RESOURCE_RESULT& result, std::string& error);
    int GetVTLPlatVersionAPI(std::string& versionId, std::string& error);
    int ModelWarrantAPI(std::string seriesId, std::string deviceSerial, std::string& licence);
    int GetClientVerInfoAPI(std::string token, std::vector<_ClientVerInfo_>& versions, std::string& error);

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
    using Outcome = CCurlTransfer::Outcome;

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
