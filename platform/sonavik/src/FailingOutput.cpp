/*
 * Passes calls to the wrapped output and refuses writes once the byte count since opening has
 * reached the limit.
 */
#include "FailingOutput.h"

FailingOutput::FailingOutput(std::unique_ptr<SonavikOutput> inner, std::uint64_t limit)
    : m_inner(std::move(inner))
    , m_limit(limit)
{
}

bool FailingOutput::Open(const SONAVIK_WAVEFORMAT& format)
{
    m_written = 0;
    return m_inner->Open(format);
}

bool FailingOutput::Write(const void* data, std::size_t length)
{
    // Tested before adding, so the piece that crosses the limit still passes whole.
    if (m_written >= m_limit)
        return false;
    m_written += length;
    return m_inner->Write(data, length);
}
