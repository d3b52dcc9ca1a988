/*
 * Makes outgoing connections that share one I/O service, one TLS context and one set of default
 * settings. SetCA decides the transport of the connections made after it, so it belongs before
 * Connect. Run starts the threads that serve asynchronous handlers, and Stop ends them.
 */
#include "wirefold/CTcpClient.h"

#include "CServiceThreads.h"
#include "WirefoldLog.h"

namespace wirefold {

CTcpClient::CTcpClient(uint64_t threadCount, const std::string& watchdogPath)
    : context_(boost::asio::ssl::context::sslv23),
      threads_(new CServiceThreads(io_service_, threadCount, watchdogPath, "Client"))
{
    WF_LOG(WF_DETAIL, "CTcpClient::CTcpClient, this:%p", static_cast<void*>(this));
}

CTcpClient::~CTcpClient()
{
    WF_LOG(WF_DETAIL, "CTcpClient::~CTcpClient, this:%p", static_cast<void*>(this));
    // The pool threads run handlers on the I/O service that is about to go.
    if (threads_->IsRunning())
        Stop();
    // Released here because its timer is bound to io_service_, which must still exist at that
    // point.
    threads_.reset();
}

bool CTcpClient::SetCA(std::string path)
{
    boost::system::error_code ec;
    if (path.empty()) {
        context_.set_default_verify_paths(ec);
        ssl_switch_ = 1;
        return true;
    }
    ca_path_ = path;
    context_.load_verify_file(path, ec);
    if (ec) {
        WF_LOG(WF_ERROR, "Client SetCA error, errno:%d, errstr:%s.", ec.value(), ec.message().c_str());
        return false;
    }
    // Set only once the file has loaded; a failed load leaves the transport choice as it was.
    ssl_switch_ = 1;
    return true;
}

int CTcpClient::Run()
{
    std::string error;
    if (!threads_->Start(nullptr, error)) {
        WF_LOG(WF_ERROR, "Client Run fail,errstr:%s.", error.c_str());
        return -1;
    }
    WF_LOG(WF_DETAIL, "Client had Run.");
    return 0;
}

int CTcpClient::Stop()
{
    WF_LOG(WF_STATE, "Client begin to stop.");
    threads_->Stop();
    WF_LOG(WF_STATE, "Client has stop.");
    return 0;
}

int CTcpClient::Connect(const std::string& ip, uint32_t port, int timeout, TcpConnectionPtr& conn,
                        const std::string& bind_ip)
{
    TcpConnectionPtr connection = ConnectionDefaults::Create(io_service_, context_, ssl_switch_ == 1);
    if (!connection) {
        WF_LOG(WF_STATE, "Client Connect fail. new connection object is NULL.");
        return -2;
    }
    // Handed out before the attempt: after -1 the caller holds the unconnected object, while after
    // -2 conn is unchanged.
    conn = connection;
    connection->set_verify_peer(verify_peer_);
    // The blocking handshake of a connect already runs under these.
    connection->set_sync_recv_timeout(defaults_.sync_recv_timeout);
    connection->set_sync_send_timeout(defaults_.sync_send_timeout);
    if (connection->Connect(ip, static_cast<int>(port & 0xFFFF), timeout, bind_ip) != 0)
        return -1;
    // Callbacks and the separator are copied only after success, so a failed connect leaves the
    // connection without the client's callbacks.
    defaults_.ApplyTo(*connection);
    return 0;
}

} // namespace wirefold
