#pragma once

#include "TimeScale.h"

#include <chrono>
#include <functional>
#include <thread>

// Polls `done` every few milliseconds, without an event loop, until it holds
// or `limit` (stretched for a sanitizer build) has passed: for state that
// other threads' callbacks change. True when it held. The limit only guards
// against a hang: a loaded machine may take many times the usual while.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + limit * kTalveroTimeScale;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
