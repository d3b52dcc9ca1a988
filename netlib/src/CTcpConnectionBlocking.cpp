#include "wirefold/CTcpConnection.h"

#include "TcpConnectionInternal.h"
#include "WirefoldLog.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>

namespace wirefold {

// ---------------------------------------------------------------- blocking reads and writes

// What one blocking read or write of the transport came to. Bytes moved
// count also when the step ends otherwise (a TLS write can report a part of
// the data together with an error).
struct CTcpConnection::BlockingStep
{
    enum Outcome
    {
        Moved,       // bytes went through; go on
        Retry,       // nothing yet: wait sleepMs, then try again
        PeerClosed,  // the peer closed the connection
        Failed,      // any other error
    };
    Outcome outcome = Failed;
    int bytes = 0;
    int sleepMs = 0;
    int error = 0;  // errno, or boost.asio's error value for SSL
    int sslError = 0;
    std::string text;  // the error's text for SSL
};

namespace {

// The three texts of one blocking loop on one transport; the step failure's
// arguments are those of CTcpConnection::LogStepFailure for the transport.
struct BlockingTexts
{
    const char* timeout;  // connect_id, wait_time
    const char* closed;   // connect_id; null where the transport has no "peer closed"
    const char* failed;
};

enum BlockingLoop
{
    LOOP_RECV_UNTIL,
    LOOP_RECV_WHILE,
    LOOP_SEND_WHILE,
};

// By loop, then by transport (TCP, SSL, SSL_NOCLN).
const BlockingTexts kBlockingTexts[3][3] = {
    {
        {"RecvUntil TCP timeout, connect_id:%llu, wait_time:%d.", "RecvUntil TCP peer close, connect_id:%llu",
         "RecvUntil TCP error, connect_id:%llu, WSAGetLastError:%d."},
        {"RecvUntil SSL timeout, connect_id:%llu, wait_time:%d", nullptr,
         "RecvUntil SSL fail, disconnect. connect_id:%llu, errno:%d, errstr:%s."},
        {"RecvUntil SSL_NOCLN timeout, connect_id:%llu, wait_time:%d.",
         "RecvUntil SSL_NOCLN peer close, connect_id:%llu",
         "RecvUntil SSL_NOCLN error, connect_id:%llu, ssl_errcode:%d, errno:%d"},
    },
    {
        {"SyncRecvWhile TCP timeout, connect_id:%llu, wait_time:%d.", "SyncRecvWhile TCP peer close, connect_id:%llu.",
         "SyncRecvWhile TCP error, connect_id:%llu, WSAGetLastError:%d."},
        {"SyncRecvWhile SSL timeout, connect_id:%llu, wait_time:%d.", nullptr,
         "SyncRecvWhile SSL error, connect_id:%llu, errno:%d, errstr:%s."},
        {"SyncRecvWhile SSL_NOCLN timeout, connect_id:%llu, wait_time:%d.",
         "SyncRecvWhile SSL_NOCLN peer close, connect_id:%llu.",
         "SyncRecvWhile SSL_NOCLN timeout, connect_id:%llu, ssl_err:%d, errno:%d."},
    },
    {
        {"SyncSendWhile TCP timeout, connect_id:%llu, wait_time:%d", nullptr,
         "SyncSendWhile TCP send error, connect_id:%llu, WSAGetLastError:%d"},
        {"SyncSendWhile SSL timeout, connect_id:%llu, wait_time:%d", nullptr,
         "SyncSendWhile SSL error, connect_id:%llu, errno:%d, errstr:%s"},
        {"SyncSendWhile SSL_NOCLN timeout, connect_id:%llu, wait_time:%d",
         "SyncSendWhile SSL_NOCLN peer close, connect_id:%llu",
         "SyncSendWhile SSL_NOCLN error, connect_id:%llu, ssl_err:%d, errno:%d"},
    },
};

} // namespace

void CTcpConnection::LogStepFailure(const char* format, const BlockingStep& step)
{
    if (ssl_flag_ == TRANSPORT_TCP)
        WF_LOG_TEXT(WF_ERROR, format, Id(connect_id_), step.error);
    else if (ssl_flag_ == TRANSPORT_SSL)
        WF_LOG_TEXT(WF_ERROR, format, Id(connect_id_), step.error, step.text.c_str());
    else
        WF_LOG_TEXT(WF_ERROR, format, Id(connect_id_), step.sslError, step.error);
}

// A system call's result on a blocking socket; a time-out of the socket
// (EAGAIN) is tried again after sleepMs.
void CTcpConnection::ClassifySocketResult(BlockingStep& step, ssize_t result, bool zeroIsPeerClosed, int sleepMs)
{
    step.error = errno;
    if (result > 0 || (result == 0 && !zeroIsPeerClosed)) {
        step.outcome = BlockingStep::Moved;
        step.bytes = static_cast<int>(result);
    } else if (result == 0) {
        step.outcome = BlockingStep::PeerClosed;
    } else if (IsRetriedSocketErrno(step.error)) {
        step.outcome = BlockingStep::Retry;
        step.sleepMs = sleepMs;
    }
}

// A boost.asio TLS stream's read or write on a non-blocking socket.
void CTcpConnection::ClassifyStreamResult(BlockingStep& step, std::size_t bytes, const boost::system::error_code& ec,
                                          int sleepMs)
{
    step.bytes = static_cast<int>(bytes);
    if (!ec) {
        step.outcome = BlockingStep::Moved;
    } else if (IsRetriedStreamError(ec)) {
        step.outcome = BlockingStep::Retry;
        step.sleepMs = sleepMs;
    } else {
        step.error = ec.value();
        step.text = ec.message();
    }
}

CTcpConnection::BlockingStep CTcpConnection::ReadStep(char* dst, int size)
{
    BlockingStep step;
    if (ssl_flag_ == TRANSPORT_TCP) {
        ClassifySocketResult(step, ::recv(get_socket(), dst, static_cast<std::size_t>(size), 0), true, 10);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        boost::system::error_code ec;
        const std::size_t bytes = stream_.read_some(boost::asio::buffer(dst, static_cast<std::size_t>(size)), ec);
        ClassifyStreamResult(step, bytes, ec, 3);
        if (step.outcome == BlockingStep::Moved && bytes == 0) {
            // Only TLS records without data were read.
            step.outcome = BlockingStep::Retry;
            step.sleepMs = 3;
        }
    } else {
        ERR_clear_error();
        ClassifySslResult(step, SSL_read(stream_.native_handle(), dst, size), SSL_ERROR_WANT_READ);
    }
    return step;
}

CTcpConnection::BlockingStep CTcpConnection::WriteStep(const char* data, int size)
{
    BlockingStep step;
    if (ssl_flag_ == TRANSPORT_TCP) {
        ClassifySocketResult(step, ::send(get_socket(), data, static_cast<std::size_t>(size), MSG_NOSIGNAL), false, 10);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        boost::system::error_code ec;
        const std::size_t bytes = stream_.write_some(boost::asio::buffer(data, static_cast<std::size_t>(size)), ec);
        ClassifyStreamResult(step, bytes, ec, 5);
    } else {
        ERR_clear_error();
        ClassifySslResult(step, SSL_write(stream_.native_handle(), data, size), SSL_ERROR_WANT_WRITE);
    }
    return step;
}

// OpenSSL's answer on a non-blocking socket. Waiting for the direction of
// the operation itself is worth a short sleep; a want of the other
// direction (a handshake message on the way) is tried again at once.
void CTcpConnection::ClassifySslResult(BlockingStep& step, int result, int ownDirection)
{
    step.error = errno;
    if (result > 0) {
        step.outcome = BlockingStep::Moved;
        step.bytes = result;
        return;
    }
    step.sslError = SSL_get_error(stream_.native_handle(), result);
    if (step.sslError == ownDirection) {
        step.outcome = BlockingStep::Retry;
        step.sleepMs = 3;
    } else if (step.sslError == SSL_ERROR_WANT_READ || step.sslError == SSL_ERROR_WANT_WRITE) {
        step.outcome = BlockingStep::Retry;
    } else if (step.sslError == SSL_ERROR_ZERO_RETURN) {
        step.outcome = BlockingStep::PeerClosed;
    }
}

// Steps of the transport until moved() says the transfer is complete, the
// peer closes, a step fails or the time-out runs out; the same loop for
// every blocking transfer and transport.
template <typename Step, typename Moved>
CTcpConnection::BlockingEnd CTcpConnection::RunBlocking(int loop, int timeout, Step step, Moved moved)
{
    const BlockingTexts& texts = kBlockingTexts[loop][ssl_flag_];
    const Clock::time_point start = Clock::now();
    for (;;) {
        const long long waited = ElapsedSeconds(start);
        if (waited >= timeout) {
            WF_LOG_TEXT(WF_ERROR, texts.timeout, Id(connect_id_), static_cast<int>(waited));
            return BLOCKING_TIMED_OUT;
        }
        const BlockingStep result = step();
        if (result.bytes > 0 && moved(result.bytes))
            return BLOCKING_COMPLETE;
        switch (result.outcome) {
        case BlockingStep::Moved:
            break;
        case BlockingStep::Retry:
            if (result.sleepMs > 0)
                SleepMs(result.sleepMs);
            break;
        case BlockingStep::PeerClosed:
            if (texts.closed)
                WF_LOG_TEXT(WF_STATE, texts.closed, Id(connect_id_));
            return BLOCKING_PEER_CLOSED;
        case BlockingStep::Failed:
            LogStepFailure(texts.failed, result);
            return BLOCKING_FAILED;
        }
    }
}

// Blocking reads: a TCP socket blocks (its receive time-out, in seconds,
// bounds one receive); the TLS transports read without blocking and sleep
// between tries.
void CTcpConnection::PrepareBlockingReads(int tcpReceiveTimeout)
{
    if (ssl_flag_ == TRANSPORT_TCP) {
        set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
        set_blocking(true);
        set_sock_opt(SO_RCVTIMEO, tcpReceiveTimeout);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        set_blocking(false);
    } else {
        SetNativeNonBlocking(get_socket(), true);
    }
}

void CTcpConnection::RecvUntil(std::string& package, int& err, std::string& msg)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    err = 0;
    msg.clear();
    if (GetOnePackage(package) == 0)
        return;
    // Over TCP the loop wakes every second to watch its own time-out.
    PrepareBlockingReads(1);
    char block[kTlsBlockingRead];
    const int blockSize = static_cast<int>(ssl_flag_ == TRANSPORT_TCP ? kTcpBlockingRead : kTlsBlockingRead);
    const BlockingEnd end = RunBlocking(
        LOOP_RECV_UNTIL, sync_recv_timeout_, [&] { return ReadStep(block, blockSize); },
        [&](int bytes) {
            AppendReceived(block, static_cast<std::size_t>(bytes));
            return GetOnePackage(package) == 0;
        });
    if (ssl_flag_ == TRANSPORT_TCP)
        set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
    if (end == BLOCKING_TIMED_OUT) {
        err = WIREFOLD_ERR_TIMEOUT;
        msg = "timeout";
    } else if (end == BLOCKING_PEER_CLOSED) {
        err = WIREFOLD_ERR_CLOSED;
        msg = "closed";
    } else if (end == BLOCKING_FAILED) {
        err = WIREFOLD_ERR_DISCONNECT;
        msg = "disconnect";
    }
    if (err != 0)
        package.clear();
}

int CTcpConnection::TakeBuffered(char* dst, int size)
{
    const int taken = static_cast<int>(std::min<std::size_t>(BufferedSize(), static_cast<std::size_t>(size)));
    if (taken > 0) {
        std::memcpy(dst, recv_buffer_.data() + recv_begin_, static_cast<std::size_t>(taken));
        recv_begin_ += static_cast<std::size_t>(taken);
        if (recv_begin_ == recv_buffer_.size())
            ClearReceived();
    }
    return taken;
}

int CTcpConnection::SyncRecv(char* dst, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    const int have = TakeBuffered(dst, size);
    if (have == size)
        return size;
    if (ssl_flag_ != TRANSPORT_TCP)
        return RecvWhile(dst, size, have);

    set_sock_opt(SO_RCVTIMEO, sync_recv_timeout_);
    set_blocking(true);
    const ssize_t received = ::recv(get_socket(), dst + have, static_cast<std::size_t>(size - have), MSG_WAITALL);
    const int error = errno;
    if (received == size - have)
        return size;
    if (received > 0) {
        // The time-out cut the receive short: hand out what did arrive.
        WF_LOG(WF_ERROR, "SyncRecv TCP error 2, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), error,
               std::strerror(error));
        return have + static_cast<int>(received);
    }
    if (have > 0) {
        WF_LOG(WF_ERROR, "SyncRecv TCP error 2, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), error,
               std::strerror(error));
        // The call reports failure, so the bytes it took from the receive
        // buffer go back there instead of being lost.
        PrependReceived(dst, static_cast<std::size_t>(have));
    } else {
        WF_LOG(WF_ERROR, "SyncRecv TCP error 1, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), error,
               std::strerror(error));
    }
    return static_cast<int>(received);
}

int CTcpConnection::SyncRecvWhile(char* dst, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    const int have = TakeBuffered(dst, size);
    if (have == size)
        return size;
    return RecvWhile(dst, size, have);
}

int CTcpConnection::RecvWhile(char* dst, int size, int have)
{
    PrepareBlockingReads(sync_recv_timeout_);
    int got = have;
    const BlockingEnd end = RunBlocking(
        LOOP_RECV_WHILE, sync_recv_timeout_, [&] { return ReadStep(dst + got, size - got); },
        [&](int bytes) {
            got += bytes;
            return got >= size;
        });
    if (end != BLOCKING_FAILED)
        return got;
    // Only the SSL transport hands out what it got before an error.
    return ssl_flag_ == TRANSPORT_SSL && got > 0 ? got : -1;
}

int CTcpConnection::SyncSend(const char* data, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    if (ssl_flag_ != TRANSPORT_TCP)
        return SendWhile(data, size);
    set_sock_opt(SO_SNDTIMEO, sync_send_timeout_);
    set_blocking(true);
    const ssize_t sent = ::send(get_socket(), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (sent < 0)
        WF_LOG(WF_ERROR, "SyncSend TCP send error, connect_id:%llu, WSAGetLastError:%d.", Id(connect_id_), errno);
    return static_cast<int>(sent);
}

int CTcpConnection::SyncSendWhile(const char* data, int size)
{
    std::lock_guard<std::mutex> lock(op_mutex_);
    if (size <= 0)
        return 0;
    return SendWhile(data, size);
}

int CTcpConnection::SendWhile(const char* data, int size)
{
    const int fd = get_socket();
    std::unique_ptr<SigpipeBlock> noSigpipe;
    if (ssl_flag_ == TRANSPORT_TCP) {
        set_sock_opt(SO_SNDTIMEO, sync_send_timeout_);
        set_blocking(true);
    } else if (ssl_flag_ == TRANSPORT_SSL) {
        // boost.asio's TLS stream loses the rest of an encrypted record when a
        // non-blocking socket refuses part of it. So the stream is told the
        // socket does not block (each write returns), while the descriptor
        // itself blocks up to the send time-out: a record then leaves whole
        // unless the peer has stopped reading for the full time-out.
        set_blocking(false);
        set_sock_opt(SO_SNDTIMEO, std::max(sync_send_timeout_, 1));
        SetNativeNonBlocking(fd, false);
    } else {
        SetNativeNonBlocking(fd, true);
        noSigpipe.reset(new SigpipeBlock);
    }
    int sent = 0;
    const BlockingEnd end = RunBlocking(
        LOOP_SEND_WHILE, sync_send_timeout_, [&] { return WriteStep(data + sent, size - sent); },
        [&](int bytes) {
            sent += bytes;
            return sent >= size;
        });
    if (ssl_flag_ == TRANSPORT_SSL)
        SetNativeNonBlocking(fd, true);
    return end == BLOCKING_FAILED ? -1 : sent;
}

} // namespace wirefold
