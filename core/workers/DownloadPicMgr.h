#pragma once

#include "PictureDefine.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>

#include <atomic>
#include <memory>

class GetDowoloadPicThread;
class QThreadPool;

// The process-wide entry to picture downloads: numbers every start with a
// task id (1 to 200, then 1 again), runs one paging worker per task on top of
// one pool of three download jobs, and relays finished pictures to the facade
// while dropping those of earlier tasks.
//
// Starts and stops never wait for a list request in flight: the superseded
// worker sees its stop flag after that request, and its pictures no longer
// pass the relay. Only shutdown() waits, for every worker and job.
//
// A start does not create the worker's thread on the caller's thread either:
// creating a thread can wait a long time for the process's memory map while
// an upload keeps other threads busy, and the caller is the GUI thread. A
// launcher thread, from the first start to the session's shutdown, starts
// the workers in the order asked.
class DownloadPicMgr : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxTaskId = 200;
    static constexpr int kPoolThreads = 3;

    static DownloadPicMgr* getInstance();

    // Connects the job pictures to the relay; kept for the facade's start-up.
    void initConnection();

    bool startDownloadPic(_DownloadPicParam_& request, int& taskId);
    // From the request's start index to the end of the list, then the
    // pictures before it; writes -1 into the caller's end index.
    bool downloadAssignedPositionPic(_DownloadPicParam_& request, int& taskId);
    // Stops listing and empties the job queue; running jobs finish and their
    // pictures still arrive.
    void stopDownloadPic();
    // Stops everything, aborts transfers and waits until no worker thread
    // and no job runs. Downloads work again after it returns.
    void shutdown();

    int currentTaskId() const { return m_taskId; }
    // Jobs at once; tests take 1 to see the queue order.
    void setJobThreads(int threads);

signals:
    void downloadPicRes(DownloadPicInfo& picture);

public slots:
    void SlotDownloadPic(DownloadPicInfo& stDownloadPicInfo);

private:
    DownloadPicMgr();
    bool start(_DownloadPicParam_& request, int& taskId, bool assignedPosition);
    // Stops the current worker and forgets the retired ones that ended.
    void retireCurrent();
    // Has the launcher start `worker` (unless it was stopped meanwhile).
    void launch(GetDowoloadPicThread* worker);

    class Launcher;

    QThreadPool* m_pool = nullptr;
    QMutex m_mutex;
    int m_taskId = 0;
    bool m_relayOpen = true;  // false from a shutdown to the next start
    GetDowoloadPicThread* m_current = nullptr;
    QList<GetDowoloadPicThread*> m_retired;
    Launcher* m_launcher = nullptr;
    // Workers handed to the launcher and not yet taken by it; guarded by
    // m_launchMutex. They may not be deleted.
    QMutex m_launchMutex;
    QSet<GetDowoloadPicThread*> m_unlaunched;
    std::shared_ptr<std::atomic<bool>> m_shutdown;
};
