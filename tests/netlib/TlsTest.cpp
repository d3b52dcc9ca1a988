// TLS: verification of the server, the server's certificate, handshakes that
// fail or never finish, and the blocking SSL_NOCLN transport.
#include "WirefoldTestSupport.h"

#include "TarnetCapture.h"

#include <boost/make_shared.hpp>

#include <map>
#include <thread>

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

// Tests the TLS side of the library against servers on the loopback address: who is trusted, which
// certificate files load, and how handshakes and reads end when the peer misbehaves or leaves. The
// fixture supplies a certificate that clients can trust, and Other adds further ones by stem. A
// server gets its certificate before Run, and a client's SetCA comes before Connect. Results come
// back as return codes and event logs, and in a few tests as captured log lines.
class WirefoldTlsTest : public LoopbackFixture
{
protected:
    // A second certificate that names another host, and one the client
    // does not trust.
    const TestCertificateFiles& Other(const std::string& stem, const std::string& names)
    {
        // Makes the files on first use and returns the same ones for that stem afterwards; the
        // names then have no effect.
        std::unique_ptr<TestCertificateFiles>& slot = m_other[stem];
        if (!slot) {
            slot.reset(new TestCertificateFiles);
            std::string error;
            // EXPECT is used because the ASSERT macros cannot leave a function that returns a
            // value.
            EXPECT_TRUE(TestCertificates::Make(m_temp.path(), stem, names, "secret", *slot, error)) << error;
        }
        return *slot;
    }

    // Holds pointers, so a returned reference stays valid while further stems are added.
    std::map<std::string, std::unique_ptr<TestCertificateFiles>> m_other;
};

} // namespace

// Starts a new server and client for each row, so that no trust setting carries over to the next.
TEST_F(WirefoldTlsTest, ClientVerifiesTheServer)
{
    enum Trust { TRUST_SERVER_CA, TRUST_OTHER_CA, TRUST_SYSTEM };
    struct Row
    {
        const char* name;
        // Gives the server the certificate for elsewhere.invalid, although the client connects to
        // 127.0.0.1.
        bool serverNamesOtherHost;
        Trust trust;
        bool verify;
        int expected;
    };
    // Each refused row has one fault: a wrong CA, no CA of its own, or a wrong name. The last row
    // repeats the wrong CA with verification off and must connect.
    const Row rows[] = {
        {"trusted CA and matching address", false, TRUST_SERVER_CA, true, 0},
        {"CA that did not sign the server", false, TRUST_OTHER_CA, true, -1},
        {"system store does not know a self-signed server", false, TRUST_SYSTEM, true, -1},
        {"certificate for another host", true, TRUST_SERVER_CA, true, -1},
        {"verification turned off by the caller", false, TRUST_OTHER_CA, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TestCertificateFiles& serverFiles =
            row.serverNamesOtherHost ? Other("elsewhere", "DNS:elsewhere.invalid") : Certificates();
        m_port = FreeLoopbackPort();
        CTcpServer server("127.0.0.1", static_cast<uint16_t>(m_port), 2, "");
        ASSERT_TRUE(server.set_certificate_params(serverFiles.serverPem, "", serverFiles.dhPem));
        ASSERT_EQ(0, server.Run());

        CTcpClient client(2, "");
        // The fixture's or elsewhere's own CA is trusted in the first case, an unrelated one in
        // the second; the system row passes an empty path, which SetCA must accept.
        const std::string ca = row.trust == TRUST_SERVER_CA  ? serverFiles.caPem
                               : row.trust == TRUST_OTHER_CA ? Other("stranger", "DNS:localhost").caPem
                                                              : std::string();
        ASSERT_TRUE(client.SetCA(ca));
        client.set_verify_peer(row.verify);
        ASSERT_EQ(0, client.Run());
        TcpConnectionPtr conn;
        // A refused certificate is reported at once, not at the time-out: the
        // answer comes before the connection's own minute runs out.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(row.expected, client.Connect("127.0.0.1", static_cast<uint32_t>(m_port), 60, conn, ""));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
        // Even a refused connection is handed to the caller, and it must be closed.
        ASSERT_TRUE(conn);
        EXPECT_EQ(row.expected == 0, conn->is_open());
        conn.reset();
        client.Stop();
        server.Stop();
    }
}

TEST_F(WirefoldTlsTest, EchoOverTlsAsynchronously)
{
    StartServer(true);
    ConnectPair(true);
    const std::string data(50000, 'z');
    m_clientSide->AsyncSend(data.data(), static_cast<int>(data.size()));
    std::string received(data.size(), '\0');
    // A single request for all 50000 bytes, which TLS carries in several records, has to complete
    // once with the full count. The buffer must stay alive until then.
    m_serverSide->AsyncRecv(&received[0], static_cast<int>(received.size()));
    EventLog::Count count;
    ASSERT_TRUE(m_serverEvents.WaitRecv(count, std::chrono::seconds(5)));
    EXPECT_EQ(0, count.err) << count.msg;
    EXPECT_EQ(static_cast<int>(data.size()), count.bytes);
    EXPECT_EQ(data, received);
    // The same count object is filled again, this time with the client's send result.
    ASSERT_TRUE(m_clientEvents.WaitSend(count, std::chrono::seconds(5)));
    EXPECT_EQ(static_cast<int>(data.size()), count.bytes);

    // Blocking in the other direction, more than the socket buffers hold.
    const std::string bulk(4 * 1024 * 1024, 'b');
    std::string back(bulk.size(), '\0');
    int got = 0;
    // Reads on a second thread because the sender blocks once the buffers are full; with both
    // calls on one thread neither could finish. got is read only after the join.
    std::thread reader([&] { got = m_clientSide->SyncRecvWhile(&back[0], static_cast<int>(back.size())); });
    EXPECT_EQ(static_cast<int>(bulk.size()), m_serverSide->SyncSendWhile(bulk.data(), static_cast<int>(bulk.size())));
    reader.join();
    EXPECT_EQ(static_cast<int>(bulk.size()), got);
    // Compares inside EXPECT_TRUE, so a mismatch does not print 4 MiB twice.
    EXPECT_TRUE(back == bulk);
}

// A client that speaks no TLS must neither be reported as accepted nor keep the server from taking
// the next one.
TEST_F(WirefoldTlsTest, PlainClientIsDroppedAndTheNextIsAccepted)
{
    StartServer(true);
    CTcpClient plain(1, "");
    TcpConnectionPtr conn;
    // Returns 0 because a plain connect ends with the TCP connection and does not wait for the
    // server's handshake.
    ASSERT_EQ(0, plain.Connect("127.0.0.1", static_cast<uint32_t>(m_port), 2, conn, ""));
    const std::string hello = "GET / HTTP/1.0\r\n\r\n";
    conn->SyncSendWhile(hello.data(), static_cast<int>(hello.size()));
    // The HTTP text is no TLS handshake, so no accepted connection may turn up within the wait.
    EXPECT_FALSE(m_serverEvents.WaitAccepted(std::chrono::milliseconds(300)));
    conn.reset();

    ConnectPair(true);
    EXPECT_TRUE(m_serverSide->is_open());
}

TEST_F(WirefoldTlsTest, CertificateParameters)
{
    struct Row
    {
        const char* name;
        bool encrypted;
        std::string password;
        // When false, the DH path names a file that does not exist, which must fail the whole
        // call.
        bool dhPresent;
        bool expected;
    };
    const Row rows[] = {
        {"plain key", false, "", true, true},
        {"encrypted key with its password", true, "secret", true, true},
        {"encrypted key with a wrong password", true, "wrong", true, false},
        {"missing DH parameters", false, "", false, false},
    };
    const TestCertificateFiles& files = Certificates();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTcpServer server("127.0.0.1", static_cast<uint16_t>(FreeLoopbackPort()), 1, "");
        // Nothing is run here: the files are loaded and checked inside this call.
        EXPECT_EQ(row.expected,
                  server.set_certificate_params(row.encrypted ? files.encryptedPem : files.serverPem, row.password,
                                                row.dhPresent ? files.dhPem : m_temp.file("missing-dh.pem")));
        // The password is kept even when the call fails, as with "wrong" in the third row.
        EXPECT_EQ(row.password, server.GetPassword());
    }
}

TEST_F(WirefoldTlsTest, HandshakeThatNeverFinishesIsCancelled)
{
    // A peer that accepts TCP (in the kernel's backlog) but never answers.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port is left at 0, so the kernel picks a free one at bind.
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, ::listen(listener, 4));
    // Reads back the chosen port, which is still in network byte order; hence the ntohs below.
    ASSERT_EQ(0, ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length));

    CTcpClient client(2, "");
    // The CA makes this a TLS client. A plain one would get 0 from Connect, as the kernel
    // completes the TCP connection by itself.
    ASSERT_TRUE(client.SetCA(Certificates().caPem));
    ASSERT_EQ(0, client.Run());
    TcpConnectionPtr conn;
    // The server's part of the handshake never comes, so the one-second limit has to end the call.
    EXPECT_EQ(-1, client.Connect("127.0.0.1", ntohs(address.sin_port), 1, conn, ""));
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->is_open());
    conn.reset();
    client.Stop();
    ::close(listener);
}

// Takes one SSL_NOCLN connection through blocking sends and reads, a refused asynchronous read and
// the peer's close.
TEST_F(WirefoldTlsTest, BlockingTransportWithoutThePool)
{
    StartServer(true);
    boost::asio::io_service io;  // never run: this transport needs no pool
    TcpConnectionPtr conn = boost::make_shared<CTcpConnection>(io, wirefold::TRANSPORT_SSL_NOCLN);
    ASSERT_TRUE(conn->SetCA(Certificates().caPem));
    ASSERT_EQ(0, conn->Connect("127.0.0.1", m_port, 3, ""));
    m_serverSide = m_serverEvents.WaitAccepted(std::chrono::seconds(5));
    ASSERT_TRUE(m_serverSide);
    m_serverEvents.Attach(m_serverSide);

    const std::string request = "ping\r\n\r\n";
    EXPECT_EQ(static_cast<int>(request.size()), conn->SyncSendWhile(request.data(), static_cast<int>(request.size())));
    std::string package;
    int err = -1;
    std::string msg;
    m_serverSide->RecvUntil(package, err, msg);
    EXPECT_EQ(0, err) << msg;
    EXPECT_EQ(request, package);

    // Five bytes follow the separator: RecvUntil must return only "pong\r\n\r\n" and keep "extra"
    // for the next read.
    const std::string reply = "pong\r\n\r\nextra";
    EXPECT_EQ(static_cast<int>(reply.size()),
              m_serverSide->SyncSendWhile(reply.data(), static_cast<int>(reply.size())));
    conn->RecvUntil(package, err, msg);
    EXPECT_EQ(0, err) << msg;
    EXPECT_EQ("pong\r\n\r\n", package);
    char extra[5];
    // Has to deliver the bytes left over from the package read; the server sends nothing more.
    EXPECT_EQ(5, conn->SyncRecvWhile(extra, 5));
    EXPECT_EQ("extra", std::string(extra, 5));

    // Asynchronous operations are refused on this transport.
    int refused = 0;
    conn->set_boost_async_recv_callback([&refused](const TcpConnectionPtr&, int, int e, const std::string&, void*) {
        refused = e;
    });
    conn->AsyncRecv(extra, 5);
    // The io_service never runs, so the callback can only have been called inside AsyncRecv, on
    // this thread.
    EXPECT_EQ(boost::asio::error::operation_not_supported, refused);

    // The peer closing is seen as such.
    TarnetCapture capture;
    // The id appears in the log line checked below.
    conn->set_connect_id(3);
    m_serverSide->Close();
    m_serverSide.reset();
    conn->RecvUntil(package, err, msg);
    // An orderly close is reported as "closed" on this transport; the SSL transport reports
    // "disconnect" in the next test.
    EXPECT_EQ(wirefold::WIREFOLD_ERR_CLOSED, err);
    EXPECT_EQ("closed", msg);
    EXPECT_TRUE(capture.contains("RecvUntil SSL_NOCLN peer close, connect_id:3")) << capture.joined();
}

// Over the SSL transport a peer that leaves ends a blocking read with an
// error: the package mode reports "disconnect", a read of a given size -1,
// and the log line names the error.
TEST_F(WirefoldTlsTest, BlockingReadsSeeThePeerLeave)
{
    StartServer(true);
    ConnectPair(true);
    TarnetCapture capture;
    // Marks this connection's log lines with 5, which the checks below look for.
    m_serverSide->set_connect_id(5);
    m_clientSide->Close();
    std::string package;
    int err = -1;
    std::string msg;
    m_serverSide->RecvUntil(package, err, msg);
    EXPECT_EQ(wirefold::WIREFOLD_ERR_DISCONNECT, err);
    EXPECT_EQ("disconnect", msg);
    EXPECT_TRUE(capture.contains("RecvUntil SSL fail, disconnect. connect_id:5, errno:")) << capture.joined();
    // Counted before the next read can add a log line of its own.
    EXPECT_EQ(1, capture.count("errstr:")) << capture.joined();
    char destination[4];
    // Reading again after the failure must return -1 at once and not wait for data.
    EXPECT_EQ(-1, m_serverSide->SyncRecvWhile(destination, 4));
    EXPECT_TRUE(capture.contains("SyncRecvWhile SSL error, connect_id:5")) << capture.joined();
}

// Close has two duties here: to end the server's own pending read with an error, and to let the
// client's next read fail promptly.
TEST_F(WirefoldTlsTest, CloseWithAReadPendingEndsItAndTellsThePeer)
{
    StartServer(true);
    ConnectPair(true);
    m_serverSide->RecvUntil();  // pending on the pool when Close comes
    // Gives the request time to start on the pool; otherwise Close might come before the read is
    // pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    m_serverSide->Close();
    EXPECT_FALSE(m_serverSide->is_open());
    EventLog::Package package;
    ASSERT_TRUE(m_serverEvents.WaitPackage(package, std::chrono::seconds(5)));
    // The pending request must still be answered, with some error and no data; which error is left
    // open.
    EXPECT_NE(0, package.err);
    EXPECT_TRUE(package.data.empty());

    // The client learns that the connection ended instead of waiting it out
    // (which would answer with the time-out's error).
    m_clientSide->set_sync_recv_timeout(5);
    std::string received;
    int err = -1;
    std::string msg;
    m_clientSide->RecvUntil(received, err, msg);
    EXPECT_EQ(wirefold::WIREFOLD_ERR_DISCONNECT, err);
    EXPECT_EQ("disconnect", msg);
}
