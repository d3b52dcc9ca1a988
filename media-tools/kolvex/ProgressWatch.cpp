#include "ProgressWatch.h"

ProgressWatch::ProgressWatch(std::chrono::milliseconds stallLimit, Clock::time_point start)
    : m_stallLimit(stallLimit)
    , m_lastChange(start)
{
}

bool ProgressWatch::stalled(int percent, Clock::time_point now)
{
    if (percent != m_lastPercent) {
        // The first reading counts from the start, so a job stuck at 0 stalls too.
        if (m_lastPercent != -1)
            m_lastChange = now;
        m_lastPercent = percent;
    }
    return now - m_lastChange >= m_stallLimit;
}
