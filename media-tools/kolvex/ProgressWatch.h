#pragma once

#include <chrono>

// Tells when a job's percentage has not moved for too long, so that a stalled
// job ends instead of keeping its caller waiting for ever.
class ProgressWatch
{
public:
    using Clock = std::chrono::steady_clock;

    explicit ProgressWatch(std::chrono::milliseconds stallLimit, Clock::time_point start);

    // Records the latest percentage; true when it has stayed the same for the
    // stall limit or longer.
    bool stalled(int percent, Clock::time_point now);

private:
    std::chrono::milliseconds m_stallLimit;
    int m_lastPercent = -1;
    Clock::time_point m_lastChange;
};
