// The platform client's requests against the fake platform: the token login
// and its retries, the version query, the version publishing, the log-out,
// and what reaches the log.
#include "CUpdateConfig.h"
#include "FakeContent.h"
#include "TarnetCapture.h"
#include "UpdaterTree.h"
#include "VelmoraUpdate.h"

#include <QTextCodec>

#include <gtest/gtest.h>

namespace {

class UpdaterRequestTest : public ::testing::Test
{
protected:
    // Starts without a token, so that a test sees the client's own login.
    void SetUp() override { m_tree.start(false); }

    UpdaterTree m_tree;
    VelmoraUpdate m_platform;
};

TEST_F(UpdaterRequestTest, LogsInQueriesTheAddressAndLogsOutWithoutSecretsInTheLog)
{
    {
        // Sets the fake's version answer before the client asks. The lock ends with the block,
        // before the first request.
        std::lock_guard<std::mutex> lock(m_tree.fake.state().mutex);
        FakeContent::of(m_tree.fake.state()).clientVersions =
            R"({"LatestVersion":{"DownloadClientYYAddr":"https://download.invalid/client.zip"}})";
    }
    // Created before Init() so that the login's log lines are captured too.
    TarnetCapture log;
    m_platform.Init();
    const QString token = CUpdateConfig::getInstance()->getToken();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(QStringLiteral("https://download.invalid/client.zip"), m_platform.getDownloadAddr());

    const std::vector<FakeRequest> logins = m_tree.fake.requestsTo("/user/token");
    ASSERT_EQ(1u, logins.size());
    EXPECT_EQ("e81c2b94d6fa4e0793b5cd18af62047b", logins[0].json.value("ak").toString().toStdString());
    const std::vector<FakeRequest> queries = m_tree.fake.requestsTo("/client/auto/update/version/query");
    // Init() and getDownloadAddr() together cost one query.
    ASSERT_EQ(1u, queries.size());
    EXPECT_EQ(token.toStdString(), queries[0].header("token"));
    EXPECT_EQ(m_tree.fake.baseUrl() + "/", queries[0].header("referer"));
    // Shows that requests do reach the log; without it, the searches for absent text below would
    // also pass on an empty log.
    EXPECT_TRUE(log.contains("[header]Content-Type:application/json\n")) << log.joined();

    // Logging out clears the stored token, which is why the second call has nothing to send.
    m_platform.logOutPlatform();
    EXPECT_EQ(1, m_tree.fake.countTo("/user/logOut"));
    EXPECT_TRUE(CUpdateConfig::getInstance()->getToken().isEmpty());
    m_platform.logOutPlatform();  // no token: nothing is sent
    EXPECT_EQ(1, m_tree.fake.countTo("/user/logOut"));

    // Gathered after the log-out, so the searches cover the whole session, including the requests
    // that carried the token.
    const std::string all = log.joined();
    EXPECT_EQ(std::string::npos, all.find("e81c2b94d6fa4e0793b5cd18af62047b")) << all;
    EXPECT_EQ(std::string::npos, all.find("a4f19c07e2b8453d96c1fe27b03d8e5a")) << all;
    EXPECT_EQ(std::string::npos, all.find(token.toStdString())) << all;
}

// One kind of bad login answer, with the number of requests the fake should see for it. That is
// not the number of login calls, since a call may send its request more than once.
struct RetryRow
{
    const char* name;
    FakeReply reply;
    int loginRequests;
};

class UpdaterRetryTest : public UpdaterRequestTest, public ::testing::WithParamInterface<RetryRow>
{
};

TEST_P(UpdaterRetryTest, GivesUpTheLoginAfterFiveCallsWithoutAQuery)
{
    // Scripted 100 times, well above the 25 requests of the longest row, so the fake never falls
    // back to a good answer.
    m_tree.fake.script("/user/token", GetParam().reply, 100);
    m_platform.Init();
    EXPECT_EQ(GetParam().loginRequests, m_tree.fake.countTo("/user/token"));
    // Without a token the version query is not sent.
    EXPECT_EQ(0, m_tree.fake.countTo("/client/auto/update/version/query"));
    EXPECT_TRUE(CUpdateConfig::getInstance()->getToken().isEmpty());
}

// Five login calls are made in each row. An answer that arrives costs one request per call, while
// a dropped connection is tried five times within each call: 5 x 5 = 25. The first row shows that
// the code must be the text "200"; as a number it is refused even though a token comes with it.
INSTANTIATE_TEST_SUITE_P(
    Rows, UpdaterRetryTest,
    ::testing::Values(RetryRow{"CodeAsNumber", FakeReply::raw(200, R"({"code":200,"data":{"token":"t"}})", "application/json"), 5},
                      RetryRow{"DroppedConnection", FakeReply::drop(), 25},
                      RetryRow{"NotJson", FakeReply::raw(200, "<html>", "text/html"), 5}),
    [](const ::testing::TestParamInfo<RetryRow>& info) { return std::string(info.param.name); });

TEST_F(UpdaterRequestTest, ALoginWithoutDataSucceedsWithAnEmptyToken)
{
    // The success code alone decides the return value; a missing token is not an error at this
    // level.
    m_tree.fake.script("/user/token", FakeReply::envelope("200"));
    EXPECT_TRUE(m_platform.loginPlatformAKSK("a", "b"));
    EXPECT_TRUE(CUpdateConfig::getInstance()->getToken().isEmpty());
}

TEST_F(UpdaterRequestTest, PublishesTheVersionFileAsUtf8OrGbkText)
{
    // The fixture starts logged out and Init() is not called here, so the token is set by hand.
    CUpdateConfig::getInstance()->setToken(QString::fromStdString(m_tree.fake.issueToken()));
    const QString text = QStringLiteral("{\"说明\":\"修复问题\"}");
    const QString utf8File = m_tree.folder.filePath(QStringLiteral("utf8.json"));
    const QString gbkFile = m_tree.folder.filePath(QStringLiteral("gbk.json"));
    UpdaterTree::write(utf8File, text.toUtf8());
    // The same text in other bytes: the upload has to recognise the encoding by itself.
    UpdaterTree::write(gbkFile, QTextCodec::codecForName("GBK")->fromUnicode(text));
    QString message;
    EXPECT_EQ(0, m_platform.uploadClientVerInfo(utf8File, message));
    EXPECT_EQ(QStringLiteral("上传客户端版本信息成功"), message);
    EXPECT_EQ(0, m_platform.uploadClientVerInfo(gbkFile, message));
    {
        // The block frees the mutex before the uploads that follow. The reference into the fake's
        // state is used only while the lock is held.
        std::lock_guard<std::mutex> lock(m_tree.fake.state().mutex);
        const std::vector<std::string>& versions = FakeUpdateContent::of(m_tree.fake.state()).insertedVersions;
        ASSERT_EQ(2u, versions.size());
        // Both files arrive as the same UTF-8 text, whichever encoding they had on disk.
        EXPECT_EQ(text.toStdString(), versions[0]);
        EXPECT_EQ(text.toStdString(), versions[1]);
    }
    // The failures return 1 and are told apart by the message, which each call replaces: an empty
    // path, a file that cannot be read and, last, a refusal by the platform.
    EXPECT_EQ(1, m_platform.uploadClientVerInfo(QString(), message));
    EXPECT_EQ(QStringLiteral("文件路径为空"), message);
    EXPECT_EQ(1, m_platform.uploadClientVerInfo(m_tree.folder.filePath(QStringLiteral("none.json")), message));
    EXPECT_EQ(QStringLiteral("读取文件失败"), message);
    m_tree.fake.script("/client/auto/update/version/insert", FakeReply::envelope("500"));
    EXPECT_EQ(1, m_platform.uploadClientVerInfo(utf8File, message));
    EXPECT_EQ(QStringLiteral("上传客户端版本信息失败"), message);
}

TEST(VersionInfoTest, TakesTheDownloadAddressOnlyFromAWellFormedDocument)
{
    QString address;
    VelmoraUpdate::parseVersionInfo(QStringLiteral(R"({"LatestVersion":{"DownloadClientYYAddr":"http://x/y"}})"),
                                    address);
    EXPECT_EQ(QStringLiteral("http://x/y"), address);
    // The address is written only when the document has one. Text that is not JSON, or JSON
    // without the entry, leaves the earlier value in place, so a caller must set its own default
    // first.
    VelmoraUpdate::parseVersionInfo(QStringLiteral("not json"), address);
    EXPECT_EQ(QStringLiteral("http://x/y"), address);
    VelmoraUpdate::parseVersionInfo(QStringLiteral(R"({"Other":1})"), address);
    EXPECT_EQ(QStringLiteral("http://x/y"), address);
}

} // namespace
