// The facade's session: start-up and teardown around the workers, the login
// and the texts of running tasks, against the fake platform.

#include "CoreFixture.h"

#include "TalveroCore.h"
#include "transport/CPublicData.h"
#include "workers/CBinLoadThread.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Threads of this process, as the kernel lists them.
int processThreadCount()
{
    // Linux keeps one directory per thread here, so threads started outside Qt are counted too.
    // The filter leaves out the "." and ".." entries.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Each test gets a fresh facade that has not been initialised. Init is left to the tests, as the
// version check and the popup hints work without it.
class FacadeSessionTest : public CoreFixture
{
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        m_core = std::make_unique<TalveroCore>();
    }

    void TearDown() override
    {
        // The facade goes before the base fixture is torn down, so its workers are gone by then.
        // After a test that already reset it this does nothing.
        m_core.reset();
        CoreFixture::TearDown();
    }

    // Finds the worker by object name among the facade's children and gives nullptr when there is
    // none, for example before Init.
    QThread *refreshThread() const { return m_core->findChild<QThread *>(QStringLiteral("CBinLoadThread")); }

    bool logIn(const std::string &password, _LoginInfo_ &info)
    {
        _LoginParam_ param;
        param.account = "tester";
        param.password = password;
        return m_core->loginAIPlateForm(param, info);
    }

    std::unique_ptr<TalveroCore> m_core;
};

TEST_F(FacadeSessionTest, InitThenFinitLeavesNoThreadRunning)
{
    // Taken before Init, so any thread started by Init and left over after Finit would raise the
    // later count.
    const int before = processThreadCount();

    m_core->Init();
    // A QPointer turns null when its object is deleted, which is how the tests see the deletion
    // without touching a dangling pointer.
    QPointer<QThread> worker = refreshThread();
    ASSERT_TRUE(worker) << "Init creates the model-list refresh as a child";
    EXPECT_FALSE(worker->isRunning()) << "it waits for a login";
    m_core->Finit();

    EXPECT_TRUE(worker.isNull()) << "Finit deletes the worker";
    // At most as many: an idle pool thread of an earlier test may expire meanwhile.
    EXPECT_LE(processThreadCount(), before);
    EXPECT_TRUE(QDir(QString::fromStdString(folder() + "VideoFramePic")).exists());
    EXPECT_FALSE(QDir(QString::fromStdString(folder() + "uploadPicEncode")).exists());
}

TEST_F(FacadeSessionTest, LoginFillsTheResultAndStartsTheModelListRefresh)
{
    m_core->Init();
    // A day between two requests: the test ends at all only when shutdown
    // cuts that wait short (the case's time limit fails it otherwise).
    auto *refresh = m_core->findChild<CBinLoadThread *>();
    ASSERT_TRUE(refresh);
    // Set before the login, which is what starts the thread. The product is 86,400,000 and fits an
    // int.
    refresh->setPeriodMs(24 * 60 * 60 * 1000);
    _LoginInfo_ info;

    ASSERT_TRUE(logIn("Passw0rd", info)) << info.message;

    EXPECT_TRUE(info.success);
    EXPECT_EQ(0, info.errorCode);
    EXPECT_TRUE(info.message.empty()) << info.message;
    EXPECT_FALSE(CPublicData::getInstance()->getToken().empty());
    EXPECT_EQ("tester", CPublicData::getInstance()->getAccount());
    QPointer<QThread> worker = refreshThread();
    ASSERT_TRUE(worker);
    EXPECT_TRUE(worker->isRunning());

    // A second login finds the refresh running and keeps the one thread.
    ASSERT_TRUE(logIn("Passw0rd", info)) << info.message;
    // A restarted refresh would be a different object, so the same address with a live QPointer
    // means the first thread was kept.
    EXPECT_EQ(worker.data(), refreshThread());
    EXPECT_TRUE(worker->isRunning());

    // Shutdown does not sit out the day between two requests.
    m_core->Finit();
    EXPECT_TRUE(worker.isNull());
}

TEST_F(FacadeSessionTest, TheRefreshAsksForTheFirstModelPageAfterEachPeriod)
{
    m_core->Init();
    auto *worker = m_core->findChild<CBinLoadThread *>();
    ASSERT_TRUE(worker);
    // With 20 ms between requests the two awaited below arrive quickly.
    worker->setPeriodMs(20);
    _LoginInfo_ info;
    ASSERT_TRUE(logIn("Passw0rd", info)) << info.message;

    QElapsedTimer timer;
    timer.start();
    // Polls every 5 ms and gives up after 10 seconds. A timeout is not reported here but by the
    // size check below.
    while (m_fake.countTo("/algorithms/model/list/page") < 2 && timer.elapsed() < 10000)
        QThread::msleep(5);
    // Stopping the worker first means the list of requests no longer grows while it is examined.
    m_core->Finit();

    const std::vector<FakeRequest> sent = m_fake.requestsTo("/algorithms/model/list/page");
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ("1", sent[0].field("pageNo"));
    EXPECT_EQ("1", sent[0].field("modelType"));
}

// The worker exists from Init on, so a refused login is told from a good one by the thread not
// running, not by its absence.
TEST_F(FacadeSessionTest, FailedLoginGivesThePlatformTextAndStartsNothing)
{
    m_core->Init();
    _LoginInfo_ info;

    EXPECT_FALSE(logIn("wrong", info));

    EXPECT_FALSE(info.success);
    EXPECT_NE(0, info.errorCode);
    EXPECT_FALSE(info.message.empty());
    ASSERT_TRUE(refreshThread());
    EXPECT_FALSE(refreshThread()->isRunning());
    m_core->Finit();
}

TEST_F(FacadeSessionTest, LoginWithoutAReplyGivesTheNetworkText)
{
    m_core->Init();
    // The platform stops only after Init, so the login is the call that meets the missing reply.
    m_fake.stop();
    _LoginInfo_ info;

    EXPECT_FALSE(logIn("Passw0rd", info));

    EXPECT_EQ("请检查网络，稍后再试", info.message);
    EXPECT_EQ(-1, info.errorCode);
    EXPECT_FALSE(refreshThread()->isRunning());
    m_core->Finit();
}

TEST_F(FacadeSessionTest, DestroyingALoggedInFacadeStopsTheRefresh)
{
    m_core->Init();
    _LoginInfo_ info;
    ASSERT_TRUE(logIn("Passw0rd", info)) << info.message;
    QPointer<QThread> worker = refreshThread();

    // Finit is not called here: the destructor alone has to stop the running thread and delete it.
    m_core.reset();

    EXPECT_TRUE(worker.isNull());
}

TEST_F(FacadeSessionTest, AccountChangeSendsNothingAndKeepsTheRefresh)
{
    m_core->Init();
    _LoginInfo_ info;
    ASSERT_TRUE(logIn("Passw0rd", info)) << info.message;
    // The login has sent requests of its own, which must not count against the account change.
    m_fake.clearRequests();

    m_core->changeAccountAndExitClient();

    EXPECT_TRUE(m_fake.requests().empty());
    EXPECT_TRUE(refreshThread()->isRunning());
    // Filled beforehand to show that the call clears the text even when it reports no running
    // task.
    std::string message = "left over";
    EXPECT_FALSE(m_core->IsExistTaskRunning(message));
    EXPECT_EQ("", message);
    m_core->Finit();
}

// Runs without Init or a login, so the token for the query has to be fetched by the check itself
// and given back by the logout.
TEST_F(FacadeSessionTest, VersionCheckUsesItsOwnTokenAndLogsItOut)
{
    _ClientVerInfo_ version;

    ASSERT_TRUE(m_core->DecidePlatformVersion(version));

    EXPECT_EQ("V1.3.0001", version.version);
    EXPECT_EQ("https://download.invalid/client.exe", version.downloadAddr);
    ASSERT_EQ(1u, version.updateInfoList.size());
    EXPECT_EQ(2, version.updateType) << "V1.0.0 is not listed and older than the latest";
    EXPECT_EQ(1, m_fake.countTo("/user/token"));
    EXPECT_EQ(1, m_fake.countTo("/client/auto/update/version/query"));
    EXPECT_EQ(1, m_fake.countTo("/user/logOut"));
}

TEST_F(FacadeSessionTest, VersionCheckWithoutATokenAsksNothingMore)
{
    // The refusal is scripted three times because three token requests are expected before the
    // check gives up. With fewer, a later try would get the fake's normal answer.
    m_fake.script("/user/token", FakeReply::envelope("401", "AK/SK错误"), 3);
    _ClientVerInfo_ version;
    // A marker that shows a failed check leaves the caller's struct as it was.
    version.version = "untouched";

    EXPECT_FALSE(m_core->DecidePlatformVersion(version));

    EXPECT_EQ("untouched", version.version);
    EXPECT_EQ(3, m_fake.countTo("/user/token"));
    EXPECT_EQ(0, m_fake.countTo("/client/auto/update/version/query"));
}

// A null content and an empty one are different cases: the first creates no file, the second a
// file of zero bytes.
struct PopupFileCase
{
    const char *name;
    const char *content;  // nullptr: no file
};

TEST_F(FacadeSessionTest, HintsArePerAccountWhateverTheFileHeldBefore)
{
    // The last row breaks off inside a string value, so it is not valid JSON, and the hint has to
    // count as shown just as with no file.
    const PopupFileCase rows[] = {
        {"missing file", nullptr},
        {"empty file", ""},
        {"malformed file", "[{\"account\": \"alice\", \"popup\": {\"hint\": \"fal"},
    };
    const QString path = QString::fromStdString(folder() + "local/PopupConfig.json");
    CPublicData *config = CPublicData::getInstance();
    for (const PopupFileCase &row : rows) {
        SCOPED_TRACE(row.name);
        // The row before has saved choices to this file, so each row starts by removing it.
        QFile::remove(path);
        if (row.content) {
            // The QFile closes at the end of this block, which writes out its buffer before the
            // facade reads the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.content);
        }
        // Popup choices belong to the account saved last, so switching between alice and bob is
        // done through this call.
        config->saveAccount("alice");
        EXPECT_TRUE(m_core->IsShowPopup("hint"));
        EXPECT_EQ(row.content != nullptr, QFile::exists(path)) << "reading writes nothing";

        m_core->SetPopupShowStatus("hint", false);
        EXPECT_FALSE(m_core->IsShowPopup("hint"));
        EXPECT_TRUE(m_core->IsShowPopup("other"));
        config->saveAccount("bob");
        EXPECT_TRUE(m_core->IsShowPopup("hint")) << "another account still sees the hint";
        // This writes to the file that already holds alice's choice. A save that dropped other
        // accounts would show the hint to alice again.
        m_core->SetPopupShowStatus("hint", true);
        config->saveAccount("alice");
        EXPECT_FALSE(m_core->IsShowPopup("hint")) << "bob's choice leaves alice's alone";
    }
}

}  // namespace
