/*
 * Replaces the save queue's writer with one that blocks on a condition variable, so a test can
 * look at the tool while a save is under way; release or the destructor lets it finish.
 */
#pragma once

#include "SaveCalibInfoTaskManager.h"

#include <QTest>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

// A save the test holds in the writer until it lets it go.
struct HeldWriter
{
    HeldWriter()
    {
        SaveCalibInfoTaskManager::GetInstance()->SetWriter([this](const QString &, const QString &, bool) {
            std::unique_lock<std::mutex> lock(mutex);
            writing = true;
            // The flag is tested under the lock, so a release that came earlier is not missed.
            released.wait(lock, [this] { return let; });
            return true;
        });
    }
    ~HeldWriter()
    {
        release();
        EXPECT_TRUE(QTest::qWaitFor([] { return SaveCalibInfoTaskManager::GetInstance()->IsAllDone(); }, 5000));
        SaveCalibInfoTaskManager::GetInstance()->SetWriter({});
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        let = true;
        released.notify_all();
    }
    bool isWriting()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return writing;
    }
    std::mutex mutex;
    std::condition_variable released;
    bool writing = false;
    bool let = false;
};
