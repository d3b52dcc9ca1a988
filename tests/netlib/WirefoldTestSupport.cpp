/*
 * Runs a real server and client against each other on loopback and turns their callbacks into
 * events a test can wait for. The fixture starts the server on a free port, connects the client to
 * it and attaches an event log to either end. Callbacks append to the log's queues under one
 * mutex, and the test thread takes entries out in order of arrival, with a time limit. StartServer
 * must come before ConnectPair, which needs its port and its accept callback. A global environment
 * sends the library's log lines to a temporary folder.
 */
#include "WirefoldTestSupport.h"

#include "Tarnet.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace wirefoldtest {

TempFolder::TempFolder()
{
    // mkdtemp overwrites the X characters in place, so the pattern is copied into a writable
    // buffer with a terminating zero. On failure the path stays empty, which the fixture's SetUp
    // checks.
    std::string pattern = (std::filesystem::temp_directory_path() / "wirefold-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()))
        m_path = name.data();
}

TempFolder::~TempFolder()
{
    // The overload with an error code does not report file system errors by throwing, which a
    // destructor must not do.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

// Binding to port 0 lets the system choose a free port, and getsockname reads back which one. The
// result is 0 if either call fails. The socket is closed before returning, so the port is not
// reserved for the caller.
int FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

void EventLog::AddAccepted(const wirefold::TcpConnectionPtr& conn)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_accepted.push_back(conn);
    // All four queues share this condition variable. Waking a single waiter could pick one that
    // waits for another queue, so all are woken and check their own.
    m_changed.notify_all();
}

void EventLog::AddPackage(const std::string& data, int err, const std::string& msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packages.push_back(Package{data, err, msg});
    m_changed.notify_all();
}

void EventLog::AddRecv(int bytes, int err, const std::string& msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recvs.push_back(Count{bytes, err, msg});
    m_changed.notify_all();
}

void EventLog::AddSend(int bytes, int err, const std::string& msg)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sends.push_back(Count{bytes, err, msg});
    m_changed.notify_all();
}

// Takes the oldest entry, so each event is handed out once. The predicate is tested before
// sleeping, so an event logged before the call counts at once, and it is tested again after each
// wake-up. On a time-out the function returns false and leaves out unchanged.
template <typename T>
bool EventLog::WaitFront(std::deque<T>& queue, T& out, std::chrono::milliseconds wait)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_changed.wait_for(lock, wait, [&queue] { return !queue.empty(); }))
        return false;
    out = queue.front();
    queue.pop_front();
    return true;
}

// On a time-out the pointer comes back empty; ConnectPair checks for that.
wirefold::TcpConnectionPtr EventLog::WaitAccepted(std::chrono::milliseconds wait)
{
    wirefold::TcpConnectionPtr conn;
    WaitFront(m_accepted, conn, wait);
    return conn;
}

bool EventLog::WaitPackage(Package& package, std::chrono::milliseconds wait)
{
    return WaitFront(m_packages, package, wait);
}

bool EventLog::WaitRecv(Count& count, std::chrono::milliseconds wait)
{
    return WaitFront(m_recvs, count, wait);
}

bool EventLog::WaitSend(Count& count, std::chrono::milliseconds wait)
{
    return WaitFront(m_sends, count, wait);
}

std::size_t EventLog::AcceptedCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accepted.size();
}

// Counts only callbacks not yet taken by WaitRecv, and does not wait for more.
std::size_t EventLog::RecvCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_recvs.size();
}

void EventLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only this queue holds connections; the others hold plain values and may stay.
    m_accepted.clear();
}

void EventLog::OnAccept(const wirefold::TcpConnectionPtr& conn, void* user)
{
    // The user pointer must be the EventLog given to accept_set_p_user, because the cast cannot
    // check it.
    static_cast<EventLog*>(user)->AddAccepted(conn);
}

// The callbacks capture this log by pointer, so it must outlive any callback of the connection.
// They replace the connection's three callbacks, and events from before the call are not recorded.
void EventLog::Attach(const wirefold::TcpConnectionPtr& conn)
{
    conn->set_boost_recv_until_callback(
        [this](const wirefold::TcpConnectionPtr&, const std::string& package, int err, const std::string& msg, void*) {
            AddPackage(package, err, msg);
        });
    conn->set_boost_async_recv_callback(
        [this](const wirefold::TcpConnectionPtr&, int bytes, int err, const std::string& msg, void*) {
            AddRecv(bytes, err, msg);
        });
    conn->set_boost_async_send_callback(
        [this](const wirefold::TcpConnectionPtr&, int bytes, int err, const std::string& msg, void*) {
            AddSend(bytes, err, msg);
        });
}

void LoopbackFixture::SetUp()
{
    ASSERT_FALSE(m_temp.path().empty());
}

// Copes with tests that started only one side or neither, and with a test that has already stopped
// its server.
void LoopbackFixture::TearDown()
{
    // Stop first, so that no callback hands out a connection any more; then
    // drop the connections: they run on their owners' I/O services.
    if (m_client)
        m_client->Stop();
    if (m_server)
        m_server->Stop();
    m_clientSide.reset();
    m_serverSide.reset();
    m_serverEvents.Clear();
    m_clientEvents.Clear();
    m_client.reset();
    m_server.reset();
}

// Makes the files on first use and keeps them for the test, so the server's certificate and the
// client's CA come from the same set. EXPECT_TRUE is used because ASSERT_TRUE cannot be used in a
// function that returns a value.
const TestCertificateFiles& LoopbackFixture::Certificates()
{
    if (!m_certificates) {
        m_certificates.reset(new TestCertificateFiles);
        std::string error;
        EXPECT_TRUE(TestCertificates::Make(m_temp.path(), "localhost", "DNS:localhost,IP:127.0.0.1", "secret",
                                           *m_certificates, error))
            << error;
    }
    return *m_certificates;
}

void LoopbackFixture::StartServer(bool tls, uint64_t threads, const std::string& watchdog)
{
    m_port = FreeLoopbackPort();
    m_server.reset(new wirefold::CTcpServer("127.0.0.1", static_cast<uint16_t>(m_port), threads, watchdog));
    if (tls) {
        const TestCertificateFiles& files = Certificates();
        ASSERT_TRUE(m_server->set_certificate_params(files.serverPem, "", files.dhPem));
    }
    // The callback and its user pointer are set before Run, so that the first connection already
    // finds them.
    m_server->set_accept_callback(&EventLog::OnAccept);
    m_server->accept_set_p_user(&m_serverEvents);
    ASSERT_EQ(0, m_server->Run());
}

void LoopbackFixture::ConnectPair(bool tls)
{
    m_client.reset(new wirefold::CTcpClient(2, std::string()));
    if (tls) {
        ASSERT_TRUE(m_client->SetCA(Certificates().caPem));
    }
    ASSERT_EQ(0, m_client->Run());
    ASSERT_EQ(0, m_client->Connect("127.0.0.1", static_cast<uint32_t>(m_port), 5, m_clientSide, std::string()));
    // Connect can return before the server's accept callback has run, so the server side is waited
    // for separately.
    m_serverSide = m_serverEvents.WaitAccepted(std::chrono::seconds(5));
    ASSERT_TRUE(m_serverSide);
    m_clientEvents.Attach(m_clientSide);
    m_serverEvents.Attach(m_serverSide);
}

namespace {

// Log lines of the library go below a temporary folder, never beside the
// test program.
class LogFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        m_folder.reset(new TempFolder);
        tarnetSetLogFolder(m_folder->path());
    }
    void TearDown() override
    {
        // Lines written later still go to the open file, which is gone with
        // the folder.
        m_folder.reset();
    }

private:
    std::unique_ptr<TempFolder> m_folder;
};

// The initialiser registers the environment before main runs the tests. GoogleTest takes ownership
// of the object, so it must not be deleted here.
const ::testing::Environment* const kLogFolder = ::testing::AddGlobalTestEnvironment(new LogFolderEnvironment);

} // namespace

} // namespace wirefoldtest
