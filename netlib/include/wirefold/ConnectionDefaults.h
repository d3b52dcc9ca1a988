#pragma once

#include "wirefold/WirefoldTypes.h"

#include <boost/asio/io_service.hpp>
#include <boost/asio/ssl/context.hpp>

#include <string>

namespace wirefold {

// The settings that CTcpClient and CTcpServer keep for the connections they
// make and copy into each new one; a part of both, not used on its own.
struct ConnectionDefaults
{
    RecvUntilCallback recv_until_callback = nullptr;
    AsyncRecvCallback async_recv_callback = nullptr;
    AsyncSendCallback async_send_callback = nullptr;
    int recv_until_timeout = 10;
    int async_recv_timeout = 10;
    int async_send_timeout = 10;
    int sync_recv_timeout = 10;
    int sync_send_timeout = 10;
    std::string recv_sep = "\r\n\r\n";

    // A new connection on the owner's I/O service: TLS on the owner's context
    // (transport 1) or plain TCP (transport 0). Empty when none can be made.
    static TcpConnectionPtr Create(boost::asio::io_service& io, boost::asio::ssl::context& context, bool tls);
    // Copies the separator, the three callbacks and the five time-outs.
    void ApplyTo(CTcpConnection& connection) const;
};

} // namespace wirefold
