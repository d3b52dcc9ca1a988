/*
 * Drives CHttpClient and CCurlHttpThread against a local fake gateway and checks both ends: what
 * the fake received, and the result, text and log lines the client gave back. Both fixtures put a
 * POST route on the same test path after the base SetUp. A test then scripts a reply or a delay
 * for that path, sends through a small helper or straight through the client, and reads the
 * recorded requests. The client, the token and the configuration are reached through singletons,
 * so a test that needs a token sets it before it sends.
 */
#include "CoreFixture.h"

#include "CIniProfile.h"

#include "transport/CCurlHttpThread.h"
#include "transport/CHttpClient.h"
#include "transport/CPublicData.h"
#include "replies/CParseJson.h"

#include <QEventLoop>
#include <QJsonObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// FakeGateway calls such as script, delay and countTo take this path as it stands. On the wire it
// follows "/gw", so tests that hand the client a full address put that part in themselves.
const char kEcho[] = "/algorithms/test/echo";

// A form endpoint in the shape of every platform endpoint, on a test route.
class TransportTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_fake.addRoute(FakeGateway::Algorithms, "POST", kEcho, [](const FakeRequest& request, FakeState&) {
            QJsonObject data;
            data.insert(QStringLiteral("echo"), QString::fromStdString(request.field("name")));
            return FakeReply::ok(data);
        });
    }

    // Runs the skeleton: 0 on code 200, -2 with the reply's message, or the
    // transport's failure with the network text.
    int callEcho(const std::string& fields, std::string& errorText, int* replyCode = nullptr, int timeoutMs = 0)
    {
        CHttpClient* client = CHttpClient::getInstance();
        // The text "回显" is the one that opens the network error lines counted in the log by the
        // tests below.
        const CHttpClient::EndpointCall call{"CHttpClient::EchoAPI", "Echo", "回显", CHttpClient::GatewayAlgorithms,
                                             kEcho, timeoutMs};
        std::string reply;
        const int result = client->postForm(call, fields, reply, &errorText);
        // A transport failure returns here, before the reply is parsed, so replyCode keeps
        // whatever the caller had in it.
        if (result != 0)
            return result;
        int code = 0;
        QString message;
        CParseJson::getInstance()->parseResultCode(QByteArray(reply.c_str()), code, message);
        // With a reply of code "500" and message "名称重复", the parser yields 500 and that text, and
        // the result is -2 with replyCode 500 and the text in errorText.
        return CHttpClient::finishReply(code, message, replyCode, &errorText);
    }
};

TEST_F(TransportTest, FormEndpointSendsExactBytesAndHeaders)
{
    const std::string token = m_fake.issueToken();
    CPublicData::getInstance()->setToken(token);
    std::string error;
    // The two formField results are joined with nothing between them, yet the body expected below
    // has an "&" before each, so callers must not add one.
    ASSERT_EQ(0, callEcho(CHttpClient::formField("pageNo", 1) + CHttpClient::formField("name", "a&b=c+d%e 中"),
                          error));
    const std::vector<FakeRequest> seen = m_fake.requestsTo(kEcho);
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ("/gw/algorithms/test/echo", seen[0].path);
    // The token leads the body. A space becomes %20 and not "+", a real "+" becomes %2B, and 中
    // becomes its three UTF-8 bytes E4 B8 AD.
    EXPECT_EQ("accessToken=" + token + "&pageNo=1&name=a%26b%3Dc%2Bd%25e%20%E4%B8%AD", seen[0].body);
    // formEncode leaves "-", "_", "." and "~" alone but escapes "/". urlEncode does the opposite
    // with "-" and "/", so the two cannot be exchanged.
    EXPECT_EQ("a-b_c.d~e%2Ff%3F", CHttpClient::formEncode("a-b_c.d~e/f?"));
    EXPECT_EQ((std::vector<std::string>{"accessToken", "pageNo", "name"}), seen[0].fieldKeys());
    EXPECT_EQ("a&b=c+d%e 中", seen[0].field("name"));
    EXPECT_EQ(token, seen[0].header("token"));
    EXPECT_EQ(m_fake.baseUrl() + "/", seen[0].header("referer"));
    EXPECT_EQ("application/x-www-form-urlencoded", seen[0].contentType);
}

// The three outcomes of every endpoint: 0, -2 with the platform's text, -1
// with the network text.
TEST_F(TransportTest, EndpointResultRules)
{
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    std::string error;
    int replyCode = 0;
    EXPECT_EQ(0, callEcho("", error, &replyCode));
    EXPECT_EQ(200, replyCode);

    // The 500 here is the code inside the JSON envelope, so it counts as a refusal. The next case
    // sends 500 as the HTTP status, which counts as a transport failure.
    m_fake.script(kEcho, FakeReply::envelope("500", "名称重复"));
    EXPECT_EQ(-2, callEcho("", error, &replyCode));
    EXPECT_EQ(500, replyCode);
    EXPECT_EQ("名称重复", error);

    m_fake.script(kEcho, FakeReply::raw(500, "Internal Server Error"));
    EXPECT_EQ(-1, callEcho("", error));
    EXPECT_EQ(CHttpClient::kNetworkErrorText, error);
    // The 401 is Qt's error number for HTTP status 500, not an HTTP status itself.
    EXPECT_EQ(1, m_log->count("回显时发生网络错误,errorCode:401"));  // QNetworkReply::InternalServerError
}

TEST_F(TransportTest, BadRepliesGiveAClearTextAndNoCrash)
{
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    // The first two rows are complete HTTP 200 replies without a usable code; the other two use
    // the fake's truncate and drop replies.
    const std::vector<std::pair<const char*, FakeReply>> rows = {
        {"not JSON", FakeReply::raw(200, "<html>oops</html>", "text/html")},
        {"no code", FakeReply::raw(200, R"({"msg":"","data":{}})", "application/json")},
        {"truncated", FakeReply::truncate(R"({"code":"200","data":{"id":)")},
        {"closed", FakeReply::drop()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        m_fake.script(kEcho, row.second);
        std::string error;
        // The exact result is left open between the rows; only the text has to be the same for
        // them.
        EXPECT_NE(0, callEcho("", error));
        EXPECT_EQ(CHttpClient::kNetworkErrorText, error);
    }
}

// A refusal that the platform sent without a text is not a network problem:
// its (empty) text is passed on as it stands.
TEST_F(TransportTest, RefusalKeepsThePlatformsOwnText)
{
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    const std::vector<std::pair<const char*, std::string>> rows = {
        {R"({"code":"500","msg":"","data":{}})", ""},
        {R"({"code":"1001","msg":"名称重复","data":{}})", "名称重复"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.first);
        m_fake.script(kEcho, FakeReply::raw(200, row.first, "application/json"));
        // Starts with a text so that the empty message of the first row shows up as an overwrite
        // and not as an untouched string.
        std::string error = "stale";
        EXPECT_EQ(-2, callEcho("", error));
        EXPECT_EQ(row.second, error);
    }
}

TEST_F(TransportTest, TimeOutGivesMinusOneAndTheTimeOutLine)
{
    // The fake holds its answer for 2000 ms while the calls wait 300 ms, so the client gives up
    // first by a wide margin.
    m_fake.delay(kEcho, 2000);
    std::string reply;
    int code = 0;
    CHttpClient* client = CHttpClient::getInstance();
    EXPECT_EQ(-1, client->PostRawHeaderHttpRequest(m_fake.baseUrl() + "/gw" + kEcho, "a=1", "text/plain", {}, reply,
                                                   code, 300));
    // A time-out reports no Qt error number, which is also why the endpoint's log line further
    // down ends in 0.
    EXPECT_EQ(0, code);
    EXPECT_EQ(1, m_log->count("超时," + m_fake.baseUrl())) << m_log->joined();

    // The same through an endpoint: the network text, error number 0.
    m_fake.delay(kEcho, 2000);
    std::string error;
    EXPECT_EQ(-1, callEcho("", error, nullptr, 300));
    EXPECT_EQ(CHttpClient::kNetworkErrorText, error);
    EXPECT_EQ(1, m_log->count("回显时发生网络错误,errorCode:0"));
}

// The main thread keeps handling its events while it waits, and a request
// that one of them starts is answered too.
TEST_F(TransportTest, RequestStartedByAnEventWhileAnotherWaitsIsAnswered)
{
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    m_fake.delay(kEcho, 300);
    // No call returns -99, so a 0 at the end proves that the nested request ran and succeeded.
    int nested = -99;
    // Fires 50 ms into the 300 ms delay, inside the outer call's wait. The nested call sits on the
    // same stack, so it has finished and set the variable before the outer one can return.
    QTimer::singleShot(50, [this, &nested] {
        std::string error;
        nested = callEcho(CHttpClient::formField("name", "nested"), error);
    });
    std::string error;
    EXPECT_EQ(0, callEcho(CHttpClient::formField("name", "outer"), error));
    EXPECT_EQ(0, nested);
    EXPECT_EQ(2, m_fake.countTo(kEcho));
}

// The main thread held up for seconds by one of its events (a long layout
// on a loaded machine) after it connected and before its request went out
// still gets the answer: the platform waits for a connection's request as it
// waits for any read, not for the short idle time of a kept-alive connection.
TEST_F(TransportTest, RequestOfAThreadHeldUpBeforeSendingIsAnswered)
{
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    // Context object of the timer: if it is destroyed first, the timer never runs the lambda.
    QObject scope;
    bool held = false;
    // A 0 ms timer fires as soon as events are handled, which first happens within callEcho. The
    // check of the flag afterwards confirms that the hold fell inside the request.
    QTimer::singleShot(0, &scope, [&held] {
        QThread::msleep(3000);
        held = true;
    });
    std::string error;
    EXPECT_EQ(0, callEcho(CHttpClient::formField("name", "late"), error)) << error;
    EXPECT_TRUE(held);
    EXPECT_EQ(1, m_fake.countTo(kEcho));
}

TEST_F(TransportTest, Http500KeepsTheBodyOnlyOnTheOpenPost)
{
    // The 2 makes the scripted reply serve both posts below.
    m_fake.script(kEcho, FakeReply::raw(500, "server body"), 2);
    CHttpClient* client = CHttpClient::getInstance();
    const std::string url = m_fake.baseUrl() + "/gw" + kEcho;
    std::string reply;
    int code = 0;
    EXPECT_EQ(-1, client->PostHttpOpenRequest(url, "", "text/plain", reply, code, 5000));
    EXPECT_EQ(401, code);
    EXPECT_EQ("server body", reply);
    EXPECT_EQ(1, m_log->count(",网络错误401"));

    // Both outputs are reset so that the empty body and the 401 must come from the second call.
    reply = "stale";
    code = 0;
    EXPECT_EQ(-1, client->PostRawHeaderHttpRequest(url, "", "text/plain", {}, reply, code, 5000));
    EXPECT_EQ(401, code);
    EXPECT_EQ("", reply);
}

TEST_F(TransportTest, ManyThreadsRequestAtOnce)
{
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    constexpr int kThreads = 10;
    constexpr int kRequests = 100;
    // Ten threads add to this counter, hence the atomic.
    std::atomic<int> answered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The loop variable t is captured by value because it changes while the threads run. These
        // are plain std::threads, so no Qt event loop is running in them when they call the
        // client.
        threads.emplace_back([this, t, &answered] {
            for (int i = 0; i < kRequests; ++i) {
                std::string error;
                const std::string name = std::to_string(t) + "-" + std::to_string(i);
                if (callEcho(CHttpClient::formField("name", name), error) == 0)
                    ++answered;
            }
        });
    }
    // The threads use the counter by reference and must be joined before the vector goes, as
    // destroying a joinable std::thread ends the program.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(kThreads * kRequests, answered.load());
    // With 1000 successes at the client, exactly 1000 arrivals mean that no request was sent
    // twice.
    EXPECT_EQ(kThreads * kRequests, m_fake.countTo(kEcho));
}

TEST_F(TransportTest, TlsIsVerifiedAgainstTheConfiguredAuthority)
{
    CHttpClient* client = CHttpClient::getInstance();
    const std::string url = m_fake.httpsBaseUrl() + "/gw" + kEcho;
    CPublicData::getInstance()->setToken(m_fake.issueToken());
    // The token field is written by hand because the body does not go through postForm here.
    const std::string body = "accessToken=" + CPublicData::getInstance()->getToken();
    std::string reply;
    int code = 0;
    // The request's time-out only guards against a hang: a sanitizer build on
    // a loaded machine takes seconds for a TLS handshake.
    EXPECT_EQ(0, client->PostHttpOpenRequest(url, body, "application/x-www-form-urlencoded", reply, code, 60000))
        << m_log->joined();
    EXPECT_NE(std::string::npos, reply.find("\"200\""));
    ASSERT_EQ(1, m_fake.countTo(kEcho));
    EXPECT_TRUE(m_fake.requestsTo(kEcho)[0].https);

    // Without the authority the fake's certificate is refused. A thread of its
    // own, so that no connection of the first request is reused.
    ASSERT_TRUE(CIniProfile::writeString(folder() + "VAVare.dll", "CLIENTCONFIG", "CaFile", ""));
    // Reads the profile again so that the CaFile entry just written takes effect.
    CPublicData::getInstance()->loadConfig();
    int result = 0;
    // Capturing by reference is fine because join runs in the same statement, before the locals
    // can go. A result of -1 must come from the post, since the variable starts at 0.
    std::thread([&] {
        std::string otherReply;
        int otherCode = 0;
        result = client->PostHttpOpenRequest(url, body, "application/x-www-form-urlencoded", otherReply, otherCode,
                                             60000);
    }).join();
    EXPECT_EQ(-1, result);
    // Still the one request from before: the handshake failed ahead of any HTTP data.
    EXPECT_EQ(1, m_fake.countTo(kEcho));
    EXPECT_EQ(1, m_log->count(",网络错误6"));  // QNetworkReply::SslHandshakeFailedError
}

TEST(UrlCodingTest, EncodeAndDecode)
{
    EXPECT_EQ("a%20b/c.d%2De", CHttpClient::urlEncode("a b/c.d-e"));
    EXPECT_EQ("a b/c.d-e", CHttpClient::urlDecode("a%20b/c.d%2De"));
    // "+" stays a plus sign; only %XX is decoded.
    EXPECT_EQ("a+b", CHttpClient::urlDecode("a+b"));
    // Lower-case hex digits are read, while encoding writes upper-case ones. The single byte is no
    // valid UTF-8, so the coding works on bytes and not on characters.
    EXPECT_EQ("\xE4", CHttpClient::urlDecode("%e4"));
    EXPECT_EQ("%E4", CHttpClient::urlEncode("\xE4"));
    // A "%" near the end never reads past the input.
    EXPECT_EQ("ab%", CHttpClient::urlDecode("ab%"));
    EXPECT_EQ("ab%4", CHttpClient::urlDecode("ab%4"));
    // An escape whose two characters are no hex digits is kept as it stands.
    EXPECT_EQ("%zz", CHttpClient::urlDecode("%zz"));
}

// The libcurl request thread: its own transfer, status not examined.
class CurlThreadTest : public CoreFixture
{
protected:
    // Runs one transfer on its thread and hands back the stored result, waiting in a local event
    // loop until the signal comes.
    int post(const std::string& body, int timeoutMs, std::string& reply, int& curlCode, bool withReferer = false)
    {
        CCurlHttpThread thread(m_fake.baseUrl() + "/gw" + kEcho, body, "Content-Type:text/plain", timeoutMs,
                               withReferer);
        QEventLoop loop;
        // Connected before start so that the signal cannot be missed. Being queued, a quit from a
        // very fast transfer waits until the loop runs; called directly before exec it would be
        // lost and the loop would never end.
        QObject::connect(&thread, &CCurlHttpThread::curlRequestReturn, &loop, &QEventLoop::quit,
                         Qt::QueuedConnection);
        thread.start();
        loop.exec();
        // The signal can come before the thread has ended, and a QThread must not be destroyed
        // while it runs.
        thread.wait();
        int result = 0;
        thread.getResult(result, reply, curlCode);
        return result;
    }

    void SetUp() override
    {
        CoreFixture::SetUp();
        m_fake.addRoute(FakeGateway::Algorithms, "POST", kEcho,
                        [](const FakeRequest&, FakeState&) { return FakeReply::ok(); }, false);
    }
};

TEST_F(CurlThreadTest, ExpectHeaderOnlyAboveOneKilobyte)
{
    std::string reply;
    // Starts at -1, so a 0 (CURLE_OK) must have been written by the call.
    int curlCode = -1;
    ASSERT_EQ(0, post(std::string(1024, 'a'), 5000, reply, curlCode));
    EXPECT_EQ(0, curlCode);
    ASSERT_EQ(0, post(std::string(1025, 'a'), 5000, reply, curlCode));
    const std::vector<FakeRequest> seen = m_fake.requestsTo(kEcho);
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ("text/plain", seen[0].contentType);
    EXPECT_EQ(1024u, seen[0].body.size());
    EXPECT_EQ(1025u, seen[1].body.size());
    // libcurl sends "Expect: 100-continue" on its own for large bodies unless told not to.
    EXPECT_EQ("", seen[0].header("expect"));
    EXPECT_EQ("", seen[1].header("expect"));
}

TEST_F(CurlThreadTest, RefererAndTimeOut)
{
    std::string reply;
    int curlCode = 0;
    ASSERT_EQ(0, post("{}", 5000, reply, curlCode, true));
    const std::vector<FakeRequest> seen = m_fake.requestsTo(kEcho);
    ASSERT_EQ(1u, seen.size());
    // The referer is checked as the thread sends it, with an empty host and port 0. With the flag
    // set the content type also arrives as JSON, although post() passes a text/plain header.
    EXPECT_EQ("http://:0/", seen[0].header("referer"));
    EXPECT_EQ("application/json", seen[0].contentType);

    m_fake.delay(kEcho, 2000);
    EXPECT_EQ(-2, post("{}", 300, reply, curlCode));
    // 28 is CURLE_OPERATION_TIMEDOUT. The result is -2 here, whereas a time-out through
    // CHttpClient's endpoints gives -1, and the text comes back in the reply itself.
    EXPECT_EQ(28, curlCode);
    EXPECT_EQ("请求超时", reply);
    EXPECT_EQ(1, m_log->count("调用接口失败" + m_fake.baseUrl()));
}

TEST_F(CurlThreadTest, SameTransferOnTheCallingThread)
{
    CHttpClient* client = CHttpClient::getInstance();
    const std::string url = m_fake.baseUrl() + "/gw" + kEcho;
    std::string reply;
    int code = -1;
    ASSERT_EQ(0, client->PostHttpPrivateRequestEx(url, "a=1", "text/plain", reply, code, 5000));
    EXPECT_EQ(0, code);
    // at() throws if no request arrived, where an index would read outside the vector.
    EXPECT_EQ("text/plain", m_fake.requestsTo(kEcho).at(0).contentType);

    m_fake.delay(kEcho, 2000);
    EXPECT_EQ(-2, client->PostHttpPrivateRequestEx(url, "a=1", "text/plain", reply, code, 300));
    EXPECT_EQ(28, code);
    EXPECT_EQ("请求超时", reply);
}

} // namespace
