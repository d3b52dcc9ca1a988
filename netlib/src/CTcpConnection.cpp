#include "wirefold/CTcpConnection.h"

#include "WirefoldLog.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/make_shared.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/time.h>

namespace wirefold {

namespace {

typedef std::chrono::steady_clock Clock;

const std::size_t kTcpBlockingRead = 100;
const std::size_t kTlsBlockingRead = 128;
// Longest wait of Close for the strand; past it the pool is taken as stuck.
const std::chrono::seconds kCloseWait(3);

long long ElapsedSeconds(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
}

void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A blocking socket whose receive or send time-out ran out reports EAGAIN;
// ETIMEDOUT is a connection that the system gave up on, so it is not retried.
bool IsRetriedSocketErrno(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

bool IsRetriedStreamError(const boost::system::error_code& ec)
{
    return ec == boost::asio::error::interrupted || ec == boost::asio::error::would_block ||
           ec == boost::asio::error::try_again;
}

bool SetNativeNonBlocking(int fd, bool nonBlocking)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

// The system's text for an error, made once for success: a busy connection
// reports success for every package.
std::string MessageOf(const boost::system::error_code& ec)
{
    static const std::string success = boost::system::error_code().message();
    return ec ? ec.message() : success;
}

std::string OperationNotSupported()
{
    return boost::system::error_code(boost::asio::error::operation_not_supported).message();
}

// OpenSSL writes to the socket of an SSL_NOCLN connection itself, without
// MSG_NOSIGNAL: a peer that has gone would end the whole program with
// SIGPIPE. The signal is held back in this thread while OpenSSL writes and a
// signal raised meanwhile is taken off again.
class SigpipeBlock
{
public:
    SigpipeBlock()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~SigpipeBlock()
    {
        if (!m_wasPending) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const struct timespec zero = {0, 0};
                sigtimedwait(&m_set, nullptr, &zero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_wasPending = false;
};

unsigned long long Id(uint64_t id)
{
    return static_cast<unsigned long long>(id);
}

// The connection whose receive-until callback this thread is running for a
// package handed out on the strand, if any.
thread_local const CTcpConnection* t_delivering = nullptr;

// Marks this thread as inside a connection's receive-until callback.
class DeliveryMark
{
public:
    explicit DeliveryMark(const CTcpConnection* connection) : m_previous(t_delivering) { t_delivering = connection; }
    ~DeliveryMark() { t_delivering = m_previous; }
    DeliveryMark(const DeliveryMark&) = delete;
    DeliveryMark& operator=(const DeliveryMark&) = delete;

private:
    const CTcpConnection* m_previous;
};

} // namespace

// Marks an asynchronous operation of the connection as pending from its
// start until its handler has returned.
class CTcpConnection::PendingOperation
{
public:
    explicit PendingOperation(CTcpConnection* connection) : m_connection(connection) {}
    ~PendingOperation() { --m_connection->pending_; }
    PendingOperation(const PendingOperation&) = delete;
    PendingOperation& operator=(const PendingOperation&) = delete;

private:
    CTcpConnection* m_connection;
};

CTcpConnection::CTcpConnection(boost::asio::io_service& io, int ssl_flag)
    : io_(io),
      socket_(io),
      own_context_(boost::asio::ssl::context::sslv23),
      stream_(io, own_context_),
      strand_(io),
      async_recv_timer_(io),
      async_send_timer_(io),
      recv_until_timer_(io),
      ssl_flag_(ssl_flag)
{
    WF_LOG(WF_DETAIL, "CTcpConnection::CTcpConnection_1, ssl_flag_:%d", ssl_flag_);
}

CTcpConnection::CTcpConnection(boost::asio::io_service& io, boost::asio::ssl::context& context)
    : io_(io),
      socket_(io),
      own_context_(boost::asio::ssl::context::sslv23),
      stream_(io, context),
      strand_(io),
      async_recv_timer_(io),
      async_send_timer_(io),
      recv_until_timer_(io),
      ssl_flag_(TRANSPORT_SSL),
      uses_own_context_(false)
{
    WF_LOG(WF_DETAIL, "CTcpConnection::CTcpConnection_2, ssl_flag_:%d", ssl_flag_);
}

CTcpConnection::~CTcpConnection()
{
    // Nothing can be pending any more (every handler holds the connection),
    // so the sockets are closed here directly.
    {
        std::lock_guard<std::mutex> lock(op_mutex_);
        closed_ = true;
    }
    CloseNow();
    WF_LOG(WF_DETAIL, "CTcpConnection::~CTcpConnection_1, ssl_flag_:%d, connect_id_:%llu", ssl_flag_,
           Id(connect_id_));
}

// ---------------------------------------------------------------- settings

bool CTcpConnection::SetCA(const std::string& path)
{
    ca_path_ = path;
    if (path.empty())
        return true;
    boost::system::error_code ec;
    own_context_.load_verify_file(path, ec);
    if (ec) {
        WF_LOG(WF_ERROR, "SetCA error: %s", ec.message().c_str());
        return false;
    }
    return true;
}

bool CTcpConnection::VerifyCertificate(bool preverified, boost::asio::ssl::verify_context& context)
{
    (void)context;
    return preverified;
}

void CTcpConnection::set_boost_recv_until_callback(BoostRecvUntilCallback callback)
{
    boost_recv_until_callback_.swap(callback);
}

void CTcpConnection::set_boost_async_recv_callback(BoostAsyncRecvCallback callback)
{
    boost_async_recv_callback_.swap(callback);
}

void CTcpConnection::set_boost_async_send_callback(BoostAsyncSendCallback callback)
{
    boost_async_send_callback_.swap(callback);
}

// ---------------------------------------------------------------- connecting

int CTcpConnection::Connect(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    if (ssl_flag_ == TRANSPORT_SSL)
        return ConnectSSL(ip, port, timeout, bind_ip);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN)
        return ConnectSSL_NOCLN(ip, port, timeout, bind_ip);
    return ConnectTCP(ip, port, timeout, bind_ip);
}

// Result: 0 connected, -1 the socket could not be opened, -2 the bind
// failed, -3 the connect failed or timed out. ec holds the cause.
int CTcpConnection::ConnectSocket(Socket& socket, const std::string& ip, int port, int timeout,
                                  const std::string& bind_ip)
{
    boost::system::error_code ec;
    socket.open(boost::asio::ip::tcp::v4(), ec);
    if (ec) {
        errno = ec.value();
        return -1;
    }
    if (!bind_ip.empty()) {
        const boost::asio::ip::address_v4 address = boost::asio::ip::make_address_v4(bind_ip, ec);
        if (!ec)
            socket.bind(boost::asio::ip::tcp::endpoint(address, 0), ec);
        if (ec) {
            errno = ec.value();
            return -2;
        }
    }

    sockaddr_in peer;
    std::memset(&peer, 0, sizeof(peer));
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, ip.c_str(), &peer.sin_addr) != 1) {
        errno = EINVAL;
        return -3;
    }
    const int fd = socket.native_handle();
    if (!SetNativeNonBlocking(fd, true))
        return -3;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd entry = {fd, POLLOUT, 0};
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(timeout, 0));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0) {
                int error = 0;
                socklen_t length = sizeof(error);
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                    connected = true;
                else
                    errno = error;
            } else if (ready == 0) {
                errno = ETIMEDOUT;
            }
            break;
        }
    }
    if (!connected)
        return -3;
    SetNativeNonBlocking(fd, false);
    return 0;
}

int CTcpConnection::ConnectTCP(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    const int result = ConnectSocket(socket_, ip, port, timeout, bind_ip);
    if (result == -1) {
        const int error = errno;
        WF_LOG(WF_ERROR, "ConnectTCP open socket fail, return -1, svr_ip:%s, svr_port:%d, errno:%d, errstr:%s",
               ip.c_str(), port, error, std::strerror(error));
        return -1;
    }
    if (result == -2) {
        const int error = errno;
        WF_LOG(WF_ERROR, "ConnectTCP bind ip fail, return -2, bind_ip:%s, errno:%d,  errstr:%s", bind_ip.c_str(),
               error, std::strerror(error));
        Close();
        return -2;
    }
    if (result != 0) {
        Close();
        WF_LOG(WF_STATE, "ConnectTCP connect timeout, return -1, svr_ip:%s, svr_port:%d, timeout:%d", ip.c_str(),
               port, timeout);
        return -1;
    }
    set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
    set_sock_opt(SO_SNDTIMEO, sync_send_timeout_);
    WF_LOG(WF_STATE, "ConnectTCP connect success, return 0, svr_ip:%s, svr_port:%d", ip.c_str(), port);
    return 0;
}

int CTcpConnection::ConnectSSL_NOCLN(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    Socket& lower = stream_.next_layer();
    int result = ConnectSocket(lower, ip, port, timeout, bind_ip);
    if (result == -1) {
        const int error = errno;
        WF_LOG(WF_ERROR, "ConnectSSL_NOCLN tcp_layer open socket fail, return -1, errno:%d,  errstr:%s", error,
               std::strerror(error));
        return -1;
    }
    if (result == -2) {
        const int error = errno;
        WF_LOG(WF_ERROR, "ConnectSSL_NOCLN tcp_layer cln bind ip fail, return -2, bind_ip:%s, errno:%d,  errstr:%s",
               bind_ip.c_str(), error, std::strerror(error));
        Close();
        return -2;
    }
    if (result == 0) {
        WF_LOG(WF_STATE, "ConnectSSL_NOCLN tcp_layer cln connect success, svr_ip:%s, svr_port:%d", ip.c_str(),
               port);
        // The handshake below blocks; the receive and send time-outs bound it.
        set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
        set_sock_opt(SO_SNDTIMEO, sync_send_timeout_);
        PrepareClientVerification(ip);
        SSL* ssl = stream_.native_handle();
        ERR_clear_error();
        if (SSL_set_fd(ssl, lower.native_handle()) != 1) {
            WF_LOG(WF_ERROR, "ConnectSSL_NOCLN ssl_layer SSL_set_fd fail, svr_ip:%s, svr_port:%d", ip.c_str(), port);
            result = -1;
        } else {
            SigpipeBlock noSigpipe;
            if (SSL_connect(ssl) != 1) {
                char reason[256] = {0};
                ERR_error_string_n(ERR_peek_last_error(), reason, sizeof(reason));
                WF_LOG(WF_ERROR, "ConnectSSL_NOCLN ssl_layer SSL_connect fail, svr_ip:%s, svr_port:%d (%s)",
                       ip.c_str(), port, reason);
                result = -1;
            }
        }
        if (result == 0) {
            tls_established_ = true;
            WF_LOG(WF_STATE, "ConnectSSL_NOCLN connect success, svr_ip:%s, svr_port:%d", ip.c_str(), port);
            return 0;
        }
    }
    Close();
    WF_LOG(WF_ERROR, "ConnectSSL_NOCLN tcp_layer cln connect timeout, svr_ip:%s, svr_port:%d, timeout:%d", ip.c_str(),
           port, timeout);
    return -1;
}

void CTcpConnection::PrepareClientVerification(const std::string& host)
{
    if (!verify_peer_) {
        stream_.set_verify_mode(boost::asio::ssl::verify_none);
        return;
    }
    boost::system::error_code ec;
    if (uses_own_context_ && ca_path_.empty())
        own_context_.set_default_verify_paths(ec);
    stream_.set_verify_mode(boost::asio::ssl::verify_peer, ec);
    stream_.set_verify_callback(
        [this](bool preverified, boost::asio::ssl::verify_context& context) {
            return VerifyCertificate(preverified, context);
        },
        ec);
    SSL* ssl = stream_.native_handle();
    boost::asio::ip::make_address(host, ec);
    if (!ec) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
        X509_VERIFY_PARAM_set_hostflags(SSL_get0_param(ssl), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        SSL_set1_host(ssl, host.c_str());
        SSL_set_tlsext_host_name(ssl, host.c_str());
    }
}

int CTcpConnection::ConnectSSL(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    Socket& lower = stream_.next_layer();
    boost::system::error_code ec;
    if (!bind_ip.empty()) {
        lower.open(boost::asio::ip::tcp::v4(), ec);
        if (ec)
            return -1;
        const boost::asio::ip::address_v4 address = boost::asio::ip::make_address_v4(bind_ip, ec);
        if (!ec)
            lower.bind(boost::asio::ip::tcp::endpoint(address, 0), ec);
        if (ec) {
            WF_LOG(WF_ERROR, "ConnectSSL tcp_layer bind ip fail, return -2, bind_ip:%s, errno:%d,  errstr:%s",
                   bind_ip.c_str(), ec.value(), ec.message().c_str());
            Close();
            return -2;
        }
    }

    boost::asio::ip::tcp::resolver resolver(io_);
    const boost::asio::ip::tcp::resolver::results_type endpoints =
        resolver.resolve(ip, std::to_string(port), boost::asio::ip::resolver_base::address_configured, ec);
    if (ec || endpoints.empty()) {
        WF_LOG(WF_ERROR, "ConnectSSL resolve fail, return -1, svr_ip:%s, svr_port:%d, errno:%d, errstr:%s",
               ip.c_str(), port, ec.value(), ec.message().c_str());
        Close();
        return -1;
    }
    PrepareClientVerification(ip);
    {
        std::lock_guard<std::mutex> lock(connect_mutex_);
        connect_done_ = false;
        connect_failed_ = false;
    }

    TcpConnectionPtr self = shared_from_this();
    auto onConnected = [self](const boost::system::error_code& error) {
        PendingOperation done(self.get());
        if (error) {
            WF_LOG(WF_ERROR, "ConnectSSL tcp_layer cln aync-connect fail, errno:%d,  errstr:%s", error.value(),
                   error.message().c_str());
            self->PostConnectSignal(false);
            return;
        }
        WF_LOG(WF_DETAIL, "ConnectSSL tcp_layer cln aync-connect had finish!");
        self->SSLClientHandshake();
    };
    ++pending_;
    if (lower.is_open()) {
        // Bound to bind_ip: connect this socket as it is (the range form
        // would reopen it and lose the binding), to the first IPv4 address.
        boost::asio::ip::tcp::endpoint target = endpoints.begin()->endpoint();
        for (const auto& entry : endpoints) {
            if (entry.endpoint().address().is_v4()) {
                target = entry.endpoint();
                break;
            }
        }
        lower.async_connect(target, boost::asio::bind_executor(strand_, onConnected));
    } else {
        boost::asio::async_connect(lower, endpoints,
                                   boost::asio::bind_executor(
                                       strand_, [onConnected](const boost::system::error_code& error,
                                                              const boost::asio::ip::tcp::endpoint&) {
                                           onConnected(error);
                                       }));
    }

    bool signalled = false;
    const bool succeeded = WaitConnectSignal(timeout, signalled);
    if (succeeded) {
        WF_LOG(WF_STATE, "ConnectSSL connect success, svr_ip:%s, svr_port:%d", ip.c_str(), port);
        return 0;
    }
    if (signalled) {
        WF_LOG(WF_ERROR, "ConnectSSL connect fail, return -1, svr_ip:%s, svr_port:%d", ip.c_str(), port);
    } else {
        WF_LOG(WF_ERROR, "ConnectSSL connect wait timeout, return -1, svr_ip:%s, svr_port:%d, timeout:%d", ip.c_str(),
               port, timeout);
    }
    // A connect or handshake still under way must not finish a connection
    // that the caller was told had failed.
    Close();
    return -1;
}

void CTcpConnection::SSLClientHandshake()
{
    TcpConnectionPtr self = shared_from_this();
    ++pending_;
    stream_.async_handshake(
        boost::asio::ssl::stream_base::client,
        boost::asio::bind_executor(strand_, [self](const boost::system::error_code& error) {
            PendingOperation done(self.get());
            if (error) {
                WF_LOG(WF_ERROR, "ConnectSSL ssl_layer cln handshake fail!, errno:%d, errstr:%s", error.value(),
                       error.message().c_str());
                self->PostConnectSignal(false);
                return;
            }
            self->tls_established_ = true;
            WF_LOG(WF_DETAIL, "ConnectSSL ssl_layer cln handshake success!");
            self->PostConnectSignal(true);
        }));
}

void CTcpConnection::PostConnectSignal(bool succeeded)
{
    std::lock_guard<std::mutex> lock(connect_mutex_);
    connect_done_ = true;
    connect_failed_ = !succeeded;
    connect_condition_.notify_all();
}

bool CTcpConnection::WaitConnectSignal(int timeout, bool& signalled)
{
    std::unique_lock<std::mutex> lock(connect_mutex_);
    signalled = connect_condition_.wait_for(lock, std::chrono::seconds(std::max(timeout, 0)),
                                            [this] { return connect_done_; });
    return signalled && !connect_failed_;
}

void CTcpConnection::SSLServerHandshake(AcceptCallback callback)
{
    boost::system::error_code ec;
    stream_.set_verify_mode(boost::asio::ssl::verify_none, ec);
    TcpConnectionPtr self = shared_from_this();
    ++pending_;
    stream_.async_handshake(
        boost::asio::ssl::stream_base::server,
        boost::asio::bind_executor(strand_, [self, callback](const boost::system::error_code& error) {
            PendingOperation done(self.get());
            if (error) {
                WF_LOG(WF_DETAIL, "ssl_layer svr accept handshake fail!, errno:%d, errstr:%s", error.value(),
                       error.message().c_str());
                return;
            }
            self->tls_established_ = true;
            WF_LOG(WF_DETAIL, "ssl_layer svr accept handshake success!");
            if (callback)
                callback(self, self->p_user_);
        }));
}

// ---------------------------------------------------------------- closing

void CTcpConnection::Close()
{
    std::unique_lock<std::mutex> lock(op_mutex_);
    if (closed_)
        return;
    closed_ = true;
    if (pending_.load() == 0 || strand_.running_in_this_thread() || io_.stopped()) {
        CloseNow();
        return;
    }
    // Handlers may be using the sockets and the TLS layer on the strand: close
    // there, and wait (bounded) so that the connection is closed on return.
    lock.unlock();
    auto finished = std::make_shared<std::promise<void>>();
    std::future<void> closedOnStrand = finished->get_future();
    TcpConnectionPtr self = shared_from_this();
    boost::asio::post(strand_, [self, finished] {
        self->CloseNow();
        finished->set_value();
    });
    if (closedOnStrand.wait_for(kCloseWait) != std::future_status::ready)
        CloseNow();
}

void CTcpConnection::CloseNow()
{
    if (close_done_.exchange(true))
        return;
    boost::system::error_code ec;
    if (socket_.is_open())
        socket_.close(ec);
    if (ssl_flag_ != TRANSPORT_TCP) {
        Socket& lower = stream_.next_layer();
        if (lower.is_open()) {
            if (tls_established_) {
                // Reads and writes still waiting in the reactor share the TLS
                // layer's buffers: cancel them first, so none of them runs
                // beside the shutdown. Then send close_notify but do not wait
                // for the peer's answer: a peer that never answers must not
                // hold Close.
                lower.cancel(ec);
                SetNativeNonBlocking(lower.native_handle(), true);
                if (ssl_flag_ == TRANSPORT_SSL) {
                    lower.non_blocking(true, ec);
                    stream_.shutdown(ec);
                } else {
                    SigpipeBlock noSigpipe;
                    SSL_shutdown(stream_.native_handle());
                    ERR_clear_error();
                }
            }
            lower.close(ec);
        }
    }
    recv_until_timer_.timer.cancel(ec);
    async_recv_timer_.timer.cancel(ec);
    async_send_timer_.timer.cancel(ec);
}

bool CTcpConnection::is_open()
{
    return TransportSocket().is_open();
}

// ---------------------------------------------------------------- socket accessors

CTcpConnection::Socket& CTcpConnection::TransportSocket()
{
    return ssl_flag_ == TRANSPORT_TCP ? socket_ : stream_.next_layer();
}

boost::asio::ip::tcp::socket& CTcpConnection::socket()
{
    return TransportSocket();
}

std::string CTcpConnection::Address()
{
    boost::system::error_code ec;
    const boost::asio::ip::tcp::endpoint peer = TransportSocket().remote_endpoint(ec);
    if (ec) {
        WF_LOG(WF_ERROR, "Address get remote endpoint fail, connect_id:%llu", Id(connect_id_));
        return std::string();
    }
    return peer.address().to_string();
}

std::string CTcpConnection::remote_ip()
{
    boost::system::error_code ec;
    const boost::asio::ip::tcp::endpoint peer = TransportSocket().remote_endpoint(ec);
    if (ec) {
        WF_LOG(WF_ERROR, "remote_ip fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        return std::string();
    }
    return peer.address().to_string();
}

std::string CTcpConnection::local_connect_ip()
{
    boost::system::error_code ec;
    const boost::asio::ip::tcp::endpoint local = TransportSocket().local_endpoint(ec);
    if (ec) {
        WF_LOG(WF_ERROR, "local_connect_ip fail, connect_id:%llu, errno:%d, errstr:%s, errno_2:%d, errstr_2:%s.",
               Id(connect_id_), ec.value(), ec.message().c_str(), 0, "");
        return std::string();
    }
    return local.address().to_string();
}

unsigned short CTcpConnection::remote_port()
{
    boost::system::error_code ec;
    const boost::asio::ip::tcp::endpoint peer = TransportSocket().remote_endpoint(ec);
    if (ec) {
        WF_LOG(WF_ERROR, "remote_port fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        return 0;
    }
    return peer.port();
}

unsigned short CTcpConnection::local_port()
{
    boost::system::error_code ec;
    const boost::asio::ip::tcp::endpoint local = TransportSocket().local_endpoint(ec);
    if (ec) {
        WF_LOG(WF_ERROR, "local_port fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        return 0;
    }
    return local.port();
}

int CTcpConnection::SetLinger(int on)
{
    boost::system::error_code ec;
    TransportSocket().set_option(boost::asio::socket_base::linger(on != 0, 0), ec);
    if (ec) {
        WF_LOG(WF_ERROR, "SetLinger fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        return -1;
    }
    return 0;
}

int CTcpConnection::get_socket()
{
    return static_cast<int>(TransportSocket().native_handle());
}

int CTcpConnection::get_socket_option(int level, int option, void* value, socklen_t* length)
{
    return ::getsockopt(get_socket(), level, option, value, length);
}

int CTcpConnection::set_socket_option(int level, int option, const void* value, socklen_t length)
{
    applied_rcv_timeout_ = -1;
    applied_snd_timeout_ = -1;
    return ::setsockopt(get_socket(), level, option, value, length);
}

int CTcpConnection::set_blocking(bool blocking)
{
    boost::system::error_code ec;
    Socket& socket = TransportSocket();
    // boost.asio keeps both modes in its own flags, so a mode that is
    // already set costs no system call.
    if (blocking) {
        if (socket.non_blocking())
            socket.non_blocking(false, ec);
        if (!ec && socket.native_non_blocking())
            socket.native_non_blocking(false, ec);
    } else if (!socket.non_blocking()) {
        socket.non_blocking(true, ec);
    }
    if (ec) {
        WF_LOG(WF_ERROR, "set_blocking fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        return -1;
    }
    return 0;
}

int CTcpConnection::set_sock_opt(int option, int seconds)
{
    seconds = std::max(seconds, 0);
    int& applied = option == SO_RCVTIMEO ? applied_rcv_timeout_ : applied_snd_timeout_;
    if (applied == seconds)
        return 0;
    timeval value;
    value.tv_sec = seconds;
    value.tv_usec = 0;
    const int result = ::setsockopt(get_socket(), SOL_SOCKET, option, &value, sizeof(value));
    applied = result == 0 ? seconds : -1;
    return result;
}

// ---------------------------------------------------------------- callbacks

// The plain callback first, then the function object, with the same arguments.
template <typename Plain, typename Function, typename Result>
void CTcpConnection::Fire(Plain plain, const Function& function, const TcpConnectionPtr& self, const Result& result,
                          int err, const std::string& msg)
{
    if (plain)
        plain(self, result, err, msg, p_user_);
    if (function)
        function(self, result, err, msg, p_user_);
}

void CTcpConnection::FireRecvUntil(const TcpConnectionPtr& self, const std::string& package, int err,
                                   const std::string& msg)
{
    Fire(recv_until_callback_, boost_recv_until_callback_, self, package, err, msg);
}

void CTcpConnection::FireAsyncRecv(int bytes, int err, const std::string& msg)
{
    Fire(async_recv_callback_, boost_async_recv_callback_, shared_from_this(), bytes, err, msg);
}

void CTcpConnection::FireAsyncSend(int bytes, int err, const std::string& msg)
{
    Fire(async_send_callback_, boost_async_send_callback_, shared_from_this(), bytes, err, msg);
}

// ---------------------------------------------------------------- packages

void CTcpConnection::set_recv_sep(const std::string& separator)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    recv_sep_ = separator;
    recv_scan_ = 0;  // what was searched was searched for the old separator
}

int CTcpConnection::GetOnePackage(std::string& package)
{
    package.clear();
    const std::size_t separator = recv_sep_.size();
    if (separator == 0)
        return -1;
    // Bytes before recv_scan_ were searched already: a package that grows
    // over many reads is not searched again from its start after each one.
    const std::size_t from = std::max(recv_begin_, recv_scan_);
    const std::size_t at = recv_buffer_.find(recv_sep_, from);
    if (at == std::string::npos) {
        // The last separator-1 bytes may begin a separator that the next
        // read completes.
        const std::size_t size = recv_buffer_.size();
        recv_scan_ = size >= separator ? std::max(from, size - separator + 1) : from;
        return -1;
    }
    const std::size_t end = at + separator;
    package.assign(recv_buffer_, recv_begin_, end - recv_begin_);
    recv_begin_ = end;
    recv_scan_ = end;
    if (recv_begin_ == recv_buffer_.size())
        ClearReceived();
    return 0;
}

void CTcpConnection::AppendReceived(const char* data, std::size_t size)
{
    // Drop what was handed out once it is at least half of the buffer, so
    // moving the rest costs no more than the bytes handed out.
    if (recv_begin_ > 0 && recv_begin_ >= recv_buffer_.size() / 2) {
        recv_buffer_.erase(0, recv_begin_);
        recv_scan_ = recv_scan_ > recv_begin_ ? recv_scan_ - recv_begin_ : 0;
        recv_begin_ = 0;
    }
    recv_buffer_.append(data, size);
}

void CTcpConnection::PrependReceived(const char* data, std::size_t size)
{
    recv_buffer_.erase(0, recv_begin_);
    recv_begin_ = 0;
    recv_scan_ = 0;
    recv_buffer_.insert(0, data, size);
}

void CTcpConnection::ClearReceived()
{
    recv_buffer_.clear();
    recv_begin_ = 0;
    recv_scan_ = 0;
}

template <typename Buffer, typename Handler>
void CTcpConnection::ReadSome(const TcpConnectionPtr& self, const Buffer& buffer, Handler handler)
{
    ++pending_;
    auto counted = [self, handler](const boost::system::error_code& error, std::size_t bytes) {
        PendingOperation done(self.get());
        handler(self, error, bytes);
    };
    if (UsesAsioStream())
        stream_.async_read_some(buffer, boost::asio::bind_executor(strand_, std::move(counted)));
    else
        socket_.async_read_some(buffer, boost::asio::bind_executor(strand_, std::move(counted)));
}

template <typename Start>
void CTcpConnection::StartOnStrand(std::unique_lock<std::mutex>& lock, Start start)
{
    TcpConnectionPtr self = shared_from_this();
    ++pending_;
    lock.unlock();
    boost::asio::dispatch(strand_, [self, start] {
        PendingOperation done(self.get());
        start(self);
    });
}

void CTcpConnection::ArmTimer(OperationTimer& timer, int seconds, TimerHandler handler)
{
    timer.deadline = boost::asio::steady_timer::clock_type::now() + std::chrono::seconds(std::max(seconds, 0));
    // A wait that ends no later than the new deadline re-arms itself then.
    if (timer.armed && timer.timer.expiry() <= timer.deadline)
        return;
    WaitTimer(timer, handler);
}

void CTcpConnection::WaitTimer(OperationTimer& timer, TimerHandler handler)
{
    boost::system::error_code ignored;
    timer.timer.expires_at(timer.deadline, ignored);
    const uint64_t wait = ++timer.wait;
    timer.armed = true;
    // The timer does not keep the connection alive: a connection that
    // nobody holds any more is closed at once, not when its timer runs out.
    boost::weak_ptr<CTcpConnection> weak = shared_from_this();
    OperationTimer* state = &timer;
    ++pending_;
    timer.timer.async_wait(
        boost::asio::bind_executor(strand_, [weak, state, wait, handler](const boost::system::error_code& error) {
            TcpConnectionPtr self = weak.lock();
            if (!self)
                return;
            PendingOperation done(self.get());
            if (wait != state->wait)
                return;  // replaced by a wait with an earlier deadline
            state->armed = false;
            (self.get()->*handler)(error);
        }));
}

bool CTcpConnection::TimerExpired(OperationTimer& timer, TimerHandler handler)
{
    if (boost::asio::steady_timer::clock_type::now() >= timer.deadline)
        return true;
    WaitTimer(timer, handler);
    return false;
}

bool CTcpConnection::OperationTimedOut(const boost::system::error_code& ec, bool& active, OperationTimer& timer,
                                       TimerHandler handler, const char* cancelledText, const char* timedOutText)
{
    if (ec) {
        WF_LOG_TEXT(WF_DETAIL, cancelledText, Id(connect_id_), ec.value(), ec.message().c_str());
        return false;
    }
    if (!active || !TimerExpired(timer, handler))
        return false;
    active = false;
    WF_LOG_TEXT(WF_STATE, timedOutText, Id(connect_id_));
    CancelSocketOperations();
    return true;
}

void CTcpConnection::CancelSocketOperations()
{
    boost::system::error_code ec;
    TransportSocket().cancel(ec);
}

void CTcpConnection::RecvUntil()
{
    if (t_delivering == this) {
        // Asked from the receive-until callback while the strand hands out a
        // package: served once the callback has returned, so that a run of
        // buffered packages does not nest one callback in the other.
        ++recv_until_requests_;
        return;
    }
    std::unique_lock<std::mutex> lock(op_mutex_);
    std::string package;
    if (GetOnePackage(package) == 0) {
        lock.unlock();
        FireRecvUntil(shared_from_this(), package, 0, std::string());
        return;
    }
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        lock.unlock();
        WF_LOG(WF_ERROR, "RecvUntil asynchronous mode not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireRecvUntil(shared_from_this(), std::string(), boost::asio::error::operation_not_supported,
                      OperationNotSupported());
        return;
    }
    StartOnStrand(lock, [](const TcpConnectionPtr& self) { self->BeginRecvUntil(self); });
}

void CTcpConnection::BeginRecvUntil(const TcpConnectionPtr& self)
{
    ++recv_until_gen_;
    recv_until_active_ = true;
    ArmTimer(recv_until_timer_, recv_until_timeout_, &CTcpConnection::HandleRecvUntilTimer);
    StartRecvUntilRead(self);
}

void CTcpConnection::StartRecvUntilRead(const TcpConnectionPtr& self)
{
    const uint64_t generation = recv_until_gen_;
    ReadSome(self, boost::asio::buffer(read_buffer_),
             [generation](const TcpConnectionPtr& self, const boost::system::error_code& error, std::size_t bytes) {
                 if (generation == self->recv_until_gen_ && self->recv_until_active_)
                     self->HandleRecvUntilRead(self, error, bytes);
             });
}

void CTcpConnection::HandleRecvUntilRead(const TcpConnectionPtr& self, const boost::system::error_code& ec,
                                         std::size_t bytes)
{
    if (ec) {
        recv_until_active_ = false;
        {
            // No partial package survives an error.
            std::lock_guard<std::mutex> lock(op_mutex_);
            ClearReceived();
        }
        FireRecvUntil(self, std::string(), ec.value(), ec.message());
        return;
    }
    int found = -1;
    {
        std::lock_guard<std::mutex> lock(op_mutex_);
        AppendReceived(read_buffer_.data(), bytes);
        found = GetOnePackage(delivered_);
    }
    if (found != 0) {
        StartRecvUntilRead(self);
        return;
    }
    recv_until_active_ = false;
    DeliverPackages(self, MessageOf(ec));
}

void CTcpConnection::DeliverPackages(const TcpConnectionPtr& self, const std::string& message)
{
    static const std::string bufferedMessage;
    const std::string* msg = &message;
    int requests = 0;
    for (;;) {
        recv_until_requests_ = 0;
        {
            DeliveryMark mark(this);
            FireRecvUntil(self, delivered_, 0, *msg);
        }
        requests += recv_until_requests_;
        if (requests == 0)
            return;
        --requests;
        int found = -1;
        {
            std::lock_guard<std::mutex> lock(op_mutex_);
            found = GetOnePackage(delivered_);
        }
        if (found != 0) {
            // Further requests would only start the same read again.
            BeginRecvUntil(self);
            return;
        }
        msg = &bufferedMessage;
    }
}

void CTcpConnection::HandleRecvUntilTimer(const boost::system::error_code& ec)
{
    if (!OperationTimedOut(ec, recv_until_active_, recv_until_timer_, &CTcpConnection::HandleRecvUntilTimer,
                           "RecvUntil timeout error, connect_id:%llu, errno:%d, errstr:%s",
                           "RecvUntil timeout, connect_id:%llu"))
        return;
    {
        std::lock_guard<std::mutex> lock(op_mutex_);
        ClearReceived();
    }
    FireRecvUntil(shared_from_this(), std::string(), WIREFOLD_ERR_TIMEOUT, "timeout");
}

// ---------------------------------------------------------------- blocking reads and writes

// What one blocking read or write of the transport came to. Bytes moved
// count also when the step ends otherwise (a TLS write can report a part of
// the data together with an error).
struct CTcpConnection::BlockingStep
{
    enum Outcome
    {
        Moved,       // bytes went through; go on
        Retry,       // nothing yet: wait sleepMs, then try again
        PeerClosed,  // the peer closed the connection
        Failed,      // any other error
    };
    Outcome outcome = Failed;
    int bytes = 0;
    int sleepMs = 0;
    int error = 0;  // errno, or boost.asio's error value for SSL
    int sslError = 0;
    std::string text;  // the error's text for SSL
};

namespace {

// The three texts of one blocking loop on one transport; the step failure's
// arguments are those of CTcpConnection::LogStepFailure for the transport.
struct BlockingTexts
{
    const char* timeout;  // connect_id, wait_time
    const char* closed;   // connect_id; null where the transport has no "peer closed"
    const char* failed;
};

enum BlockingLoop
{
    LOOP_RECV_UNTIL,
    LOOP_RECV_WHILE,
    LOOP_SEND_WHILE,
};

// By loop, then by transport (TCP, SSL, SSL_NOCLN).
const BlockingTexts kBlockingTexts[3][3] = {
    {
        {"RecvUntil TCP timeout, connect_id:%llu, wait_time:%d.", "RecvUntil TCP peer close, connect_id:%llu",
         "RecvUntil TCP error, connect_id:%llu, WSAGetLastError:%d."},
        {"RecvUntil SSL timeout, connect_id:%llu, wait_time:%d", nullptr,
         "RecvUntil SSL fail, disconnect. connect_id:%llu, errno:%d, errstr:%s."},
        {"RecvUntil SSL_NOCLN timeout, connect_id:%llu, wait_time:%d.",
         "RecvUntil SSL_NOCLN peer close, connect_id:%llu",
         "RecvUntil SSL_NOCLN error, connect_id:%llu, ssl_errcode:%d, errno:%d"},
    },
    {
        {"SyncRecvWhile TCP timeout, connect_id:%llu, wait_time:%d.", "SyncRecvWhile TCP peer close, connect_id:%llu.",
         "SyncRecvWhile TCP error, connect_id:%llu, WSAGetLastError:%d."},
        {"SyncRecvWhile SSL timeout, connect_id:%llu, wait_time:%d.", nullptr,
         "SyncRecvWhile SSL error, connect_id:%llu, errno:%d, errstr:%s."},
        {"SyncRecvWhile SSL_NOCLN timeout, connect_id:%llu, wait_time:%d.",
         "SyncRecvWhile SSL_NOCLN peer close, connect_id:%llu.",
         "SyncRecvWhile SSL_NOCLN timeout, connect_id:%llu, ssl_err:%d, errno:%d."},
    },
    {
        {"SyncSendWhile TCP timeout, connect_id:%llu, wait_time:%d", nullptr,
         "SyncSendWhile TCP send error, connect_id:%llu, WSAGetLastError:%d"},
        {"SyncSendWhile SSL timeout, connect_id:%llu, wait_time:%d", nullptr,
         "SyncSendWhile SSL error, connect_id:%llu, errno:%d, errstr:%s"},
        {"SyncSendWhile SSL_NOCLN timeout, connect_id:%llu, wait_time:%d",
         "SyncSendWhile SSL_NOCLN peer close, connect_id:%llu",
         "SyncSendWhile SSL_NOCLN error, connect_id:%llu, ssl_err:%d, errno:%d"},
    },
};

} // namespace

void CTcpConnection::LogStepFailure(const char* format, const BlockingStep& step)
{
    if (ssl_flag_ == TRANSPORT_TCP)
        WF_LOG_TEXT(WF_ERROR, format, Id(connect_id_), step.error);
    else if (ssl_flag_ == TRANSPORT_SSL)
        WF_LOG_TEXT(WF_ERROR, format, Id(connect_id_), step.error, step.text.c_str());
    else
        WF_LOG_TEXT(WF_ERROR, format, Id(connect_id_), step.sslError, step.error);
}

// A system call's result on a blocking socket; a time-out of the socket
// (EAGAIN) is tried again after sleepMs.
void CTcpConnection::ClassifySocketResult(BlockingStep& step, ssize_t result, bool zeroIsPeerClosed, int sleepMs)
{
    step.error = errno;
    if (result > 0 || (result == 0 && !zeroIsPeerClosed)) {
        step.outcome = BlockingStep::Moved;
        step.bytes = static_cast<int>(result);
    } else if (result == 0) {
        step.outcome = BlockingStep::PeerClosed;
    } else if (IsRetriedSocketErrno(step.error)) {
        step.outcome = BlockingStep::Retry;
        step.sleepMs = sleepMs;
    }
}

// A boost.asio TLS stream's read or write on a non-blocking socket.
void CTcpConnection::ClassifyStreamResult(BlockingStep& step, std::size_t bytes, const boost::system::error_code& ec,
                                          int sleepMs)
{
    step.bytes = static_cast<int>(bytes);
    if (!ec) {
        step.outcome = BlockingStep::Moved;
    } else if (IsRetriedStreamError(ec)) {
        step.outcome = BlockingStep::Retry;
        step.sleepMs = sleepMs;
    } else {
        step.error = ec.value();
        step.text = ec.message();
    }
}

CTcpConnection::BlockingStep CTcpConnection::ReadStep(char* dst, int size)
{
    BlockingStep step;
    if (ssl_flag_ == TRANSPORT_TCP) {
        ClassifySocketResult(step, ::recv(get_socket(), dst, static_cast<std::size_t>(size), 0), true, 10);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        boost::system::error_code ec;
        const std::size_t bytes = stream_.read_some(boost::asio::buffer(dst, static_cast<std::size_t>(size)), ec);
        ClassifyStreamResult(step, bytes, ec, 3);
        if (step.outcome == BlockingStep::Moved && bytes == 0) {
            // Only TLS records without data were read.
            step.outcome = BlockingStep::Retry;
            step.sleepMs = 3;
        }
    } else {
        ERR_clear_error();
        ClassifySslResult(step, SSL_read(stream_.native_handle(), dst, size), SSL_ERROR_WANT_READ);
    }
    return step;
}

CTcpConnection::BlockingStep CTcpConnection::WriteStep(const char* data, int size)
{
    BlockingStep step;
    if (ssl_flag_ == TRANSPORT_TCP) {
        ClassifySocketResult(step, ::send(get_socket(), data, static_cast<std::size_t>(size), MSG_NOSIGNAL), false, 10);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        boost::system::error_code ec;
        const std::size_t bytes = stream_.write_some(boost::asio::buffer(data, static_cast<std::size_t>(size)), ec);
        ClassifyStreamResult(step, bytes, ec, 5);
    } else {
        ERR_clear_error();
        ClassifySslResult(step, SSL_write(stream_.native_handle(), data, size), SSL_ERROR_WANT_WRITE);
    }
    return step;
}

// OpenSSL's answer on a non-blocking socket. Waiting for the direction of
// the operation itself is worth a short sleep; a want of the other
// direction (a handshake message on the way) is tried again at once.
void CTcpConnection::ClassifySslResult(BlockingStep& step, int result, int ownDirection)
{
    step.error = errno;
    if (result > 0) {
        step.outcome = BlockingStep::Moved;
        step.bytes = result;
        return;
    }
    step.sslError = SSL_get_error(stream_.native_handle(), result);
    if (step.sslError == ownDirection) {
        step.outcome = BlockingStep::Retry;
        step.sleepMs = 3;
    } else if (step.sslError == SSL_ERROR_WANT_READ || step.sslError == SSL_ERROR_WANT_WRITE) {
        step.outcome = BlockingStep::Retry;
    } else if (step.sslError == SSL_ERROR_ZERO_RETURN) {
        step.outcome = BlockingStep::PeerClosed;
    }
}

// Steps of the transport until moved() says the transfer is complete, the
// peer closes, a step fails or the time-out runs out; the same loop for
// every blocking transfer and transport.
template <typename Step, typename Moved>
CTcpConnection::BlockingEnd CTcpConnection::RunBlocking(int loop, int timeout, Step step, Moved moved)
{
    const BlockingTexts& texts = kBlockingTexts[loop][ssl_flag_];
    const Clock::time_point start = Clock::now();
    for (;;) {
        const long long waited = ElapsedSeconds(start);
        if (waited >= timeout) {
            WF_LOG_TEXT(WF_ERROR, texts.timeout, Id(connect_id_), static_cast<int>(waited));
            return BLOCKING_TIMED_OUT;
        }
        const BlockingStep result = step();
        if (result.bytes > 0 && moved(result.bytes))
            return BLOCKING_COMPLETE;
        switch (result.outcome) {
        case BlockingStep::Moved:
            break;
        case BlockingStep::Retry:
            if (result.sleepMs > 0)
                SleepMs(result.sleepMs);
            break;
        case BlockingStep::PeerClosed:
            if (texts.closed)
                WF_LOG_TEXT(WF_STATE, texts.closed, Id(connect_id_));
            return BLOCKING_PEER_CLOSED;
        case BlockingStep::Failed:
            LogStepFailure(texts.failed, result);
            return BLOCKING_FAILED;
        }
    }
}

// Blocking reads: a TCP socket blocks (its receive time-out, in seconds,
// bounds one receive); the TLS transports read without blocking and sleep
// between tries.
void CTcpConnection::PrepareBlockingReads(int tcpReceiveTimeout)
{
    if (ssl_flag_ == TRANSPORT_TCP) {
        set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
        set_blocking(true);
        set_sock_opt(SO_RCVTIMEO, tcpReceiveTimeout);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        set_blocking(false);
    } else {
        SetNativeNonBlocking(get_socket(), true);
    }
}

void CTcpConnection::RecvUntil(std::string& package, int& err, std::string& msg)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    err = 0;
    msg.clear();
    if (GetOnePackage(package) == 0)
        return;
    // Over TCP the loop wakes every second to watch its own time-out.
    PrepareBlockingReads(1);
    char block[kTlsBlockingRead];
    const int blockSize = static_cast<int>(ssl_flag_ == TRANSPORT_TCP ? kTcpBlockingRead : kTlsBlockingRead);
    const BlockingEnd end = RunBlocking(
        LOOP_RECV_UNTIL, sync_recv_timeout_, [&] { return ReadStep(block, blockSize); },
        [&](int bytes) {
            AppendReceived(block, static_cast<std::size_t>(bytes));
            return GetOnePackage(package) == 0;
        });
    if (ssl_flag_ == TRANSPORT_TCP)
        set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
    if (end == BLOCKING_TIMED_OUT) {
        err = WIREFOLD_ERR_TIMEOUT;
        msg = "timeout";
    } else if (end == BLOCKING_PEER_CLOSED) {
        err = WIREFOLD_ERR_CLOSED;
        msg = "closed";
    } else if (end == BLOCKING_FAILED) {
        err = WIREFOLD_ERR_DISCONNECT;
        msg = "disconnect";
    }
    if (err != 0)
        package.clear();
}

int CTcpConnection::TakeBuffered(char* dst, int size)
{
    const int taken = static_cast<int>(std::min<std::size_t>(BufferedSize(), static_cast<std::size_t>(size)));
    if (taken > 0) {
        std::memcpy(dst, recv_buffer_.data() + recv_begin_, static_cast<std::size_t>(taken));
        recv_begin_ += static_cast<std::size_t>(taken);
        if (recv_begin_ == recv_buffer_.size())
            ClearReceived();
    }
    return taken;
}

int CTcpConnection::SyncRecv(char* dst, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    const int have = TakeBuffered(dst, size);
    if (have == size)
        return size;
    if (ssl_flag_ != TRANSPORT_TCP)
        return RecvWhile(dst, size, have);

    set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
    set_blocking(true);
    const ssize_t received = ::recv(get_socket(), dst + have, static_cast<std::size_t>(size - have), MSG_WAITALL);
    const int error = errno;
    if (received == size - have)
        return size;
    if (received > 0) {
        // The time-out cut the receive short: hand out what did arrive.
        WF_LOG(WF_ERROR, "SyncRecv TCP error 2, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), error,
               std::strerror(error));
        return have + static_cast<int>(received);
    }
    if (have > 0) {
        WF_LOG(WF_ERROR, "SyncRecv TCP error 2, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), error,
               std::strerror(error));
        // The call reports failure, so the bytes it took from the receive
        // buffer go back there instead of being lost.
        PrependReceived(dst, static_cast<std::size_t>(have));
    } else {
        WF_LOG(WF_ERROR, "SyncRecv TCP error 1, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), error,
               std::strerror(error));
    }
    return static_cast<int>(received);
}

int CTcpConnection::SyncRecvWhile(char* dst, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    const int have = TakeBuffered(dst, size);
    if (have == size)
        return size;
    return RecvWhile(dst, size, have);
}

int CTcpConnection::RecvWhile(char* dst, int size, int have)
{
    PrepareBlockingReads(sync_recv_timeout_);
    int got = have;
    const BlockingEnd end = RunBlocking(
        LOOP_RECV_WHILE, sync_recv_timeout_, [&] { return ReadStep(dst + got, size - got); },
        [&](int bytes) {
            got += bytes;
            return got >= size;
        });
    if (end != BLOCKING_FAILED)
        return got;
    // Only the SSL transport hands out what it got before an error.
    return ssl_flag_ == TRANSPORT_SSL && got > 0 ? got : -1;
}

int CTcpConnection::SyncSend(const char* data, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    if (ssl_flag_ != TRANSPORT_TCP)
        return SendWhile(data, size);
    set_sock_opt(SO_SNDTIMEO, sync_send_timeout_);
    set_blocking(true);
    const ssize_t sent = ::send(get_socket(), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (sent < 0)
        WF_LOG(WF_ERROR, "SyncSend TCP send error, connect_id:%llu, WSAGetLastError:%d.", Id(connect_id_), errno);
    return static_cast<int>(sent);
}

int CTcpConnection::SyncSendWhile(const char* data, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    return SendWhile(data, size);
}

int CTcpConnection::SendWhile(const char* data, int size)
{
    const int fd = get_socket();
    std::unique_ptr<SigpipeBlock> noSigpipe;
    if (ssl_flag_ == TRANSPORT_TCP) {
        set_sock_opt(SO_SNDTIMEO, sync_send_timeout_);
        set_blocking(true);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        // boost.asio's TLS stream loses the rest of an encrypted record when a
        // non-blocking socket refuses part of it. So the stream is told the
        // socket does not block (each write returns), while the descriptor
        // itself blocks up to the send time-out: a record then leaves whole
        // unless the peer has stopped reading for the full time-out.
        set_blocking(false);
        set_sock_opt(SO_SNDTIMEO, std::max(sync_send_timeout_, 1));
        SetNativeNonBlocking(fd, false);
    } else {
        SetNativeNonBlocking(fd, true);
        noSigpipe.reset(new SigpipeBlock);
    }
    int sent = 0;
    const BlockingEnd end = RunBlocking(
        LOOP_SEND_WHILE, sync_send_timeout_, [&] { return WriteStep(data + sent, size - sent); },
        [&](int bytes) {
            sent += bytes;
            return sent >= size;
        });
    if (ssl_flag_ == TRANSPORT_SSL)
        SetNativeNonBlocking(fd, true);
    return end == BLOCKING_FAILED ? -1 : sent;
}

// ---------------------------------------------------------------- asynchronous reads and writes

void CTcpConnection::AsyncRecv(char* dst, int size)
{
    std::unique_lock<std::mutex> lock(op_mutex_);
    if (size >= 0 && BufferedSize() >= static_cast<std::size_t>(size)) {
        TakeBuffered(dst, size);
        lock.unlock();
        FireAsyncRecv(size, 0, "Success");
        return;
    }
    const int have = TakeBuffered(dst, size);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        PrependReceived(dst, static_cast<std::size_t>(have));
        lock.unlock();
        WF_LOG(WF_ERROR, "AsyncRecv not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireAsyncRecv(0, boost::asio::error::operation_not_supported, OperationNotSupported());
        return;
    }
    StartOnStrand(lock, [dst, size, have](const TcpConnectionPtr& self) {
        ++self->async_recv_gen_;
        self->async_recv_active_ = true;
        self->async_recv_dst_ = dst;
        self->async_recv_wanted_ = size;
        self->async_recv_received_ = have;
        self->ArmTimer(self->async_recv_timer_, self->async_recv_timeout_, &CTcpConnection::HandleAsyncRecvTimer);
        self->StartAsyncRecvRead(self);
    });
}

void CTcpConnection::StartAsyncRecvRead(const TcpConnectionPtr& self)
{
    const uint64_t generation = async_recv_gen_;
    ReadSome(self,
             boost::asio::buffer(async_recv_dst_ + async_recv_received_,
                                 static_cast<std::size_t>(async_recv_wanted_ - async_recv_received_)),
             [generation](const TcpConnectionPtr& self, const boost::system::error_code& error, std::size_t bytes) {
                 if (generation == self->async_recv_gen_ && self->async_recv_active_)
                     self->HandleAsyncRecvRead(self, error, bytes);
             });
}

void CTcpConnection::HandleAsyncRecvRead(const TcpConnectionPtr& self, const boost::system::error_code& ec,
                                         std::size_t bytes)
{
    if (ec) {
        WF_LOG(WF_ERROR, "AsyncRecv fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        async_recv_active_ = false;
        FireAsyncRecv(async_recv_received_, ec.value(), ec.message());
        return;
    }
    WF_LOG(WF_DETAIL, "AsyncRecv recv success, connect_id:%llu, recv_size:%lu.", Id(connect_id_),
           static_cast<unsigned long>(bytes));
    async_recv_received_ += static_cast<int>(bytes);
    if (async_recv_received_ < async_recv_wanted_) {
        StartAsyncRecvRead(self);
        return;
    }
    WF_LOG(WF_STATE, "AsyncRecv recv finish, connect_id:%llu, recv_total_size:%d.", Id(connect_id_),
           async_recv_received_);
    async_recv_active_ = false;
    FireAsyncRecv(async_recv_received_, 0, MessageOf(ec));
}

void CTcpConnection::HandleAsyncRecvTimer(const boost::system::error_code& ec)
{
    if (OperationTimedOut(ec, async_recv_active_, async_recv_timer_, &CTcpConnection::HandleAsyncRecvTimer,
                          "AsyncRecv timeout error. connect_id:%llu, errno:%d, errstr:%s",
                          "AsyncRecv timeout. connect_id:%llu"))
        FireAsyncRecv(async_recv_received_, WIREFOLD_ERR_TIMEOUT, "timeout");
}

void CTcpConnection::AsynRecvSome(char* dst, int size)
{
    std::unique_lock<std::mutex> lock(op_mutex_);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        lock.unlock();
        WF_LOG(WF_ERROR, "AsyncRecvSome not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireAsyncRecv(0, boost::asio::error::operation_not_supported, OperationNotSupported());
        return;
    }
    StartOnStrand(lock, [dst, size](const TcpConnectionPtr& self) {
        const uint64_t generation = ++self->async_recv_gen_;
        self->async_recv_active_ = true;
        self->async_recv_received_ = 0;
        self->ArmTimer(self->async_recv_timer_, self->async_recv_timeout_, &CTcpConnection::HandleAsyncRecvTimer);
        self->ReadSome(
            self, boost::asio::buffer(dst, static_cast<std::size_t>(std::max(size, 0))),
            [generation](const TcpConnectionPtr& self, const boost::system::error_code& error, std::size_t bytes) {
                if (generation == self->async_recv_gen_ && self->async_recv_active_)
                    self->HandleAsyncRecvSome(error, bytes);
            });
    });
}

void CTcpConnection::HandleAsyncRecvSome(const boost::system::error_code& ec, std::size_t bytes)
{
    async_recv_active_ = false;
    if (ec)
        WF_LOG(WF_ERROR, "AsyncRecvSome fail, connect_id:%llu, errno:%d, errstr:%s", Id(connect_id_), ec.value(),
               ec.message().c_str());
    WF_LOG(WF_DETAIL, "AsyncRecvSome success, connect_id:%llu, recv_size:%lu.", Id(connect_id_),
           static_cast<unsigned long>(bytes));
    FireAsyncRecv(static_cast<int>(bytes), ec.value(), MessageOf(ec));
}

void CTcpConnection::AsyncSend(const char* data, int size)
{
    std::unique_lock<std::mutex> lock(op_mutex_);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        lock.unlock();
        WF_LOG(WF_ERROR, "AsyncSend not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireAsyncSend(0, boost::asio::error::operation_not_supported, OperationNotSupported());
        return;
    }
    StartOnStrand(lock, [data, size](const TcpConnectionPtr& self) { self->StartAsyncSend(data, size); });
}

void CTcpConnection::StartAsyncSend(const char* data, int size)
{
    TcpConnectionPtr self = shared_from_this();
    const uint64_t generation = ++async_send_gen_;
    async_send_active_ = true;
    async_send_total_ = std::max(size, 0);
    async_send_sent_ = 0;
    ArmTimer(async_send_timer_, async_send_timeout_, &CTcpConnection::HandleAsyncSendTimer);

    // Runs before each partial write: how much more may be written.
    auto isDone = [self](const boost::system::error_code& error, std::size_t written) -> std::size_t {
        CTcpConnection* connection = self.get();
        if (error) {
            WF_LOG(WF_ERROR, "AsyncSendIsDone fail, connect_id:%llu, errno:%d, errstr:%s.",
                   Id(connection->connect_id_), error.value(), error.message().c_str());
            return 0;
        }
        WF_LOG(WF_DETAIL, "AsyncSendIsDone success, connect_id:%llu, had_send_size:%lu.", Id(connection->connect_id_),
               static_cast<unsigned long>(written));
        connection->async_send_sent_ = static_cast<int>(written);
        if (connection->async_send_sent_ < connection->async_send_total_)
            return static_cast<std::size_t>(connection->async_send_total_ - connection->async_send_sent_);
        WF_LOG(WF_DETAIL, "AsyncSendIsDone finish, connect_id:%llu, had_send_size:%lu.", Id(connection->connect_id_),
               static_cast<unsigned long>(written));
        return 0;
    };
    auto onWritten = boost::asio::bind_executor(
        strand_, [self, generation](const boost::system::error_code& error, std::size_t written) {
            PendingOperation done(self.get());
            if (generation == self->async_send_gen_ && self->async_send_active_)
                self->HandleAsyncSend(error, written);
        });
    ++pending_;
    const auto buffer = boost::asio::buffer(data, static_cast<std::size_t>(async_send_total_));
    if (UsesAsioStream())
        boost::asio::async_write(stream_, buffer, isDone, onWritten);
    else
        boost::asio::async_write(socket_, buffer, isDone, onWritten);
}

void CTcpConnection::HandleAsyncSend(const boost::system::error_code& ec, std::size_t bytes)
{
    async_send_active_ = false;
    if (ec)
        WF_LOG(WF_ERROR, "AsyncSend fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
    WF_LOG(WF_DETAIL, "AsyncSend success, connect_id:%llu, send_size:%ld.", Id(connect_id_), static_cast<long>(bytes));
    FireAsyncSend(static_cast<int>(bytes), ec.value(), MessageOf(ec));
}

void CTcpConnection::HandleAsyncSendTimer(const boost::system::error_code& ec)
{
    if (OperationTimedOut(ec, async_send_active_, async_send_timer_, &CTcpConnection::HandleAsyncSendTimer,
                          "AsyncSend timeout error, connect_id:%llu, errno:%d, errstr:%s.",
                          "AsyncSend timeout, connect_id:%llu"))
        FireAsyncSend(async_send_sent_, WIREFOLD_ERR_TIMEOUT, "timeout");
}

} // namespace wirefold
