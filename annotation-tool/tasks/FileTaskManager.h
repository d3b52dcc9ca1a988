#pragma once

#include <QMap>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <mutex>

class FileTask;
class FileTaskThread;
struct FileEntryInfo;

// The queue of file tasks, in two stages: accepted tasks wait until the task
// list takes them (lowest ID first) and makes an entry for each; handed back
// for loading, the file thread takes them (again lowest ID first). A path
// is refused while an accepted task holds it, until RemoveFileKey.
class FileTaskManager : public QObject
{
public:
    static FileTaskManager *GetInstance();

    // Takes the task when accepted; false for a duplicate ID or path.
    bool AddTask(FileTask *task);
    FileTask *TakeWaitingTask();
    // Starts the file thread when needed and queues the task for loading.
    bool StartLoading(FileTask *task);
    // 4 waiting, 0 handed over, 1 unknown or in work, 2 done, 3 failed. False,
    // status untouched, when the queue is busy at this moment.
    bool GetTaskStatus(int taskID, int &status);
    // Waits for the queue: the same, never false for a busy queue.
    bool GetTaskStatusWaiting(int taskID, int &status);
    // The entry and thumbnail of a finished task (the thumbnail is not copied
    // into the entry).
    bool GetTaskResult(int taskID, FileEntryInfo *fileInfo, QPixmap *thumbnail);
    bool RemoveFileKey(QString path);

    // How long a video waits for its first frame (5 s; tests shorten it).
    void SetFirstFrameWaitMs(int ms);
    // Asks the file thread to stop and waits for it.
    void StopThread();

    // Used by the file thread.
    FileTask *TakeLoadingTask();
    void AddDoneTask(FileTask *task);

private:
    FileTaskManager() = default;
    int StatusLocked(int taskID) const;

    std::mutex m_mutex;
    QMap<int, FileTask *> m_mapWaiting;
    QMap<int, FileTask *> m_mapLoading;
    QMap<int, FileTask *> m_mapDone;
    QMap<int, int> m_mapAcceptedIDs;
    QMap<QString, int> m_mapKeys;
    FileTaskThread *m_pThread = nullptr;
    int m_firstFrameWaitMs = 5000;
};
