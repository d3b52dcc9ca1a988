#pragma once

#include "SaveTaskQueue.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

class SaveCalibInfoTask;
class SaveCalibInfoThread;

// The save queue: the annotation store queues saves here (RequestSave), one
// save thread writes them in arrival order and copies each written file into
// the media's backup folder. A newer save of a path replaces a queued one;
// a save asked while the path is being written runs after that write.
class SaveCalibInfoTaskManager : public QObject, public SaveTaskQueue
{
public:
    // Writes the record of a media path to a result path; the third argument
    // lets the store forget a closed file's record after the write.
    using Writer = std::function<bool(const QString &mediaPath, const QString &resultPath, bool dropClosed)>;

    static SaveCalibInfoTaskManager *GetInstance();

    // Starts the save thread when it does not run. False when the thread
    // cannot be made; nothing is queued then.
    bool AddTask(QString mediaPath, QString resultPath) override;
    // With pendingOnly clear, a save of the path that is being written counts
    // too.
    bool IsPending(QString mediaPath, bool pendingOnly);
    bool IsTaskPending(QString mediaPath, bool queueOnly) override { return IsPending(mediaPath, queueOnly); }
    // Every accepted (and not replaced) task has finished, written or failed.
    bool IsAllDone();

    // The save thread, none before the first AddTask (the main window asks it
    // to stop and waits for it on exit).
    SaveCalibInfoThread *GetThread();
    // Asks the save thread to stop and waits until it has.
    void StopThread();

    // Used by the save thread.
    SaveCalibInfoTask *TakeTask();
    void TaskDone(SaveCalibInfoTask *task);
    bool Write(const QString &mediaPath, const QString &resultPath, bool dropClosed);

    // The finished saves, oldest first: media path and status (2 written,
    // 3 failed).
    QList<QPair<QString, int>> DoneTasks();
    int DoneCount();
    // The saves among the finished ones from position `from` on whose media
    // path's last finished save failed: media path and result path each.
    QList<QPair<QString, QString>> FailedSaves(int from);
    // Replaces the store's write (tests); an empty writer restores it.
    void SetWriter(Writer writer);

private:
    SaveCalibInfoTaskManager() = default;

    int m_nCount = 0;
    QList<SaveCalibInfoTask *> m_listPending;
    QList<SaveCalibInfoTask *> m_listDone;
    QSet<QString> m_setSaving;
    SaveCalibInfoThread *m_pThread = nullptr;
    Writer m_writer;
};
