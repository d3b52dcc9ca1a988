/*
 * Opens client connections over three transports and runs the server side of a TLS handshake. TCP
 * and SSL_NOCLN share ConnectSocket, which connects without blocking and polls up to a deadline;
 * SSL_NOCLN then lets OpenSSL work directly on the descriptor. SSL goes through boost.asio
 * instead: connect and handshake are chained handlers on the strand, while the calling thread
 * sleeps until PostConnectSignal wakes it. Another thread must therefore be running io_ during
 * ConnectSSL, or the wait can only time out. Certificate checks are set up before either client
 * handshake starts.
 */
#include "wirefold/CTcpConnection.h"

#include "TcpConnectionInternal.h"
#include "WirefoldLog.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/post.hpp>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <future>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace wirefold {

// ---------------------------------------------------------------- connecting

int CTcpConnection::Connect(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    // The three paths agree on their results: 0 when connected, -2 when bind_ip could not be used,
    // -1 for other failures. The -3 of ConnectSocket is turned into -1 on the way.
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
        // Callers get the cause of -1 and -2 through errno, so the asio error is copied there.
        errno = ec.value();
        return -1;
    }
    // Port 0 lets the system choose the local port. A bind_ip that is not a valid IPv4 address
    // ends in -2 just like a bind that is refused.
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
    // This accepts numeric IPv4 addresses and does no name lookup; a host name fails here with
    // EINVAL.
    if (::inet_pton(AF_INET, ip.c_str(), &peer.sin_addr) != 1) {
        errno = EINVAL;
        return -3;
    }
    const int fd = socket.native_handle();
    // Without this, connect would block for as long as the system's own limit, whatever timeout
    // says.
    if (!SetNativeNonBlocking(fd, true))
        return -3;
    bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd entry = {fd, POLLOUT, 0};
        // The deadline is fixed once, so a signal does not prolong the wait: with a timeout of 5
        // and an interruption after 2 seconds, the next poll gets about 3000 ms. The remaining
        // time is held at 0 or more because a negative value would make poll wait forever.
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(timeout, 0));
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            const int ready = ::poll(&entry, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0) {
                // A writable socket means that the attempt is over, not that it succeeded.
                // SO_ERROR tells which: 0 for connected, otherwise the reason, such as
                // ECONNREFUSED.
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
    // The callers go on with a blocking socket; the SO_RCVTIMEO and SO_SNDTIMEO they set next
    // bound calls that block.
    SetNativeNonBlocking(fd, false);
    return 0;
}

int CTcpConnection::ConnectTCP(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    const int result = ConnectSocket(socket_, ip, port, timeout, bind_ip);
    if (result == -1) {
        // Saved at once, because logging or Close() may change errno.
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
    // What remains is -3, which stands for a malformed address or a refusal as well as for a
    // time-out.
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
        // Must precede SSL_connect, which checks the server's certificate during the handshake.
        PrepareClientVerification(ip);
        SSL* ssl = stream_.native_handle();
        // OpenSSL's error queue belongs to the thread and may hold leftovers; emptying it makes
        // the reason logged below that of this attempt.
        ERR_clear_error();
        // From here OpenSSL reads and writes the descriptor itself instead of the memory buffers
        // that the asio stream had given it. That is why blocking transfers on this transport call
        // SSL_read and SSL_write rather than the stream's own methods.
        if (SSL_set_fd(ssl, lower.native_handle()) != 1) {
            WF_LOG(WF_ERROR, "ConnectSSL_NOCLN ssl_layer SSL_set_fd fail, svr_ip:%s, svr_port:%d", ip.c_str(), port);
            result = -1;
        } else {
            // OpenSSL writes to the socket without MSG_NOSIGNAL, so a peer that has already closed
            // could otherwise raise SIGPIPE in the process.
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
    // Reached both when the TCP connect failed and when the TLS part failed after it, so the
    // socket may be open and connected here.
    Close();
    WF_LOG(WF_ERROR, "ConnectSSL_NOCLN tcp_layer cln connect timeout, svr_ip:%s, svr_port:%d, timeout:%d", ip.c_str(),
           port, timeout);
    return -1;
}

// Sets what the coming handshake demands of the server's certificate. With verify_peer_ off, the
// handshake goes on whatever certificate the server presents.
void CTcpConnection::PrepareClientVerification(const std::string& host)
{
    if (!verify_peer_) {
        stream_.set_verify_mode(boost::asio::ssl::verify_none);
        return;
    }
    boost::system::error_code ec;
    // The system's default authorities are added only to a context that this connection owns and
    // that has no ca_path_; a shared context is left as it is.
    if (uses_own_context_ && ca_path_.empty())
        own_context_.set_default_verify_paths(ec);
    stream_.set_verify_mode(boost::asio::ssl::verify_peer, ec);
    // Capturing plain this is enough, since the callback is stored in stream_, a member of this
    // object. A shared pointer here would make the connection keep itself alive.
    stream_.set_verify_callback(
        [this](bool preverified, boost::asio::ssl::verify_context& context) {
            return VerifyCertificate(preverified, context);
        },
        ec);
    SSL* ssl = stream_.native_handle();
    // The parse serves as a test: success means that host is a numeric address, which is compared
    // with the certificate's IP entries. Otherwise it is a name, which is also sent to the server
    // as SNI; SNI does not allow numeric addresses.
    boost::asio::ip::make_address(host, ec);
    if (!ec) {
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host.c_str());
    } else {
        // A wildcard must stand for a whole label of the name, so a pattern such as www* does not
        // match.
        X509_VERIFY_PARAM_set_hostflags(SSL_get0_param(ssl), X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        SSL_set1_host(ssl, host.c_str());
        SSL_set_tlsext_host_name(ssl, host.c_str());
    }
}

int CTcpConnection::ConnectSSL(const std::string& ip, int port, int timeout, const std::string& bind_ip)
{
    Socket& lower = stream_.next_layer();
    boost::system::error_code ec;
    // The socket is opened here only for a bind. Further down, is_open() tells the two cases
    // apart.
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
        // Reset before the connect starts. A flag left from an earlier attempt would end the wait
        // at once, and a reset after the start could wipe out a quick result.
        std::lock_guard<std::mutex> lock(connect_mutex_);
        connect_done_ = false;
        connect_failed_ = false;
    }

    TcpConnectionPtr self = shared_from_this();
    auto onConnected = [self](const boost::system::error_code& error) {
        // Lives until the handler returns. On success SSLClientHandshake has by then counted its
        // own operation, so there is no gap between the two in pending_.
        PendingOperation done(self.get());
        if (error) {
            WF_LOG(WF_ERROR, "ConnectSSL tcp_layer cln aync-connect fail, errno:%d,  errstr:%s", error.value(),
                   error.message().c_str());
            self->PostConnectSignal(false);
            return;
        }
        WF_LOG(WF_DETAIL, "ConnectSSL tcp_layer cln aync-connect had finish!");
        // No signal yet: the caller keeps waiting until the handshake reports its own result.
        self->SSLClientHandshake();
    };
    // Counted before the start, because the handler may run on another thread before the next
    // statement here.
    ++pending_;
    if (lower.is_open()) {
        // Bound to bind_ip: connect this socket as it is (the range form
        // would reopen it and lose the binding), to the first IPv4 address.
        boost::asio::ip::tcp::endpoint target = endpoints.begin()->endpoint();
        // If the lookup lists an IPv6 address first and an IPv4 one second, target moves to the
        // second, which fits the IPv4 socket opened for the bind.
        for (const auto& entry : endpoints) {
            if (entry.endpoint().address().is_v4()) {
                target = entry.endpoint();
                break;
            }
        }
        lower.async_connect(target, boost::asio::bind_executor(strand_, onConnected));
    } else {
        // This form tries the endpoints in turn, opening the socket anew for each, until one
        // connects. Its handler also receives the endpoint, hence the wrapper around onConnected.
        boost::asio::async_connect(lower, endpoints,
                                   boost::asio::bind_executor(
                                       strand_, [onConnected](const boost::system::error_code& error,
                                                              const boost::asio::ip::tcp::endpoint&) {
                                           onConnected(error);
                                       }));
    }

    bool signalled = false;
    // One timeout spans both the TCP connect and the TLS handshake. signalled separates a reported
    // failure from a wait that ran out.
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
            // Set before the signal, so the caller sees it as soon as it wakes; the mutex in
            // PostConnectSignal orders the two.
            self->tls_established_ = true;
            WF_LOG(WF_DETAIL, "ConnectSSL ssl_layer cln handshake success!");
            self->PostConnectSignal(true);
        }));
}

void CTcpConnection::PostConnectSignal(bool succeeded)
{
    // The flags change under the mutex that the waiter holds while testing them, so a signal
    // cannot slip in between its test and its sleep.
    std::lock_guard<std::mutex> lock(connect_mutex_);
    connect_done_ = true;
    connect_failed_ = !succeeded;
    connect_condition_.notify_all();
}

bool CTcpConnection::WaitConnectSignal(int timeout, bool& signalled)
{
    std::unique_lock<std::mutex> lock(connect_mutex_);
    // The predicate covers a signal that came before the wait began as well as spurious wake-ups.
    // A negative timeout counts as 0, which still picks up a result that is already there.
    signalled = connect_condition_.wait_for(lock, std::chrono::seconds(std::max(timeout, 0)),
                                            [this] { return connect_done_; });
    return signalled && !connect_failed_;
}

void CTcpConnection::SSLServerHandshake(AcceptCallback callback)
{
    boost::system::error_code ec;
    // The server does not ask its clients for a certificate.
    stream_.set_verify_mode(boost::asio::ssl::verify_none, ec);
    // The handler holds this pointer, which keeps the accepted connection alive during the
    // handshake even if nobody else refers to it.
    TcpConnectionPtr self = shared_from_this();
    ++pending_;
    stream_.async_handshake(
        boost::asio::ssl::stream_base::server,
        boost::asio::bind_executor(strand_, [self, callback](const boost::system::error_code& error) {
            PendingOperation done(self.get());
            if (error) {
                WF_LOG(WF_DETAIL, "ssl_layer svr accept handshake fail!, errno:%d, errstr:%s", error.value(),
                       error.message().c_str());
                // The callback is not run for a failed handshake, so the acceptor's user does not
                // hear of such a client.
                return;
            }
            self->tls_established_ = true;
            WF_LOG(WF_DETAIL, "ssl_layer svr accept handshake success!");
            // An empty callback is allowed; the handshake then just leaves the connection marked
            // as established.
            if (callback)
                callback(self, self->p_user_);
        }));
}

} // namespace wirefold
