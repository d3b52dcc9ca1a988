#pragma once

#include "wirefold/CTcpConnection.h"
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

    void set_recv_until_callback(RecvUntilCallback callback) { recv_until_callback_ = callback; }
    void set_async_recv_callback(AsyncRecvCallback callback) { async_recv_callback_ = callback; }
    void set_async_send_callback(AsyncSendCallback callback) { async_send_callback_ = callback; }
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
    void set_recv_sep(const std::string& separator) { recv_sep_ = separator; }
    std::string get_recv_sep() const { return recv_sep_; }

private:
    void AcceptStart();
    void HandleAccept(const TcpConnectionPtr& conn, const boost::system::error_code& ec);

    AcceptCallback accept_callback_ = nullptr;
    boost::asio::io_service io_service_;
    boost::asio::ssl::context context_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<CServiceThreads> threads_;
    RecvUntilCallback recv_until_callback_ = nullptr;
    AsyncRecvCallback async_recv_callback_ = nullptr;
    AsyncSendCallback async_send_callback_ = nullptr;
    std::string listen_ip_;
    uint16_t listen_port_;
    int async_recv_timeout_ = 10;
    int async_send_timeout_ = 10;
    int sync_recv_timeout_ = 10;
    int sync_send_timeout_ = 10;
    int recv_until_timeout_ = 10;
    std::string recv_sep_ = "\r\n\r\n";
    std::string certificate_file_;
    std::string password_;
    std::string dh_file_;
    int ssl_switch_ = 0;
    void* p_user_ = nullptr;
};

} // namespace wirefold
