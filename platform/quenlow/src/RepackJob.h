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
    int setGlobalTime(const QUENLOW_GLOBAL_TIME &time);
    int setInitParam(const QUENLOW_INIT_PARAM &param);
    int start(const char *sourcePath, const char *targetPath);
    int inputData(const uint8_t *data, uint32_t length);
    int transPercent(int *percent) const;
    int stop();

private:
    // How long stop() waits for the thread before leaving it to end alone.
    static constexpr int kStopWaitMs = 10000;
    // What pushed input may queue before InputData refuses a piece.
    static constexpr std::size_t kPushedBytes = 8 * 1024 * 1024;

    mutable std::mutex m_mutex;
    RepackWorker::Settings m_settings;
    QUENLOW_INIT_PARAM m_initParam{};
    // Guards m_worker alone, for the percentage: never held while waiting.
    mutable std::mutex m_workerMutex;
    std::shared_ptr<RepackWorker> m_worker;
    std::thread m_thread;
};
