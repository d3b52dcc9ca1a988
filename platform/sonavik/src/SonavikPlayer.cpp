/*
 * Holds the state of one play handle and sends its PCM through a software volume to an output.
 * OpenStream checks the format and makes the output, Start admits data, Input scales and writes
 * it, and Stop closes the output, after which both opening and starting are needed again. m_lock
 * stays held during a blocking write, so a pause, volume change or stop waits for the current
 * piece; LastError reads an atomic and does not wait.
 */
#include "SonavikPlayer.h"

#include "SonavikOutput.h"

#include <cstring>

SonavikPlayer::SonavikPlayer() = default;

SonavikPlayer::~SonavikPlayer()
{
    Stop();
}

// Some callers get here before taking m_lock, which the atomic m_error allows.
bool SonavikPlayer::Fail(int error)
{
    m_error = error;
    return false;
}

bool SonavikPlayer::OpenStream(const SONAVIK_WAVEFORMAT& format)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // 16-bit stereo at 44100 Hz has 4 bytes a frame, so byteRate must be 176400. The silent output
    // paces itself by that field.
    const unsigned frameBytes = format.channels * format.bitsPerSample / 8u;
    if (format.channels == 0 || format.sampleRate == 0 || (format.bitsPerSample != 8 && format.bitsPerSample != 16)
        || format.byteRate != frameBytes * format.sampleRate)
        return Fail(SONAVIK_BAD_FORMAT);
    // The old output lets go of its device or file before the new one opens.
    if (m_output)
        m_output->Close();
    m_output = SonavikOutput::Make();
    if (!m_output || !m_output->Open(format)) {
        m_output.reset();
        return Fail(SONAVIK_OUTPUT_FAILED);
    }
    m_format = format;
    m_open = true;
    m_started = false;
    m_error = SONAVIK_OK;
    return true;
}

bool SonavikPlayer::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open)
        return Fail(SONAVIK_NOT_OPEN);
    m_started = true;
    return true;
}

// The bytes at the handle's volume: the caller's own when it is full.
const void* SonavikPlayer::Scaled(const void* data, int length)
{
    if (m_volume >= 1.0f)
        return data;
    m_scaled.resize(static_cast<std::size_t>(length));
    // Fixed point with 256 as full volume: 0.5 gives 128, which turns a 16-bit sample of 1000 into
    // 500. Unsigned 8-bit sound is silent at 128, so 200 becomes 128 + 72 * 128 / 256 = 164.
    const int gain = static_cast<int>(m_volume * 256.0f + 0.5f);
    if (m_format.bitsPerSample == 8) {
        const unsigned char* in = static_cast<const unsigned char*>(data);
        for (int i = 0; i < length; ++i)
            m_scaled[i] = static_cast<unsigned char>(128 + ((in[i] - 128) * gain) / 256);
        return m_scaled.data();
    }
    const int samples = length / 2;
    for (int i = 0; i < samples; ++i) {
        std::int16_t sample;
        // memcpy because the caller's bytes need not be aligned for 16-bit access.
        std::memcpy(&sample, static_cast<const char*>(data) + 2 * i, 2);
        sample = static_cast<std::int16_t>((sample * gain) / 256);
        std::memcpy(&m_scaled[2 * i], &sample, 2);
    }
    // An odd last byte is no whole sample; zeroing it keeps a byte of an earlier piece from going
    // out.
    if (length % 2)
        m_scaled[length - 1] = 0;
    return m_scaled.data();
}

bool SonavikPlayer::Input(const void* data, int length)
{
    if (!data || length <= 0)
        return Fail(SONAVIK_BAD_ARGUMENT);
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open || !m_started)
        return Fail(SONAVIK_NOT_OPEN);
    if (!m_output->Write(Scaled(data, length), static_cast<std::size_t>(length)))
        return Fail(SONAVIK_OUTPUT_FAILED);
    m_error = SONAVIK_OK;
    return true;
}

bool SonavikPlayer::SetPlaying(bool playing)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_open)
        return Fail(SONAVIK_NOT_OPEN);
    // Only a change is passed on, since a repeated Resume would restart the silent output's clock.
    if (playing != m_playing) {
        if (playing)
            m_output->Resume();
        else
            m_output->Pause();
    }
    m_playing = playing;
    return true;
}

bool SonavikPlayer::SetVolume(float volume)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0.0f && volume <= 1.0f))
        return Fail(SONAVIK_BAD_ARGUMENT);
    std::lock_guard<std::mutex> lock(m_lock);
    m_volume = volume;
    return true;
}

void SonavikPlayer::Stop()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_output)
        m_output->Close();
    m_output.reset();
    m_open = false;
    m_started = false;
}
