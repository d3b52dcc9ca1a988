#pragma once

#include "TalveroCoreExport.h"
#include "UploadDefine.h"

#include <QObject>

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Counts the results of upload jobs per task and per data set, keeps each
// data set's failed jobs, reports progress and completion through two
// signals, keeps the cached data set's upload state and counts, and starts
// re-uploads of the retryable failures. Several tasks of one data set add up;
// the data set finishes with its last running task.
//
// One instance, created when the core library loads, never destroyed.
class TALVEROCORE_EXPORT UploadPicProcessMgr : public QObject
{
    Q_OBJECT

public:
    static UploadPicProcessMgr* getInstance();
    ~UploadPicProcessMgr() override;

    // The task queue, for every task it hands over, and the parse task,
    // before parsing (a task already registered stays as it is). A task of a
    // zip package names the folder it is unpacked into: once the task ends,
    // however it ends, the folder is removed, only the files that a re-upload
    // may still send kept (until that is no longer so).
    void registerTask(int taskId, int dataSetId, const std::string& packageFolder = std::string());
    // The parse task, once the number of jobs is known. A total of 0 ends the
    // task at once.
    void setTaskTotal(int taskId, int total);
    // Ends a task that will produce no (more) results: a mark file that could
    // not be read, a kind no parser takes, or jobs dropped by a stop. What
    // was counted stays; the data set finishes when no other task runs.
    // `succeeded` false (a package that could not be unpacked) goes out as
    // the finish's bUploadSuccess, and the data set's upload then finishes
    // in the state UPLOAD_STATE_UNPACK_FAILED, never as all uploaded.
    void finishTask(int taskId, bool succeeded = true);
    // finishTask for every task still registered (after a stop).
    void finishAllTasks();

    // The upload threads, for every job (illegal ones included).
    void addSuccessPic(const _UploadPicInfo_& job);
    void addFailedPic(const _UploadPicInfo_& job);

    // A task is registered and has not ended. A task leaves this list before
    // its data set's finish is signalled, so that a receiver of the finish
    // finds no upload running. Takes no lock: a receiver connected directly
    // to the signals, which go out under the lock, may ask.
    bool hasRunningTasks() const { return m_runningTasks.load() > 0; }

    void getDataSetUploadProcess(int dataSetId, int& success, int& failed, int& total);
    // Leaves `failed` untouched when the data set has no failed list.
    void getFailedPicList(int dataSetId, std::vector<_UploadPicInfo_>& failed);
    // Re-queues the failures of reason 1 and 15 under a new task id (10005 on).
    void reUploadFailedPic(int dataSetId);

    // Forgets every record and restarts the re-upload ids (tests only).
    void reset();

signals:
    void uploadProcess(int lDataSetID, int iSuccess, int iFailed, int iSum, bool bUploadSuccess);
    void uploadFinish(int lDataSetID, int iFailed, int iSum, bool bUploadSuccess);

private:
    struct TaskProcess
    {
        int taskId = -1;
        int dataSetId = -1;
        int successCount = 0;
        int failedCount = 0;
        int totalCount = 0;
        std::string packageFolder;  // empty: not a package
        bool unpackFailed = false;  // its package could not be unpacked
    };
    struct FolderRemoval
    {
        std::string folder;
        std::set<std::string> keep;  // clean absolute paths
    };
    struct SetProcess
    {
        int dataSetId = -1;
        int successCount = 0;
        int failedCount = 0;
        int totalCount = 0;
        bool unpackFailed = false;  // a package of a finished task could not be unpacked
    };

    UploadPicProcessMgr();
    void addResult(const _UploadPicInfo_& job, bool ok);
    void updateTaskTotal(int taskId, int total);
    void endTask(int taskId, bool succeeded);
    // Caller holds m_mutex. Kept package files that `job`'s result or the
    // end of its failed list no longer needs go to the removals.
    void releaseKeptFileLocked(const _UploadPicInfo_& job);
    // Removes what ended tasks left, outside the lock (thousands of files
    // take a while; the facade's queries must not wait for them).
    void removeEndedPackages();
    // Caller holds m_mutex. Removes the entry at `index` (which is done) and
    // settles its data set: into the accumulator while others run, else the
    // data set finishes. True when it finished.
    bool completeTaskLocked(std::size_t index, int& failed, int& total);
    std::vector<SetProcess>::iterator accumulatorLocked(int dataSetId);

    std::mutex m_mutex;
    std::vector<TaskProcess> m_tasks;
    // The size of m_tasks, written under m_mutex.
    std::atomic<std::size_t> m_runningTasks{0};
    std::map<int, std::vector<_UploadPicInfo_>> m_failed;
    std::vector<SetProcess> m_finished;
    int m_reUploadTaskId = 10005;
    // Package files kept for a re-upload (clean absolute paths), and what
    // waits to be removed.
    std::set<std::string> m_keptFiles;
    std::vector<FolderRemoval> m_folderRemovals;
    std::vector<std::string> m_fileRemovals;
};
