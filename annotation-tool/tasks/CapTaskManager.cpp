/*
 * Passes screenshot tasks from callers to one worker thread and keeps the finished ones for status
 * queries. AddTask appends to the pending list, the thread takes from its front with TakeTask and
 * hands the task back with TaskDone; in between the task is in neither list and its status reads
 * as unknown. One mutex guards both lists and the count, and StatusLocked relies on its caller
 * holding it.
 */
#include "CapTaskManager.h"

#include "CapTask.h"
#include "CapTaskThread.h"

#include <mutex>

namespace {
// Guards the manager's creation and its lists; not recursive.
std::mutex g_capQueueMutex;
} // namespace

CapTaskManager *CapTaskManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_capQueueMutex);
    static CapTaskManager *instance = new CapTaskManager;
    return instance;
}

bool CapTaskManager::AddTask(CapTask *task)
{
    if (!task)
        return false;
    CapTaskThread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_capQueueMutex);
        if (!m_pThread) {
            m_pThread = new (std::nothrow) CapTaskThread;
            if (!m_pThread)
                return false;
            m_pThread->setObjectName(QStringLiteral("CapTaskThread"));
        }
        thread = m_pThread;
    }
    if (!thread->isRunning())
        thread->start(QThread::InheritPriority);

    std::lock_guard<std::mutex> lock(g_capQueueMutex);
    // A replaced task is deleted here and leaves the count. A task for the same path that is
    // already in work or done is not touched, so the new one runs as well.
    for (int i = 0; i < m_listPending.size(); ++i) {
        if (m_listPending.at(i)->GetFileInfo().strPath == task->GetFileInfo().strPath) {
            delete m_listPending.takeAt(i);
            --m_nCount;
            break;
        }
    }
    m_listPending.append(task);
    ++m_nCount;
    return true;
}

int CapTaskManager::StatusLocked(int taskID) const
{
    for (CapTask *task : m_listPending) {
        if (task->GetTaskID() == taskID)
            return task->GetStatus();
    }
    for (CapTask *task : m_listDone) {
        if (task->GetTaskID() == taskID)
            return task->GetStatus();
    }
    return BaseTask::kStatusUnknown;
}

bool CapTaskManager::GetTaskStatus(int taskID, int &status)
{
    std::unique_lock<std::mutex> lock(g_capQueueMutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    status = StatusLocked(taskID);
    return true;
}

bool CapTaskManager::GetTaskStatusWaiting(int taskID, int &status)
{
    std::lock_guard<std::mutex> lock(g_capQueueMutex);
    status = StatusLocked(taskID);
    return true;
}

bool CapTaskManager::IsAllDone()
{
    std::lock_guard<std::mutex> lock(g_capQueueMutex);
    // The count covers accepted tasks that were not replaced, so a task in work keeps this false.
    return m_listDone.size() == m_nCount;
}

void CapTaskManager::StopThread()
{
    CapTaskThread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_capQueueMutex);
        thread = m_pThread;
    }
    if (!thread)
        return;
    // The mutex is released by now: the thread needs it in TakeTask and TaskDone and could not end
    // otherwise.
    thread->requestInterruption();
    thread->wait();
}

CapTask *CapTaskManager::TakeTask()
{
    std::lock_guard<std::mutex> lock(g_capQueueMutex);
    return m_listPending.isEmpty() ? nullptr : m_listPending.takeFirst();
}

void CapTaskManager::TaskDone(CapTask *task)
{
    std::lock_guard<std::mutex> lock(g_capQueueMutex);
    m_listDone.append(task);
}
