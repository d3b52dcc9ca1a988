#include "wirefold/CTcpConnection.h"

#include "WirefoldLog.h"
#include "TcpConnectionInternal.h"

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
#include <unistd.h>

namespace wirefold {

namespace {

// Longest wait of Close for the strand; past it the pool is taken as stuck.
const std::chrono::seconds kCloseWait(3);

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
    socket_.CloseWrites(ec);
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
                lower.CancelWrites(ec);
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
        lower.CloseWrites(ec);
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

boost::asio::ip::tcp::socket& CTcpConnection::DuplexSocket::WriteSide()
{
    boost::asio::ip::tcp::socket& reads = *this;
    if (!writes_.is_open()) {
        if (!reads.is_open())
            return reads;  // fails as the socket's own write would
        boost::system::error_code ec;
        const boost::asio::ip::tcp::endpoint local = reads.local_endpoint(ec);
        const int descriptor = ec ? -1 : ::fcntl(reads.native_handle(), F_DUPFD_CLOEXEC, 0);
        if (descriptor < 0)
            return reads;  // without it a time-out cancels the writes too
        writes_.assign(local.protocol(), descriptor, ec);
        if (ec) {
            ::close(descriptor);
            return reads;
        }
        writes_open_.store(true);
    }
    // The mode belongs to the connection, not to a descriptor: a blocking
    // transfer may have made it blocking meanwhile, behind the back of what
    // this descriptor remembers, and a write of the reactor must never block
    // a pool thread.
    SetNativeNonBlocking(writes_.native_handle(), true);
    return writes_;
}

void CTcpConnection::DuplexSocket::CancelWrites(boost::system::error_code& ec)
{
    if (writes_.is_open())
        writes_.cancel(ec);
}

void CTcpConnection::DuplexSocket::CloseWrites(boost::system::error_code& ec)
{
    if (writes_.is_open())
        writes_.close(ec);
    writes_open_.store(false);
}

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
        // The asynchronous writes' descriptor shares the mode and makes it
        // non-blocking for each write, unseen by the socket's own flags.
        if (!ec && socket.HasWriteSide() && !SetNativeNonBlocking(socket.native_handle(), false))
            ec.assign(errno, boost::system::system_category());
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
    return true;
}

void CTcpConnection::CancelReads()
{
    // The socket's own cancel: the asynchronous writes wait on the other
    // descriptor.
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
    CancelReads();
    {
        std::lock_guard<std::mutex> lock(op_mutex_);
        ClearReceived();
    }
    FireRecvUntil(shared_from_this(), std::string(), WIREFOLD_ERR_TIMEOUT, "timeout");
}

} // namespace wirefold
