// Throughput of framed messages over loopback.
//
// One sender writes 32 MB as messages of one size (ending in the separator
// "\r\n\r\n") in blocks of about 4 KB; the receiver cuts the stream into
// packages. Small messages show the cost per package, larger ones the cost
// per byte. Compared in one run, for each size:
//   plain  - two raw sockets; the receiver reads 2,048-byte blocks and cuts
//            packages itself, the same work Wirefold's package mode does;
//   TCP    - CTcpClient sends with SyncSendWhile, a CTcpServer connection
//            receives with the asynchronous RecvUntil chain;
//   TLS    - the same over TLS;
//   asio   - for reference, the bare boost.asio loop that Wirefold's package
//            mode is built on (2,048-byte reads through a strand, cutting
//            packages in the handler), without the library around it.
// Each case runs three times; the best run counts.
#include "TestCertificates.h"

#include "Tarnet.h"
#include "wirefold/CTcpClient.h"
#include "wirefold/CTcpConnection.h"
#include "wirefold/CTcpServer.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_service.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// 32u << 20 is 33,554,432 bytes. SetMessageSize divides this by the message size, so each size
// moves the same volume and only the number of packages differs.
const std::size_t kTotalBytes = 32u << 20;
const std::string kSeparator = "\r\n\r\n";
// The message size of the current round; the bench runs one size at a time.
int kMessageBytes = 64;
// Both counts stay 0 until SetMessageSize runs, and Block, the send loops and the receivers depend
// on them, so it has to be called before any run starts.
int kMessages = 0;
int kBatch = 0;

// Sets the three round values together. The message count is rounded down to a multiple of the
// batch, so that kMessages / kBatch blocks hold exactly the packages the receiver waits for. For
// 1,024 bytes: batch 4, 32,768 messages, 8,192 blocks; for 64 bytes: batch 64, 524,288 messages,
// also 8,192 blocks.
void SetMessageSize(int bytes)
{
    kMessageBytes = bytes;
    // A message larger than 4,096 bytes would give 0 here; the floor of 1 keeps the divisions by
    // kBatch valid.
    kBatch = std::max(1, 4096 / bytes);
    kMessages = static_cast<int>(kTotalBytes / static_cast<std::size_t>(bytes)) / kBatch * kBatch;
}

int PoolThreads()
{
    const char* text = std::getenv("WF_THREADS");
    // atoi gives 0 for text that is not a number, so an unset, non-numeric, zero or negative
    // WF_THREADS ends in the default of 2.
    return text && std::atoi(text) > 0 ? std::atoi(text) : 2;
}

typedef std::chrono::steady_clock Clock;

std::string Block()
{
    // The filler 'm' never forms part of the separator, so each message holds exactly one cut
    // point. The message must be at least four bytes long: the subtraction is unsigned and would
    // wrap to a huge length below that.
    const std::string message = std::string(kMessageBytes - kSeparator.size(), 'm') + kSeparator;
    std::string block;
    for (int i = 0; i < kBatch; ++i)
        block += message;
    return block;
}

// Finds a port number for CTcpServer, which is handed a number before it runs. The zeroed sin_port
// asks the kernel to choose, getsockname reads the choice back, and the port is returned in host
// byte order.
int FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

double RunPlain()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::listen(listener, 1);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);

    // Connecting before accepting works on one thread, because the kernel completes the handshake
    // for a listening socket and queues the connection until accept takes it.
    const int sender = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(sender, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    const int receiver = ::accept(listener, nullptr, nullptr);
    ::close(listener);

    const std::string block = Block();
    const Clock::time_point start = Clock::now();
    // Reading needs its own thread: the blocking sends below stop once the socket buffers are
    // full, and they go on only while the other end drains them. The time taken runs from before
    // this thread starts until it is joined, so it covers the last package cut.
    std::thread reading([receiver] {
        std::string buffer;
        char chunk[2048];
        int packages = 0;
        while (packages < kMessages) {
            const ssize_t got = ::recv(receiver, chunk, sizeof(chunk), 0);
            if (got <= 0)
                break;
            // Bytes after the last full package stay in the buffer. If one read ends in "\r\n" and
            // the next starts with "\r\n", the search finds the separator across the two reads.
            buffer.append(chunk, static_cast<std::size_t>(got));
            for (;;) {
                const std::size_t at = buffer.find(kSeparator);
                if (at == std::string::npos)
                    break;
                // The package is copied out though nothing reads it, so that each one bears the
                // cost of building its own string.
                std::string package(buffer, 0, at + kSeparator.size());
                buffer.erase(0, at + kSeparator.size());
                ++packages;
            }
        }
    });
    for (int i = 0; i < kMessages / kBatch; ++i) {
        std::size_t sent = 0;
        while (sent < block.size()) {
            // send may take only part of the block, so the loop resumes at the offset reached.
            // MSG_NOSIGNAL turns a closed peer into an error result instead of a SIGPIPE that
            // would end the process.
            const ssize_t n = ::send(sender, block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
    }
    reading.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    ::close(sender);
    ::close(receiver);
    return seconds;
}

// The bare loop: read 2,048 bytes through a strand, cut, read again.
class BareReader : public std::enable_shared_from_this<BareReader>
{
public:
    BareReader(boost::asio::io_service& io) : socket(io), m_strand(io) {}

    // Starts one asynchronous read. The handler holds a shared_ptr to the reader, which keeps the
    // socket and m_block alive until it has run; the object must therefore already be owned by a
    // shared_ptr when this is called.
    void Read()
    {
        std::shared_ptr<BareReader> self = shared_from_this();
        socket.async_read_some(
            boost::asio::buffer(m_block),
            boost::asio::bind_executor(m_strand, [self](const boost::system::error_code& ec, std::size_t bytes) {
                self->Handle(ec, bytes);
            }));
    }

    boost::asio::ip::tcp::socket socket;
    // Written on a pool thread and polled by RunBareAsio on the main thread, hence atomic.
    std::atomic<bool> done{false};

private:
    // Cuts all complete packages out of the bytes just read, then asks for more. The next read
    // starts only at the end, so a single read is pending at a time and m_block is not overwritten
    // while it is being copied.
    void Handle(const boost::system::error_code& ec, std::size_t bytes)
    {
        if (ec) {
            done = true;
            return;
        }
        m_buffer.append(m_block, bytes);
        for (;;) {
            const std::size_t at = m_buffer.find(kSeparator, m_begin);
            if (at == std::string::npos)
                break;
            std::string package(m_buffer, m_begin, at + kSeparator.size() - m_begin);
            m_begin = at + kSeparator.size();
            ++m_packages;
        }
        // Cut bytes are dropped only once they make up at least half of the buffer, which avoids
        // moving the rest for each package. With 1,448 bytes buffered and one 1,024-byte package
        // cut, 1,024 >= 724 holds and 424 bytes move to the front.
        if (m_begin >= m_buffer.size() / 2) {
            m_buffer.erase(0, m_begin);
            m_begin = 0;
        }
        if (m_packages >= kMessages) {
            done = true;
            return;
        }
        Read();
    }

    boost::asio::io_service::strand m_strand;
    char m_block[2048];
    std::string m_buffer;
    // Offset of the first byte not yet cut; what lies before it is already delivered and waits to
    // be erased.
    std::size_t m_begin = 0;
    int m_packages = 0;
};

double RunBareAsio()
{
    boost::asio::io_service io;
    boost::asio::ip::tcp::acceptor acceptor(
        io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
    auto reader = std::make_shared<BareReader>(io);
    boost::asio::ip::tcp::socket sender(io);
    sender.connect(acceptor.local_endpoint());
    acceptor.accept(reader->socket);
    // Without this guard io.run would return at once in the pool threads, as no read has been
    // started when they begin.
    auto work = boost::asio::make_work_guard(io);
    std::vector<std::thread> pool;
    for (int i = 0; i < PoolThreads(); ++i)
        pool.emplace_back([&io] { io.run(); });

    const std::string block = Block();
    const Clock::time_point start = Clock::now();
    reader->Read();
    for (int i = 0; i < kMessages / kBatch; ++i) {
        std::size_t sent = 0;
        while (sent < block.size()) {
            const ssize_t n = ::send(sender.native_handle(), block.data() + sent, block.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<std::size_t>(n);
        }
    }
    // Completion is polled, so the measured time can run past the last package by one sleep, 50
    // microseconds or somewhat more.
    while (!reader->done)
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    work.reset();
    // The threads must be joined before this function returns, since they run on the local io
    // object.
    io.stop();
    for (std::thread& thread : pool)
        thread.join();
    return seconds;
}

// Shared between the sending thread and the server's callbacks. One condition variable serves two
// waits, first for the connection and then for the last package, so both waits test their own
// predicate.
struct Receiver
{
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<int> packages{0};
    wirefold::TcpConnectionPtr connection;
};

// Counts one package and asks for the next. The chain goes on only because each call ends in
// RecvUntil; returning without it stops receiving.
void OnPackage(const wirefold::TcpConnectionPtr& conn, const std::string&, int err, const std::string&, void* user)
{
    Receiver* receiver = static_cast<Receiver*>(user);
    if (err != 0) {
        std::fprintf(stderr, "receive failed: %d\n", err);
        std::lock_guard<std::mutex> lock(receiver->mutex);
        receiver->packages = kMessages;
        receiver->done.notify_all();
        return;
    }
    if (++receiver->packages == kMessages) {
        // The count is raised outside the lock, but the notification takes it. Otherwise it could
        // fall between the waiter's check of the count and its going to sleep, and be lost.
        std::lock_guard<std::mutex> lock(receiver->mutex);
        receiver->done.notify_all();
        return;
    }
    conn->RecvUntil();
}

void OnAccept(const wirefold::TcpConnectionPtr& conn, void* user)
{
    Receiver* receiver = static_cast<Receiver*>(user);
    conn->set_p_user(user);
    {
        std::lock_guard<std::mutex> lock(receiver->mutex);
        receiver->connection = conn;
        receiver->done.notify_all();
    }
    conn->RecvUntil();
}

// Runs one round over the library, over TLS when certificate files are given and over TCP for
// null. It returns -1 when set-up fails or the packages do not arrive in time, a value Best leaves
// out.
double RunWirefold(const TestCertificateFiles* tls)
{
    const int port = FreePort();
    // Declared outside the inner block so that it outlives the server and client, whose callbacks
    // reach it through a raw pointer.
    Receiver receiver;
    double seconds = -1;
    {
        wirefold::CTcpServer server("127.0.0.1", static_cast<uint16_t>(port), static_cast<uint64_t>(PoolThreads()), "");
        if (tls && !server.set_certificate_params(tls->serverPem, "", tls->dhPem))
            return -1;
        // Callbacks and the user pointer are set before Run, so that they are in place for the
        // first connection.
        server.set_recv_until_callback(&OnPackage);
        server.set_recv_until_timeout(60);
        server.set_accept_callback(&OnAccept);
        server.accept_set_p_user(&receiver);
        if (server.Run() != 0)
            return -1;

        wirefold::CTcpClient client(2, "");
        if (tls)
            client.SetCA(tls->caPem);
        client.Run();
        wirefold::TcpConnectionPtr conn;
        if (client.Connect("127.0.0.1", static_cast<uint32_t>(port), 5, conn, "") == 0) {
            {
                // Connect can return before OnAccept has run on the server's side. Waiting here
                // keeps connection set-up out of the measured time.
                std::unique_lock<std::mutex> lock(receiver.mutex);
                receiver.done.wait_for(lock, std::chrono::seconds(5), [&] { return bool(receiver.connection); });
            }
            const std::string block = Block();
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < kMessages / kBatch; ++i)
                conn->SyncSendWhile(block.data(), static_cast<int>(block.size()));
            std::unique_lock<std::mutex> lock(receiver.mutex);
            if (receiver.done.wait_for(lock, std::chrono::seconds(60), [&] { return receiver.packages >= kMessages; }))
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        conn.reset();
        {
            std::lock_guard<std::mutex> lock(receiver.mutex);
            receiver.connection.reset();
        }
        client.Stop();
        server.Stop();
    }
    return seconds;
}

// Takes the fastest of three runs and skips those that report zero or less. Times of 0.21, -1 and
// 0.19 give 0.19; three failures give -1, which Report prints as failed.
template <typename Run>
double Best(Run run)
{
    double best = -1;
    for (int i = 0; i < 3; ++i) {
        const double seconds = run();
        if (seconds > 0 && (best < 0 || seconds < best))
            best = seconds;
    }
    return best;
}

void Report(const char* name, double seconds, double plain)
{
    if (seconds <= 0) {
        std::printf("%-28s failed\n", name);
        return;
    }
    const double rate = kMessages / seconds;
    const double megabytes = static_cast<double>(kMessages) * kMessageBytes / seconds / 1e6;
    std::printf("%-28s %10.0f msg/s %8.1f MB/s", name, rate, megabytes);
    // The ratio is plain time over this time, so more than 1 means faster than the raw sockets:
    // 0.10 s against 0.20 s prints 0.50. The plain case itself passes -1 and gets no ratio.
    if (plain > 0)
        std::printf("   ratio to plain %.2f", plain / seconds);
    std::printf("\n");
}

} // namespace

int main()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "wirefold-bench";
    std::filesystem::create_directories(folder);
    tarnetSetLogFolder(folder.string());
    TestCertificateFiles files;
    std::string error;
    const bool haveTls = TestCertificates::Make(folder.string(), "localhost", "DNS:localhost,IP:127.0.0.1", "", files,
                                                error);
    if (!haveTls)
        std::fprintf(stderr, "no certificate, TLS skipped: %s\n", error.c_str());

    std::printf("32 MB of framed messages per run, best of 3, %d pool threads (WF_THREADS)\n", PoolThreads());
    for (int size : {64, 256, 1024}) {
        SetMessageSize(size);
        std::printf("\nmessages of %d bytes, %d per send:\n", kMessageBytes, kBatch);
        const double plain = Best(RunPlain);
        Report("plain socket pair", plain, -1);
        Report("Wirefold TCP (RecvUntil)", Best([] { return RunWirefold(nullptr); }), plain);
        if (haveTls)
            Report("Wirefold TLS (RecvUntil)", Best([&files] { return RunWirefold(&files); }), plain);
        Report("bare boost.asio reference", Best(RunBareAsio), plain);
    }
    std::error_code ignored;
    // The error_code overload reports a failed clean-up instead of throwing, so leftovers in the
    // temporary folder do not turn a finished run into a failure.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
