#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class VidoraPort;

// The sound of a port's file: its audio stream decoded, resampled to 16-bit
// PCM and played on the sound output. It follows the port's clock: it stays
// a little ahead of the shown frame, is quiet while the port is paused or
// stopped, and jumps when the picture jumps (a seek or a step).
class VideoSound
{
public:
    VideoSound(std::weak_ptr<VidoraPort> port, long portId, std::string path);
    ~VideoSound();
    VideoSound(const VideoSound &) = delete;
    VideoSound &operator=(const VideoSound &) = delete;

    long portId() const { return m_portId; }

private:
    void run();

    const std::weak_ptr<VidoraPort> m_port;
    const long m_portId;
    const std::string m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
