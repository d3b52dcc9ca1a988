#pragma once

#include "Quenlow.h"
#include "RepackWorker.h"

#include <memory>
#include <mutex>
#include <thread>

// One repackaging job behind a Quenlow handle: collects the settings, runs a
// RepackWorker on its own thread and stops it.
class RepackJob
{
public:
    explicit RepackJob(const QUENLOW_CREATE_PARAM &param);
    ~RepackJob();
    RepackJob(const RepackJob &) = delete;
    RepackJob &operator=(const RepackJob &) = delete;

    int registerCallback(QUENLOW_DETAIL_CALLBACK callback, void *user);
    int setEncryptKey(int keyType, const char *key, int keyBits);
    int modifyMediaField(int field, double value);
    int start(const char *sourcePath, const char *targetPath);
    int transPercent(int *percent) const;
    int stop();

private:
    // How long stop() waits for the thread before leaving it to end alone.
    static constexpr int kStopWaitMs = 10000;

    mutable std::mutex m_mutex;
    RepackWorker::Settings m_settings;
    std::shared_ptr<RepackWorker> m_worker;
    std::thread m_thread;
};
