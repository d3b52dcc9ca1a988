// The login area of the fake platform: web login chain, private-deployment
// login, captcha, open-platform token, AK/SK token, agreements and log-out.
#include "FakeAreaRegistry.h"
#include "FakePlatform.h"
#include "FakeRouteHelpers.h"

#include <openssl/evp.h>

#include <QJsonObject>

using fakeroutes::qs;

namespace {

// Writes each byte as two lower-case digits, high half first: 0xA5 gives kDigits[10] and
// kDigits[5], "a5". Only the `length` bytes that EVP_Digest filled are used, so SHA-256 gives 64
// characters and MD5 gives 32.
std::string digestHex(const EVP_MD* type, const std::string& data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, type, nullptr);
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kDigits[digest[i] >> 4];
        hex += kDigits[digest[i] & 0x0F];
    }
    return hex;
}

// A key that is absent or holds something other than a text gives an empty string, so the handlers
// need no separate check for it.
std::string text(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString().toStdString();
}

// A tiny PNG header: enough for a caller that only passes the bytes on.
const char kCaptchaPicture[] = "\x89PNG\r\n\x1a\nfake-captcha";

// First step of the web login. The salt and vcode are kept under codeId together with the name,
// because webLogin needs them to work out the expected password. The name is not looked up among
// the accounts until then.
FakeReply challengeCode(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string codeId = state.nextId("code-");
    FakeState::Challenge challenge{text(request.json, "name"), state.nextId("salt-"), state.nextId("vcode-")};
    state.challenges[codeId] = challenge;
    QJsonObject data;
    data.insert(QStringLiteral("codeId"), qs(codeId));
    data.insert(QStringLiteral("salt"), qs(challenge.salt));
    data.insert(QStringLiteral("vcode"), qs(challenge.vcode));
    return FakeReply::ok(data);
}

// Second step of the web login. The id is tied to neither a name nor a challenge; webLogin only
// asks whether it was given out.
FakeReply verifyCode(const FakeRequest&, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string id = state.nextId("verify-");
    state.verifyCodes.insert(id);
    QJsonObject data;
    data.insert(QStringLiteral("verifyCode"), qs(id));
    return FakeReply::ok(data);
}

FakeReply webLogin(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const std::string name = text(request.json, "name");
    const auto challenge = state.challenges.find(text(request.json, "codeId"));
    // Both earlier steps must have been made, and the challenge must have been asked for under the
    // same name.
    if (challenge == state.challenges.end() || challenge->second.name != name
        || state.verifyCodes.count(text(request.json, "verifyCodeId")) == 0) {
        return FakeReply::envelope("USR1007", "参数不完整");
    }
    const auto account = state.accounts.find(name);
    if (account == state.accounts.end())
        return FakeReply::envelope("USR1001", "账号或密码错误");
    // The client sends a digest of a digest: SHA-256 of password + salt, written as hex text, then
    // SHA-256 of that text + vcode. The inner result goes in as its 64 characters, not as 32 raw
    // bytes.
    const std::string first = digestHex(EVP_sha256(), account->second.password + challenge->second.salt);
    const std::string expected = digestHex(EVP_sha256(), first + challenge->second.vcode);
    if (text(request.json, "password") != expected)
        return FakeReply::envelope("USR1002", "账号或密码错误");
    // A challenge is used up only by a login that succeeds, so after a wrong password the same
    // codeId can be tried again. It must come after the last use of challenge->second, as erasing
    // ends the iterator.
    state.challenges.erase(challenge);
    QJsonObject data;
    data.insert(QStringLiteral("authorization"), qs(state.issueToken()));
    data.insert(QStringLiteral("showPrivacyAgt"), account->second.showPrivacyAgt);
    return FakeReply::ok(data);
}

FakeReply privateLogin(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    const auto account = state.accounts.find(text(request.json, "account"));
    if (account == state.accounts.end())
        return FakeReply::envelope("1001", "用户名不存在");
    // A single unsalted MD5 here, with no challenge before it. The digests are compared as text,
    // so the client has to send lower-case hex.
    if (text(request.json, "password") != digestHex(EVP_md5(), account->second.password))
        return FakeReply::envelope("1002", "密码不正确");
    QJsonObject data;
    data.insert(QStringLiteral("accessToken"), qs(state.issueToken()));
    return FakeReply::ok(data);
}

FakeReply migration(const FakeRequest&, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    QJsonObject data;
    // Every known account shares the first account's agreement state unless a
    // test changes it; the fake does not map tokens back to accounts.
    int type = 1;
    // With no accounts at all, the reply keeps type 1.
    if (!state.accounts.empty())
        type = state.accounts.begin()->second.migrationType;
    data.insert(QStringLiteral("type"), type);
    return FakeReply::ok(data);
}

FakeReply privacyAgreement(const FakeRequest&, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    QJsonObject data;
    // The test for empty comes first, since begin() of an empty map must not be dereferenced.
    // Without accounts the answer is false.
    data.insert(QStringLiteral("showPrivacyAgt"),
                !state.accounts.empty() && state.accounts.begin()->second.showPrivacyAgt);
    return FakeReply::ok(data);
}

FakeReply akskToken(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    if (text(request.json, "ak") != state.accessKey || text(request.json, "sk") != state.secretKey)
        return FakeReply::envelope("401", "AK/SK错误");
    QJsonObject data;
    data.insert(QStringLiteral("token"), qs(state.issueToken()));
    return FakeReply::ok(data);
}

// Erasing a token that is not in the set does nothing, so the reply is a success either way.
FakeReply logOut(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    state.tokens.erase(request.header("token"));
    return FakeReply::ok();
}

FakeReply openToken(const FakeRequest& request, FakeState& state)
{
    std::lock_guard<std::mutex> lock(state.mutex);
    // This route takes its values through request.field, while the other logins read them from
    // request.json.
    if (request.field("appKey") != state.appKey || request.field("appSecret") != state.appSecret)
        return FakeReply::envelope("10017", "appKey或appSecret错误");
    QJsonObject data;
    data.insert(QStringLiteral("accessToken"), qs(state.issueToken()));
    data.insert(QStringLiteral("expireTime"), 7200000.0);
    return FakeReply::ok(data);
}

FakeReply captcha(const FakeRequest&, FakeState&)
{
    // The size is given explicitly and is one less than the array's, which leaves out the zero
    // that ends the literal.
    return FakeReply::raw(200, std::string(kCaptchaPicture, sizeof(kCaptchaPicture) - 1), "image/png");
}

void registerLoginRoutes(FakePlatform& fake)
{
    // The last argument is false on the routes that lead up to a token and true on migration,
    // agreement and log-out, which come after one.
    fake.addRoute(FakeGateway::User, "POST", "/user/login/web/challengeCode", challengeCode, false);
    fake.addRoute(FakeGateway::User, "POST", "/user/login/web/verifyCode", verifyCode, false);
    fake.addRoute(FakeGateway::User, "POST", "/user/login/web/login", webLogin, false);
    fake.addRoute(FakeGateway::User, "POST", "/user/migration", migration, true);
    fake.addRoute(FakeGateway::User, "POST", "/user/privacy/agreement/info", privacyAgreement, true);
    fake.addRoute(FakeGateway::User, "POST", "/user/token", akskToken, false);
    fake.addRoute(FakeGateway::User, "POST", "/user/logOut", logOut, true);
    fake.addRoute(FakeGateway::None, "POST", "/api/lapp/token/get", openToken, false);
    fake.addRoute(FakeGateway::None, "GET", "/openauth/captcha", captcha, false);
    // A private deployment answers its login at the server's root.
    fake.addRoute(FakeGateway::None, "POST", "/", privateLogin, false);
}

} // namespace

FAKE_PLATFORM_AREA(login, registerLoginRoutes);
