#pragma once

#include "Sonavik.h"

#include <cstddef>
#include <memory>

// Where a play handle's sound goes. Write blocks until the output has taken
// the bytes (a sound card's buffer, or the time they take to play).
class SonavikOutput
{
public:
    virtual ~SonavikOutput() = default;
    virtual bool Open(const SONAVIK_WAVEFORMAT& format) = 0;
    virtual bool Write(const void* data, std::size_t length) = 0;
    // Drops or keeps what is queued while paused; Resume goes on from there.
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Close() = 0;

    // The output SONAVIK_OUTPUT asks for: "silent", "file:<path>", or ALSA's
    // default device, replaced by the silent output when no card opens. With
    // SONAVIK_FAIL_AFTER=<bytes> it fails every write after that many bytes.
    static std::unique_ptr<SonavikOutput> Make();
};
