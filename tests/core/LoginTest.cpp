/*
 * Drives the core's logins against the fake platform and checks what was sent, what the caller
 * gets back and what is kept. A test scripts a reply where it needs a particular answer, calls
 * LoginPlateAPI or a token request, then looks at the recorded requests, the _LoginInfo_, the
 * stored token and the user file. The web login goes through challenge, verify code, login and
 * migration query, while the private login posts to an address the caller gives. An extra
 * protected route lets the expiry tests see when a refused token starts a new login.
 */
#include "CoreFixture.h"
#include "QtWait.h"

#include "CIniProfile.h"
#include "common/CDigest.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"
#include "replies/CParseJson.h"

#include <QJsonObject>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

const char kChallenge[] = "/user/login/web/challengeCode";
const char kVerify[] = "/user/login/web/verifyCode";
const char kLogin[] = "/user/login/web/login";
const char kMigration[] = "/user/migration";
const char kCaptcha[] = "/openauth/captcha";
const char kProtected[] = "/algorithms/test/protected";

class LoginTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        // The handler itself always answers ok, so a refusal on this route comes from the token
        // and not from the endpoint.
        m_fake.addRoute(FakeGateway::Algorithms, "POST", kProtected,
                        [](const FakeRequest&, FakeState&) { return FakeReply::ok(); });
    }

    // The defaults are the account and password that login() uses; another password makes the fake
    // refuse the login.
    _LoginParam_ param(const std::string& password = "Passw0rd") const
    {
        _LoginParam_ p;
        p.account = "tester";
        p.password = password;
        return p;
    }

    // Posts to the protected route and turns the reply into a result: a non-zero value from
    // postForm is returned at once, otherwise finishReply judges the code read from the JSON. In
    // these tests 0 means accepted and -2 that the token was refused.
    int callProtected()
    {
        const CHttpClient::EndpointCall call{"CHttpClient::ProtectedAPI", "Protected", "受保护",
                                             CHttpClient::GatewayAlgorithms, kProtected, 0};
        std::string reply;
        std::string error;
        const int result = CHttpClient::getInstance()->postForm(call, "", reply, &error);
        if (result != 0)
            return result;
        int code = 0;
        QString message;
        CParseJson::getInstance()->parseResultCode(QByteArray(reply.c_str()), code, message);
        return CHttpClient::finishReply(code, message, nullptr, &error);
    }

    // Reads the user file and not the store, so a test can tell what was written from what is only
    // held in memory.
    std::string userValue(const char* key) { return CIniProfile::readString(userFile(), "CLIENTCONFIG", key); }
};

TEST_F(LoginTest, WebLoginSendsTheSaltedHashAndStoresTheSession)
{
    // Without this key the password is kept out of the file, as the test without remembering
    // shows.
    setUserValue("RememberPwd", "1");
    // A known challenge, so that the golden hash can be checked.
    {
        std::lock_guard<std::mutex> lock(m_fake.state().mutex);
        // The scripted reply below hands the client the same three values, so the fake and the
        // client work from one challenge.
        m_fake.state().challenges["c1"] = FakeState::Challenge{"tester", "s4lt", "v123"};
        // Type 0 is the value that turns migrationFlag on, as expected below.
        m_fake.state().accounts["tester"].migrationType = 0;
        m_fake.state().accounts["tester"].showPrivacyAgt = true;
    }
    QJsonObject challenge;
    challenge.insert(QStringLiteral("codeId"), QStringLiteral("c1"));
    challenge.insert(QStringLiteral("salt"), QStringLiteral("s4lt"));
    challenge.insert(QStringLiteral("vcode"), QStringLiteral("v123"));
    m_fake.script(kChallenge, FakeReply::ok(challenge));
    // The challenge and the verify code are asked from two threads at once.
    std::mutex timeoutsMutex;
    std::vector<std::pair<std::string, int>> timeouts;
    CHttpClient::getInstance()->setRequestObserver(
        [&timeouts, &timeoutsMutex](const std::string& url, int timeoutMs) {
            std::lock_guard<std::mutex> lock(timeoutsMutex);
            timeouts.emplace_back(url, timeoutMs);
        });

    _LoginInfo_ info;
    ASSERT_EQ(0, CHttpClient::getInstance()->LoginPlateAPI(param(), info, true)) << info.message;
    EXPECT_TRUE(info.success);
    EXPECT_EQ(0, info.errorCode);
    EXPECT_TRUE(info.migrationFlag);
    EXPECT_TRUE(info.showPrivacyAgt);

    const std::vector<FakeRequest> challenges = m_fake.requestsTo(kChallenge);
    ASSERT_EQ(1u, challenges.size());
    // The recorded path has "/ugw" in front, while routes are named without it.
    EXPECT_EQ("/ugw/user/login/web/challengeCode", challenges[0].path);
    EXPECT_EQ(QStringLiteral("tester"), challenges[0].json.value("name").toString());
    EXPECT_EQ(6, challenges[0].json.value("type").toInt());
    ASSERT_EQ(1, m_fake.countTo(kVerify));

    const std::vector<FakeRequest> logins = m_fake.requestsTo(kLogin);
    ASSERT_EQ(1u, logins.size());
    const QJsonObject body = logins[0].json;
    EXPECT_EQ("application/json", logins[0].contentType);
    // QJsonObject returns its keys sorted, so the expected list is alphabetical whatever the order
    // of insertion. Comparing the whole list also catches a field too many.
    EXPECT_EQ(QStringList({"codeId", "name", "password", "salt", "savePwd", "source", "type", "verifyCodeId"}),
              body.keys());
    // The value DigestTest expects for the same password, salt and vcode.
    EXPECT_EQ(QStringLiteral("1d72a1164f4c201bd98223f3493b0a4a1a2094c5f4878443967a3a7c6dfd7d4a"),
              body.value("password").toString());
    EXPECT_EQ(QStringLiteral("c1"), body.value("codeId").toString());
    // True only for an explicit JSON null; a missing key would be undefined.
    EXPECT_TRUE(body.value("savePwd").isNull());
    EXPECT_EQ(0, body.value("source").toInt());

    // The session: token in memory only, account and (remembered) password on disk.
    const std::string token = CPublicData::getInstance()->getToken();
    EXPECT_FALSE(token.empty());
    const std::vector<FakeRequest> migrations = m_fake.requestsTo(kMigration);
    ASSERT_EQ(1u, migrations.size());
    // The query must follow the login, since it carries the token the login has just brought.
    EXPECT_EQ(token, migrations[0].header("token"));
    EXPECT_EQ(m_fake.baseUrl() + "/", migrations[0].header("referer"));
    EXPECT_EQ("tester", userValue("Account"));
    // The file holds the password encrypted, so it has to be decrypted before comparing.
    EXPECT_EQ("Passw0rd", CPublicData::getInstance()->decrypt(userValue("Password")));
    std::ifstream file(userFile());
    const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The whole text is searched, so the token would be found under any key.
    EXPECT_EQ(std::string::npos, content.find(token));
    EXPECT_EQ(1, m_log->count("登陆成功"));

    // No request of the login chain waits without limit.
    ASSERT_EQ(4u, timeouts.size());
    // The four are challenge, verify code, login and migration query, each limited to 60 seconds.
    for (const auto& entry : timeouts)
        EXPECT_EQ(60000, entry.second) << entry.first;
}

// The change agreement is asked for only when the platform answered the
// query; a refusal carrying the flag, a reply that cannot be read or none at
// all leave the flag off, and the login itself stands.
TEST_F(LoginTest, FailedMigrationQueryLeavesTheFlagOffAndTheLoginStands)
{
    struct Row
    {
        const char* name;
        FakeReply reply;
    };
    // The first two rows contain type 0, which would raise the flag if it were believed. The first
    // has it under code 500; the second lacks its closing brace, so the text looks like a success
    // but does not parse.
    const std::vector<Row> rows = {
        {"refused", FakeReply::envelope("500", "", QJsonObject{{"type", 0}})},
        {"unreadable", FakeReply::raw(200, R"({"code":"200","data":{"type":0})")},
        {"no reply", FakeReply::drop()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_fake.script(kMigration, row.reply);
        _LoginInfo_ info;
        EXPECT_EQ(0, CHttpClient::getInstance()->LoginPlateAPI(param(), info, true)) << info.message;
        EXPECT_TRUE(info.success);
        EXPECT_EQ(0, info.errorCode);
        EXPECT_FALSE(info.migrationFlag);
        EXPECT_FALSE(CPublicData::getInstance()->getToken().empty());
    }
    // Requests are not cleared between the rows, so three means one query for each login and no
    // repeat after the dropped one.
    EXPECT_EQ(3, m_fake.countTo(kMigration));
}

TEST_F(LoginTest, LoginWithoutRememberKeepsThePasswordOutOfTheFile)
{
    login();
    EXPECT_EQ("tester", userValue("Account"));
    EXPECT_EQ("", userValue("Password"));
    // Memory still has the password although the file does not. The expiry tests also log in
    // without remembering, and there a new login starts with nobody passing the password again.
    EXPECT_EQ("Passw0rd", CPublicData::getInstance()->getPassword());
}

// One failing web login: the reply scripted for a route and the outcome expected from it. With a
// null route nothing is scripted and a wrong password is sent, so the refusal is the fake's own.
struct FailureRow
{
    const char* name;
    const char* route;
    FakeReply reply;
    // -1 in the rows where the login request itself is dropped, cut short or answered with HTTP
    // 500. The other rows give -2, even the one whose challenge connection is closed.
    int result;
    // The number in the reply code, so "ABC1002" gives 1002 and "500" gives 500. It is 0 when a
    // reply arrived without a readable code, and -1 when the transport failed.
    int errorCode;
    // A refusal passes on the platform's text, even an empty one; unreadable replies and transport
    // failures get the general network text.
    const char* message;
    // Whether the chain got as far as the login request. Failures of the challenge or verify code
    // must stop before it.
    bool loginPosted;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailureRow. Without it, a failing test would show the row as raw bytes.
void PrintTo(const FailureRow& row, std::ostream* out)
{
    *out << row.name;
}

// LoginTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LoginFailureTest : public LoginTest, public ::testing::WithParamInterface<FailureRow>
{
};

TEST_P(LoginFailureTest, FailsWithAClearTextAndStoresNothing)
{
    const FailureRow& row = GetParam();
    if (row.route)
        m_fake.script(row.route, row.reply);
    _LoginParam_ p = param(row.route ? "Passw0rd" : "wrong");
    p.hasCaptcha = true;
    _LoginInfo_ info;
    EXPECT_EQ(row.result, CHttpClient::getInstance()->LoginPlateAPI(p, info, true));
    EXPECT_FALSE(info.success);
    EXPECT_EQ(row.errorCode, info.errorCode);
    EXPECT_EQ(row.message, info.message);
    EXPECT_EQ(row.loginPosted ? 1 : 0, m_fake.countTo(kLogin));
    // Neither memory nor the user file may keep anything of a failed login, whichever step failed.
    EXPECT_EQ("", CPublicData::getInstance()->getToken());
    EXPECT_EQ("", userValue("Account"));
    EXPECT_EQ(0, m_fake.countTo(kMigration));
}

// The rows follow the chain from challenge to login. The row names become part of the test names,
// so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoginFailureTest,
    ::testing::Values(
        FailureRow{"ChallengeRefused", kChallenge, FakeReply::envelope("ABC1002", "账号已锁定"), -2, 1002, "账号已锁定",
                   false},
        FailureRow{"ChallengeRefusedWithoutText", kChallenge, FakeReply::envelope("ABC1002", ""), -2, 1002, "", false},
        FailureRow{"ChallengeNotJson", kChallenge, FakeReply::raw(200, "<html/>", "text/html"), -2, 0,
                   "请检查网络，稍后再试", false},
        FailureRow{"ChallengeClosed", kChallenge, FakeReply::drop(), -2, -1, "请检查网络，稍后再试", false},
        FailureRow{"VerifyRefused", kVerify, FakeReply::envelope("500", "服务繁忙"), -2, 500, "服务繁忙", false},
        FailureRow{"WrongPassword", nullptr, FakeReply(), -2, 1002, "账号或密码错误", true},
        FailureRow{"LoginRefusedWithoutText", kLogin, FakeReply::envelope("ABC1013", ""), -2, 1013, "", true},
        FailureRow{"LoginWithoutCode", kLogin, FakeReply::raw(200, R"({"msg":"","data":{"authorization":"T"}})"), -2,
                   0, "请检查网络，稍后再试", true},
        FailureRow{"LoginTruncated", kLogin, FakeReply::truncate(R"({"code":"200","data":{"authori)"), -1, -1,
                   "请检查网络，稍后再试", true},
        FailureRow{"LoginClosed", kLogin, FakeReply::drop(), -1, -1, "请检查网络，稍后再试", true},
        FailureRow{"LoginHttp500", kLogin, FakeReply::raw(500, "oops"), -1, -1, "请检查网络，稍后再试", true}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });

// The challenge and the verify code go out together; the challenge's answer
// is judged first, as when the verify code was asked only after it.
TEST_F(LoginTest, ChallengeAndVerifyCodeGoOutTogetherAndTheChallengeSpeaksFirst)
{
    struct Row
    {
        const char* name;
        bool challengeRefused;
        bool verifyRefused;
        int errorCode;
        const char* message;
    };
    // The second row decides the order: the verify code's 500 is there as well, yet the
    // challenge's 1002 and its text are reported.
    for (const Row& row : {Row{"challenge refused", true, false, 1002, "账号已锁定"},
                           Row{"both refused", true, true, 1002, "账号已锁定"},
                           Row{"verify code refused", false, true, 500, "服务繁忙"}}) {
        SCOPED_TRACE(row.name);
        // Clears the counts and any scripted refusal of the previous row, so that the counts of 1
        // below belong to this row alone.
        m_fake.clearRequests();
        m_fake.clearScripts();
        if (row.challengeRefused)
            m_fake.script(kChallenge, FakeReply::envelope("ABC1002", "账号已锁定"));
        if (row.verifyRefused)
            m_fake.script(kVerify, FakeReply::envelope("500", "服务繁忙"));
        _LoginInfo_ info;
        EXPECT_EQ(-2, CHttpClient::getInstance()->LoginPlateAPI(param(), info, true));
        EXPECT_FALSE(info.success);
        EXPECT_EQ(row.errorCode, info.errorCode);
        EXPECT_EQ(row.message, info.message);
        EXPECT_EQ(1, m_fake.countTo(kChallenge));
        // Sent even when the challenge is refused, because it does not wait for the challenge's
        // answer.
        EXPECT_EQ(1, m_fake.countTo(kVerify));
        EXPECT_EQ(0, m_fake.countTo(kLogin));
    }
    m_fake.clearScripts();
}

TEST_F(LoginTest, NetworkFailureAtTheLastStepKeepsTheCaptchaChoice)
{
    m_fake.script(kLogin, FakeReply::drop());
    _LoginParam_ p = param();
    p.hasCaptcha = true;
    _LoginInfo_ info;
    EXPECT_EQ(-1, CHttpClient::getInstance()->LoginPlateAPI(p, info, true));
    // The dropped connection brings no reply that could ask for a captcha, so the true here
    // follows hasCaptcha of the request.
    EXPECT_TRUE(info.captchaRequired);
    EXPECT_EQ(1, m_log->count("登录时发生网络错误,errorCode:"));
}

// One reply code of the private login and what the caller must get for it, both in the text and in
// whether a new captcha picture is fetched.
struct PrivateRow
{
    const char* code;
    const char* replyMessage;
    // Whether the attempt carried a captcha. For 1001 and 1002 this decides if a new picture is
    // needed.
    bool hasCaptcha;
    // Most rows send an empty reply text, so the wording has to come from the client. For 1099 it
    // is the reply's own text, empty if that is empty.
    const char* message;
    bool captchaRequired;
    bool captchaFetched;
};

void PrintTo(const PrivateRow& row, std::ostream* out)
{
    *out << "code " << row.code << (row.hasCaptcha ? " with captcha" : "");
}

class PrivateLoginTest : public LoginTest, public ::testing::WithParamInterface<PrivateRow>
{
};

TEST_P(PrivateLoginTest, ReplyCodeTable)
{
    const PrivateRow& row = GetParam();
    // The private login posts to the root path of the given address, which is the fake's own port
    // here.
    m_fake.script("/", FakeReply::envelope(row.code, row.replyMessage));
    _LoginParam_ p = param();
    p.privateLogin = true;
    p.serverAddr = "127.0.0.1";
    p.serverPort = m_fake.port();
    p.hasCaptcha = row.hasCaptcha;
    p.captcha = "abcd";
    _LoginInfo_ info;
    // Stands for a picture from an earlier attempt. The call must replace it with a fresh one or
    // clear it.
    info.captchaPicture = "old picture";
    EXPECT_EQ(-2, CHttpClient::getInstance()->LoginPlateAPI(p, info, true));
    EXPECT_FALSE(info.success);
    EXPECT_EQ(std::atoi(row.code), info.errorCode);
    EXPECT_EQ(row.message, info.message);
    EXPECT_EQ(row.captchaRequired, info.captchaRequired);
    EXPECT_EQ(row.captchaFetched ? 1 : 0, m_fake.countTo(kCaptcha));
    if (row.captchaFetched) {
        // The signature at the start of a PNG file, which shows that image data arrived and not an
        // error reply.
        EXPECT_TRUE(info.captchaPicture.startsWith("\x89PNG"));
        EXPECT_EQ("tester", m_fake.requestsTo(kCaptcha)[0].query.at("indexcode"));
    } else if (!row.captchaRequired) {
        EXPECT_TRUE(info.captchaPicture.isEmpty());
    }
    EXPECT_EQ("", CPublicData::getInstance()->getToken());
}

// 1001 and 1002 ask for a picture only if the attempt had a captcha, while 1003 and 1005 ask for
// one even without. 1099 goes by its text: the two captcha texts fetch a picture, another text or
// none does not.
INSTANTIATE_TEST_SUITE_P(
    Codes, PrivateLoginTest,
    ::testing::Values(PrivateRow{"1001", "", false, "账号或密码错误", false, false},
                      PrivateRow{"1001", "", true, "账号或密码错误", true, true},
                      PrivateRow{"1002", "", false, "账号或密码错误", false, false},
                      PrivateRow{"1002", "", true, "账号或密码错误", true, true},
                      PrivateRow{"1003", "", false, "验证码错误", true, true},
                      PrivateRow{"1004", "", false, "您的账户已冻结", false, false},
                      PrivateRow{"1005", "", false, "请输入验证码", true, true},
                      PrivateRow{"1006", "", false, "您已开启终端绑定后,请关闭终端绑定", false, false},
                      PrivateRow{"1007", "", false, "参数不完整", false, false},
                      PrivateRow{"1008", "", false, "账户无权限登陆", false, false},
                      PrivateRow{"1025", "", false,
                                 "登录账号和开发者账号不符或无操作权限,请通过官方邮件申请权限", false, false},
                      PrivateRow{"1099", "验证码为空", false, "验证码为空", true, true},
                      PrivateRow{"1099", "验证码错误", false, "验证码错误", true, true},
                      PrivateRow{"1099", "系统维护中", false, "系统维护中", false, false},
                      PrivateRow{"1099", "", false, "", false, false}));

TEST_F(LoginTest, PrivateLoginSendsTheMd5AndStoresTheToken)
{
    _LoginParam_ p = param();
    p.privateLogin = true;
    p.serverAddr = "127.0.0.1";
    p.serverPort = m_fake.port();
    _LoginInfo_ info;
    ASSERT_EQ(0, CHttpClient::getInstance()->LoginPlateAPI(p, info, true)) << info.message;
    EXPECT_TRUE(info.success);
    const std::vector<FakeRequest> seen = m_fake.requestsTo("/");
    ASSERT_EQ(1u, seen.size());
    // Sorted by QJsonObject, as in the web login's test.
    EXPECT_EQ(QStringList({"account", "appkey", "appsecret", "isCreateEnv", "password"}), seen[0].json.keys());
    // A single MD5 in lower-case hex, without the salt and second hash of the web login.
    EXPECT_EQ(QString::fromStdString(CDigest::md5ToHex("Passw0rd")), seen[0].json.value("password").toString());
    EXPECT_EQ(1, seen[0].json.value("isCreateEnv").toInt());
    EXPECT_FALSE(CPublicData::getInstance()->getToken().empty());
    // The private login skips the challenge step altogether.
    EXPECT_EQ(0, m_fake.countTo(kChallenge));
}

// The private login, its captcha and both token requests have a limit too: a
// silent server must not hold the login page.
TEST_F(LoginTest, PrivateLoginCaptchaAndTokenRequestsWaitAtMostAMinute)
{
    std::vector<std::pair<std::string, int>> timeouts;
    CHttpClient* client = CHttpClient::getInstance();
    client->setRequestObserver(
        [&timeouts](const std::string& url, int timeoutMs) { timeouts.emplace_back(url, timeoutMs); });

    m_fake.script("/", FakeReply::envelope("1003", ""));  // a wrong captcha fetches a new picture
    _LoginParam_ p = param();
    p.privateLogin = true;
    p.serverAddr = "127.0.0.1";
    p.serverPort = m_fake.port();
    _LoginInfo_ info;
    EXPECT_EQ(-2, client->LoginPlateAPI(p, info, true));
    ASSERT_EQ(1, m_fake.countTo(kCaptcha));
    std::string token;
    // The results of both token requests are left unchecked, since only their time limits matter
    // here.
    client->GetTokenAPI("app-key", "app-secret", token);
    client->LoginAKSKAPI(CPublicData::getInstance()->getAccessKey(), CPublicData::getInstance()->getSecretKey(),
                         token);
    // The observer refers to the local list, so it goes before the list does.
    client->setRequestObserver(nullptr);

    // The private login, its captcha and the two token requests.
    ASSERT_EQ(4u, timeouts.size());
    for (const auto& entry : timeouts)
        EXPECT_EQ(60000, entry.second) << entry.first;
}

TEST_F(LoginTest, TokenExpiryLogsInOnceAndIsRearmedAfterAMinute)
{
    // The client reads this variable as its clock, in milliseconds, so the test can let a minute
    // pass without waiting.
    qint64 now = 1000000;
    CHttpClient::getInstance()->setClock([&now] { return now; });
    login();
    const std::string firstToken = CPublicData::getInstance()->getToken();
    EXPECT_EQ(0, callProtected());

    m_fake.expireTokens();
    EXPECT_EQ(-2, callProtected());  // the request that met the expiry is not repeated
    // One login from login() above and one started by the expiry.
    EXPECT_EQ(2, m_fake.countTo(kLogin));
    EXPECT_EQ(1, m_log->count("token过期，重新获取token"));
    const std::string secondToken = CPublicData::getInstance()->getToken();
    EXPECT_NE(firstToken, secondToken);
    EXPECT_EQ(0, callProtected());  // later requests carry the new token
    // The calls before the expiry, at it and after it; a repeated request would make four.
    EXPECT_EQ(3, m_fake.countTo(kProtected));

    // A second expiry within the minute starts no login.
    m_fake.expireTokens();
    now += 30000;
    EXPECT_EQ(-2, callProtected());
    // Still two, although the token was refused again: only 30000 ms have passed on the test's
    // clock.
    EXPECT_EQ(2, m_fake.countTo(kLogin));

    // After it, the check is armed again.
    now += 31000;
    // 30000 + 31000 = 61000 ms have passed since the automatic login, so this refusal may start
    // another. The call itself still returns -2, as it is not repeated.
    EXPECT_EQ(-2, callProtected());
    EXPECT_EQ(3, m_fake.countTo(kLogin));
    EXPECT_EQ(0, callProtected());
}

TEST_F(LoginTest, ExpirySeenByManyThreadsAtOnceStartsOneLogin)
{
    login();
    m_fake.expireTokens();
    // All ten requests are under way together: each waits long enough for
    // the slowest thread to start.
    m_fake.delay(kProtected, 300 * kTalveroTimeScale, 10);
    std::vector<std::thread> threads;
    // Both counters are changed by ten threads at once, hence atomic.
    std::atomic<int> refused{0};
    std::atomic<int> started{0};
    for (int i = 0; i < 10; ++i) {
        threads.emplace_back([this, &refused, &started] {
            // Every thread sends once all ten are there.
            ++started;
            while (started.load() < 10)
                std::this_thread::yield();
            if (callProtected() == -2)
                ++refused;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Every request was sent with the expired token, so all ten fail, including the one that set
    // off the login.
    EXPECT_EQ(10, refused.load());
    // The login at the start and a single one for all ten refusals.
    EXPECT_EQ(2, m_fake.countTo(kLogin));
    EXPECT_EQ(0, callProtected());
}

TEST_F(LoginTest, TokensOfTheOtherEndpoints)
{
    CHttpClient* client = CHttpClient::getInstance();
    CPublicData* store = CPublicData::getInstance();
    // A recognisable value, to show which of the calls below replace the stored token.
    store->setToken("login-token");
    std::string aksk;
    ASSERT_EQ(0, client->LoginAKSKAPI(store->getAccessKey(), store->getSecretKey(), aksk));
    EXPECT_FALSE(aksk.empty());
    EXPECT_EQ("login-token", store->getToken());  // the AK/SK token only goes back to its caller
    EXPECT_EQ(-2, client->LoginAKSKAPI("bad", "bad", aksk));
    // The variable still held the token of the call before, so a refusal has to empty it.
    EXPECT_EQ("", aksk);

    std::string openToken;
    ASSERT_EQ(0, client->GetTokenAPI("app-key", "app-secret", openToken));
    // Unlike the AK/SK token, this one replaces the token in the store.
    EXPECT_EQ(openToken, store->getToken());
    const FakeRequest request = m_fake.requestsTo("/api/lapp/token/get").at(0);
    EXPECT_EQ("appKey=app-key&appSecret=app-secret", request.body);
    // The store held "login-token" at that moment, yet the request carries no token.
    EXPECT_EQ("", request.header("token"));

    EXPECT_EQ(0, client->LoginOutAPI(openToken));
    const FakeRequest logout = m_fake.requestsTo("/user/logOut").at(0);
    EXPECT_EQ(openToken, logout.header("token"));
    EXPECT_EQ("", logout.body);
    EXPECT_EQ(-2, client->LoginOutAPI(openToken));  // the fake has forgotten it: 10002
}

// Runs the web login, the private login, both token requests and a protected call, then searches
// the joined log for each password, token and key involved.
TEST_F(LoginTest, NoSecretReachesALogLine)
{
    setUserValue("RememberPwd", "1");
    login();
    const std::string token = CPublicData::getInstance()->getToken();
    _LoginParam_ p = param();
    p.privateLogin = true;
    p.serverAddr = "127.0.0.1";
    p.serverPort = m_fake.port();
    _LoginInfo_ info;
    ASSERT_EQ(0, CHttpClient::getInstance()->LoginPlateAPI(p, info, true));
    std::string aksk;
    ASSERT_EQ(0, CHttpClient::getInstance()->LoginAKSKAPI(CPublicData::getInstance()->getAccessKey(),
                                                          CPublicData::getInstance()->getSecretKey(), aksk));
    std::string openToken;
    ASSERT_EQ(0, CHttpClient::getInstance()->GetTokenAPI("app-key", "app-secret", openToken));
    // The later calls have replaced the stored token, so the web login's token is put back for the
    // protected call.
    CPublicData::getInstance()->setToken(token);
    ASSERT_EQ(0, callProtected());

    const std::string all = m_log->joined();
    // Shows that the log was captured at all; in an empty log no secret could be found and the
    // checks below would pass for nothing.
    ASSERT_NE(std::string::npos, all.find("LoginPlateArray:"));
    // The encrypted password is searched by its first 20 characters, so that a line which cuts it
    // short is still caught. No entry may be empty, because find reports an empty string in any
    // text and the check would fail.
    const std::vector<std::string> secrets = {"Passw0rd",
                                              CDigest::md5ToHex("Passw0rd"),
                                              token,
                                              CPublicData::getInstance()->getToken(),
                                              aksk,
                                              openToken,
                                              CPublicData::getInstance()->getSecretKey(),
                                              "app-secret",
                                              CPublicData::getInstance()->encrypt("Passw0rd").substr(0, 20)};
    for (const std::string& secret : secrets)
        EXPECT_EQ(std::string::npos, all.find(secret)) << secret << " in\n" << all;
    // The hash depends on the challenge of each login, so it is taken from the recorded requests
    // instead of the fixed list.
    for (const FakeRequest& request : m_fake.requestsTo(kLogin)) {
        const std::string hash = request.json.value("password").toString().toStdString();
        EXPECT_EQ(std::string::npos, all.find(hash));
    }
}

} // namespace
