// Reads of a given size, time-outs and peers that go away.
#include "WirefoldTestSupport.h"

#include "TarnetCapture.h"

#include <cerrno>
#include <thread>

using namespace wirefoldtest;
using wirefold::TcpConnectionPtr;

namespace {

// Gives each test one plain connected pair before its body runs. The tests send from the client
// side and receive on the server side, whose callbacks land in m_serverEvents.
class WirefoldTransferTest : public LoopbackFixture
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        StartServer(false);
        ConnectPair(false);
    }

    // Blocks until SyncSendWhile has reported the full byte count. ASSERT_EQ leaves only this
    // helper on failure, so the calling test goes on after a failed send.
    void Send(const std::string& data)
    {
        ASSERT_EQ(static_cast<int>(data.size()), m_clientSide->SyncSendWhile(data.data(), static_cast<int>(data.size())));
    }

    // Leaves bytes in the server side's receive buffer: a package with
    // something behind it, read in one go.
    void BufferBehindPackage(const std::string& behind)
    {
        // With "\n" as separator, "p\n" is a complete package and whatever follows it is left
        // over. The separator stays set for the rest of the test.
        m_serverSide->set_recv_sep("\n");
        Send("p\n" + behind);
        // Gives the bytes time to cross loopback, so that the read ending the package also picks
        // up those behind it. Without the pause some could still be in the socket and the buffer
        // would be short.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::string package;
        int err = -1;
        std::string msg;
        m_serverSide->RecvUntil(package, err, msg);
        ASSERT_EQ(0, err);
        ASSERT_EQ("p\n", package);
    }
};

} // namespace

TEST_F(WirefoldTransferTest, AsyncRecvStartsWithTheBufferedBytes)
{
    BufferBehindPackage("abcd");
    char destination[10] = {0};
    m_serverSide->AsyncRecv(destination, 10);
    // Four of the ten bytes are there, so the read must stay open; the six sent next complete it,
    // 4 + 6 = 10.
    EXPECT_EQ(0u, m_serverEvents.RecvCount());
    Send("efghij");
    EventLog::Count done;
    ASSERT_TRUE(m_serverEvents.WaitRecv(done, std::chrono::seconds(5)));
    EXPECT_EQ(10, done.bytes);
    EXPECT_EQ(0, done.err);
    EXPECT_EQ("abcdefghij", std::string(destination, 10));
}

TEST_F(WirefoldTransferTest, AsyncRecvTimesOutOnceAndCancelsItsRead)
{
    m_serverSide->set_async_recv_timeout(1);
    char destination[10] = {0};
    Send("abc");
    const auto start = std::chrono::steady_clock::now();
    m_serverSide->AsyncRecv(destination, 10);
    EventLog::Count timedOut;
    ASSERT_TRUE(m_serverEvents.WaitRecv(timedOut, std::chrono::seconds(5)));
    // The lower bound sits 100 ms under the one-second time-out, which leaves room for small timer
    // differences while still proving that the read waited.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    // The bytes that did arrive are counted in the time-out's callback, so a caller learns how
    // much of the destination was filled.
    EXPECT_EQ(3, timedOut.bytes);
    EXPECT_EQ(wirefold::WIREFOLD_ERR_TIMEOUT, timedOut.err);
    EXPECT_EQ("timeout", timedOut.msg);

    // The rest arriving later must not complete the abandoned read: no
    // second callback, and the bytes go to the next operation.
    Send("defghij");
    EventLog::Count late;
    EXPECT_FALSE(m_serverEvents.WaitRecv(late, std::chrono::milliseconds(300)));
    char next[7] = {0};
    EXPECT_EQ(7, m_serverSide->SyncRecvWhile(next, 7));
    EXPECT_EQ("defghij", std::string(next, 7));
}

TEST_F(WirefoldTransferTest, AsyncRecvRefusesANegativeSizeAndKeepsTheBufferedBytes)
{
    BufferBehindPackage("abcd");
    // With a time-out set, a read started despite the negative size would report within the
    // five-second wait, and its error would differ from EINVAL.
    m_serverSide->set_async_recv_timeout(1);
    char destination[8] = "-------";
    m_serverSide->AsyncRecv(destination, -1);
    EventLog::Count refused;
    ASSERT_TRUE(m_serverEvents.WaitRecv(refused, std::chrono::seconds(5)));
    EXPECT_EQ(EINVAL, refused.err);
    EXPECT_EQ(0, refused.bytes);
    EXPECT_EQ("-------", std::string(destination));
    // The client sends nothing more, so these four bytes can come only from the buffer that the
    // refused call left alone.
    m_serverSide->AsyncRecv(destination, 4);
    EventLog::Count taken;
    ASSERT_TRUE(m_serverEvents.WaitRecv(taken, std::chrono::seconds(5)));
    EXPECT_EQ(4, taken.bytes);
    EXPECT_EQ("abcd", std::string(destination, 4));
}

TEST_F(WirefoldTransferTest, RecvUntilTimesOutAndEmptiesTheBuffer)
{
    m_serverSide->set_recv_until_timeout(1);
    Send("no separator here");
    m_serverSide->RecvUntil();
    EventLog::Package package;
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, std::chrono::seconds(5)));
    EXPECT_EQ(wirefold::WIREFOLD_ERR_TIMEOUT, package.err);
    EXPECT_EQ("timeout", package.msg);
    EXPECT_TRUE(package.data.empty());
    // No partial package survives: the next one starts fresh.
    Send("whole\r\n\r\n");
    // Had the 17 bytes of the first message survived, this package would read "no separator
    // herewhole" before its line ends.
    m_serverSide->RecvUntil();
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, std::chrono::seconds(5)));
    EXPECT_EQ(0, package.err);
    EXPECT_EQ("whole\r\n\r\n", package.data);
}

TEST_F(WirefoldTransferTest, BlockingPackageModeReportsSilenceAndClose)
{
    std::string package;
    int err = -1;
    std::string msg;

    TarnetCapture capture;
    m_serverSide->set_connect_id(7);
    m_serverSide->set_sync_recv_timeout(1);
    const auto start = std::chrono::steady_clock::now();
    m_serverSide->RecvUntil(package, err, msg);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900));
    EXPECT_EQ(wirefold::WIREFOLD_ERR_TIMEOUT, err);
    EXPECT_EQ("timeout", msg);
    EXPECT_TRUE(capture.contains("RecvUntil TCP timeout, connect_id:7, wait_time:1.")) << capture.joined();

    // The time-out is raised to five seconds so that the peer's close, not another time-out, ends
    // the next call.
    m_serverSide->set_sync_recv_timeout(5);
    Send("half a mess");
    m_clientSide->Close();
    m_serverSide->RecvUntil(package, err, msg);
    EXPECT_EQ(wirefold::WIREFOLD_ERR_CLOSED, err);
    EXPECT_EQ("closed", msg);
    // The 11 bytes that came before the close have no separator behind them, so they are not
    // handed out as a package.
    EXPECT_TRUE(package.empty());
    EXPECT_TRUE(capture.contains("RecvUntil TCP peer close, connect_id:7")) << capture.joined();
}

TEST_F(WirefoldTransferTest, PeerThatDisconnectsMidMessage)
{
    // Asynchronous package mode: the error ends the package, nothing partial
    // is handed out.
    Send("partial message without its end");
    m_clientSide->Close();
    m_serverSide->RecvUntil();
    EventLog::Package package;
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, std::chrono::seconds(5)));
    // Only the presence of an error is required here, not a particular code, unlike the blocking
    // variant, where WIREFOLD_ERR_CLOSED is expected.
    EXPECT_NE(0, package.err);
    EXPECT_TRUE(package.data.empty());
}

TEST_F(WirefoldTransferTest, SyncRecvWhileReturnsWhatArrivedBeforeThePeerClosed)
{
    Send("12345");
    m_clientSide->Close();
    char destination[10];
    // A close ends SyncRecvWhile with the short count, 5 of 10, rather than a failure. The array
    // is not initialised, so only those five bytes may be compared.
    EXPECT_EQ(5, m_serverSide->SyncRecvWhile(destination, 10));
    EXPECT_EQ("12345", std::string(destination, 5));
}

TEST_F(WirefoldTransferTest, FailedSyncRecvKeepsTheBufferedBytes)
{
    BufferBehindPackage("xy");
    m_clientSide->Close();
    char destination[10];
    // The peer is gone before the rest came: failure, but "xy" stays.
    EXPECT_LE(m_serverSide->SyncRecv(destination, 10), 0);
    // Asking for just what is buffered succeeds although the peer has closed, which shows that the
    // failed call before it consumed nothing.
    EXPECT_EQ(2, m_serverSide->SyncRecv(destination, 2));
    EXPECT_EQ("xy", std::string(destination, 2));
}

TEST_F(WirefoldTransferTest, AsyncSendAndAsynRecvSome)
{
    const std::string data(100000, 'q');
    m_clientSide->AsyncSend(data.data(), static_cast<int>(data.size()));
    std::string received;
    char block[4096];
    // Each AsynRecvSome may deliver any part of the data up to one block, so 100000 bytes take at
    // least 25 rounds of 4096. The next read starts only after the callback of the last, because
    // both use the same block.
    while (received.size() < data.size()) {
        m_serverSide->AsynRecvSome(block, sizeof(block));
        EventLog::Count some;
        ASSERT_TRUE(m_serverEvents.WaitRecv(some, std::chrono::seconds(5)));
        ASSERT_EQ(0, some.err) << some.msg;
        // A round without bytes would make no progress and could keep the loop running, so it ends
        // the test.
        ASSERT_GT(some.bytes, 0);
        received.append(block, static_cast<std::size_t>(some.bytes));
    }
    EXPECT_EQ(data, received);
    EventLog::Count sent;
    ASSERT_TRUE(m_clientEvents.WaitSend(sent, std::chrono::seconds(5)));
    // The completion carries the total of the whole send, however many pieces the receiver saw.
    EXPECT_EQ(static_cast<int>(data.size()), sent.bytes);
    EXPECT_EQ(0, sent.err);
}
