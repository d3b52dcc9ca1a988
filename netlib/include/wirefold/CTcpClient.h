#pragma once

#include "wirefold/CTcpConnection.h"
#include "wirefold/ConnectionDefaults.h"
#include "wirefold/WirefoldExport.h"
#include "wirefold/WirefoldTypes.h"

#include <boost/asio/io_service.hpp>
#include <boost/asio/ssl/context.hpp>

#include <cstdint>
#include <memory>
#include <string>

namespace wirefold {

class CServiceThreads;

// Makes outgoing TCP or TLS connections. Owns the I/O service and the pool of
// threads that run every connection it creates, the TLS context they share,
// and the settings copied into each new connection. Settings are plain
// members: set them before connecting.
class WIREFOLD_EXPORT CTcpClient
{
public:
    // threadCount: size of the pool; watchdogPath: file rewritten with "0"
    // every 10 seconds while running, empty for none.
    CTcpClient(uint64_t threadCount, const std::string& watchdogPath);
    // Stops a running client first.
    ~CTcpClient();

    CTcpClient(const CTcpClient&) = delete;
    CTcpClient& operator=(const CTcpClient&) = delete;

    // Switches TLS on for the following connections. With a path, the server
    // certificates are verified against that CA file; with an empty path,
    // against the system's trust store.
    bool SetCA(std::string path);
    // Verification of the server's certificate and name is on by default; a
    // caller that talks to a peer it cannot verify turns it off here.
    void set_verify_peer(bool verify) { verify_peer_ = verify; }
    bool get_verify_peer() const { return verify_peer_; }

    int Run();
    int Stop();
    // 0 connected; -1 connecting failed; -2 no connection object. conn holds
    // the connection (also a failed one) from before the connect.
    int Connect(const std::string& ip, uint32_t port, int timeout, TcpConnectionPtr& conn,
                const std::string& bind_ip);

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
    boost::asio::io_service io_service_;
    boost::asio::ssl::context context_;
    std::string ca_path_;
    int ssl_switch_ = 0;
    bool verify_peer_ = true;
    std::unique_ptr<CServiceThreads> threads_;
    ConnectionDefaults defaults_;
};

} // namespace wirefold
