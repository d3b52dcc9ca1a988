/*
 * Receives and sends asynchronously and reports the outcome through FireAsyncRecv or
 * FireAsyncSend. A request first takes op_mutex_, settles what it can on the spot, and otherwise
 * passes its work to StartOnStrand, where the operation's counters, timer and generation number
 * are set. Receives of both kinds share one set of async_recv_ fields, and sends have their own.
 * Completion handlers compare the generation they captured with the current one and check the
 * active flag, so the outcome of a superseded or finished operation is dropped.
 */
#include "wirefold/CTcpConnection.h"

#include "TcpConnectionInternal.h"
#include "WirefoldLog.h"

#include <boost/asio/bind_executor.hpp>
#include <boost/asio/write.hpp>

namespace wirefold {

// ---------------------------------------------------------------- asynchronous reads and writes

void CTcpConnection::AsyncRecv(char* dst, int size)
{
    // This has to come before the casts to std::size_t below, where -1 would turn into a huge
    // length.
    if (size < 0) {
        WF_LOG(WF_ERROR, "AsyncRecv negative size, connect_id:%llu, size:%d", Id(connect_id_), size);
        FireAsyncRecv(0, boost::asio::error::invalid_argument,
                      boost::system::error_code(boost::asio::error::invalid_argument).message());
        return;
    }
    std::unique_lock<std::mutex> lock(op_mutex_);
    // The receive buffer holds enough, so neither socket nor timer is involved. A size of 0 also
    // ends here, as a successful empty receive.
    if (BufferedSize() >= static_cast<std::size_t>(size)) {
        TakeBuffered(dst, size);
        // op_mutex_ is not recursive. It is released before the report so that a handler reached
        // from there can start another operation on this connection.
        lock.unlock();
        FireAsyncRecv(size, 0, "Success");
        return;
    }
    // Fewer than size bytes are buffered, so this empties the buffer. With size 100 and 30 bytes
    // buffered, have is 30 and the socket read later fills dst from offset 30 with the other 70.
    const int have = TakeBuffered(dst, size);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        // The request is refused, so the bytes just taken go back to the front of the buffer for a
        // later read. On this transport AsyncRecv succeeds only when the buffer alone can satisfy
        // it.
        PrependReceived(dst, static_cast<std::size_t>(have));
        lock.unlock();
        WF_LOG(WF_ERROR, "AsyncRecv not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireAsyncRecv(0, boost::asio::error::operation_not_supported, OperationNotSupported());
        return;
    }
    // Only the pointer dst is captured, so the caller's memory must stay valid until the receive
    // is reported.
    StartOnStrand(lock, [dst, size, have](const TcpConnectionPtr& self) {
        ++self->async_recv_gen_;
        self->async_recv_active_ = true;
        self->async_recv_dst_ = dst;
        self->async_recv_wanted_ = size;
        self->async_recv_received_ = have;
        // Armed once for the whole transfer; the follow-up reads of a partial receive do not start
        // the time allowed afresh.
        self->ArmTimer(self->async_recv_timer_, self->async_recv_timeout_, &CTcpConnection::HandleAsyncRecvTimer);
        self->StartAsyncRecvRead(self);
    });
}

// Asks for the part still missing. The generation stays the same from one partial read to the
// next, and a newer receive raises it, which makes this read's completion stale.
void CTcpConnection::StartAsyncRecvRead(const TcpConnectionPtr& self)
{
    const uint64_t generation = async_recv_gen_;
    ReadSome(self,
             boost::asio::buffer(async_recv_dst_ + async_recv_received_,
                                 static_cast<std::size_t>(async_recv_wanted_ - async_recv_received_)),
             [generation](const TcpConnectionPtr& self, const boost::system::error_code& error, std::size_t bytes) {
                 if (generation == self->async_recv_gen_ && self->async_recv_active_)
                     self->HandleAsyncRecvRead(self, error, bytes);
             });
}

void CTcpConnection::HandleAsyncRecvRead(const TcpConnectionPtr& self, const boost::system::error_code& ec,
                                         std::size_t bytes)
{
    if (ec) {
        WF_LOG(WF_ERROR, "AsyncRecv fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
        // Cleared before the report, since clearing it afterwards could switch off a receive that
        // the handler has just started. The count reported includes bytes from the buffer and from
        // earlier reads.
        async_recv_active_ = false;
        FireAsyncRecv(async_recv_received_, ec.value(), ec.message());
        return;
    }
    WF_LOG(WF_DETAIL, "AsyncRecv recv success, connect_id:%llu, recv_size:%lu.", Id(connect_id_),
           static_cast<unsigned long>(bytes));
    async_recv_received_ += static_cast<int>(bytes);
    // With 100 wanted and 30 buffered, a read of 50 brings the count to 80 and starts another read
    // for 20; the receive is reported once the count is 100.
    if (async_recv_received_ < async_recv_wanted_) {
        StartAsyncRecvRead(self);
        return;
    }
    WF_LOG(WF_STATE, "AsyncRecv recv finish, connect_id:%llu, recv_total_size:%d.", Id(connect_id_),
           async_recv_received_);
    async_recv_active_ = false;
    FireAsyncRecv(async_recv_received_, 0, MessageOf(ec));
}

void CTcpConnection::HandleAsyncRecvTimer(const boost::system::error_code& ec)
{
    if (!OperationTimedOut(ec, async_recv_active_, async_recv_timer_, &CTcpConnection::HandleAsyncRecvTimer,
                           "AsyncRecv timeout error. connect_id:%llu, errno:%d, errstr:%s",
                           "AsyncRecv timeout. connect_id:%llu"))
        return;
    // The outstanding read still points into dst, so it is cancelled before the caller hears of
    // the time-out. The count tells how many leading bytes of dst are filled.
    CancelReads();
    FireAsyncRecv(async_recv_received_, WIREFOLD_ERR_TIMEOUT, "timeout");
}

void CTcpConnection::AsynRecvSome(char* dst, int size)
{
    std::unique_lock<std::mutex> lock(op_mutex_);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        lock.unlock();
        WF_LOG(WF_ERROR, "AsyncRecvSome not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireAsyncRecv(0, boost::asio::error::operation_not_supported, OperationNotSupported());
        return;
    }
    StartOnStrand(lock, [dst, size](const TcpConnectionPtr& self) {
        const uint64_t generation = ++self->async_recv_gen_;
        self->async_recv_active_ = true;
        // The time-out handler is shared with AsyncRecv and reports this field, so it must not
        // keep the count of an earlier receive.
        self->async_recv_received_ = 0;
        self->ArmTimer(self->async_recv_timer_, self->async_recv_timeout_, &CTcpConnection::HandleAsyncRecvTimer);
        // A single read with no follow-up: whatever arrives first completes the request, even if
        // it is less than size. A negative size is treated as 0.
        self->ReadSome(
            self, boost::asio::buffer(dst, static_cast<std::size_t>(std::max(size, 0))),
            [generation](const TcpConnectionPtr& self, const boost::system::error_code& error, std::size_t bytes) {
                if (generation == self->async_recv_gen_ && self->async_recv_active_)
                    self->HandleAsyncRecvSome(error, bytes);
            });
    });
}

void CTcpConnection::HandleAsyncRecvSome(const boost::system::error_code& ec, std::size_t bytes)
{
    async_recv_active_ = false;
    if (ec)
        WF_LOG(WF_ERROR, "AsyncRecvSome fail, connect_id:%llu, errno:%d, errstr:%s", Id(connect_id_), ec.value(),
               ec.message().c_str());
    WF_LOG(WF_DETAIL, "AsyncRecvSome success, connect_id:%llu, recv_size:%lu.", Id(connect_id_),
           static_cast<unsigned long>(bytes));
    FireAsyncRecv(static_cast<int>(bytes), ec.value(), MessageOf(ec));
}

void CTcpConnection::AsyncSend(const char* data, int size)
{
    std::unique_lock<std::mutex> lock(op_mutex_);
    if (ssl_flag_ == TRANSPORT_SSL_NOCLN) {
        lock.unlock();
        WF_LOG(WF_ERROR, "AsyncSend not supported on SSL_NOCLN, connect_id:%llu", Id(connect_id_));
        FireAsyncSend(0, boost::asio::error::operation_not_supported, OperationNotSupported());
        return;
    }
    // The data is passed on by pointer, so the caller must keep it unchanged and alive until the
    // send is reported.
    StartOnStrand(lock, [data, size](const TcpConnectionPtr& self) { self->StartAsyncSend(data, size); });
}

void CTcpConnection::StartAsyncSend(const char* data, int size)
{
    TcpConnectionPtr self = shared_from_this();
    const uint64_t generation = ++async_send_gen_;
    async_send_active_ = true;
    async_send_total_ = std::max(size, 0);
    async_send_sent_ = 0;
    ArmTimer(async_send_timer_, async_send_timeout_, &CTcpConnection::HandleAsyncSendTimer);

    // Runs before each partial write: how much more may be written. Nothing
    // once the send has run out of time.
    auto isDone = [self, generation](const boost::system::error_code& error, std::size_t written) -> std::size_t {
        CTcpConnection* connection = self.get();
        // A return of 0 ends async_write. With a total of 1000 and 400 written, the next partial
        // write may take up to 600; at 1000 the result is 0 and onWritten runs.
        if (generation != connection->async_send_gen_ || !connection->async_send_active_)
            return 0;
        if (error) {
            WF_LOG(WF_ERROR, "AsyncSendIsDone fail, connect_id:%llu, errno:%d, errstr:%s.",
                   Id(connection->connect_id_), error.value(), error.message().c_str());
            return 0;
        }
        WF_LOG(WF_DETAIL, "AsyncSendIsDone success, connect_id:%llu, had_send_size:%lu.", Id(connection->connect_id_),
               static_cast<unsigned long>(written));
        // Kept up to date here so that a time-out can report how far the send got.
        connection->async_send_sent_ = static_cast<int>(written);
        if (connection->async_send_sent_ < connection->async_send_total_)
            return static_cast<std::size_t>(connection->async_send_total_ - connection->async_send_sent_);
        WF_LOG(WF_DETAIL, "AsyncSendIsDone finish, connect_id:%llu, had_send_size:%lu.", Id(connection->connect_id_),
               static_cast<unsigned long>(written));
        return 0;
    };
    // The intermediate steps of async_write use the executor bound to this handler, so isDone runs
    // on the strand between partial writes too and needs no lock for the send fields.
    auto onWritten = boost::asio::bind_executor(
        strand_, [self, generation](const boost::system::error_code& error, std::size_t written) {
            // Pairs with the ++pending_ below. It stands before the generation check so that a
            // stale completion is accounted for as well.
            PendingOperation done(self.get());
            if (generation == self->async_send_gen_ && self->async_send_active_)
                self->HandleAsyncSend(error, written);
        });
    ++pending_;
    const auto buffer = boost::asio::buffer(data, static_cast<std::size_t>(async_send_total_));
    if (UsesAsioStream())
        boost::asio::async_write(stream_, buffer, isDone, onWritten);
    else
        boost::asio::async_write(socket_, buffer, isDone, onWritten);
}

void CTcpConnection::HandleAsyncSend(const boost::system::error_code& ec, std::size_t bytes)
{
    // The byte count that comes with this completion is the total over the partial writes, not the
    // size of the last one.
    async_send_active_ = false;
    if (ec)
        WF_LOG(WF_ERROR, "AsyncSend fail, connect_id:%llu, errno:%d, errstr:%s.", Id(connect_id_), ec.value(),
               ec.message().c_str());
    WF_LOG(WF_DETAIL, "AsyncSend success, connect_id:%llu, send_size:%ld.", Id(connect_id_), static_cast<long>(bytes));
    FireAsyncSend(static_cast<int>(bytes), ec.value(), MessageOf(ec));
}

void CTcpConnection::HandleAsyncSendTimer(const boost::system::error_code& ec)
{
    if (!OperationTimedOut(ec, async_send_active_, async_send_timer_, &CTcpConnection::HandleAsyncSendTimer,
                           "AsyncSend timeout error, connect_id:%llu, errno:%d, errstr:%s.",
                           "AsyncSend timeout, connect_id:%llu"))
        return;
    // A plain write waiting for the peer still points into the caller's data:
    // it is cancelled. A TLS write waits only to pass on the record it has
    // made already; cut, it would leave the peer half a record and the
    // stream broken, so it runs out and the send writes nothing after it.
    if (!UsesAsioStream()) {
        boost::system::error_code ignored;
        TransportSocket().CancelWrites(ignored);
    }
    // async_send_sent_ changes between partial writes, so bytes of a write still under way are not
    // in this count.
    FireAsyncSend(async_send_sent_, WIREFOLD_ERR_TIMEOUT, "timeout");
}

} // namespace wirefold
