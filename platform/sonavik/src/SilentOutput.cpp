#include "SilentOutput.h"

#include <thread>

namespace {
// A card queues about this much sound before a write has to wait.
constexpr auto kQueued = std::chrono::milliseconds(60);
} // namespace

bool SilentOutput::Open(const SONAVIK_WAVEFORMAT& format)
{
    m_byteRate = format.byteRate;
    Resume();
    return m_byteRate != 0;
}

bool SilentOutput::Write(const void*, std::size_t length)
{
    m_written += length;
    const auto played = std::chrono::microseconds(m_written * 1000000 / m_byteRate);
    std::this_thread::sleep_until(m_start + played - kQueued);
    return true;
}

void SilentOutput::Pause() {}

void SilentOutput::Resume()
{
    m_start = Clock::now();
    m_written = 0;
}
