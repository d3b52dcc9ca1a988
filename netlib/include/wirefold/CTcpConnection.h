#pragma once

#include "wirefold/WirefoldExport.h"
#include "wirefold/WirefoldTypes.h"

#include <boost/asio/io_service.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/ssl/verify_context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

#include <sys/socket.h>

namespace wirefold {

// One TCP or TLS connection, made by CTcpClient::Connect or accepted by
// CTcpServer, always held by a boost::shared_ptr. Every asynchronous handler
// runs through the connection's strand and keeps it alive while pending.
//
// A connection runs on its owner's I/O service: release every connection
// before the client or server that made it is destroyed.
//
// TLS peers are verified: against the CA file given to SetCA (or to the
// client's SetCA), else against the system's trust store, and the server's
// certificate must name the address that was connected to. Only
// set_verify_peer(false) turns that off.
class WIREFOLD_EXPORT CTcpConnection : public boost::enable_shared_from_this<CTcpConnection>
{
public:
    CTcpConnection(boost::asio::io_service& io, int ssl_flag);
    CTcpConnection(boost::asio::io_service& io, boost::asio::ssl::context& context);
    ~CTcpConnection();

    CTcpConnection(const CTcpConnection&) = delete;
    CTcpConnection& operator=(const CTcpConnection&) = delete;

    // ---- establishing and closing ----
    bool SetCA(const std::string& path);
    // 0 success, -1 failure (socket, connect, time-out, TLS), -2 bind failure.
    int Connect(const std::string& ip, int port, int timeout, const std::string& bind_ip);
    void SSLServerHandshake(AcceptCallback callback);
    bool VerifyCertificate(bool preverified, boost::asio::ssl::verify_context& context);
    void Close();
    bool is_open();

    void set_verify_peer(bool verify) { verify_peer_ = verify; }
    bool get_verify_peer() const { return verify_peer_; }

    // ---- addresses and socket ----
    std::string Address();
    std::string remote_ip();
    std::string local_connect_ip();
    unsigned short remote_port();
    unsigned short local_port();
    int SetLinger(int on);
    boost::asio::ip::tcp::socket& socket();
    int get_socket();
    int get_socket_option(int level, int option, void* value, socklen_t* length);
    int set_socket_option(int level, int option, const void* value, socklen_t length);

    void set_p_user(void* user) { p_user_ = user; }
    void set_connect_id(uint64_t id) { connect_id_ = id; }
    uint64_t get_connect_id() const { return connect_id_; }
    void set_recv_sep(const std::string& separator);
    std::string get_recv_sep() const { return recv_sep_; }

    void set_recv_until_timeout(int seconds) { recv_until_timeout_ = seconds; }
    void set_async_recv_timeout(int seconds) { async_recv_timeout_ = seconds; }
    void set_async_send_timeout(int seconds) { async_send_timeout_ = seconds; }
    void set_sync_recv_timeout(int seconds) { sync_recv_timeout_ = seconds; }
    void set_sync_send_timeout(int seconds) { sync_send_timeout_ = seconds; }
    int get_recv_until_timeout() const { return recv_until_timeout_; }
    int get_async_recv_timeout() const { return async_recv_timeout_; }
    int get_async_send_timeout() const { return async_send_timeout_; }
    int get_sync_recv_timeout() const { return sync_recv_timeout_; }
    int get_sync_send_timeout() const { return sync_send_timeout_; }

    void set_recv_until_callback(RecvUntilCallback callback) { recv_until_callback_ = callback; }
    void set_async_recv_callback(AsyncRecvCallback callback) { async_recv_callback_ = callback; }
    void set_async_send_callback(AsyncSendCallback callback) { async_send_callback_ = callback; }
    void set_boost_recv_until_callback(BoostRecvUntilCallback callback);
    void set_boost_async_recv_callback(BoostAsyncRecvCallback callback);
    void set_boost_async_send_callback(BoostAsyncSendCallback callback);

    // ---- data transfer ----
    // Asynchronous package mode: the next package comes through the
    // receive-until callback. Called from inside that callback, it is served
    // as soon as the callback has returned, on the same thread, so a run of
    // buffered packages comes one callback after the other, never nested.
    void RecvUntil();
    // Blocking package mode.
    void RecvUntil(std::string& package, int& err, std::string& msg);
    int SyncRecv(char* dst, int size);
    int SyncRecvWhile(char* dst, int size);
    int SyncSend(const char* data, int size);
    int SyncSendWhile(const char* data, int size);
    // The destination (and the data of AsyncSend) must stay valid until the
    // callback has reported. A time-out (92 "timeout") ends that operation
    // alone: a receive's read is cancelled, so data that arrives late goes to
    // the next operation, while a send beside it runs on; a send writes no
    // more of its data (over TLS the record under way still goes out whole),
    // while a receive beside it runs on. A negative size is refused with
    // "Invalid argument". On SSL_NOCLN connections these operations report
    // "Operation not supported" at once.
    void AsyncRecv(char* dst, int size);
    void AsynRecvSome(char* dst, int size);
    void AsyncSend(const char* data, int size);

private:
    // The connection's socket with a second descriptor of the same
    // connection that the asynchronous writes go through (made at the first
    // one): cancelling the reads of the one, when a receive runs out of time,
    // leaves a write of the other running, and the other way round. Every
    // other operation uses the socket itself.
    class DuplexSocket : public boost::asio::ip::tcp::socket
    {
    public:
        explicit DuplexSocket(boost::asio::io_service& io) : boost::asio::ip::tcp::socket(io), writes_(io) {}

        template <typename ConstBufferSequence, typename WriteHandler>
        auto async_write_some(const ConstBufferSequence& buffers, WriteHandler&& handler)
        {
            return WriteSide().async_write_some(buffers, std::forward<WriteHandler>(handler));
        }
        void CancelWrites(boost::system::error_code& ec);
        void CloseWrites(boost::system::error_code& ec);
        // Whether the writes' descriptor was made; it shares the connection's
        // blocking mode (see WriteSide).
        bool HasWriteSide() const { return writes_open_.load(); }

    private:
        boost::asio::ip::tcp::socket& WriteSide();

        boost::asio::ip::tcp::socket writes_;
        // writes_ is used on the strand; this flag is read beside it.
        std::atomic<bool> writes_open_{false};
    };
    typedef DuplexSocket Socket;
    typedef boost::asio::ssl::stream<Socket> TlsStream;

    // Counts the asynchronous operations that hold the connection; Close
    // runs on the strand while any is pending.
    class PendingOperation;

    int ConnectTCP(const std::string& ip, int port, int timeout, const std::string& bind_ip);
    int ConnectSSL(const std::string& ip, int port, int timeout, const std::string& bind_ip);
    int ConnectSSL_NOCLN(const std::string& ip, int port, int timeout, const std::string& bind_ip);
    // Opens, binds and connects a socket with a bounded wait: 0, -1 or -2.
    int ConnectSocket(Socket& socket, const std::string& ip, int port, int timeout, const std::string& bind_ip);
    void SSLClientHandshake();
    void PrepareClientVerification(const std::string& host);
    void PostConnectSignal(bool succeeded);
    // True when the connect and handshake succeeded; signalled tells a
    // failure from a wait that ran out.
    bool WaitConnectSignal(int timeout, bool& signalled);
    void CloseNow();

    Socket& TransportSocket();
    int set_blocking(bool blocking);
    int set_sock_opt(int option, int seconds);
    // Socket time-outs as last set, to spare a system call per operation;
    // -1 unknown.
    int applied_rcv_timeout_ = -1;
    int applied_snd_timeout_ = -1;
    int GetOnePackage(std::string& package);
    std::size_t BufferedSize() const { return recv_buffer_.size() - recv_begin_; }
    void AppendReceived(const char* data, std::size_t size);
    void PrependReceived(const char* data, std::size_t size);
    void ClearReceived();
    bool UsesAsioStream() const { return ssl_flag_ == TRANSPORT_SSL; }

    // Blocking transfers: one loop (RunBlocking) over the transport's single
    // read or write (ReadStep, WriteStep).
    struct BlockingStep;
    enum BlockingEnd
    {
        BLOCKING_COMPLETE,
        BLOCKING_TIMED_OUT,
        BLOCKING_PEER_CLOSED,
        BLOCKING_FAILED,
    };
    BlockingStep ReadStep(char* dst, int size);
    BlockingStep WriteStep(const char* data, int size);
    static void ClassifySocketResult(BlockingStep& step, ssize_t result, bool zeroIsPeerClosed, int sleepMs);
    static void ClassifyStreamResult(BlockingStep& step, std::size_t bytes, const boost::system::error_code& ec,
                                     int sleepMs);
    void ClassifySslResult(BlockingStep& step, int result, int ownDirection);
    void LogStepFailure(const char* format, const BlockingStep& step);
    template <typename Step, typename Moved>
    BlockingEnd RunBlocking(int loop, int timeout, Step step, Moved moved);
    void PrepareBlockingReads(int tcpReceiveTimeout);
    int TakeBuffered(char* dst, int size);
    int RecvWhile(char* dst, int size, int have);
    int SendWhile(const char* data, int size);

    // Asynchronous steps, all on the strand.
    // self is the caller's shared pointer to this connection: the package
    // mode passes it along instead of making a new one for every package.
    void BeginRecvUntil(const TcpConnectionPtr& self);
    void StartRecvUntilRead(const TcpConnectionPtr& self);
    void HandleRecvUntilRead(const TcpConnectionPtr& self, const boost::system::error_code& ec, std::size_t bytes);
    // Hands the package in delivered_ to the callback, then serves what the
    // callback asked for with RecvUntil meanwhile: the next buffered package
    // or a new read.
    void DeliverPackages(const TcpConnectionPtr& self, const std::string& message);
    void HandleRecvUntilTimer(const boost::system::error_code& ec);
    void StartAsyncRecvRead(const TcpConnectionPtr& self);
    void HandleAsyncRecvRead(const TcpConnectionPtr& self, const boost::system::error_code& ec, std::size_t bytes);
    void HandleAsyncRecvTimer(const boost::system::error_code& ec);
    void HandleAsyncRecvSome(const boost::system::error_code& ec, std::size_t bytes);
    void StartAsyncSend(const char* data, int size);
    void HandleAsyncSend(const boost::system::error_code& ec, std::size_t bytes);
    void HandleAsyncSendTimer(const boost::system::error_code& ec);
    // After a receive's time-out its outstanding read is cancelled, so it can
    // neither report twice nor run beside the next operation; writes run on.
    void CancelReads();
    // A read through the transport's stream whose handler runs on the strand
    // as handler(self, error, bytes), counted as pending until it returns.
    template <typename Buffer, typename Handler>
    void ReadSome(const TcpConnectionPtr& self, const Buffer& buffer, Handler handler);
    // Releases the caller's hold of the operation lock and runs start(self)
    // on the strand, counted as pending until it returns.
    template <typename Start>
    void StartOnStrand(std::unique_lock<std::mutex>& lock, Start start);

    template <typename Plain, typename Function, typename Result>
    void Fire(Plain plain, const Function& function, const TcpConnectionPtr& self, const Result& result, int err,
              const std::string& msg);
    void FireRecvUntil(const TcpConnectionPtr& self, const std::string& package, int err, const std::string& msg);
    void FireAsyncRecv(int bytes, int err, const std::string& msg);
    void FireAsyncSend(int bytes, int err, const std::string& msg);

    boost::asio::io_service& io_;
    Socket socket_;
    boost::asio::ssl::context own_context_;
    TlsStream stream_;
    boost::asio::io_service::strand strand_;
    std::array<char, 2048> read_buffer_;
    // Received bytes not yet handed out start at recv_begin_: handing out a
    // package moves the start instead of moving the rest of the bytes.
    std::string recv_buffer_;
    std::size_t recv_begin_ = 0;
    // The separator search goes on from here (see GetOnePackage).
    std::size_t recv_scan_ = 0;
    // The package handed out on the strand; kept to reuse its memory.
    std::string delivered_;
    // RecvUntil calls of the callback that DeliverPackages runs (strand only).
    int recv_until_requests_ = 0;
    std::mutex op_mutex_;
    // The time-out of one kind of asynchronous operation. The timer is not
    // cancelled and re-armed for every operation: it runs to the earliest
    // deadline and re-arms itself when the current operation's deadline lies
    // later, which keeps a busy connection's strand free of timer churn.
    struct OperationTimer
    {
        explicit OperationTimer(boost::asio::io_service& io) : timer(io) {}
        boost::asio::steady_timer timer;
        boost::asio::steady_timer::time_point deadline;
        bool armed = false;
        uint64_t wait = 0;  // number of the wait whose handler counts
    };
    typedef void (CTcpConnection::*TimerHandler)(const boost::system::error_code&);
    void ArmTimer(OperationTimer& timer, int seconds, TimerHandler handler);
    void WaitTimer(OperationTimer& timer, TimerHandler handler);
    // True when the operation's deadline has passed; else waits again.
    bool TimerExpired(OperationTimer& timer, TimerHandler handler);
    // The end of a time-out wait of one kind of operation (its active flag,
    // timer and handler). True when the operation still ran and its deadline
    // has passed: it is then over and its socket operations are cancelled.
    bool OperationTimedOut(const boost::system::error_code& ec, bool& active, OperationTimer& timer,
                           TimerHandler handler, const char* cancelledText, const char* timedOutText);

    OperationTimer async_recv_timer_;
    OperationTimer async_send_timer_;
    OperationTimer recv_until_timer_;

    RecvUntilCallback recv_until_callback_ = nullptr;
    AsyncRecvCallback async_recv_callback_ = nullptr;
    AsyncSendCallback async_send_callback_ = nullptr;
    BoostRecvUntilCallback boost_recv_until_callback_;
    BoostAsyncRecvCallback boost_async_recv_callback_;
    BoostAsyncSendCallback boost_async_send_callback_;

    int ssl_flag_ = TRANSPORT_TCP;
    std::string ca_path_;
    bool verify_peer_ = true;

    std::mutex connect_mutex_;
    std::condition_variable connect_condition_;
    bool connect_done_ = false;
    bool connect_failed_ = false;

    bool uses_own_context_ = true;
    bool closed_ = false;
    std::atomic<bool> close_done_{false};
    std::atomic<bool> tls_established_{false};
    std::atomic<int> pending_{0};

    uint64_t connect_id_ = 0;
    void* p_user_ = nullptr;
    std::string recv_sep_ = "\r\n\r\n";
    int recv_until_timeout_ = 10;
    int async_recv_timeout_ = 10;
    int async_send_timeout_ = 10;
    int sync_recv_timeout_ = 10;
    int sync_send_timeout_ = 10;

    // One operation of each asynchronous kind at a time: whoever finishes it
    // first (its handler or its timer) reports, the other stays silent.
    // The generation tells a late handler of an earlier operation from the
    // current one. Both are touched on the strand only.
    bool recv_until_active_ = false;
    bool async_recv_active_ = false;
    bool async_send_active_ = false;
    uint64_t recv_until_gen_ = 0;
    uint64_t async_recv_gen_ = 0;
    uint64_t async_send_gen_ = 0;
    char* async_recv_dst_ = nullptr;
    int async_recv_wanted_ = 0;
    int async_recv_received_ = 0;
    int async_send_total_ = 0;
    int async_send_sent_ = 0;
};

} // namespace wirefold
