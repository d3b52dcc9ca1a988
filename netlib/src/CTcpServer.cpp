/*
 * Listens on one TCP address and hands accepted connections, plain or TLS, to the accept callback.
 * If TLS is wanted, the certificate parameters have to be set before Run, because the first accept
 * already picks the kind of connection. Run binds and listens, then starts the thread pool with
 * AcceptStart; from there AcceptStart and HandleAccept keep the chain going, with one connection
 * waiting at a time. The pool, the acceptor and the connections share a single I/O service.
 */
#include "wirefold/CTcpServer.h"

#include "CServiceThreads.h"
#include "WirefoldLog.h"

#include <boost/system/system_error.hpp>

#include <exception>

namespace wirefold {

namespace {

const int kListenBacklog = 512;

} // namespace

// The acceptor and the pool are built from io_service_, so the class has to declare it ahead of
// both.
CTcpServer::CTcpServer(std::string ip, uint16_t port, uint64_t threadCount, const std::string& watchdogPath)
    : context_(boost::asio::ssl::context::sslv23),
      acceptor_(io_service_),
      threads_(new CServiceThreads(io_service_, threadCount, watchdogPath, "Server")),
      listen_ip_(std::move(ip)),
      listen_port_(port)
{
    WF_LOG(WF_DETAIL, "CTcpServer::CTcpServer, this:%p", static_cast<void*>(this));
}

CTcpServer::~CTcpServer()
{
    WF_LOG(WF_DETAIL, "CTcpServer::~CTcpServer, this:%p", static_cast<void*>(this));
    // The pool threads run handlers on the I/O service that is about to go.
    if (threads_->IsRunning())
        Stop();
    boost::system::error_code ec;
    acceptor_.close(ec);
    // The pool was built on io_service_, so it goes here, while that member still exists; members
    // are destroyed only after this body.
    threads_.reset();
}

std::string CTcpServer::GetPassword() const
{
    return password_;
}

// Once a step fails, the later ones are skipped, so the log shows the first error. TLS is switched
// on only at the end: a failure leaves ssl_switch_ as it was, though the three stored strings are
// already replaced.
bool CTcpServer::set_certificate_params(std::string certificateFile, std::string password, std::string dhFile)
{
    certificate_file_ = std::move(certificateFile);
    password_ = std::move(password);
    dh_file_ = std::move(dhFile);

    boost::system::error_code ec;
    // OpenSSL's compatibility workarounds, no SSL 2, a fresh DH key for every
    // handshake; named, because the numeric layout differs between OpenSSL
    // versions.
    context_.set_options(boost::asio::ssl::context::default_workarounds | boost::asio::ssl::context::no_sslv2 |
                             boost::asio::ssl::context::single_dh_use,
                         ec);
    if (!ec) {
        // Has to come before the private key is loaded, since an encrypted PEM key asks for its
        // password at that moment.
        context_.set_password_callback(
            [this](std::size_t, boost::asio::ssl::context::password_purpose) { return GetPassword(); }, ec);
    }
    if (!ec)
        context_.use_certificate_chain_file(certificate_file_, ec);
    // The same file is read twice, so it must hold both the certificate chain and the private key.
    if (!ec)
        context_.use_private_key_file(certificate_file_, boost::asio::ssl::context::pem, ec);
    if (!ec)
        context_.use_tmp_dh_file(dh_file_, ec);
    if (ec) {
        WF_LOG(WF_ERROR, "Server set certificate params fail, errno:%d, errstr:%s", ec.value(), ec.message().c_str());
        return false;
    }
    ssl_switch_ = 1;
    return true;
}

int CTcpServer::Run()
{
    // An empty address means all IPv4 interfaces; other text that is no IP address makes
    // make_address throw and ends in RunFailed.
    const std::string ip = listen_ip_.empty() ? std::string("0.0.0.0") : listen_ip_;
    try {
        const boost::asio::ip::tcp::endpoint endpoint(boost::asio::ip::make_address(ip), listen_port_);
        acceptor_.open(endpoint.protocol());
        // Counts only if set before bind; it lets a restarted server take the port while old
        // connections linger in TIME_WAIT.
        acceptor_.set_option(boost::asio::ip::tcp::acceptor::reuse_address(true));
        boost::system::error_code ec;
        acceptor_.bind(endpoint, ec);
        if (ec) {
            WF_LOG(WF_ERROR, "Server bind fail. ip:%s, lsn_port:%d, errno:%d, errstr:%s.", ip.c_str(), listen_port_,
                   ec.value(), ec.message().c_str());
            // The error is logged first because close overwrites ec. Closing lets a later Run open
            // the acceptor again.
            acceptor_.close(ec);
            return -1;
        }
        acceptor_.listen(kListenBacklog, ec);
        if (ec) {
            WF_LOG(WF_ERROR, "Server listen fail. ip:%s, lsn_port:%d, errno:%d, errstr:%s.", ip.c_str(),
                   listen_port_, ec.value(), ec.message().c_str());
            acceptor_.close(ec);
            return -1;
        }
    } catch (const std::exception& e) {
        return RunFailed(ip, e.what());
    }
    std::string error;
    if (!threads_->Start([this] { AcceptStart(); }, error))
        return RunFailed(ip, error);
    return 0;
}

int CTcpServer::RunFailed(const std::string& ip, const std::string& reason)
{
    WF_LOG(WF_ERROR, "Server Run fail, can't listen at port. ip:%s, lsn_port:%d, errstr:%s.", ip.c_str(), listen_port_,
           reason.c_str());
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    return -1;
}

int CTcpServer::Stop()
{
    WF_LOG(WF_STATE, "Server begin to Stop.");
    threads_->Stop();
    WF_LOG(WF_STATE, "Server had Stop.");
    return 0;
}

void CTcpServer::AcceptStart()
{
    TcpConnectionPtr connection = ConnectionDefaults::Create(io_service_, context_, ssl_switch_ == 1);
    if (!connection) {
        WF_LOG(WF_ERROR, "Server Accept fail. new connection object is NULL.");
        return;
    }
    defaults_.ApplyTo(*connection);
    try {
        acceptor_.async_accept(connection->socket(), [this, connection](const boost::system::error_code& ec) {
            HandleAccept(connection, ec);
        });
    } catch (const std::exception& e) {
        WF_LOG(WF_ERROR, "Server Accept error. errstr:%s.", e.what());
    }
}

void CTcpServer::HandleAccept(const TcpConnectionPtr& conn, const boost::system::error_code& ec)
{
    // The next connection can be accepted while this one is handled; a
    // closed acceptor (the server is going) ends the chain.
    if (ec != boost::asio::error::operation_aborted && acceptor_.is_open())
        AcceptStart();
    if (ec) {
        WF_LOG(WF_ERROR, "Server handle accept error. errno:%d, errstr:%s.", ec.value(), ec.message().c_str());
        return;
    }
    if (ssl_switch_ == 1) {
        // The handshake call takes only the callback, so the user pointer travels on the
        // connection; a plain connection is handed over at once with both.
        conn->set_p_user(p_user_);
        conn->SSLServerHandshake(accept_callback_);
        return;
    }
    if (accept_callback_)
        accept_callback_(conn, p_user_);
}

} // namespace wirefold
