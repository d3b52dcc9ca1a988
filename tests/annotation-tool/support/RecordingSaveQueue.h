#pragma once

#include "SaveTaskQueue.h"

#include <QList>
#include <QString>

#include <mutex>

// The save queue as the store's tests see it: records every AddTask, can be
// told to refuse, and hands tasks out in order to a test's save loop.
class RecordingSaveQueue : public SaveTaskQueue
{
public:
    struct Task
    {
        QString mediaPath;
        QString resultPath;
    };

    bool AddTask(QString mediaPath, QString resultPath) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_refuse)
            return false;
        // A queued save of the same path is replaced, as the real queue does.
        for (int i = 0; i < m_queued.size(); ++i) {
            if (m_queued.at(i).mediaPath == mediaPath) {
                m_queued.removeAt(i);
                break;
            }
        }
        m_queued.append({mediaPath, resultPath});
        m_added.append({mediaPath, resultPath});
        return true;
    }

    bool IsTaskPending(QString mediaPath, bool queueOnly) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!queueOnly && m_writing == mediaPath)
            return true;
        for (const Task &task : qAsConst(m_queued)) {
            if (task.mediaPath == mediaPath)
                return true;
        }
        return false;
    }

    // Every task ever added, in order.
    QList<Task> added() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_added;
    }

    void setRefuse(bool refuse)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_refuse = refuse;
    }

    // Takes the oldest queued task and marks its path as being written.
    bool takeNext(Task &task)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queued.isEmpty())
            return false;
        task = m_queued.takeFirst();
        m_writing = task.mediaPath;
        return true;
    }

    void finished()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_writing.clear();
    }

private:
    mutable std::mutex m_mutex;
    QList<Task> m_queued;
    QList<Task> m_added;
    QString m_writing;
    bool m_refuse = false;
};
