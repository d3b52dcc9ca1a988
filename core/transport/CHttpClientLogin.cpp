// Login, token and log-out endpoints of CHttpClient, and the token-expiry check.
#include "CHttpClient.h"

#include "CPublicData.h"
#include "common/CDigest.h"
#include "CCurlTransfer.h"
#include "CUserInputInWaits.h"
#include "replies/CParseJson.h"

#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace {

const char kJson[] = "application/json";
// The login chain's requests used to wait without limit; a silent server must
// not freeze the login page.
constexpr int kLoginTimeoutMs = 60000;
// Kept apart from the login limit, so that the migration query, which runs inside LoginPlateAPI
// after the login has succeeded, can be given its own wait.
constexpr int kMigrationTimeoutMs = 60000;
// At most one re-login after a token expiry in this period.
constexpr qint64 kReloginIntervalMs = 60000;

// Called without a format, toJson writes the indented form in UTF-8. The line breaks carry no
// meaning in JSON, but they do appear in the logged body.
std::string jsonText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson().toStdString();
}

// fromStdString reads the bytes as UTF-8, so text in the ANSI code page must pass through
// ansiToUtf8 first, as postLoginStep does with the network error text.
QString qs(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string lower(std::string text)
{
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A SHA-256 digest is 64 hex digits, so the zero-filled buffer has ample room and the zeros after
// the digits end the string. The lower case matters because loginPasswordHash hashes this text
// again, and "AB" and "ab" would give different results.
std::string sha256Lower(const std::string& text)
{
    char out[1024] = {0};
    CDigest::sha256ToHex(text.data(), static_cast<int64_t>(text.size()), out);
    return lower(out);
}

// 0 for the reply code 200, -2 for any other.
int replyResult(int code)
{
    return code == 200 ? 0 : -2;
}

// What one login or token request logs and how it is sent.
struct JsonCall
{
    const char* function;     // "CHttpClient::LoginAKSKAPI", first argument of every line
    const char* urlName;      // "<urlName> URL:"
    const char* logName;      // "<logName>Array:" and "<logName>Res:"
    bool logBody;             // whether the "<logName>Array:" line is written
    const char* failWords;    // "<failWords>时发生网络错误,errorCode:%d"
    const char* contentType;  // kJson but for the open token request
    // Given in milliseconds and handed unchanged to the POST primitive. GetCaptchaPicAPI, which
    // does not use this struct, has to convert to seconds.
    int timeoutMs;
    bool withReferer;         // open POSTs only
};

// Steps 1 to 4 of every login and token request: the logged URL and body, the
// POST, on a network failure the "<failWords>时发生网络错误" line and the
// primitive's result, otherwise the logged reply and 0. With `headerToken` the
// request carries the "token" and "referer" headers and never takes the libcurl
// route; without, it is PostHttpRequest's open or private POST.
int postJson(CHttpClient& client, const JsonCall& call, const std::string& url, const std::string& body,
             std::string& reply, const std::string* headerToken = nullptr)
{
    CPublicData* store = CPublicData::getInstance();
    // __LINE__ here is a line of postJson for every request, so only call.function shows which
    // endpoint wrote the entry.
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %s URL:%s", call.function, __LINE__, call.urlName, url.c_str());
    if (call.logBody)
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %sArray:%s", call.function, __LINE__, call.logName,
                  store->utf8ToAnsi(body).c_str());

    // networkCode is used for the log line alone; callers receive result, the primitive's return
    // value.
    int networkCode = 0;
    int result = 0;
    // The pointer decides the route, not the text behind it: an empty token string still takes the
    // raw-header route. call.withReferer is not consulted there, since the referer is always among
    // the headers.
    if (headerToken) {
        const std::map<std::string, std::string> headers{{"token", *headerToken},
                                                         {"referer", store->getPlatAddr() + "/"}};
        result = client.PostRawHeaderHttpRequest(url, body, call.contentType, headers, reply, networkCode,
                                                 call.timeoutMs);
    } else {
        result = client.PostHttpRequest(url, body, call.contentType, reply, networkCode, call.timeoutMs,
                                        call.withReferer);
    }
    if (result != 0) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] %s时发生网络错误,errorCode:%d", call.function, __LINE__,
                  call.failWords, networkCode);
        return result;
    }
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %sRes:%s", call.function, __LINE__, call.logName,
              store->utf8ToAnsi(reply).c_str());
    return 0;
}

// One of the web login's preparatory steps (challenge code, verify code):
// posts {"name": <name>, "type": 6} and hands the reply to `parse`, which sets
// code and message. Without a reply, code is -1 and the message tells the
// user to check the network. 0 for the reply code 200, else -2 or the POST's
// failure.
template <typename Parse>
int postLoginStep(CHttpClient& client, const JsonCall& call, const std::string& url, const std::string& name,
                  int& code, QString& message, Parse parse)
{
    // Cleared first so that no code or message from an earlier attempt survives into this one.
    code = 0;
    message.clear();
    QJsonObject request;
    request.insert(QStringLiteral("name"), qs(name));
    request.insert(QStringLiteral("type"), 6);
    std::string reply;
    const int result = postJson(client, call, url, jsonText(request), reply);
    if (result != 0) {
        code = -1;
        message = qs(CPublicData::getInstance()->ansiToUtf8(CHttpClient::kNetworkErrorText));
        return result;
    }
    // The callback has to write into the very variables that code and message refer to, because
    // the next line judges code. Both callers ensure this by capturing their own reference
    // parameters, the ones they also pass in.
    parse(QByteArray(reply.c_str()));
    return replyResult(code);
}

// A login request that got no reply: the user is told to check the network and
// keeps the captcha choice made.
void loginNetworkFailure(const _LoginParam_& param, _LoginInfo_& info)
{
    // The text constant is ANSI and info carries UTF-8, hence the conversion. The -1 stands in for
    // a reply code, as it does in postLoginStep.
    info.message = CPublicData::getInstance()->ansiToUtf8(CHttpClient::kNetworkErrorText);
    info.success = false;
    info.captchaRequired = param.hasCaptcha;
    info.errorCode = -1;
}

// A login the platform accepted: the session's token, and the account and
// password for the re-login after a token expiry.
void acceptLogin(const _LoginParam_& param, const std::string& token, _LoginInfo_& info)
{
    CPublicData* store = CPublicData::getInstance();
    // The token must be in the store before anything that reads it from there, such as
    // GetMigrationAPI right after the web login. reloginAfterExpiry later depends on the account
    // and password saved here.
    store->setToken(token);
    store->saveAccount(param.account);
    store->savePassword(param.password);
    info.success = true;
    info.captchaRequired = false;
    info.errorCode = 0;
}

} // namespace

// Hashes twice: the password followed by the salt, then the 64 lower-case hex digits of that
// followed by vcode. With a vcode of 6 characters the second hash therefore runs over 70. The
// order of joining and the letter case are both part of the result, so neither can change on this
// side alone.
std::string CHttpClient::loginPasswordHash(const std::string& password, const std::string& salt,
                                           const std::string& vcode)
{
    return sha256Lower(sha256Lower(password + salt) + vcode);
}

int CHttpClient::GetTokenAPI(const std::string& appKey, const std::string& appSecret, std::string& token)
{
    CPublicData* store = CPublicData::getInstance();
    const std::string url = store->getPlatAddr() + "/api/lapp/token/get";
    // Each value is encoded on its own, so that an "&" or "=" inside a key or secret cannot be
    // read as the start of another field.
    const std::string body = "appKey=" + formEncode(appKey) + "&appSecret=" + formEncode(appSecret);
    static const JsonCall call{"CHttpClient::GetTokenAPI", "GetToken", "getToken", true, "更新token",
                               "application/x-www-form-urlencoded", kLoginTimeoutMs, false};
    std::string reply;
    const int result = postJson(*this, call, url, body, reply);
    if (result != 0)
        return result;
    int replyCode = 0;
    QString message;
    std::string accessToken;
    std::string expireTime;
    CParseJson::getInstance()->parseOpenToken(QByteArray(reply.c_str()), replyCode, message, accessToken,
                                              expireTime);
    if (replyCode != 200)
        return -2;
    // Only a reply code of 200 gets this far, so a refusal leaves both the caller's token and the
    // stored one as they were. This call replaces the stored token itself, while LoginAKSKAPI
    // leaves that to its caller.
    token = accessToken;
    store->setToken(accessToken);
    return 0;
}

int CHttpClient::GetCaptchaPicAPI(const std::string& account, bool privateLogin, QByteArray& picture)
{
    CPublicData* store = CPublicData::getInstance();
    // The flag picks the source of the picture: the platform address with the captcha path added,
    // or an address the store supplies complete. The account is then appended to either as
    // indexcode.
    const std::string base =
        privateLogin ? store->getPlatAddr() + "/openauth/captcha" : store->getPrivateCaptchaAddr();
    const std::string url = base + "?indexcode=" + formEncode(account);
    TARNET_LOG(TARNET_INFO, kModule, "GetCaptchaPic URL:%s", url.c_str());
    int code = 0;
    // This primitive counts in seconds, so 60000 ms are passed as 60. The picture's bytes go
    // straight into the caller's array, and code is only logged.
    const int result = GetHttpRequestCode(url, picture, code, kLoginTimeoutMs / 1000);
    if (result != 0)
        TARNET_LOG(TARNET_ERROR, kModule, "获取验证码时发生网络错误,errorCode:%d", code);
    return result;
}

// The lambda parses into the same code and message that are handed to postLoginStep, which then
// judges the code. challenge is meaningful only when 0 is returned.
int CHttpClient::GetChallengeCodeAPI(const std::string& name, int& code, QString& message,
                                     _ChallengeCode_& challenge)
{
    static const JsonCall call{"CHttpClient::GetChallengeCodeAPI", "GetChallengeCode", "GetChallengeCode", true,
                               "获取挑战码", kJson, kLoginTimeoutMs, false};
    return postLoginStep(*this, call, endpointUrl(GatewayUser, "/user/login/web/challengeCode"), name, code, message,
                         [&](const QByteArray& reply) {
                             CParseJson::getInstance()->parseChallengeCode(reply, code, message, challenge);
                         });
}

// Differs from GetChallengeCodeAPI in path, parser and output only. LoginPlateAPI runs the two
// side by side, so they must not come to share any writable state.
int CHttpClient::GetLoginVerifyCodeAPI(const std::string& name, int& code, QString& message,
                                       std::string& verifyCodeId)
{
    static const JsonCall call{"CHttpClient::GetLoginVerifyCodeAPI", "GetLoginVerifyCode", "GetLoginVerifyCode",
                               true, "获取校验码", kJson, kLoginTimeoutMs, false};
    return postLoginStep(*this, call, endpointUrl(GatewayUser, "/user/login/web/verifyCode"), name, code, message,
                         [&](const QByteArray& reply) {
                             CParseJson::getInstance()->parseLoginVerifyCode(reply, code, message, verifyCodeId);
                         });
}

// The web login takes a challenge and a verify code, sends the hashed password with both, stores
// the session and finally asks about the migration. Failures are described in info. A private
// login is passed on whole to LoginPrivatePlateAPI.
int CHttpClient::LoginPlateAPI(const _LoginParam_& param, _LoginInfo_& info, bool hashPassword)
{
    if (param.privateLogin)
        return LoginPrivatePlateAPI(param, info, hashPassword);

    // The challenge and the verify code need nothing of each other: both go
    // out at once, which saves the login a round trip. Their answers are
    // judged in the order they were once asked in, so a refused challenge
    // speaks first whatever the verify code's answer.
    int verifyCode = 0;
    // Each request has its own code, message and result because the two run at the same time. info
    // is left alone until both are done, and the checks below rely on runBeside returning only
    // then.
    QString verifyMessage;
    std::string verifyCodeId;
    int verifyResult = 0;
    int code = 0;
    QString message;
    _ChallengeCode_ challenge;
    int challengeResult = 0;
    CUserInputInWaits::runBeside(
        [&] { verifyResult = GetLoginVerifyCodeAPI(param.account, verifyCode, verifyMessage, verifyCodeId); },
        [&] { challengeResult = GetChallengeCodeAPI(param.account, code, message, challenge); });
    if (challengeResult != 0) {
        // Returns -2 for a lost request as well as a refused one. info.errorCode separates them,
        // since postLoginStep sets the code to -1 when no reply came.
        parseLoginErrorCodeAPI(code, message, info);
        return -2;
    }
    if (verifyResult != 0) {
        parseLoginErrorCodeAPI(verifyCode, verifyMessage, info);
        return -2;
    }

    const std::string url = endpointUrl(GatewayUser, "/user/login/web/login");
    QJsonObject request;
    request.insert(QStringLiteral("codeId"), qs(challenge.codeId));
    request.insert(QStringLiteral("name"), qs(param.account));
    // The hash uses the salt and vcode of the challenge whose codeId and salt are sent along. All
    // four must come from the same challenge, or the platform cannot arrive at the same hash.
    request.insert(QStringLiteral("password"),
                   qs(loginPasswordHash(param.password, challenge.salt, challenge.vcode)));
    request.insert(QStringLiteral("salt"), qs(challenge.salt));
    // A Null value keeps the key in the body as "savePwd": null, whereas leaving the insert out
    // would drop the key.
    request.insert(QStringLiteral("savePwd"), QJsonValue::Null);
    request.insert(QStringLiteral("source"), 0);
    request.insert(QStringLiteral("type"), 6);
    request.insert(QStringLiteral("verifyCodeId"), qs(verifyCodeId));
    static const JsonCall call{"CHttpClient::LoginPlateAPI", "LoginPlate", "LoginPlate", true, "登录", kJson,
                               kLoginTimeoutMs, false};
    std::string reply;
    const int result = postJson(*this, call, url, jsonText(request), reply);
    if (result != 0) {
        // Here the post's own result is returned, unlike the two preparatory steps above, whose
        // failures become -2.
        loginNetworkFailure(param, info);
        return result;
    }

    int replyCode = 0;
    QString replyMessage;
    std::string token;
    bool showPrivacyAgt = false;
    CParseJson::getInstance()->parseLoginReply(QByteArray(reply.c_str()), replyCode, replyMessage, token,
                                               showPrivacyAgt);
    // Copied before the code is judged, so info carries the flag after a refused login too.
    info.showPrivacyAgt = showPrivacyAgt;
    if (replyCode != 200) {
        parseLoginErrorCodeAPI(replyCode, replyMessage, info);
        return -2;
    }

    // Has to run before GetMigrationAPI, which reads the session's token from the store.
    acceptLogin(param, token, info);
    // Only an answered query decides; a refused or lost one asks nothing of
    // the user.
    bool migration = false;
    // An answer of 0 with migration true sets the flag; a result of -2 clears it even if the
    // parser had set migration. The login itself returns 0 either way.
    info.migrationFlag = GetMigrationAPI(migration) == 0 && migration;
    TARNET_LOG(TARNET_INFO, kModule, "登陆成功");
    return 0;
}

// Logs in to a server named by the caller with a single request and no challenge. Each refusal
// code is turned into a text for the user and a decision whether a captcha is needed next.
int CHttpClient::LoginPrivatePlateAPI(const _LoginParam_& param, _LoginInfo_& info, bool hashPassword)
{
    CPublicData* store = CPublicData::getInstance();
    const std::string url =
        "http://" + param.serverAddr + ":" + std::to_string(param.serverPort) + store->getPrivateGateWay();
    // Stored before the request is sent, so the address stays in the store even when this login
    // fails.
    store->setPrivateServer(param.serverAddr, param.serverPort);

    QJsonObject request;
    request.insert(QStringLiteral("account"), qs(param.account));
    // With hashPassword the MD5 of the password in hex is sent, otherwise param.password just as
    // it stands. acceptLogin later saves param.password, not the hashed form.
    request.insert(QStringLiteral("password"),
                   qs(hashPassword ? CDigest::md5ToHex(param.password) : param.password));
    request.insert(QStringLiteral("appkey"), qs(store->getAppKey()));
    request.insert(QStringLiteral("appsecret"), qs(store->getAppSecret()));
    // Without a captcha the key is missing altogether rather than sent empty.
    if (param.hasCaptcha)
        request.insert(QStringLiteral("captcha"), qs(param.captcha));
    request.insert(QStringLiteral("isCreateEnv"), 1);
    // The last value asks for the referer; this is the only call description here that sets it. It
    // takes effect because no header token is passed to postJson.
    static const JsonCall call{"CHttpClient::LoginPrivatePlateAPI", "LoginPlate", "LoginPlate", true, "登录", kJson,
                               kLoginTimeoutMs, true};
    std::string reply;
    const int result = postJson(*this, call, url, jsonText(request), reply);
    if (result != 0) {
        loginNetworkFailure(param, info);
        return result;
    }

    int replyCode = 0;
    QString replyMessage;
    std::string token;
    CParseJson::getInstance()->parsePrivateLoginReply(QByteArray(reply.c_str()), replyCode, replyMessage, token);

    // Loads a new picture straight into info. The result of the fetch is not looked at, so the
    // captcha stays required even if no picture could be loaded.
    auto fetchCaptcha = [&]() {
        info.success = false;
        info.captchaRequired = true;
        GetCaptchaPicAPI(param.account, param.privateLogin, info.captchaPicture);
    };
    // Also drops the picture, so that one left in info by an earlier attempt is not shown again.
    auto clear = [&]() {
        info.success = false;
        info.captchaRequired = false;
        info.captchaPicture.clear();
    };
    // Sets only the log line and the message. Each use must be followed by fetchCaptcha or clear,
    // which set success and captchaRequired.
    auto fail = [&](const char* text) {
        TARNET_LOG(TARNET_ERROR, kModule, "%s", text);
        info.message = store->ansiToUtf8(text);
    };
    // 200 is left out because acceptLogin writes the 0 that stands for success; all other codes
    // are passed to the caller as they came.
    if (replyCode != 200)
        info.errorCode = replyCode;

    switch (replyCode) {
    case 200:
        acceptLogin(param, token, info);
        TARNET_LOG(TARNET_INFO, kModule, "登陆成功");
        return 0;
    // The log tells an unknown account from a wrong password, but the user reads one common text
    // for both. A new captcha is loaded only if this attempt carried one.
    case 1001:
    case 1002:
        TARNET_LOG(TARNET_ERROR, kModule, "%s", replyCode == 1001 ? "用户名不存在" : "密码不正确");
        info.message = store->ansiToUtf8("账号或密码错误");
        if (param.hasCaptcha)
            fetchCaptcha();
        else
            clear();
        break;
    // Here and for 1005 a picture is fetched whether or not the attempt carried a captcha, since
    // the platform has now asked for one.
    case 1003:
        fail("验证码错误");
        fetchCaptcha();
        break;
    case 1004:
        fail("您的账户已冻结");
        clear();
        break;
    case 1005:
        fail("请输入验证码");
        fetchCaptcha();
        break;
    case 1006:
        fail("您已开启终端绑定后,请关闭终端绑定");
        clear();
        break;
    case 1007:
        fail("参数不完整");
        clear();
        break;
    case 1008:
        fail("账户无权限登陆");
        clear();
        break;
    case 1025:
        fail("登录账号和开发者账号不符或无操作权限,请通过官方邮件申请权限");
        clear();
        break;
    default:
        // A captcha complaint under some other code is recognized by its exact wording. Any
        // difference in the text leads to the else branch, which asks for no captcha.
        if (replyMessage == QStringLiteral("验证码为空") || replyMessage == QStringLiteral("验证码错误")) {
            TARNET_LOG(TARNET_ERROR, kModule, "验证码为空或验证码错误");
            info.message = replyMessage.toStdString();
            fetchCaptcha();
        } else {
            TARNET_LOG(TARNET_ERROR, kModule, "%s", replyMessage.toStdString().c_str());
            info.message = refusalText(replyCode, replyMessage);
            clear();
        }
        break;
    }
    // Each case but 200 breaks out to here, so a refusal is always -2 and the details are in info.
    return -2;
}

int CHttpClient::GetMigrationAPI(bool& flag)
{
    CPublicData* store = CPublicData::getInstance();
    const std::string url = endpointUrl(GatewayUser, "/user/migration");
    // A local copy, because the same token is needed twice: in the JSON body and, through the
    // pointer given to postJson, in the header.
    const std::string token = store->getToken();
    QJsonObject request;
    request.insert(QStringLiteral("token"), qs(token));
    static const JsonCall call{"CHttpClient::GetMigrationAPI", "GetMigration", "GetMigration", true,
                               "获取运营主体协议情况", kJson, kMigrationTimeoutMs, false};
    std::string reply;
    const int result = postJson(*this, call, url, jsonText(request), reply, &token);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // The reply is read by the same parser as the privacy agreement's. flag should be used only
    // when 0 is returned, which is how LoginPlateAPI treats it.
    CParseJson::getInstance()->parsePrivacyAgreement(QByteArray(reply.c_str()), code, message, flag);
    return replyResult(code);
}

int CHttpClient::GetPrivacyAgreementAPI(bool& flag)
{
    const std::string url = endpointUrl(GatewayUser, "/user/privacy/agreement/info");
    QJsonObject request;
    request.insert(QStringLiteral("source"), QStringLiteral("1"));
    // A time-out of 0 is the raw-header POST's default minute.
    static const JsonCall call{"CHttpClient::GetPrivacyAgreementAPI", "GetPrivacyAgreement", "GetPrivacyAgreement",
                               false, "获取隐私协议情况", kJson, 0, false};
    // The token is taken from the store, so a login must have put it there first.
    const std::string token = CPublicData::getInstance()->getToken();
    std::string reply;
    const int result = postJson(*this, call, url, jsonText(request), reply, &token);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parsePrivacyAgreement(QByteArray(reply.c_str()), code, message, flag);
    return replyResult(code);
}

int CHttpClient::LoginAKSKAPI(const std::string& ak, const std::string& sk, std::string& token)
{
    // Emptied at once, so that after a lost request the caller does not go on with an old token.
    token.clear();
    const std::string url = endpointUrl(GatewayUser, "/user/token");
    QJsonObject request;
    request.insert(QStringLiteral("ak"), qs(ak));
    request.insert(QStringLiteral("sk"), qs(sk));
    // logBody is false, so the request body with the key pair is not written to the log.
    static const JsonCall call{"CHttpClient::LoginAKSKAPI", "LoginAKSKAPI", "LoginAKSKAPI", false,
                               "通过AKSK获取token", kJson, kLoginTimeoutMs, false};
    std::string reply;
    const int result = postJson(*this, call, url, jsonText(request), reply);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    // The token goes to the caller only. The store is not changed, so a caller that wants it used
    // by other requests must set it there.
    CParseJson::getInstance()->parseAKSKToken(QByteArray(reply.c_str()), code, message, token);
    return replyResult(code);
}

int CHttpClient::LoginOutAPI(const std::string& token)
{
    const std::string url = endpointUrl(GatewayUser, "/user/logOut");
    static const JsonCall call{"CHttpClient::LoginOutAPI", "LoginOutAPI", "LoginOutAPI", false, "登出", kJson,
                               kLoginTimeoutMs, false};
    std::string reply;
    // The body is empty; the header token alone names the session to end. It comes from the
    // caller, and the copy in the store is neither read nor cleared here.
    const int result = postJson(*this, call, url, std::string(), reply, &token);
    if (result != 0)
        return result;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseResultCode(QByteArray(reply.c_str()), code, message);
    return replyResult(code);
}

// Both the preparatory steps and the web login itself report refusals through here, so info is
// filled in the same way for each. captchaRequired is false because the web login sends no captcha
// picture.
void CHttpClient::parseLoginErrorCodeAPI(int code, QString message, _LoginInfo_& info)
{
    info.success = false;
    info.captchaRequired = false;
    info.errorCode = code;
    info.message = refusalText(code, message);
    TARNET_LOG(TARNET_ERROR, kModule, "%s", CPublicData::getInstance()->utf8ToAnsi(info.message).c_str());
}

// Two filters come before the re-login: a cheap text search, then the parsed code. The search may
// hit by chance, for instance on an id such as 14012, which contains 401, so it can only rule
// replies out. Such a reply goes on to the parse and is dropped there.
void CHttpClient::checkTokenExpired(const std::string& reply)
{
    // Only an expiry code is of interest here; skip the parse for every other reply.
    if (reply.find("10002") == std::string::npos && reply.find("401") == std::string::npos)
        return;
    int code = 0;
    QString message;
    CParseJson::getInstance()->parseResultCode(QByteArray(reply.c_str()), code, message);
    if (code != 10002 && code != 401)
        return;
    _ClientConfigPrama_ options;
    CPublicData::getInstance()->readClientConfig(&options);
    // Each mode has one expiry code: 401 in private mode and 10002 otherwise. A 401 outside
    // private mode is therefore ignored, as is a 10002 within it. The configuration is read only
    // once one of the two codes was found.
    if (code != (options.privateMode ? 401 : 10002))
        return;

    {
        // The lock covers the decision only and is released at the end of this block. Held through
        // the re-login, it would make other threads wait for its network requests, and a
        // std::mutex must not be locked again by the thread that holds it.
        std::lock_guard<std::mutex> lock(m_expiryMutex);
        // The re-login's own requests, and requests of other threads that meet
        // the expiry meanwhile, start none of their own.
        if (m_reloginRunning.load())
            return;
        const qint64 current = now();
        // With the last re-login at 100000, an expiry at 159999 is dropped and one at 160000 goes
        // through. m_reloginDone is needed besides the time because a stored 0 alone does not say
        // that there has been none yet.
        if (m_reloginDone && current - m_lastReloginMs < kReloginIntervalMs)
            return;
        // Set under the lock, so that the next thread to enter already sees it. The time noted is
        // that of the start and counts for a failed re-login too, which is thus not repeated
        // within the minute.
        m_reloginRunning = true;
        m_reloginDone = true;
        m_lastReloginMs = current;
    }
    TARNET_LOG(TARNET_INFO, kModule, "token过期，重新获取token");
    // Runs on the calling thread, which waits for the login to end. The request whose reply
    // reported the expiry is not sent again here.
    reloginAfterExpiry();
    m_reloginRunning = false;
}

void CHttpClient::reloginAfterExpiry()
{
    CPublicData* store = CPublicData::getInstance();
    _LoginParam_ param;
    // Uses what acceptLogin saved at the last accepted login.
    param.account = store->getAccount();
    param.password = store->getPassword();
    param.hasCaptcha = false;
    param.privateLogin = false;
    _LoginInfo_ info;
    // The result and info are dropped: what counts is the new token that acceptLogin puts in the
    // store. If the login fails, the old token stays there.
    LoginPlateAPI(param, info, true);
}

// Lifts the one-minute limit, so the next expiry may start a re-login at once. It takes the same
// lock as checkTokenExpired because both fields must change together, and it leaves
// m_reloginRunning alone, so a re-login under way still blocks a second one.
void CHttpClient::resetTokenExpiry()
{
    std::lock_guard<std::mutex> lock(m_expiryMutex);
    m_reloginDone = false;
    m_lastReloginMs = 0;
}
