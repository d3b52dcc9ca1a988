#pragma once

// What the files of CTcpConnection share (CTcpConnection.cpp, ...Connect.cpp,
// ...Blocking.cpp, ...Async.cpp); included by them alone.

#include "wirefold/CTcpConnection.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/dispatch.hpp>
#include <boost/system/error_code.hpp>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>

namespace wirefold {

namespace {

typedef std::chrono::steady_clock Clock;

const std::size_t kTcpBlockingRead = 100;
const std::size_t kTlsBlockingRead = 128;

inline long long ElapsedSeconds(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
}

inline void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A blocking socket whose receive or send time-out ran out reports EAGAIN;
// ETIMEDOUT is a connection that the system gave up on, so it is not retried.
inline bool IsRetriedSocketErrno(int error)
{
    return error == EINTR || error == EAGAIN || error == EWOULDBLOCK;
}

inline bool IsRetriedStreamError(const boost::system::error_code& ec)
{
    return ec == boost::asio::error::interrupted || ec == boost::asio::error::would_block ||
           ec == boost::asio::error::try_again;
}

inline bool SetNativeNonBlocking(int fd, bool nonBlocking)
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = nonBlocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

// The system's text for an error, made once for success: a busy connection
// reports success for every package.
inline std::string MessageOf(const boost::system::error_code& ec)
{
    static const std::string success = boost::system::error_code().message();
    return ec ? ec.message() : success;
}

inline std::string OperationNotSupported()
{
    return boost::system::error_code(boost::asio::error::operation_not_supported).message();
}

// OpenSSL writes to the socket of an SSL_NOCLN connection itself, without
// MSG_NOSIGNAL: a peer that has gone would end the whole program with
// SIGPIPE. The signal is held back in this thread while OpenSSL writes and a
// signal raised meanwhile is taken off again.
class SigpipeBlock
{
public:
    SigpipeBlock()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGPIPE);
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_set, &m_old);
    }
    ~SigpipeBlock()
    {
        if (!m_wasPending) {
            sigset_t pending;
            sigemptyset(&pending);
            sigpending(&pending);
            if (sigismember(&pending, SIGPIPE) == 1) {
                const struct timespec zero = {0, 0};
                sigtimedwait(&m_set, nullptr, &zero);
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigpipeBlock(const SigpipeBlock&) = delete;
    SigpipeBlock& operator=(const SigpipeBlock&) = delete;

private:
    sigset_t m_set;
    sigset_t m_old;
    bool m_wasPending = false;
};

inline unsigned long long Id(uint64_t id)
{
    return static_cast<unsigned long long>(id);
}

} // namespace

// Marks an asynchronous operation of the connection as pending from its
// start until its handler has returned.
class CTcpConnection::PendingOperation
{
public:
    explicit PendingOperation(CTcpConnection* connection) : m_connection(connection) {}
    ~PendingOperation() { --m_connection->pending_; }
    PendingOperation(const PendingOperation&) = delete;
    PendingOperation& operator=(const PendingOperation&) = delete;

private:
    CTcpConnection* m_connection;
};

// Templates that the files of the connection instantiate.

template <typename Buffer, typename Handler>
void CTcpConnection::ReadSome(const TcpConnectionPtr& self, const Buffer& buffer, Handler handler)
{
    ++pending_;
    auto counted = [self, handler](const boost::system::error_code& error, std::size_t bytes) {
        PendingOperation done(self.get());
        handler(self, error, bytes);
    };
    if (UsesAsioStream())
        stream_.async_read_some(buffer, boost::asio::bind_executor(strand_, std::move(counted)));
    else
        socket_.async_read_some(buffer, boost::asio::bind_executor(strand_, std::move(counted)));
}

template <typename Start>
void CTcpConnection::StartOnStrand(std::unique_lock<std::mutex>& lock, Start start)
{
    TcpConnectionPtr self = shared_from_this();
    ++pending_;
    lock.unlock();
    boost::asio::dispatch(strand_, [self, start] {
        PendingOperation done(self.get());
        start(self);
    });
}

} // namespace wirefold
