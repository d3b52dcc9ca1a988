/*
 * Plays PCM on ALSA's default device, or hands it to the silent output when that device cannot be
 * opened or set up. Open makes the choice, m_pcm or m_silent records it, and the other methods
 * follow it until Close clears both.
 */
#include "AlsaOutput.h"

#include <alsa/asoundlib.h>

namespace {
// What ALSA may queue ahead of the sound being heard.
constexpr unsigned kLatencyMicroseconds = 100000;
} // namespace

bool AlsaOutput::Open(const SONAVIK_WAVEFORMAT& format)
{
    Close();
    if (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        return false;
    // ALSA counts frames while Write gets bytes: 16-bit stereo has 2 * 16 / 8 = 4 bytes a frame.
    m_frameBytes = format.channels * format.bitsPerSample / 8u;
    const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    if (snd_pcm_open(&m_pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) == 0
        && snd_pcm_set_params(m_pcm, sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                              format.sampleRate, 1, kLatencyMicroseconds)
               == 0)
        return true;
    // The device may have opened and then refused the parameters, so it is closed before falling
    // back.
    if (m_pcm)
        snd_pcm_close(m_pcm);
    m_pcm = nullptr;
    m_silent = true;
    return m_silence.Open(format);
}

bool AlsaOutput::Write(const void* data, std::size_t length)
{
    if (m_silent)
        return m_silence.Write(data, length);
    if (!m_pcm || m_frameBytes == 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    // Rounds down: with 4-byte frames, 10 bytes play as 2 frames and the last 2 bytes are left
    // out.
    snd_pcm_uframes_t frames = length / m_frameBytes;
    while (frames > 0) {
        snd_pcm_sframes_t done = snd_pcm_writei(m_pcm, bytes, frames);
        // After an underrun or a suspend that could be recovered, done becomes 0 and the loop
        // offers the same frames again.
        if (done < 0)
            done = snd_pcm_recover(m_pcm, static_cast<int>(done), 1) == 0 ? 0 : done;
        if (done < 0)
            return false;
        bytes += static_cast<std::size_t>(done) * m_frameBytes;
        frames -= static_cast<snd_pcm_uframes_t>(done);
    }
    return true;
}

void AlsaOutput::Pause()
{
    if (m_pcm)
        snd_pcm_drop(m_pcm);
}

void AlsaOutput::Resume()
{
    // snd_pcm_drop stopped the device, and it has to be prepared before it takes frames again.
    if (m_pcm)
        snd_pcm_prepare(m_pcm);
    else if (m_silent)
        m_silence.Resume();
}

void AlsaOutput::Close()
{
    if (m_pcm) {
        snd_pcm_drop(m_pcm);
        snd_pcm_close(m_pcm);
    }
    m_pcm = nullptr;
    m_silent = false;
}
