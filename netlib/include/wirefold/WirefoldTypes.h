#pragma once

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <string>

namespace wirefold {

class CTcpConnection;
typedef boost::shared_ptr<CTcpConnection> TcpConnectionPtr;

// Transports of a connection (its ssl_flag_).
enum Transport
{
    TRANSPORT_TCP = 0,
    TRANSPORT_SSL = 1,        // TLS through boost.asio's stream, asynchronous handshakes
    TRANSPORT_SSL_NOCLN = 2,  // TLS with blocking OpenSSL calls on the stream's own TLS object
};

// The library's own result conditions; every other error number passed to a
// callback is the system's (or boost.asio's) own, with its text. Numbers may
// coincide with system error numbers, so compare the message as well.
const int WIREFOLD_ERR_TIMEOUT = 92;      // "timeout"
const int WIREFOLD_ERR_CLOSED = 107;      // "closed": the peer closed the connection
const int WIREFOLD_ERR_DISCONNECT = 108;  // "disconnect": any other receive error

// A package (bytes up to and including the separator; empty on failure).
typedef void (*RecvUntilCallback)(const TcpConnectionPtr& conn, const std::string& package, int err,
                                  const std::string& msg, void* user);
// Byte count of a finished (or failed, or timed-out) asynchronous receive or send.
typedef void (*AsyncRecvCallback)(const TcpConnectionPtr& conn, int bytes, int err, const std::string& msg,
                                  void* user);
typedef void (*AsyncSendCallback)(const TcpConnectionPtr& conn, int bytes, int err, const std::string& msg,
                                  void* user);
// An accepted (and, for TLS, handshaken) connection of a server.
typedef void (*AcceptCallback)(const TcpConnectionPtr& conn, void* user);

typedef boost::function<void(const TcpConnectionPtr&, const std::string&, int, const std::string&, void*)>
    BoostRecvUntilCallback;
typedef boost::function<void(const TcpConnectionPtr&, int, int, const std::string&, void*)> BoostAsyncRecvCallback;
typedef boost::function<void(const TcpConnectionPtr&, int, int, const std::string&, void*)> BoostAsyncSendCallback;

} // namespace wirefold
