#include "CRequestScheduler.h"

#include "CUserInputInWaits.h"

#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

// One pool for every refresh of the process. Its threads stay, so the
// connections each one keeps alive are reused by the next refresh.
QThreadPool& requestPool()
{
    static QThreadPool pool;
    static const bool configured = [] {
        pool.setMaxThreadCount(CRequestScheduler::kMaxBound);
        pool.setExpiryTimeout(5 * 60 * 1000);
        return true;
    }();
    (void)configured;
    return pool;
}

} // namespace

struct CRequestScheduler::State
{
    int bound = 1;
    std::function<bool()> stopped;
    std::mutex mutex;
    std::condition_variable changed;
    std::multimap<Key, Task> waiting;  // multimap: equal keys keep the order they were added in
    int running = 0;
    int workers = 0;  // pool workers that have not returned yet
};

CRequestScheduler::CRequestScheduler(int bound, std::function<bool()> stopped) : m_state(std::make_shared<State>())
{
    m_state->bound = std::max(1, std::min(bound, kMaxBound));
    m_state->stopped = std::move(stopped);
}

CRequestScheduler::~CRequestScheduler() = default;

void CRequestScheduler::add(const Key& key, Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->waiting.emplace(key, std::move(task));
    }
    m_state->changed.notify_all();
}

void CRequestScheduler::work(State& state)
{
    std::unique_lock<std::mutex> lock(state.mutex);
    for (;;) {
        // Wait while others run tasks that may still add work.
        state.changed.wait(lock, [&state] { return !state.waiting.empty() || state.running == 0; });
        if (state.waiting.empty() || (state.stopped && state.stopped())) {
            state.waiting.clear();
            state.changed.notify_all();
            return;
        }
        auto first = state.waiting.begin();
        Task task = std::move(first->second);
        state.waiting.erase(first);
        ++state.running;
        lock.unlock();
        task();
        lock.lock();
        --state.running;
        state.changed.notify_all();
    }
}

void CRequestScheduler::releaseThreads()
{
    requestPool().waitForDone();
}

void CRequestScheduler::run()
{
    State& state = *m_state;
    if (state.bound == 1) {
        work(state);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.workers = state.bound;
    }
    // The workers hold the state, not this object.
    std::shared_ptr<State> shared = m_state;
    const auto worker = [shared] {
        work(*shared);
        std::lock_guard<std::mutex> lock(shared->mutex);
        --shared->workers;
        shared->changed.notify_all();
    };
    // The first worker starts the others: the pool makes a thread per worker
    // the first time, and making tens of threads would hold the caller (the
    // GUI thread at login) for tens of milliseconds.
    const int others = state.bound - 1;
    requestPool().start([worker, others] {
        for (int i = 0; i < others; ++i)
            requestPool().start(worker);
        worker();
    });
    std::unique_lock<std::mutex> lock(state.mutex);
    if (!CUserInputInWaits::onGuiThread()) {
        state.changed.wait(lock, [&state] { return state.workers == 0; });
        return;
    }
    while (state.workers > 0) {
        state.changed.wait_for(lock, std::chrono::milliseconds(10));
        if (state.workers == 0)
            break;
        lock.unlock();
        CUserInputInWaits::processEvents();
        lock.lock();
    }
}
