#pragma once

#include <QObject>
#include <QString>

// One unit of background work of the tool: a save, a screenshot run or the
// loading of a file. Every task takes the next number of one process-wide
// counter as its ID (the first task of the process has ID 0; IDs are never
// reused), so callers keep only the ID and ask the task's queue about it.
class BaseTask : public QObject
{
public:
    // Task types.
    enum { kSaveTask = 1, kCapTask = 2, kFileTask = 3 };
    // Statuses a task itself holds; the queues' status queries add 1 (not
    // queued or in work) and 4 (waiting to be handed over).
    enum { kStatusQueued = 0, kStatusUnknown = 1, kStatusDone = 2, kStatusFailed = 3, kStatusWaiting = 4 };

    BaseTask();
    ~BaseTask() override;

    virtual int GetTaskID();
    virtual int GetTaskType();
    virtual int GetStatus();
    virtual QString GetFilePath();
    virtual void SetTaskType(int taskType);
    virtual void SetStatus(int status);
    virtual void SetFilePath(QString filePath);

private:
    const int m_nTaskID;
    QString m_strFilePath;
    int m_nTaskType = 0;
    int m_nStatus = kStatusQueued;
};
