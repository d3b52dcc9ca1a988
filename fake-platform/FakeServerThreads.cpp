#include "FakeServerThreads.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A fixed set of threads taking the server's connections in arrival order.
class FakeServerThreads : public httplib::TaskQueue
{
public:
    explicit FakeServerThreads(int threads)
    {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    ~FakeServerThreads() override { shutdown(); }

    FakeServerThreads(const FakeServerThreads&) = delete;
    FakeServerThreads& operator=(const FakeServerThreads&) = delete;

    void enqueue(std::function<void()> job) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(std::move(job));
        }
        m_wake.notify_one();
    }

    // The jobs taken finish first; the server calls this once it stopped
    // accepting, and the destructor again (then it finds nothing to end).
    void shutdown() override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads) {
            if (thread.joinable())
                thread.join();
        }
    }

private:
    void work()
    {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [this] { return m_ending || !m_jobs.empty(); });
                if (m_jobs.empty())
                    return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;  // under m_mutex
    bool m_ending = false;                     // under m_mutex
};

void serveOn(httplib::Server& server, int threads)
{
    // The server owns the queue once its listen loop takes it; until then
    // (and if it never listens) the holder does, which goes with the server.
    auto made = std::make_shared<std::unique_ptr<FakeServerThreads>>(new FakeServerThreads(threads));
    server.new_task_queue = [made, threads]() -> httplib::TaskQueue* {
        // A server listens once; a second listen would get threads of its
        // own, made in the library's loop.
        return *made ? made->release() : new FakeServerThreads(threads);
    };
}

// The library makes a few statics of its own when a request first needs
// them (the set of methods it accepts, the patterns of a Range header),
// under a guard whose later checks are inline code of the library that the
// thread sanitizer cannot see: every server thread but the one that made
// them would seem to read them unordered. One request that needs them all
// (a method no server of ours routes, with a range) goes first to a server
// of its own, whose threads end before any thread of a fake's server is
// made.
std::once_flag g_libraryReady;

void readyTheLibrary()
{
    httplib::Server server;
    serveOn(server, 1);
    const int port = server.bind_to_any_port("127.0.0.1");
    if (port <= 0)
        return;
    std::thread listening([&server] { server.listen_after_bind(); });
    {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(60);
        client.Patch("/", httplib::Headers{{"Range", "bytes=0-0"}}, std::string(), "text/plain");
    }
    server.stop();
    listening.join();
}

} // namespace

void fakeServeOnOwnThreads(httplib::Server& server, int threads)
{
    std::call_once(g_libraryReady, readyTheLibrary);
    serveOn(server, threads);
}
