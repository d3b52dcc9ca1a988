#pragma once

#include <QString>

// The save-task queue as the annotation store sees it: the tool's save
// thread owns the real queue and installs it with
// CalibInfoManager::SetSaveTaskQueue at start.
class SaveTaskQueue
{
public:
    virtual ~SaveTaskQueue() = default;

    // Queues a save of the record of `mediaPath` (forward slashes) to
    // `resultPath`, replacing a queued save of the same path. False when the
    // task or the save thread cannot be made.
    virtual bool AddTask(QString mediaPath, QString resultPath) = 0;

    // True when a save of the path is queued, or (with `queueOnly` clear)
    // being written at this moment.
    virtual bool IsTaskPending(QString mediaPath, bool queueOnly) = 0;
};
