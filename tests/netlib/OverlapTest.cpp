// Asynchronous operations of different kinds running at once on one
// connection: the time-out of one ends that one alone.
#include "WirefoldTestSupport.h"

#include <cerrno>
#include <string>

using namespace wirefoldtest;

namespace {

// Far more than the two sockets' buffers hold: a send of it waits for the
// peer to read.
const int kLargeSend = 32 << 20;
// Bounds the waits of a test that would otherwise hang; never reached when
// the library works.
const std::chrono::seconds kGuard(60);

std::string largeBlock()
{
    std::string block(static_cast<std::size_t>(kLargeSend), '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return block;
}

class WirefoldOverlapTest : public LoopbackFixture, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        LoopbackFixture::SetUp();
        StartServer(GetParam());
        ConnectPair(GetParam());
        m_clientSide->set_sync_recv_timeout(static_cast<int>(kGuard.count()));
    }
};

} // namespace

TEST_P(WirefoldOverlapTest, APackageWaitThatTimesOutLeavesASendToASlowPeerRunning)
{
    const std::string block = largeBlock();
    m_serverSide->set_recv_until_timeout(1);
    m_serverSide->set_async_send_timeout(static_cast<int>(kGuard.count()));
    m_serverSide->AsyncSend(block.data(), kLargeSend);
    m_serverSide->RecvUntil();
    EventLog::Package package;
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, kGuard));
    EXPECT_EQ(wirefold::WIREFOLD_ERR_TIMEOUT, package.err);

    // Only now does the peer read: the whole block, in order.
    std::string received(block.size(), '\0');
    EXPECT_EQ(kLargeSend, m_clientSide->SyncRecvWhile(&received[0], kLargeSend));
    EXPECT_TRUE(received == block);
    EventLog::Count sent;
    ASSERT_TRUE(m_serverEvents.WaitSend(sent, kGuard));
    EXPECT_EQ(0, sent.err) << sent.msg;
    EXPECT_EQ(kLargeSend, sent.bytes);
}

TEST_P(WirefoldOverlapTest, ASendThatTimesOutLeavesAPackageWaitAndItsBytes)
{
    const std::string block = largeBlock();
    m_serverSide->set_recv_until_timeout(static_cast<int>(kGuard.count()));
    m_serverSide->set_async_send_timeout(1);
    m_serverSide->RecvUntil();
    const std::string half = "half-";
    ASSERT_EQ(5, m_clientSide->SyncSendWhile(half.data(), 5));
    // The peer reads nothing of it: the send runs out of time.
    m_serverSide->AsyncSend(block.data(), kLargeSend);
    EventLog::Count sent;
    ASSERT_TRUE(m_serverEvents.WaitSend(sent, kGuard));
    EXPECT_EQ(wirefold::WIREFOLD_ERR_TIMEOUT, sent.err);
    EXPECT_LT(sent.bytes, kLargeSend);

    const std::string rest = "rest\r\n\r\n";
    ASSERT_EQ(static_cast<int>(rest.size()), m_clientSide->SyncSendWhile(rest.data(), static_cast<int>(rest.size())));
    EventLog::Package package;
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, kGuard));
    EXPECT_EQ(0, package.err) << package.msg;
    EXPECT_EQ("half-rest\r\n\r\n", package.data);
}

INSTANTIATE_TEST_SUITE_P(Transports, WirefoldOverlapTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "Tls" : "Plain"; });
