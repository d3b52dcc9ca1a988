/*
 * Feeds two queues, one of upload tasks and one of single picture jobs, and runs the threads that
 * work on them. Queuing a task starts the parse task and a pool of upload threads; popTask()
 * registers each task with UploadPicProcessMgr as it leaves, and pushJob() and popJob() pass the
 * jobs on. Each queue has its own mutex and an atomic copy of its size that can be read without
 * locking. m_controlMutex serialises starting and stopping, and is taken before a queue mutex, not
 * while one is held.
 */
#include "UploadPicMgr.h"

#include "DataSetDefine.h"
#include "ParseUploadPicTask.h"
#include "Tarnet.h"
#include "UploadPicProcessMgr.h"
#include "UploadPicThread.h"
#include "common/CoreLogModule.h"

#include <QDir>
#include <QFileInfo>

#include <thread>

namespace {

const int kMaxUploadThreads = 10;
const int kMaxTaskId = 10000;

} // namespace

UploadPicMgr* UploadPicMgr::getInstance()
{
    // A static pointer runs no destructor at exit, so an orderly shutdown needs an explicit
    // stop().
    static UploadPicMgr* instance = new UploadPicMgr;
    return instance;
}

UploadPicMgr::UploadPicMgr()
{
    // A system that reports no hardware threads keeps the count of 4.
    const unsigned hardware = std::thread::hardware_concurrency();
    // With 16 hardware threads the pool gets 10, with 6 it gets 6.
    if (hardware > 0)
        m_threadCount = hardware > unsigned(kMaxUploadThreads) ? kMaxUploadThreads : int(hardware);
    // Numbers from getMaxNum() thus start above the thread indexes: 8 threads use 0 to 7, and the
    // first number handed out is 9.
    m_numberCounter = m_threadCount;
    m_parseTask = new (std::nothrow) ParseUploadPicTask(nullptr);
    if (!m_parseTask)
        TARNET_LOG(TARNET_ERROR, kModule, "解析上传图片任务资源初始化失败");
    for (int i = 0; i < m_threadCount; ++i) {
        // Threads are only created here; startThreads() runs them. A failed allocation is skipped,
        // so the pool may be smaller than m_threadCount and its indexes may have gaps.
        UploadPicThread* thread = new (std::nothrow) UploadPicThread(nullptr);
        if (!thread)
            continue;
        thread->setThreadIndex(i);
        m_uploadThreads.push_back(thread);
    }
}

UploadPicMgr::~UploadPicMgr()
{
    // Destroying a QThread that still runs is fatal, so the threads must have ended before the
    // deletes.
    stop();
    delete m_parseTask;
    for (UploadPicThread* thread : m_uploadThreads)
        delete thread;
}

// Starts no thread itself, queueTask() does. Filters passed while the parse task runs are ignored.
void UploadPicMgr::start(const QStringList& picFilters, const QStringList& videoFilters)
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    // The filters are only read by the parse task's thread; never change
    // them under it.
    if (m_parseTask && !m_parseTask->isRunning())
        m_parseTask->setFilters(picFilters, videoFilters);
}

bool UploadPicMgr::addUploadTask(std::string markFilePath, std::string picFolder, int dataSetId, int dataSetType,
                                 int dataSetSubType, std::string packagePath, std::string unpackFolder)
{
    _UploadTaskInfo_ task;
    task.packagePath = std::move(packagePath);
    task.unpackFolder = std::move(unpackFolder);
    task.markFilePath = std::move(markFilePath);
    task.picFolder = std::move(picFolder);
    task.dataSetId = dataSetId;
    task.dataSetType = dataSetType;
    task.dataSetSubType = dataSetSubType;
    task.hasMark = 1;
    queueTask(std::move(task));
    return true;
}

bool UploadPicMgr::addContrastMarkTask(std::string markFilePath, std::string picFolder, int dataSetId,
                                       std::string sceneId, int dataSetType, int dataSetSubType)
{
    // packagePath stays empty, so stop() leaves the picture folder on disk if this task is
    // dropped.
    _UploadTaskInfo_ task;
    task.markFilePath = std::move(markFilePath);
    task.picFolder = std::move(picFolder);
    task.dataSetId = dataSetId;
    task.sceneId = std::move(sceneId);
    task.dataSetType = dataSetType;
    task.dataSetSubType = dataSetSubType;
    task.hasMark = 1;
    queueTask(std::move(task));
    return true;
}

bool UploadPicMgr::addMaterialTask(std::string picFolder, const _DataSetVerInfo_& dataSet, std::string packagePath)
{
    _UploadTaskInfo_ task;
    if (!packagePath.empty()) {
        task.packagePath = std::move(packagePath);
        // Must copy picFolder before the move below empties it.
        task.unpackFolder = picFolder;
    }
    task.picFolder = std::move(picFolder);
    task.dataSetId = dataSet.dataSetID;
    task.dataSetType = dataSet.dataSetType;
    task.dataSetSubType = dataSet.hybridType;
    task.hasMark = 0;
    queueTask(std::move(task));
    return true;
}

void UploadPicMgr::queueTask(_UploadTaskInfo_ task)
{
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // Ids run from 1 to 10000 and then start again at 1, so an id is unique only among the
        // latest 10000 tasks.
        task.taskId = ++m_taskIdCounter;
        if (m_taskIdCounter >= kMaxTaskId)
            m_taskIdCounter = 0;
        m_tasks.push_back(std::move(task));
        m_taskCount = m_tasks.size();
    }
    // Called with m_taskMutex released: stop() takes m_controlMutex first and m_taskMutex second,
    // and the opposite order here could deadlock.
    startThreads();
}

bool UploadPicMgr::popTask(_UploadTaskInfo_& task)
{
    if (m_taskCount.load() == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_taskMutex);
    // The count was read without the lock, so another thread may have emptied the queue since.
    if (m_tasks.empty())
        return false;
    const _UploadTaskInfo_& front = m_tasks.front();
    // Runs under m_taskMutex, so registerTask() must not call back into anything that locks it.
    // The folder is passed only for tasks that came from a package.
    UploadPicProcessMgr::getInstance()->registerTask(front.taskId, front.dataSetId,
                                                     front.packagePath.empty() ? std::string() : front.picFolder);
    task = std::move(m_tasks.front());
    m_tasks.pop_front();
    m_taskCount = m_tasks.size();
    return true;
}

void UploadPicMgr::pushJob(const _UploadPicInfo_& job)
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    m_jobs.push_back(job);
    m_jobCount = m_jobs.size();
}

bool UploadPicMgr::popJob(_UploadPicInfo_& job)
{
    if (m_jobCount.load() == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_jobMutex);
    if (m_jobs.empty())
        return false;
    job = std::move(m_jobs.front());
    m_jobs.pop_front();
    m_jobCount = m_jobs.size();
    return true;
}

bool UploadPicMgr::uploadThreadsRunning() const
{
    for (const UploadPicThread* thread : m_uploadThreads) {
        if (thread->isRunning())
            return true;
    }
    return false;
}

// Puts back only legal pictures that failed for network or missing policy; the rest are skipped.
// Returns true even if nothing was queued.
bool UploadPicMgr::requeueFailedJobs(std::vector<_UploadPicInfo_>& jobs)
{
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        for (_UploadPicInfo_& job : jobs) {
            if (job.illegal != 0
                || (job.failReason != UPLOAD_FAIL_NETWORK && job.failReason != UPLOAD_FAIL_NO_POLICY))
                continue;
            // Cleared before the copy, so the queued job carries no old failure; the caller's
            // entry is changed too.
            job.failReason = UPLOAD_FAIL_NONE;
            m_jobs.push_back(job);
        }
        m_jobCount = m_jobs.size();
    }
    startThreads();
    return true;
}

bool UploadPicMgr::isBusy()
{
    // In this order: a task is registered before it leaves the queue, and
    // every job belongs to a registered task until its result ends the task.
    return m_taskCount.load() > 0 || UploadPicProcessMgr::getInstance()->hasRunningTasks() || m_jobCount.load() > 0;
}

bool UploadPicMgr::isStopping() const
{
    return m_parseTask && m_parseTask->isStopRequested();
}

void UploadPicMgr::startThreads()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    // Only stop() resets this flag, so a changed thread limit or hold is not looked at here until
    // the session has been stopped.
    if (m_started.load())
        return;
    m_started = true;
    if (m_parseTask) {
        // The stop flag left by an earlier stop() has to be cleared before the thread starts and
        // can read it.
        m_parseTask->setStop(false);
        m_parseTask->start(QThread::InheritPriority);
    }
    if (m_uploadThreadsHeld)
        return;
    const int limit = m_threadLimit.load();
    int started = 0;
    for (UploadPicThread* thread : m_uploadThreads) {
        // A limit of 0 or less starts the whole pool. With a limit of 3, the fourth thread finds
        // started at 3 and ends the loop.
        if (limit > 0 && started++ >= limit)
            break;
        thread->setStop(false);
        thread->start(QThread::InheritPriority);
    }
}

// Blocks until the threads have ended, holding m_controlMutex throughout. Those threads must
// therefore not call it, nor queue tasks or requeue jobs, which would wait for the same mutex.
void UploadPicMgr::stop()
{
    std::lock_guard<std::mutex> control(m_controlMutex);
    // The parse task first: it must not queue jobs after the queues are
    // emptied, or they would be uploaded by the next session.
    if (m_parseTask && m_parseTask->isRunning()) {
        m_parseTask->setStop(true);
        m_parseTask->wait();
    }
    std::deque<_UploadTaskInfo_> dropped;
    {
        std::lock_guard<std::mutex> lock(m_taskMutex);
        // Swapped out so that the slow folder removal runs without m_taskMutex.
        dropped.swap(m_tasks);
        m_taskCount = 0;
    }
    // A dropped package's folder was made for it and holds nothing else.
    for (const _UploadTaskInfo_& task : dropped) {
        // An empty or relative path would resolve against the working directory and delete the
        // wrong folder.
        if (!task.packagePath.empty() && !task.picFolder.empty()
            && QFileInfo(QString::fromStdString(task.picFolder)).isAbsolute())
            QDir(QString::fromStdString(task.picFolder)).removeRecursively();
    }
    // A job under way is abandoned at the thread's next stop point and not
    // reported; the progress of the whole session ends below.
    for (UploadPicThread* thread : m_uploadThreads)
        thread->setStop(true);
    // Waiting starts once every thread has its flag, so they wind down together rather than one
    // after another.
    for (UploadPicThread* thread : m_uploadThreads)
        thread->wait();
    {
        std::lock_guard<std::mutex> lock(m_jobMutex);
        m_jobs.clear();
        m_jobCount = 0;
    }
    m_started = false;
    // Whatever was registered and not reported will never be: its data sets
    // finish with what was counted.
    UploadPicProcessMgr::getInstance()->finishAllTasks();
}

void UploadPicMgr::getMaxNum(int& num)
{
    std::lock_guard<std::mutex> lock(m_jobMutex);
    num = ++m_numberCounter;
}
