/*
 * Turns single upload results into counts per task and per data set, and decides when a data set's
 * run is over. A task is registered with a total of 0, gets its real total once its jobs are
 * known, and leaves m_tasks when its results reach that total or when it is ended early; the data
 * set's last running task closes the run. All records are guarded by m_mutex, and the signals go
 * out with it held, so a directly connected receiver must not call a method here that locks. Files
 * to delete are only noted under the lock; the public entry points remove them after releasing it.
 */
#include "UploadPicProcessMgr.h"

#include "CPublicData.h"
#include "CoreEnums.h"
#include "Tarnet.h"
#include "UploadPicMgr.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Above the ids 1 to 10000 that UploadPicMgr gives to queued tasks, so that a re-upload cannot
// share an id with one of them; addResult finds the task by id alone.
const int kFirstReUploadTaskId = 10005;

// Created when the library loads, before any of its threads run.
UploadPicProcessMgr* const g_processMgr = UploadPicProcessMgr::getInstance();

// Judges the reason only. An illegal job is reported with whatever reason it arrived with, so
// callers test `illegal` as well.
bool isRetryable(const _UploadPicInfo_& job)
{
    return job.failReason == UPLOAD_FAIL_NETWORK || job.failReason == UPLOAD_FAIL_NO_POLICY;
}

// Gives each file one spelling, because the keep sets and m_keptFiles compare paths as strings:
// /p/a/../1.jpg and /p/1.jpg both become /p/1.jpg. Symbolic links are not resolved.
std::string cleanPath(const std::string& path)
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(path)).absoluteFilePath()).toStdString();
}

// Removes the folder with everything in it but the files of `keep` (and the
// folders that hold them).
void removeFolderKeeping(const std::string& folder, const std::set<std::string>& keep)
{
    const QString root = QString::fromStdString(folder);
    // Never the working folder: a package's folder is always a named one.
    if (root.isEmpty() || !QFileInfo(root).isAbsolute())
        return;
    if (keep.empty()) {
        QDir(root).removeRecursively();
        return;
    }
    // Folders are only collected during the walk, as none can go before its contents have gone.
    QStringList folders;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder is handled as a file: the link itself is removed, and the walk does
        // not enter it, so the files it points to stay.
        if (info.isDir() && !info.isSymLink())
            folders.append(path);
        else if (!keep.count(QDir::cleanPath(info.absoluteFilePath()).toStdString()))
            QFile::remove(path);
    }
    // The deepest first; a folder that still holds a kept file stays.
    std::sort(folders.begin(), folders.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // rmdir refuses a folder that is not empty, which is what spares the kept files: with
    // /p/a/1.jpg kept, an emptied /p/b goes while /p/a and /p stay.
    for (const QString& path : folders)
        QDir().rmdir(path);
    QDir().rmdir(root);
}

} // namespace

UploadPicProcessMgr* UploadPicProcessMgr::getInstance()
{
    static UploadPicProcessMgr* instance = new UploadPicProcessMgr;
    return instance;
}

UploadPicProcessMgr::UploadPicProcessMgr() = default;
UploadPicProcessMgr::~UploadPicProcessMgr() = default;

// The total stays 0 until setTaskTotal. A result arriving before that would satisfy 1 >= 0 in
// addResult and end the task, so the total has to be set before the task's jobs can be taken by an
// upload thread.
void UploadPicProcessMgr::registerTask(int taskId, int dataSetId, const std::string& packageFolder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (std::any_of(m_tasks.begin(), m_tasks.end(), [taskId](const TaskProcess& entry) { return entry.taskId == taskId; }))
        return;
    TaskProcess entry;
    entry.taskId = taskId;
    entry.dataSetId = dataSetId;
    entry.packageFolder = packageFolder;
    m_tasks.push_back(entry);
    m_runningTasks = m_tasks.size();
}

void UploadPicProcessMgr::setTaskTotal(int taskId, int total)
{
    updateTaskTotal(taskId, total);
    removeEndedPackages();
}

void UploadPicProcessMgr::updateTaskTotal(int taskId, int total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [taskId](const TaskProcess& entry) { return entry.taskId == taskId; });
    if (it == m_tasks.end())
        return;
    it->totalCount = total;
    const int dataSetId = it->dataSetId;
    if (total <= 0) {
        // Nothing will ever report for this task: it ends here, or its data
        // set would wait for it forever.
        int failed = 0;
        int sum = 0;
        if (completeTaskLocked(std::size_t(it - m_tasks.begin()), failed, sum))
            emit uploadFinish(dataSetId, failed, sum, true);
        return;
    }
    const auto running = std::count_if(m_tasks.begin(), m_tasks.end(),
                                       [dataSetId](const TaskProcess& entry) { return entry.dataSetId == dataSetId; });
    // Only a data set's sole running task starts the stored counts from zero; a task that joins
    // others adds its total with the next result, when addResult sums them all.
    if (running == 1) {
        CPublicData* store = CPublicData::getInstance();
        store->setDataSetUploadState(dataSetId, UPLOAD_STATE_UPLOADING);
        store->setDataSetPicCounts(dataSetId, 0, 0, total);
        emit uploadProcess(dataSetId, 0, 0, total, true);
    }
}

void UploadPicProcessMgr::finishTask(int taskId, bool succeeded)
{
    endTask(taskId, succeeded);
    removeEndedPackages();
}

// Cuts the task down to what was reported: with 6 stored and 1 failed out of 10, the total becomes
// 7 and the run can close. An id that is unknown or has already ended changes nothing.
void UploadPicProcessMgr::endTask(int taskId, bool succeeded)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [taskId](const TaskProcess& entry) { return entry.taskId == taskId; });
    if (it == m_tasks.end())
        return;
    // Only what was counted stays in the run's total.
    it->totalCount = it->successCount + it->failedCount;
    if (!succeeded)
        it->unpackFailed = true;
    const int dataSetId = it->dataSetId;
    int failed = 0;
    int sum = 0;
    if (completeTaskLocked(std::size_t(it - m_tasks.begin()), failed, sum))
        emit uploadFinish(dataSetId, failed, sum, succeeded);
}

void UploadPicProcessMgr::finishAllTasks()
{
    // The ids are copied first because finishTask takes the same mutex, which is not recursive,
    // and erases from m_tasks.
    std::vector<int> taskIds;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const TaskProcess& entry : m_tasks)
            taskIds.push_back(entry.taskId);
    }
    for (int taskId : taskIds)
        finishTask(taskId);
}

void UploadPicProcessMgr::addSuccessPic(const _UploadPicInfo_& job)
{
    addResult(job, true);
    removeEndedPackages();
}

void UploadPicProcessMgr::addFailedPic(const _UploadPicInfo_& job)
{
    addResult(job, false);
    removeEndedPackages();
}

// Only paths that completeTaskLocked put into m_keptFiles can be deleted through here, so a
// picture that was not kept from a package is left alone. The early return spares the path
// cleaning for each result when nothing is kept.
void UploadPicProcessMgr::releaseKeptFileLocked(const _UploadPicInfo_& job)
{
    if (m_keptFiles.empty())
        return;
    const auto kept = m_keptFiles.find(cleanPath(job.filePath));
    if (kept == m_keptFiles.end())
        return;
    m_fileRemovals.push_back(*kept);
    m_keptFiles.erase(kept);
}

void UploadPicProcessMgr::removeEndedPackages()
{
    std::vector<FolderRemoval> folders;
    std::vector<std::string> files;
    {
        // Swapping empties the shared lists while locked, so two threads arriving together never
        // remove the same entry, and the slow disk work holds nobody up.
        std::lock_guard<std::mutex> lock(m_mutex);
        folders.swap(m_folderRemovals);
        files.swap(m_fileRemovals);
    }
    for (const FolderRemoval& removal : folders)
        removeFolderKeeping(removal.folder, removal.keep);
    for (const std::string& file : files)
        QFile::remove(QString::fromStdString(file));
}

std::vector<UploadPicProcessMgr::SetProcess>::iterator UploadPicProcessMgr::accumulatorLocked(int dataSetId)
{
    return std::find_if(m_finished.begin(), m_finished.end(),
                        [dataSetId](const SetProcess& entry) { return entry.dataSetId == dataSetId; });
}

// `failed` and `total` are set only when the data set finishes. Example: a task ends with 3 of 3
// stored while another runs, so 3/0/3 goes to the accumulator and false is returned; the other
// ends with 4 stored and 1 failed of 5, and the data set finishes with 7 stored, 1 failed, 8 in
// all.
bool UploadPicProcessMgr::completeTaskLocked(std::size_t index, int& failed, int& total)
{
    // A copy, since the erase invalidates the entry as well as the caller's iterator and
    // references into m_tasks.
    const TaskProcess done = m_tasks[index];
    m_tasks.erase(m_tasks.begin() + std::ptrdiff_t(index));
    m_runningTasks = m_tasks.size();
    const int dataSetId = done.dataSetId;
    if (!done.packageFolder.empty()) {
        // The unpacked files go, but for those a re-upload may still send.
        FolderRemoval removal;
        removal.folder = done.packageFolder;
        const auto failedList = m_failed.find(dataSetId);
        if (failedList != m_failed.end()) {
            for (const _UploadPicInfo_& job : failedList->second) {
                // The failed list is shared by all tasks of the data set, hence the test for this
                // task's id. The task's own last failure must already be in the list, or its file
                // would be deleted with the folder.
                if (job.taskId == done.taskId && isRetryable(job) && job.illegal == 0)
                    removal.keep.insert(cleanPath(job.filePath));
            }
        }
        m_keptFiles.insert(removal.keep.begin(), removal.keep.end());
        m_folderRemovals.push_back(std::move(removal));
    }
    const bool othersRunning = std::any_of(m_tasks.begin(), m_tasks.end(), [dataSetId](const TaskProcess& entry) {
        return entry.dataSetId == dataSetId;
    });
    auto accumulator = accumulatorLocked(dataSetId);
    if (othersRunning) {
        if (accumulator == m_finished.end()) {
            SetProcess entry;
            entry.dataSetId = dataSetId;
            m_finished.push_back(entry);
            // push_back may have moved the vector, so the iterator is taken anew.
            accumulator = m_finished.end() - 1;
        }
        accumulator->successCount += done.successCount;
        accumulator->failedCount += done.failedCount;
        accumulator->totalCount += done.totalCount;
        accumulator->unpackFailed = accumulator->unpackFailed || done.unpackFailed;
        return false;
    }
    int success = done.successCount;
    failed = done.failedCount;
    total = done.totalCount;
    bool unpackFailed = done.unpackFailed;
    if (accumulator != m_finished.end()) {
        success += accumulator->successCount;
        failed += accumulator->failedCount;
        total += accumulator->totalCount;
        unpackFailed = unpackFailed || accumulator->unpackFailed;
        m_finished.erase(accumulator);
    }
    CPublicData* store = CPublicData::getInstance();
    // Failures of tasks that ended earlier in the run are seen through the failed list, as `done`
    // knows only its own.
    const bool anyFailure = m_failed.count(dataSetId) != 0 || done.failedCount > 0;
    // A package that could not be unpacked is told as such, whatever other
    // tasks of the run uploaded.
    int state = anyFailure ? UPLOAD_STATE_FINISHED_WITH_FAILURES : UPLOAD_STATE_FINISHED;
    if (unpackFailed)
        state = UPLOAD_STATE_UNPACK_FAILED;
    store->setDataSetUploadState(dataSetId, state);
    store->updateDataSetPicCounts(dataSetId, success, failed, total);
    return true;
}

// Books one result, then publishes the data set's sums. The failure is stored before the task can
// complete, because completeTaskLocked reads the failed list to choose the files to keep and the
// final state.
void UploadPicProcessMgr::addResult(const _UploadPicInfo_& job, bool ok)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CPublicData* store = CPublicData::getInstance();
    const int dataSetId = job.dataSetId;
    store->setDataSetUploadState(dataSetId, UPLOAD_STATE_UPLOADING);
    const auto it = std::find_if(m_tasks.begin(), m_tasks.end(),
                                 [&job](const TaskProcess& entry) { return entry.taskId == job.taskId; });
    // A task that is not registered has nothing to count against, so the receiver gets zeros and
    // the failed list stays as it was.
    if (it == m_tasks.end()) {
        emit uploadProcess(dataSetId, 0, 0, 0, ok);
        return;
    }
    TaskProcess& entry = *it;
    if (ok) {
        ++entry.successCount;
    } else {
        ++entry.failedCount;
        m_failed[dataSetId].push_back(job);
    }
    // A kept package file that was sent again, or failed for good, is no
    // longer needed.
    if (ok || !isRetryable(job) || job.illegal != 0)
        releaseKeptFileLocked(job);
    const bool done = entry.successCount + entry.failedCount >= entry.totalCount;
    if (done) {
        TARNET_LOG(TARNET_INFO, kModule, "任务ID:%d,数据集ID:%d,成功%d张,失败%d张,共%d张", entry.taskId, entry.dataSetId,
                   entry.successCount, entry.failedCount, entry.totalCount);
    }
    // The sums cover running and already ended tasks of the run: 2 stored of 5, 1 failed of 4 and
    // an accumulator of 3 of 3 give 5 stored, 1 failed, 12 in all.
    int success = 0;
    int failed = 0;
    int total = 0;
    for (const TaskProcess& other : m_tasks) {
        if (other.dataSetId == dataSetId) {
            success += other.successCount;
            failed += other.failedCount;
            total += other.totalCount;
        }
    }
    const auto accumulator = accumulatorLocked(dataSetId);
    if (accumulator != m_finished.end()) {
        success += accumulator->successCount;
        failed += accumulator->failedCount;
        total += accumulator->totalCount;
    }
    if (success + failed == 1) {
        // The first result of a new run: the previous run's failures go,
        // and with them the files kept to send them again.
        const auto previous = m_failed.find(dataSetId);
        if (previous != m_failed.end()) {
            // Not this result's own job, just added.
            const std::size_t earlier = previous->second.size() - (ok ? 0 : 1);
            for (std::size_t i = 0; i < earlier; ++i)
                releaseKeptFileLocked(previous->second[i]);
        }
        // This also drops a failure pushed a few lines above, which is why that job is added
        // again.
        m_failed.erase(dataSetId);
        if (!ok)
            m_failed[dataSetId].push_back(job);
    }
    store->setDataSetPicCounts(dataSetId, success, failed, total);
    // Completion comes after the counts are stored, so that the final state replaces the uploading
    // state set on entry. `it` and `entry` are invalid from here on. When other tasks of the data
    // set still run, the result goes out as ordinary progress.
    if (done) {
        int finalFailed = 0;
        int finalTotal = 0;
        if (completeTaskLocked(std::size_t(it - m_tasks.begin()), finalFailed, finalTotal)) {
            emit uploadFinish(dataSetId, finalFailed, finalTotal, ok);
            return;
        }
    }
    emit uploadProcess(dataSetId, success, failed, total, ok);
}

// Once the data set has finished, its tasks and accumulator are gone, so the answer is three zeros
// and a logged error.
void UploadPicProcessMgr::getDataSetUploadProcess(int dataSetId, int& success, int& failed, int& total)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    success = failed = total = 0;
    bool found = false;
    for (const TaskProcess& entry : m_tasks) {
        if (entry.dataSetId == dataSetId) {
            found = true;
            success += entry.successCount;
            failed += entry.failedCount;
            total += entry.totalCount;
        }
    }
    const auto accumulator = accumulatorLocked(dataSetId);
    if (accumulator != m_finished.end()) {
        found = true;
        success += accumulator->successCount;
        failed += accumulator->failedCount;
        total += accumulator->totalCount;
    }
    if (!found)
        TARNET_LOG(TARNET_ERROR, kModule, "查询数据集上传图片任务进度失败！");
}

// Copies the whole list, including failures that cannot be sent again. It outlives the finish and
// is replaced at the first result of the next run.
void UploadPicProcessMgr::getFailedPicList(int dataSetId, std::vector<_UploadPicInfo_>& failed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_failed.find(dataSetId);
    if (it != m_failed.end())
        failed = it->second;
}

void UploadPicProcessMgr::reUploadFailedPic(int dataSetId)
{
    std::vector<_UploadPicInfo_> retry;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counts left from ended tasks go, so that they are not added to the re-upload's own.
        const auto accumulator = accumulatorLocked(dataSetId);
        if (accumulator != m_finished.end())
            m_finished.erase(accumulator);
        const auto it = m_failed.find(dataSetId);
        if (it != m_failed.end()) {
            std::vector<_UploadPicInfo_> others;
            // Jobs that cannot be retried stay in the failed list, where getFailedPicList still
            // finds them until the new run's first result.
            for (const _UploadPicInfo_& job : it->second)
                (isRetryable(job) && job.illegal == 0 ? retry : others).push_back(job);
            it->second.swap(others);
        }
        // The new task is registered with its total before any job is queued, as an upload thread
        // may report the first result at once. The jobs take the new id, or addResult would look
        // for their ended task.
        if (!retry.empty()) {
            TaskProcess entry;
            entry.taskId = m_reUploadTaskId++;
            entry.dataSetId = dataSetId;
            entry.totalCount = int(retry.size());
            for (_UploadPicInfo_& job : retry)
                job.taskId = entry.taskId;
            m_tasks.push_back(entry);
            m_runningTasks = m_tasks.size();
            CPublicData::getInstance()->setDataSetUploadState(dataSetId, UPLOAD_STATE_WAIT_REUPLOAD);
        }
    }
    // Called after m_mutex is released, so this path never holds it while UploadPicMgr takes its
    // own locks.
    if (!retry.empty())
        UploadPicMgr::getInstance()->requeueFailedJobs(retry);
}

// Clears memory only: pending removals are forgotten and their files stay on disk.
void UploadPicProcessMgr::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tasks.clear();
    m_runningTasks = 0;
    m_failed.clear();
    m_finished.clear();
    m_keptFiles.clear();
    m_folderRemovals.clear();
    m_fileRemovals.clear();
    m_reUploadTaskId = kFirstReUploadTaskId;
}
