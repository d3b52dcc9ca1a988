// The task queues are process-wide and their threads run until asked to
// stop: stop and join them once every test has run.
#include "CapTaskManager.h"
#include "FileTaskManager.h"
#include "SaveCalibInfoTaskManager.h"

#include <gtest/gtest.h>

namespace {

struct StopTaskThreads : ::testing::Environment
{
    void TearDown() override
    {
        FileTaskManager::GetInstance()->StopThread();
        CapTaskManager::GetInstance()->StopThread();
        SaveCalibInfoTaskManager::GetInstance()->StopThread();
    }
};

const auto *const g_stopTaskThreads = ::testing::AddGlobalTestEnvironment(new StopTaskThreads);

} // namespace
