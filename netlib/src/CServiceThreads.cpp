/*
 * Runs an I/O service on a pool of threads and, if a path is given, keeps a watchdog file fresh.
 * Start launches a management thread, which runs the first step, builds the pool and stays in join
 * until the service stops. The watchdog is a chain of one-shot timer waits on that same service,
 * so after the first write it is the pool that refreshes the file: if every pool thread is stuck
 * in a handler, the file goes stale. The mutex guards the running flag and the thread handle, not
 * the service itself.
 */
#include "CServiceThreads.h"

#include "WirefoldLog.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/thread/thread.hpp>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace wirefold {

namespace {

const std::chrono::nanoseconds kFeedDogPeriod(10000000000LL);

} // namespace

CServiceThreads::CServiceThreads(boost::asio::io_service& io, uint64_t threadCount, std::string watchdogPath,
                                 const char* role)
    : io_(io), thread_count_(threadCount), feed_dog_file_(std::move(watchdogPath)), role_(role), feed_dog_timer_(io)
{
}

CServiceThreads::~CServiceThreads()
{
    Stop();
}

// Turns false as soon as Stop begins, while pool threads may still be finishing their handlers.
bool CServiceThreads::IsRunning() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return running_;
}

bool CServiceThreads::Start(std::function<void()> firstStep, std::string& error)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A repeated Start succeeds without running its firstStep or writing the watchdog file.
        if (running_)
            return true;
        try {
            // firstStep is captured by value because the thread may run it after Start has
            // returned.
            main_thread_ = boost::thread([this, firstStep] { MainProc(firstStep); });
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        running_ = true;
    }
    if (!feed_dog_file_.empty()) {
        FeedDogFile0();
        FeedDog();
    }
    return true;
}

void CServiceThreads::Stop()
{
    boost::thread mainThread;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_)
            return;
        // Clearing the flag and taking the handle under one lock lets a single caller do the join.
        // The join itself runs unlocked, so a handler that calls IsRunning meanwhile cannot
        // deadlock with it.
        running_ = false;
        mainThread = std::move(main_thread_);
    }
    io_.stop();
    if (mainThread.joinable()) {
        if (mainThread.get_id() == boost::this_thread::get_id() || io_.get_executor().running_in_this_thread()) {
            // Called from one of our own threads: they end as soon as their
            // handler returns, joining here would wait for ourselves.
            mainThread.detach();
        } else {
            mainThread.join();
        }
    }
    // No thread runs the service any more, so the timer is ours alone.
    try {
        feed_dog_timer_.cancel();
    } catch (const std::exception& e) {
        WF_LOG(WF_ERROR, "%s feed-dog clock cancel fail. errstr:%s.", role_.c_str(), e.what());
    }
}

void CServiceThreads::MainProc(const std::function<void()>& firstStep)
{
    // Runs before any pool thread exists, so handlers it queues wait until the pool is up, and a
    // slow step delays the pool.
    if (firstStep)
        firstStep();
    CreateThreadPool(thread_count_);
}

void CServiceThreads::CreateThreadPool(uint64_t threadCount)
{
    // Without the guard, run() would return as soon as the service had nothing to do, and the pool
    // would end. Stopping the service makes run() return in spite of it.
    auto work = boost::asio::make_work_guard(io_);
    boost::thread_group pool;
    for (uint64_t i = 0; i < threadCount; ++i) {
        pool.create_thread([this] {
            // A handler that throws must not end the thread and with it the
            // whole program: log it and run on.
            for (;;) {
                try {
                    io_.run();
                    return;
                } catch (const std::exception& e) {
                    WF_LOG(WF_ERROR, "%s pool thread caught an exception: %s", role_.c_str(), e.what());
                } catch (...) {
                    WF_LOG(WF_ERROR, "%s pool thread caught an unknown exception", role_.c_str());
                }
            }
        });
    }
    pool.join_all();
    work.reset();
}

void CServiceThreads::FeedDog()
{
    WF_LOG(WF_DETAIL, "%s set feed-dog clock.", role_.c_str());
    feed_dog_timer_.expires_after(kFeedDogPeriod);
    feed_dog_timer_.async_wait([this](const boost::system::error_code& ec) { HandleFeedDog(ec); });
}

void CServiceThreads::HandleFeedDog(const boost::system::error_code& ec)
{
    // An error, cancellation included, ends the chain, as nothing arms the timer again.
    if (ec) {
        WF_LOG(WF_ERROR, "%s feed-dog clock fail. errno:%d, errstr:%s.", role_.c_str(), ec.value(),
               ec.message().c_str());
        return;
    }
    FeedDogFile0();
    FeedDog();
}

void CServiceThreads::FeedDogFile0()
{
    // The supervisor reads the file at any moment: write a temporary file
    // beside it and rename it over the old one, so it never sees it empty.
    std::string temporary = feed_dog_file_ + ".XXXXXX";
    // mkstemp replaces the X characters in place, so it needs a writable, null-terminated copy.
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        const int error = errno;
        WF_LOG(WF_STATE, "%s do feed-dog fail. open feed_dog_file fail. errno:%d, errstr:%s.", role_.c_str(), error,
               std::strerror(error));
        return;
    }
    ::fchmod(fd, 0644);
    bool written = ::write(fd, "0", 1) == 1;
    // Saved before close, which may change errno; a later failure replaces it only if the steps
    // before succeeded.
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && ::rename(name.data(), feed_dog_file_.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(name.data());
        WF_LOG(WF_STATE, "%s do feed-dog fail. write feed_dog_file fail. errno:%d, errstr:%s.", role_.c_str(), error,
               std::strerror(error));
        return;
    }
    WF_LOG(WF_DETAIL, "%s do feed-dog by writting file.", role_.c_str());
}

} // namespace wirefold
