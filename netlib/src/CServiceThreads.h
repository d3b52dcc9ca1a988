#pragma once

#include <boost/asio/io_service.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/thread/thread.hpp>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace wirefold {

// The service threads shared by CTcpClient and CTcpServer: a management
// thread that runs a pool of threads on the owner's I/O service, and the
// watchdog file that is rewritten with "0" every 10 seconds while they run.
class CServiceThreads
{
public:
    // role is "Client" or "Server", the word of the log lines.
    CServiceThreads(boost::asio::io_service& io, uint64_t threadCount, std::string watchdogPath, const char* role);
    // Stops the threads if they still run.
    ~CServiceThreads();

    CServiceThreads(const CServiceThreads&) = delete;
    CServiceThreads& operator=(const CServiceThreads&) = delete;

    // Starts the management thread, which calls firstStep (the server starts
    // accepting there) and then runs the pool; then writes the watchdog file
    // and arms its timer. False when the thread cannot be started; error
    // then holds the reason.
    bool Start(std::function<void()> firstStep, std::string& error);
    // Cancels the watchdog, stops the I/O service and waits for the threads.
    void Stop();
    bool IsRunning() const;

private:
    void MainProc(const std::function<void()>& firstStep);
    void CreateThreadPool(uint64_t threadCount);
    void FeedDog();
    void HandleFeedDog(const boost::system::error_code& ec);
    void FeedDogFile0();

    boost::asio::io_service& io_;
    const uint64_t thread_count_;
    const std::string feed_dog_file_;
    const std::string role_;
    boost::asio::steady_timer feed_dog_timer_;
    mutable std::mutex mutex_;
    boost::thread main_thread_;
    bool running_ = false;
};

} // namespace wirefold
