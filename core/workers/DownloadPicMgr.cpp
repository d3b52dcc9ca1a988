#include "DownloadPicMgr.h"

#include "CPublicData.h"
#include "GetDowoloadPicThread.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QMutexLocker>
#include <QThreadPool>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread of its own that runs what it is handed, one after another. The
// thread starts with the first task and ends at stopAndJoin() (a session's
// shutdown), so a session that downloads nothing leaves no thread behind.
class DownloadPicMgr::Launcher
{
public:
    ~Launcher() { stopAndJoin(); }

    void post(std::function<void()> task)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tasks.push_back(std::move(task));
            if (!m_thread.joinable()) {
                m_stop = false;
                m_thread = std::thread([this] { run(); });
            }
        }
        m_changed.notify_all();
    }

    // Runs what is queued, then ends the thread.
    void stopAndJoin()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return !m_tasks.empty() || m_stop; });
            if (m_tasks.empty())
                return;
            std::function<void()> task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_tasks;
    bool m_stop = false;
    std::thread m_thread;
};

DownloadPicMgr* DownloadPicMgr::getInstance()
{
    // Lives as long as the process; never deleted.
    static DownloadPicMgr* const instance = new DownloadPicMgr;
    return instance;
}

DownloadPicMgr::DownloadPicMgr()
    : m_pool(new QThreadPool(this))
    , m_launcher(new Launcher)
    , m_shutdown(std::make_shared<std::atomic<bool>>(false))
{
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    m_pool->setMaxThreadCount(kPoolThreads);
}

void DownloadPicMgr::initConnection()
{
    // Jobs connect to SlotDownloadPic themselves when they are queued (see
    // GetDowoloadPicThread): a job that outlives its worker still reports.
}

bool DownloadPicMgr::startDownloadPic(_DownloadPicParam_& request, int& taskId)
{
    return start(request, taskId, false);
}

bool DownloadPicMgr::downloadAssignedPositionPic(_DownloadPicParam_& request, int& taskId)
{
    return start(request, taskId, true);
}

void DownloadPicMgr::retireCurrent()
{
    if (m_current) {
        m_current->setStop(true);
        m_retired.append(m_current);
        m_current = nullptr;
    }
    QMutexLocker launches(&m_launchMutex);
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if (!m_unlaunched.contains(*it) && ((*it)->isFinished() || !(*it)->isRunning())) {
            (*it)->wait();
            delete *it;
            it = m_retired.erase(it);
        } else {
            ++it;
        }
    }
}

bool DownloadPicMgr::start(_DownloadPicParam_& request, int& taskId, bool assignedPosition)
{
    retireCurrent();
    QMutexLocker lock(&m_mutex);
    m_taskId = m_taskId + 1 > kMaxTaskId ? 1 : m_taskId + 1;
    taskId = m_taskId;
    m_relayOpen = true;
    if (assignedPosition)
        request.endIndex = -1;
    CPublicData* store = CPublicData::getInstance();
    m_current = new GetDowoloadPicThread(m_pool, this, this);
    m_current->setJobContext(store->getModulePath(), store->getCaFile(), m_shutdown);
    m_current->setDownloadParam(request, m_taskId, assignedPosition);
    launch(m_current);
    return true;
}

void DownloadPicMgr::launch(GetDowoloadPicThread* worker)
{
    {
        QMutexLocker launches(&m_launchMutex);
        m_unlaunched.insert(worker);
    }
    m_launcher->post([this, worker] {
        // A worker superseded before its turn has nothing left to list.
        if (!worker->isStopSet())
            worker->start(QThread::InheritPriority);
        QMutexLocker launches(&m_launchMutex);
        m_unlaunched.remove(worker);
    });
}

void DownloadPicMgr::stopDownloadPic()
{
    if (m_current)
        m_current->setStop(true);
    m_pool->clear();
}

void DownloadPicMgr::shutdown()
{
    m_shutdown->store(true);
    retireCurrent();
    // Workers still on their way to their start are started or dropped
    // before they are waited for.
    m_launcher->stopAndJoin();
    m_pool->clear();
    for (GetDowoloadPicThread* worker : m_retired) {
        worker->wait();
        delete worker;
    }
    m_retired.clear();
    m_pool->waitForDone();
    m_shutdown->store(false);
    // Pictures still on their way belong to a closed session.
    m_relayOpen = false;
}

void DownloadPicMgr::setJobThreads(int threads)
{
    m_pool->setMaxThreadCount(threads);
}

void DownloadPicMgr::SlotDownloadPic(DownloadPicInfo& stDownloadPicInfo)
{
    if (!m_relayOpen || stDownloadPicInfo.taskId != m_taskId)
        return;
    TARNET_LOG(TARNET_INFO, kModule, "emitDownloadPicRes:[%d][%d][%d]", stDownloadPicInfo.dataSetID,
               stDownloadPicInfo.taskId, stDownloadPicInfo.PicID);
    emit downloadPicRes(stDownloadPicInfo);
}
