#pragma once

#include "Zentrav.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// What one Zentrav handle does: reads a file's media information and
// converts a file into the target (H.264 without B frames, AAC) on a thread
// of its own, with the fraction done and a failed state for the caller to poll.
class ZentravConverter
{
public:
    ZentravConverter() = default;
    ~ZentravConverter();
    ZentravConverter(const ZentravConverter&) = delete;
    ZentravConverter& operator=(const ZentravConverter&) = delete;

    int fileInfo(const char* path, ZENTRAV_MEDIA_INFO* info);
    int setTarget(const ZENTRAV_MEDIA_INFO* target);
    int start(const char* source, const char* target);
    int progress(float* fraction) const;
    int stop();

private:
    enum State
    {
        Idle,
        Running,
        Done,
        Failed
    };

    // The conversion; false when it failed or was stopped (the target is then removed).
    bool convert();

    std::mutex m_mutex;  // start, stop and the target record
    ZENTRAV_MEDIA_INFO m_target{};
    bool m_hasTarget = false;
    std::string m_source;
    std::string m_destination;
    std::thread m_thread;
    std::atomic<int> m_state{Idle};
    std::atomic<float> m_progress{0.0f};
    std::atomic<bool> m_stop{false};
};
