#pragma once

#include "TalveroCoreExport.h"
#include "UploadDefine.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

struct _DataSetVerInfo_;
class ParseUploadPicTask;
class UploadPicThread;

// Owner of the upload pipeline's two queues (tasks from the facade, jobs from
// the parse task and re-uploads) and of its threads, which start when the
// first work arrives and stop on log-out and exit. Also hands out unique
// numbers for the upload threads' temporary files.
//
// One instance, created on first use and never destroyed.
class TALVEROCORE_EXPORT UploadPicMgr : public QObject
{
    Q_OBJECT

public:
    static UploadPicMgr* getInstance();
    ~UploadPicMgr() override;

    // Hands the name filters to the parse task; starts nothing.
    void start(const QStringList& picFilters, const QStringList& videoFilters);

    // Queue a task (ids 1 to 10000, then 1 again) and start the threads when
    // they are idle. Always true. With a zip package the parse task first
    // unpacks it into `unpackFolder` (the task's folder or one below it).
    bool addUploadTask(std::string markFilePath, std::string picFolder, int dataSetId, int dataSetType,
                       int dataSetSubType, std::string packagePath = std::string(),
                       std::string unpackFolder = std::string());
    bool addContrastMarkTask(std::string markFilePath, std::string picFolder, int dataSetId, std::string sceneId,
                             int dataSetType, int dataSetSubType);
    bool addMaterialTask(std::string picFolder, const _DataSetVerInfo_& dataSet,
                         std::string packagePath = std::string());

    // Oldest entry into the out-parameter; false, untouched, when empty. A
    // task leaves the queue registered with the progress counter, so that it
    // never looks ended while the parse task takes it over.
    bool popTask(_UploadTaskInfo_& task);
    void pushJob(const _UploadPicInfo_& job);
    bool popJob(_UploadPicInfo_& job);
    std::size_t queuedJobs() const { return m_jobCount.load(); }
    // Whether an upload thread runs, to take the queued jobs.
    bool uploadThreadsRunning() const;

    // Queues the jobs of reason 1 or 15 that are not illegal (their reason
    // reset to 0) and starts the threads when idle. Always true.
    bool requeueFailedJobs(std::vector<_UploadPicInfo_>& jobs);

    // A task is queued or has not ended (its finish not yet signalled), or a
    // job is queued.
    bool isBusy();

    // Stops the parse task first (it abandons the task in hand), then empties
    // both queues and stops the upload threads, so no job of the stopped
    // session is uploaded later; the progress of the dropped work ends.
    void stop();

    // The next unused temporary-file number.
    void getMaxNum(int& num);

    // Number of upload threads: the hardware threads, at most 10.
    int threadCount() const { return m_threadCount; }
    // True between the first work after a stop (or load) and the next stop.
    bool isStarted() const { return m_started.load(); }
    // True while the parse task abandons its work (a stop is under way).
    bool isStopping() const;

    // Test seam: while held, starting the pipeline starts the parse task only,
    // and the jobs stay in the queue for the test to take.
    void setUploadThreadsHeld(bool held) { m_uploadThreadsHeld = held; }
    bool uploadThreadsHeld() const { return m_uploadThreadsHeld.load(); }
    // Test seam: the next starts run only the first `count` threads (0: all).
    void setThreadLimit(int count) { m_threadLimit = count; }

private:
    UploadPicMgr();
    void queueTask(_UploadTaskInfo_ task);
    // Starts the parse task and the upload threads unless they run.
    void startThreads();

    std::mutex m_jobMutex;    // the job queue and the number counter
    std::mutex m_taskMutex;   // the task queue and the task id counter
    std::mutex m_controlMutex;  // starting and stopping
    std::deque<_UploadTaskInfo_> m_tasks;
    std::deque<_UploadPicInfo_> m_jobs;
    // Sizes of the two queues for the pollers' test before the lock.
    std::atomic<std::size_t> m_taskCount{0};
    std::atomic<std::size_t> m_jobCount{0};
    int m_taskIdCounter = 0;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_uploadThreadsHeld{false};
    std::atomic<int> m_threadLimit{0};
    ParseUploadPicTask* m_parseTask = nullptr;
    std::vector<UploadPicThread*> m_uploadThreads;
    int m_threadCount = 4;
    int m_numberCounter = 4;
};
