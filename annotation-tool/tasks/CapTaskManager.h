#pragma once

#include <QList>
#include <QObject>

class CapTask;
class CapTaskThread;

// The queue of screenshot tasks, first in first out; a newer task for the
// same path replaces a queued one. The screenshot thread starts with the
// first task.
class CapTaskManager : public QObject
{
public:
    static CapTaskManager *GetInstance();

    // Takes the task; false for none or when the thread cannot be made.
    bool AddTask(CapTask *task);
    // 0 queued, 1 unknown or in work, 2 done, 3 failed. False, status
    // untouched, when the queue is busy at this moment.
    bool GetTaskStatus(int taskID, int &status);
    // Waits for the queue: the same, never false for a busy queue.
    bool GetTaskStatusWaiting(int taskID, int &status);
    bool IsAllDone();
    // Asks the screenshot thread to stop and waits for it.
    void StopThread();

    // Used by the screenshot thread.
    CapTask *TakeTask();
    void TaskDone(CapTask *task);

private:
    CapTaskManager() = default;
    int StatusLocked(int taskID) const;

    int m_nCount = 0;
    QList<CapTask *> m_listPending;
    QList<CapTask *> m_listDone;
    CapTaskThread *m_pThread = nullptr;
};
