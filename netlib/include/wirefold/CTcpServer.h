#pragma once

#include "wirefold/CTcpConnection.h"
#include "wirefold/ConnectionDefaults.h"
#include "wirefold/WirefoldExport.h"
#include "wirefold/WirefoldTypes.h"

#include <boost/asio/io_service.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace wirefold {

class CServiceThreads;

// Listens on one address and port and hands each accepted connection (for
// TLS after its handshake) to the accept callback. The callback must keep the
// shared pointer it gets, or the connection is closed when it returns.
// Settings are plain members: set them before Run.
class WIREFOLD_EXPORT CTcpServer
{
public:
    // An empty listen address listens on every IPv4 address.
    CTcpServer(std::string ip, uint16_t port, uint64_t threadCount, const std::string& watchdogPath);
    // Stops a running server first.
    ~CTcpServer();

    CTcpServer(const CTcpServer&) = delete;
    CTcpServer& operator=(const CTcpServer&) = delete;

    // certificateFile holds the certificate chain and the private key (PEM);
    // password unlocks an encrypted key; dhFile holds DH parameters.
    bool set_certificate_params(std::string certificateFile, std::string password, std::string dhFile);
    std::string GetPassword() const;

    int Run();
    int Stop();

    void set_accept_callback(AcceptCallback callback) { accept_callback_ = callback; }
    void accept_set_p_user(void* user) { p_user_ = user; }

    void set_recv_until_callback(RecvUntilCallback callback) { defaults_.recv_until_callback = callback; }
    void set_async_recv_callback(AsyncRecvCallback callback) { defaults_.async_recv_callback = callback; }
    void set_async_send_callback(AsyncSendCallback callback) { defaults_.async_send_callback = callback; }
    void set_recv_until_timeout(int seconds) { defaults_.recv_until_timeout = seconds; }
    void set_async_recv_timeout(int seconds) { defaults_.async_recv_timeout = seconds; }
    void set_async_send_timeout(int seconds) { defaults_.async_send_timeout = seconds; }
    void set_sync_recv_timeout(int seconds) { defaults_.sync_recv_timeout = seconds; }
    void set_sync_send_timeout(int seconds) { defaults_.sync_send_timeout = seconds; }
    int get_recv_until_timeout() const { return defaults_.recv_until_timeout; }
    int get_async_recv_timeout() const { return defaults_.async_recv_timeout; }
    int get_async_send_timeout() const { return defaults_.async_send_timeout; }
    int get_sync_recv_timeout() const { return defaults_.sync_recv_timeout; }
    int get_sync_send_timeout() const { return defaults_.sync_send_timeout; }
    void set_recv_sep(const std::string& separator) { defaults_.recv_sep = separator; }
    std::string get_recv_sep() const { return defaults_.recv_sep; }

private:
    // Logs why Run failed, closes the acceptor and gives -1.
    int RunFailed(const std::string& ip, const std::string& reason);
    void AcceptStart();
    void HandleAccept(const TcpConnectionPtr& conn, const boost::system::error_code& ec);

    AcceptCallback accept_callback_ = nullptr;
    boost::asio::io_service io_service_;
    boost::asio::ssl::context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<CServiceThreads> threads_;
    std::string listen_ip_;
    uint16_t listen_port_;
    ConnectionDefaults defaults_;
    std::string certificate_file_;
    std::string password_;
    std::string dh_file_;
    int ssl_switch_ = 0;
    void* p_user_ = nullptr;
};

} // namespace wirefold
