/*
 * Makes connections and gives them their common settings; CTcpServer calls Create, tests the
 * pointer, then calls ApplyTo before the accept starts.
 */
#include "wirefold/ConnectionDefaults.h"

#include "wirefold/CTcpConnection.h"

#include "WirefoldLog.h"

#include <boost/make_shared.hpp>

#include <exception>

namespace wirefold {

// A std::exception thrown while the connection is built, such as std::bad_alloc, is logged and
// becomes a null pointer, so callers must test the result. With tls the connection gets the SSL
// context, otherwise just the transport kind.
TcpConnectionPtr ConnectionDefaults::Create(boost::asio::io_service& io, boost::asio::ssl::context& context, bool tls)
{
    try {
        if (tls)
            return boost::make_shared<CTcpConnection>(io, context);
        return boost::make_shared<CTcpConnection>(io, TRANSPORT_TCP);
    } catch (const std::exception& e) {
        WF_LOG(WF_ERROR, "CTcpConnection could not be made, errstr:%s.", e.what());
    }
    return TcpConnectionPtr();
}

void ConnectionDefaults::ApplyTo(CTcpConnection& connection) const
{
    connection.set_recv_sep(recv_sep);
    connection.set_recv_until_callback(recv_until_callback);
    connection.set_async_recv_callback(async_recv_callback);
    connection.set_async_send_callback(async_send_callback);
    connection.set_recv_until_timeout(recv_until_timeout);
    connection.set_async_recv_timeout(async_recv_timeout);
    connection.set_async_send_timeout(async_send_timeout);
    connection.set_sync_recv_timeout(sync_recv_timeout);
    connection.set_sync_send_timeout(sync_send_timeout);
}

} // namespace wirefold
