#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// The worker thread of a long SDK job. Only the owner joins the thread; the
// worker never touches its own handle. A derived class calls StopAndWait in
// its destructor, before its own members go, so Run never outlives them.
class CBaseThread
{
public:
    static constexpr int kThreadFailed = int(0x80000091u);

    CBaseThread() = default;
    virtual ~CBaseThread();
    CBaseThread(const CBaseThread&) = delete;
    CBaseThread& operator=(const CBaseThread&) = delete;

    // Starts Run on a new thread; 0 also when one still runs (nothing new
    // starts). A thread that has ended is joined first.
    int Start();
    bool IsRunning() const { return m_running.load(); }
    void RequestStop() { m_stop = true; }
    bool IsStopRequested() const { return m_stop.load(); }
    // Waits for the thread to end; at once when there is none.
    void Wait();
    void StopAndWait();

protected:
    virtual int Run() = 0;

private:
    std::mutex m_lock;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
};
