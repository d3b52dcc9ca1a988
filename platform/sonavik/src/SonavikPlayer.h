#pragma once

#include "Sonavik.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SonavikOutput;

// One play handle: a format, an output and a software volume. Calls from the
// feeding thread and the controlling thread are serialised by its lock.
class SonavikPlayer
{
public:
    SonavikPlayer();
    ~SonavikPlayer();

    bool OpenStream(const SONAVIK_WAVEFORMAT& format);
    bool Start();
    bool Input(const void* data, int length);
    bool SetPlaying(bool playing);
    bool SetVolume(float volume);
    void Stop();
    int LastError() const { return m_error.load(); }

private:
    bool Fail(int error);
    const void* Scaled(const void* data, int length);

    std::mutex m_lock;
    std::unique_ptr<SonavikOutput> m_output;
    SONAVIK_WAVEFORMAT m_format{};
    bool m_open = false;
    bool m_started = false;
    bool m_playing = true;
    float m_volume = 1.0f;
    std::vector<unsigned char> m_scaled;
    std::atomic<int> m_error{SONAVIK_OK};
};
