/*
 * Moves task pointers through three maps keyed by task ID: waiting, loading and done. A task
 * enters through AddTask, leaves with TakeWaitingTask, comes back through StartLoading, and is
 * carried by the file thread from TakeLoadingTask to AddDoneTask, after which GetTaskResult can
 * read it. Between a take and the next insert it is in none of the maps. One mutex guards the
 * maps, the thread pointer and the wait time. The maps hold plain pointers, and nothing here
 * deletes a task.
 */
#include "FileTaskManager.h"

#include "FileTask.h"
#include "FileTaskThread.h"

namespace {
std::mutex g_fileTaskManagerCreation;
} // namespace

FileTaskManager *FileTaskManager::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_fileTaskManagerCreation);
    // Made on first use and not deleted, so the pointer stays valid for the life of the process.
    static FileTaskManager *instance = new FileTaskManager;
    return instance;
}

bool FileTaskManager::AddTask(FileTask *task)
{
    if (!task)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int taskID = task->GetTaskID();
    // Accepted IDs outlive the waiting map: an ID stays refused even after its task was taken or
    // finished.
    if (m_mapAcceptedIDs.contains(taskID) || task->GetOperation() != FileTask::kLoadInfo)
        return false;
    const QString key = task->GetFileInfo()->strPath;
    if (m_mapKeys.contains(key))
        return false;
    m_mapWaiting.insert(taskID, task);
    m_mapAcceptedIDs.insert(taskID, task->GetOperation());
    m_mapKeys.insert(key, taskID);
    return true;
}

FileTask *FileTaskManager::TakeWaitingTask()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mapWaiting.isEmpty())
        return nullptr;
    return m_mapWaiting.take(m_mapWaiting.firstKey());
}

bool FileTaskManager::StartLoading(FileTask *task)
{
    if (!task)
        return false;
    FileTaskThread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_pThread) {
            m_pThread = new (std::nothrow) FileTaskThread;
            if (!m_pThread)
                return false;
            m_pThread->setObjectName(QStringLiteral("FileTaskThread"));
            m_pThread->SetFirstFrameWaitMs(m_firstFrameWaitMs);
        }
        thread = m_pThread;
    }
    // Done without the lock. The thread may start before the insert below; it finds the loading
    // map empty, sleeps and looks again.
    if (!thread->isRunning())
        thread->start(QThread::InheritPriority);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mapLoading.contains(task->GetTaskID()))
        return false;
    m_mapLoading.insert(task->GetTaskID(), task);
    return true;
}

// The caller must hold m_mutex. A task that was just taken, or that the file thread is working on,
// is in no map and so reads as unknown.
int FileTaskManager::StatusLocked(int taskID) const
{
    if (m_mapWaiting.contains(taskID))
        return BaseTask::kStatusWaiting;
    if (m_mapLoading.contains(taskID))
        return BaseTask::kStatusQueued;
    const auto done = m_mapDone.constFind(taskID);
    if (done != m_mapDone.constEnd())
        return done.value()->GetStatus();
    return BaseTask::kStatusUnknown;
}

bool FileTaskManager::GetTaskStatus(int taskID, int &status)
{
    std::unique_lock<std::mutex> lock(m_mutex, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    status = StatusLocked(taskID);
    return true;
}

bool FileTaskManager::GetTaskStatusWaiting(int taskID, int &status)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    status = StatusLocked(taskID);
    return true;
}

bool FileTaskManager::GetTaskResult(int taskID, FileEntryInfo *fileInfo, QPixmap *thumbnail)
{
    if (taskID < 0 || !fileInfo)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    FileTask *task = m_mapDone.value(taskID);
    if (!task)
        return false;
    const FileEntryInfo *result = task->GetFileInfo();
    if (thumbnail) {
        if (result->thumbnail.isNull())
            *thumbnail = QPixmap(96, 64);
        else
            *thumbnail = QPixmap::fromImage(result->thumbnail);
    }
    // Assigning an entry copies its thumbnail as well, so the caller's own picture is set aside
    // and put back.
    const QImage keep = fileInfo->thumbnail;
    *fileInfo = *result;
    fileInfo->thumbnail = keep;
    return true;
}

// Frees the path only. The old task ID stays accepted, so the same path has to come back under a
// new ID.
bool FileTaskManager::RemoveFileKey(QString path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mapKeys.remove(path) > 0;
}

void FileTaskManager::SetFirstFrameWaitMs(int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_firstFrameWaitMs = ms;
    if (m_pThread)
        m_pThread->SetFirstFrameWaitMs(ms);
}

void FileTaskManager::StopThread()
{
    FileTaskThread *thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        thread = m_pThread;
    }
    if (!thread)
        return;
    // The wait must happen without m_mutex: the thread needs that lock in AddDoneTask to finish
    // its current task, and holding it here would block both.
    thread->requestInterruption();
    thread->wait();
}

FileTask *FileTaskManager::TakeLoadingTask()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_mapLoading.isEmpty())
        return nullptr;
    return m_mapLoading.take(m_mapLoading.firstKey());
}

void FileTaskManager::AddDoneTask(FileTask *task)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapDone.insert(task->GetTaskID(), task);
}
