#pragma once

#include "SonavikOutput.h"

#include <chrono>
#include <cstdint>

// Plays nothing, but takes the bytes no faster than a card would play them,
// so a feeder is paced the same with and without a sound card.
class SilentOutput : public SonavikOutput
{
public:
    bool Open(const SONAVIK_WAVEFORMAT& format) override;
    bool Write(const void* data, std::size_t length) override;
    void Pause() override;
    void Resume() override;
    void Close() override {}

private:
    using Clock = std::chrono::steady_clock;
    std::uint32_t m_byteRate = 0;
    Clock::time_point m_start;
    std::uint64_t m_written = 0;
};
