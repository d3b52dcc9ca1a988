#pragma once

#include "SilentOutput.h"

typedef struct _snd_pcm snd_pcm_t;

// ALSA's default device. Where no card opens (servers, CI), the bytes go to
// a silent output paced the same way, so playing still works and ends.
class AlsaOutput : public SonavikOutput
{
public:
    ~AlsaOutput() override { Close(); }
    bool Open(const SONAVIK_WAVEFORMAT& format) override;
    bool Write(const void* data, std::size_t length) override;
    void Pause() override;
    void Resume() override;
    void Close() override;

private:
    snd_pcm_t* m_pcm = nullptr;
    unsigned m_frameBytes = 0;
    bool m_silent = false;
    SilentOutput m_silence;
};
