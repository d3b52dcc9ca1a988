/*
 * Holds the queue between callers that ask for saves and the one thread that carries them out. A
 * task goes from the pending list to the thread, its path standing in m_setSaving meanwhile, and
 * ends in the done list. One mutex guards each of these moves, and m_nCount counts the tasks
 * accepted and not replaced, so completion shows by comparing it with the done list. The lock is
 * given up before a write or a wait for the thread, as both can last long.
 */
#include "SaveCalibInfoTaskManager.h"

#include "CalibInfoManager.h"
#include "SaveCalibInfoTask.h"
#include "SaveCalibInfoThread.h"

#include <mutex>

namespace {
// Guards the manager's creation and all its lists; not recursive, so
// GetInstance is never called while it is held.
std::mutex g_saveQueueMutex;
} // namespace

SaveCalibInfoTaskManager *SaveCalibInfoTaskManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    static SaveCalibInfoTaskManager *instance = new SaveCalibInfoTaskManager;
    return instance;
}

bool SaveCalibInfoTaskManager::AddTask(QString mediaPath, QString resultPath)
{
    SaveCalibInfoThread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_saveQueueMutex);
        if (!m_pThread) {
            m_pThread = new (std::nothrow) SaveCalibInfoThread;
            if (!m_pThread)
                return false;
            m_pThread->setObjectName(QStringLiteral("SaveCalibInfoThread"));
        }
        thread = m_pThread;
    }
    // The thread may be running before the task is queued; it then finds nothing and looks again
    // after at most about a second.
    if (!thread->isRunning())
        thread->start(QThread::InheritPriority);

    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    // At most one pending task exists per path, so the first match ends the search. The newer save
    // goes to the end: with A, B pending, adding A again leaves B, A and the count stays 2.
    for (int i = 0; i < m_listPending.size(); ++i) {
        if (m_listPending.at(i)->GetFilePath() == mediaPath) {
            delete m_listPending.takeAt(i);
            --m_nCount;
            break;
        }
    }
    m_listPending.append(new SaveCalibInfoTask(mediaPath, resultPath));
    ++m_nCount;
    return true;
}

bool SaveCalibInfoTaskManager::IsPending(QString mediaPath, bool pendingOnly)
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    if (!pendingOnly && m_setSaving.contains(mediaPath))
        return true;
    for (SaveCalibInfoTask *task : qAsConst(m_listPending)) {
        if (task->GetFilePath() == mediaPath)
            return true;
    }
    return false;
}

bool SaveCalibInfoTaskManager::IsAllDone()
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    // A task being written is in neither list but is still counted: 3 accepted with 2 done gives
    // false until TaskDone.
    return m_listDone.size() == m_nCount;
}

SaveCalibInfoThread *SaveCalibInfoTaskManager::GetThread()
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    return m_pThread;
}

void SaveCalibInfoTaskManager::StopThread()
{
    SaveCalibInfoThread *thread = GetThread();
    if (!thread)
        return;
    thread->requestInterruption();
    // The mutex must be free here, because the thread needs it in TaskDone before its loop can
    // end. A write already begun is finished first.
    thread->wait();
}

SaveCalibInfoTask *SaveCalibInfoTaskManager::TakeTask()
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    if (m_listPending.isEmpty())
        return nullptr;
    SaveCalibInfoTask *task = m_listPending.takeFirst();
    // Marked under the same lock as the removal, so IsPending cannot miss the path between the two
    // steps.
    m_setSaving.insert(task->GetFilePath());
    return task;
}

void SaveCalibInfoTaskManager::TaskDone(SaveCalibInfoTask *task)
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    m_setSaving.remove(task->GetFilePath());
    m_listDone.append(task);
}

bool SaveCalibInfoTaskManager::Write(const QString &mediaPath, const QString &resultPath, bool dropClosed)
{
    Writer writer;
    {
        // Only the copy is made under the lock; a writer that asks the queue something would
        // otherwise block on the mutex.
        std::lock_guard<std::mutex> lock(g_saveQueueMutex);
        writer = m_writer;
    }
    if (writer)
        return writer(mediaPath, resultPath, dropClosed);
    return CalibInfoManager::GetInstance()->WriteCalibInfo(mediaPath, resultPath, dropClosed);
}

int SaveCalibInfoTaskManager::DoneCount()
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    return m_listDone.size();
}

QList<QPair<QString, QString>> SaveCalibInfoTaskManager::FailedSaves(int from)
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    QList<QPair<QString, QString>> failed;
    QSet<QString> seen;
    // Newest first: a later successful save of the path makes up for an
    // earlier failure.
    for (int i = m_listDone.size() - 1; i >= qMax(0, from); --i) {
        SaveCalibInfoTask *task = m_listDone.at(i);
        if (seen.contains(task->GetFilePath()))
            continue;
        seen.insert(task->GetFilePath());
        // The walk runs backwards, so prepending restores oldest-first order. For A failed, B
        // written, A written, the result is empty.
        if (task->GetStatus() == 3)
            failed.prepend({task->GetFilePath(), task->GetResultPath()});
    }
    return failed;
}

QList<QPair<QString, int>> SaveCalibInfoTaskManager::DoneTasks()
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    QList<QPair<QString, int>> done;
    for (SaveCalibInfoTask *task : qAsConst(m_listDone))
        done.append({task->GetFilePath(), task->GetStatus()});
    return done;
}

void SaveCalibInfoTaskManager::SetWriter(Writer writer)
{
    std::lock_guard<std::mutex> lock(g_saveQueueMutex);
    m_writer = std::move(writer);
}
