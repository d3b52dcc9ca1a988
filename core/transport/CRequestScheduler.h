#pragma once

#include <array>
#include <functional>
#include <memory>

// Runs the independent requests of one refresh side by side, at most `bound`
// at a time, each on a thread that keeps its own kept-alive connections (the
// transport's per-thread pools), so the threads and their connections serve
// the next refresh too.
//
// Tasks carry a key; a free worker always takes the smallest key waiting, and
// a task may add tasks (the further pages once the first page has given the
// page count, the version lists once the models are known). With a bound of
// 1 the tasks run on the calling thread in key order, which is the order of
// the plain sequential refresh.
class CRequestScheduler
{
public:
    using Key = std::array<int, 3>;
    using Task = std::function<void()>;

    // `stopped` is asked before each task: once it answers true no further
    // task starts; the ones running finish.
    CRequestScheduler(int bound, std::function<bool()> stopped);
    ~CRequestScheduler();
    CRequestScheduler(const CRequestScheduler&) = delete;
    CRequestScheduler& operator=(const CRequestScheduler&) = delete;

    // Thread-safe; may be called from a running task.
    void add(const Key& key, Task task);

    // Runs until no task waits or runs (or until stopped); blocks the caller,
    // which on the application's main thread keeps processing its pending
    // events as a single request does.
    void run();

    // Ends the idle threads kept for the next refresh (and the connections
    // they keep); waits for running tasks first. The core's shutdown calls it.
    static void releaseThreads();

    // The largest bound honoured; larger settings are cut to it.
    static constexpr int kMaxBound = 32;

private:
    struct State;
    static void work(State& state);

    std::shared_ptr<State> m_state;
};
