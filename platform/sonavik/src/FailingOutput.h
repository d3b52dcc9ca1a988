#pragma once

#include "SonavikOutput.h"

#include <cstdint>
#include <memory>

// A device that goes away while it plays (a headset pulled out): the output
// it wraps takes the first `limit` bytes of each opening, then every write
// fails. Lets tests reach the failure that a real card gives only rarely.
class FailingOutput : public SonavikOutput
{
public:
    FailingOutput(std::unique_ptr<SonavikOutput> inner, std::uint64_t limit);
    bool Open(const SONAVIK_WAVEFORMAT& format) override;
    bool Write(const void* data, std::size_t length) override;
    void Pause() override { m_inner->Pause(); }
    void Resume() override { m_inner->Resume(); }
    void Close() override { m_inner->Close(); }

private:
    std::unique_ptr<SonavikOutput> m_inner;
    std::uint64_t m_limit;
    std::uint64_t m_written = 0;
};
