// Connecting, closing and the client's and server's life cycle.
#include "WirefoldTestSupport.h"

#include "TarnetCapture.h"

#include <boost/make_shared.hpp>

#include <atomic>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace wirefoldtest;
using wirefold::CTcpClient;
using wirefold::CTcpConnection;
using wirefold::CTcpServer;
using wirefold::TcpConnectionPtr;

namespace {

// Drives plain TCP connects, closes and start/stop sequences through real sockets on the loopback
// address. The fixture carries the state between steps: StartServer or a hand-built m_server comes
// first, then ConnectPair or a client's own Connect, and the accepted end arrives through
// m_serverEvents. Tests that need other server settings fill m_port and m_server themselves before
// connecting. Failures are read from return codes, from is_open and, for a server that cannot
// start, from the captured log.
class WirefoldConnectTest : public LoopbackFixture
{
};

} // namespace

// Runs each row against a fresh port and compares the code from Connect: -1 when the connect
// itself fails, -2 when binding the local address fails first.
TEST_F(WirefoldConnectTest, FailedConnectsReportTheirCause)
{
    struct Row
    {
        const char* name;
        // Local address to bind before connecting; an empty one asks for no particular address.
        std::string bindIp;
        bool listening;
        int expected;
    };
    // Both -2 rows have a live server, so the failure can only come from the bind and not from a
    // refused connect.
    const Row rows[] = {
        {"nothing listens", "", false, -1},
        {"bind address that is not local", "203.0.113.1", true, -2},
        {"bind address that is no address", "local", true, -2},
    };
    boost::asio::io_service io;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's server is stopped before the events are cleared, so the accept count
        // checked below belongs to this row alone.
        if (m_server)
            m_server->Stop();
        m_serverEvents.Clear();
        m_server.reset();
        if (row.listening)
            StartServer(false);
        else
            m_port = FreeLoopbackPort();
        // The io_service is never run in this test, so a plain TCP Connect has to finish on the
        // calling thread.
        TcpConnectionPtr conn = boost::make_shared<CTcpConnection>(io, wirefold::TRANSPORT_TCP);
        EXPECT_EQ(row.expected, conn->Connect("127.0.0.1", m_port, 2, row.bindIp));
        EXPECT_FALSE(conn->is_open());
        // Gives the server time to log an accept; without the pause a zero count could just mean
        // that the check came too early.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(0u, m_serverEvents.AcceptedCount()) << "no connect attempt after a failed bind";
    }

    // Through the client, the caller holds the failed connection.
    CTcpClient client(1, "");
    TcpConnectionPtr conn;
    // This client was never started with Run, and the free port has no listener, so the refusal
    // has to come back without a pool.
    EXPECT_EQ(-1, client.Connect("127.0.0.1", static_cast<uint32_t>(FreeLoopbackPort()), 2, conn, ""));
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->is_open());
}

TEST_F(WirefoldConnectTest, CloseTwiceAndAddresses)
{
    StartServer(false);
    ConnectPair(false);
    EXPECT_EQ("127.0.0.1", m_clientSide->remote_ip());
    EXPECT_EQ(m_port, m_clientSide->remote_port());
    // The port the client picked for itself is the one the server must see as its peer's.
    EXPECT_EQ(m_clientSide->local_port(), m_serverSide->remote_port());
    EXPECT_EQ("127.0.0.1", m_serverSide->local_connect_ip());
    EXPECT_EQ(0, m_clientSide->SetLinger(1));
    EXPECT_TRUE(m_clientSide->is_open());
    m_clientSide->Close();
    EXPECT_FALSE(m_clientSide->is_open());
    // A second Close must do no harm, and the address getters must then answer with an empty
    // string and 0.
    m_clientSide->Close();
    EXPECT_FALSE(m_clientSide->is_open());
    EXPECT_EQ("", m_clientSide->remote_ip());
    EXPECT_EQ(0, m_clientSide->remote_port());
}

// Shows that a connection takes its settings from the client at Connect: the first keeps "\n" and
// 3 after the client has moved on to "|" and 7.
TEST_F(WirefoldConnectTest, ClientSettingsReachOnlyLaterConnections)
{
    StartServer(false);
    CTcpClient client(1, "");
    ASSERT_EQ(0, client.Run());
    client.set_recv_sep("\n");
    client.set_async_recv_timeout(3);
    client.set_sync_recv_timeout(4);
    TcpConnectionPtr first;
    ASSERT_EQ(0, client.Connect("127.0.0.1", static_cast<uint32_t>(m_port), 2, first, ""));
    client.set_recv_sep("|");
    client.set_async_recv_timeout(7);
    TcpConnectionPtr second;
    ASSERT_EQ(0, client.Connect("127.0.0.1", static_cast<uint32_t>(m_port), 2, second, ""));
    EXPECT_EQ("\n", first->get_recv_sep());
    EXPECT_EQ(3, first->get_async_recv_timeout());
    EXPECT_EQ(4, first->get_sync_recv_timeout());
    EXPECT_EQ("|", second->get_recv_sep());
    EXPECT_EQ(7, second->get_async_recv_timeout());
    // No connect id was set, so it is still 0.
    EXPECT_EQ(0, first->get_connect_id());
    // Both connections are released before the client that made them is stopped.
    first.reset();
    second.reset();
    client.Stop();
}

// A SetCA that fails must leave the client on plain TCP. The server here speaks no TLS, so a
// client that tried a handshake could not get 0 from Connect.
TEST_F(WirefoldConnectTest, MissingCaFileKeepsPlainTcp)
{
    StartServer(false);
    m_client.reset(new CTcpClient(1, ""));
    EXPECT_FALSE(m_client->SetCA(m_temp.file("missing-ca.pem")));
    ASSERT_EQ(0, m_client->Run());
    ASSERT_EQ(0, m_client->Connect("127.0.0.1", static_cast<uint32_t>(m_port), 2, m_clientSide, ""));
    m_serverSide = m_serverEvents.WaitAccepted(std::chrono::seconds(5));
    ASSERT_TRUE(m_serverSide);
    // Plain bytes arrive as sent: no TLS layer on either side.
    const std::string hello = "plain\r\n\r\n";
    ASSERT_EQ(static_cast<int>(hello.size()), m_clientSide->SyncSendWhile(hello.data(), static_cast<int>(hello.size())));
    std::string package;
    int err = -1;
    std::string msg;
    // The test sets no separator; the message ends in "\r\n\r\n", so the package is expected to be
    // the whole message, separator included.
    m_serverSide->RecvUntil(package, err, msg);
    EXPECT_EQ(0, err);
    EXPECT_EQ(hello, package);
}

// Two ways for Run to fail, told apart by their log lines: a port that is taken and an address
// that cannot be parsed. The capture has to exist before the first Run.
TEST_F(WirefoldConnectTest, ServerRunFailures)
{
    StartServer(false);
    TarnetCapture capture;
    // Same address and port as the fixture's running server, so the bind is refused.
    CTcpServer taken("127.0.0.1", static_cast<uint16_t>(m_port), 1, "");
    EXPECT_EQ(-1, taken.Run());
    EXPECT_TRUE(capture.contains("Server bind fail. ip:127.0.0.1")) << capture.joined();

    CTcpServer invalid("no address at all", static_cast<uint16_t>(FreeLoopbackPort()), 1, "");
    EXPECT_EQ(-1, invalid.Run());
    EXPECT_TRUE(capture.contains("can't listen at port. ip:no address at all")) << capture.joined();
}

TEST_F(WirefoldConnectTest, EmptyListenAddressListensOnAllAddresses)
{
    m_port = FreeLoopbackPort();
    m_server.reset(new CTcpServer("", static_cast<uint16_t>(m_port), 1, ""));
    // The callback and its user pointer are registered before Run, because ConnectPair learns of
    // the accepted connection through m_serverEvents.
    m_server->set_accept_callback(&EventLog::OnAccept);
    m_server->accept_set_p_user(&m_serverEvents);
    ASSERT_EQ(0, m_server->Run());
    ConnectPair(false);
    EXPECT_EQ("127.0.0.1", m_serverSide->remote_ip());
}

// Leaves the scope without calling Stop, so the destructors have to end the pools. Had either
// waited for the pending read to finish by itself, the test would hang.
TEST_F(WirefoldConnectTest, DestroyingARunningClientOrServerStopsIt)
{
    const int port = FreeLoopbackPort();
    {
        // Declared before the client and therefore destroyed after it.
        CTcpServer server("127.0.0.1", static_cast<uint16_t>(port), 3, "");
        ASSERT_EQ(0, server.Run());
        CTcpClient client(3, "");
        ASSERT_EQ(0, client.Run());
        TcpConnectionPtr conn;
        ASSERT_EQ(0, client.Connect("127.0.0.1", static_cast<uint32_t>(port), 2, conn, ""));
        conn->RecvUntil();  // a read pending on the pool when both go
        // Lets the read reach the pool, so that it is really pending when the scope ends.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        conn.reset();
    }
    // Nothing listens any more.
    CTcpClient probe(1, "");
    TcpConnectionPtr conn;
    // The refused connect shows that the listening socket went away with the server.
    EXPECT_EQ(-1, probe.Connect("127.0.0.1", static_cast<uint32_t>(port), 1, conn, ""));
}

// Sixteen threads share one client. The accept callback asks for the first package, and each
// receive callback sends it back and asks for the next, so a connection has one request open at a
// time.
TEST_F(WirefoldConnectTest, ManyClientsAtOnce)
{
    // An echo server: every package goes back as it came.
    m_port = FreeLoopbackPort();
    m_server.reset(new CTcpServer("127.0.0.1", static_cast<uint16_t>(m_port), 4, ""));
    struct Echo
    {
        // Guards the list, since accept callbacks run on the server's threads while the test
        // thread reads it at the end.
        std::mutex mutex;
        std::vector<TcpConnectionPtr> connections;
    } echo;
    m_server->set_recv_until_callback([](const TcpConnectionPtr& conn, const std::string& package, int err,
                                         const std::string&, void*) {
        // Returning without another RecvUntil ends the loop for this connection, for example when
        // the client has left.
        if (err != 0)
            return;
        conn->SyncSendWhile(package.data(), static_cast<int>(package.size()));
        conn->RecvUntil();
    });
    m_server->set_accept_callback([](const TcpConnectionPtr& conn, void* user) {
        Echo* state = static_cast<Echo*>(user);
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->connections.push_back(conn);
        }
        conn->RecvUntil();
    });
    m_server->accept_set_p_user(&echo);
    ASSERT_EQ(0, m_server->Run());

    const int kClients = 16;
    const int kMessages = 40;
    CTcpClient client(2, "");
    ASSERT_EQ(0, client.Run());
    std::atomic<int> echoed{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < kClients; ++c) {
        // The index is captured by value because the loop goes on changing it; everything else is
        // shared by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, c] {
            TcpConnectionPtr conn;
            if (client.Connect("127.0.0.1", static_cast<uint32_t>(m_port), 5, conn, "") != 0)
                return;
            for (int m = 0; m < kMessages; ++m) {
                const std::string message =
                    "client " + std::to_string(c) + " message " + std::to_string(m) + "\r\n\r\n";
                if (conn->SyncSendWhile(message.data(), static_cast<int>(message.size())) !=
                    static_cast<int>(message.size()))
                    return;
                std::string package;
                int err = -1;
                std::string msg;
                conn->RecvUntil(package, err, msg);
                // Each thread waits for its echo before sending again, so a lost, mixed-up or
                // reordered package shows as a mismatch at once.
                if (err != 0 || package != message)
                    return;
                ++echoed;
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    // A thread that fails returns early and leaves the total short of 16 * 40 = 640.
    EXPECT_EQ(kClients * kMessages, echoed.load());
    client.Stop();
    // The server belongs to the fixture and outlives the local echo state, so it has to stop
    // before that state is destroyed.
    m_server->Stop();
    std::lock_guard<std::mutex> lock(echo.mutex);
    EXPECT_EQ(static_cast<std::size_t>(kClients), echo.connections.size());
    echo.connections.clear();
}
