#pragma once

#include <functional>

// Runs a piece of blocking work (an unpacker, a long file walk) so that a
// caller on the application's main thread keeps its window alive: there the
// work runs on a thread of its own while the caller waits in a local event
// loop that delivers everything but user input, as it does while a platform
// request is under way. Elsewhere the work simply runs on the calling thread.
// Returns when the work has ended, so the caller's results are ready.
class CEventPumpingWait
{
public:
    static void run(const std::function<void()>& work);
    // Whether the calling thread is the application's main (GUI) thread.
    static bool onMainThread();
};
