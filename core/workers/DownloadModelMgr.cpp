/*
 * Gives each export a task id and a stop flag shared with its job, then hands the job to the
 * thread pool. Jobs signal from pool threads, so their ends arrive queued on the manager's thread;
 * the ids and the flag map have no lock and rely on callers using that same thread. An ending
 * job's id decides whether its result, a stop notice or nothing goes out.
 */
#include "DownloadModelMgr.h"

#include "DownloadModelThread.h"

#include <QFile>
#include <QThreadPool>

DownloadModelMgr* DownloadModelMgr::getInstance()
{
    // Lives as long as the process; never deleted.
    static DownloadModelMgr* const instance = new DownloadModelMgr;
    return instance;
}

DownloadModelMgr::DownloadModelMgr() : m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(kPoolThreads);
}

void DownloadModelMgr::downloadModel(long modelId, long versionId, int algType, std::string saveFolder)
{
    DownloadModelThread* job = new DownloadModelThread;
    job->setParam(m_nextTaskId, modelId, versionId, algType, std::move(saveFolder));
    auto stopFlag = std::make_shared<std::atomic<bool>>(false);
    job->setStopFlag(stopFlag);
    m_stopFlags[m_nextTaskId] = stopFlag;
    // The newest export takes over the report: if 1 still runs when 2 starts, the end of 1 matches
    // no id and only drops its flag.
    m_currentTaskId = m_nextTaskId;
    ++m_nextTaskId;
    connect(job, &DownloadModelThread::signalDownloadModelFinish, this, &DownloadModelMgr::slotDownloadModelFinish);
    m_pool->start(job, 0);
}

bool DownloadModelMgr::isRunning() const
{
    return m_pool->activeThreadCount() > 0;
}

void DownloadModelMgr::cancel()
{
    m_currentTaskId = -1;
}

void DownloadModelMgr::stop()
{
    const auto flag = m_stopFlags.find(m_currentTaskId);
    if (m_currentTaskId < 0 || flag == m_stopFlags.end()) {
        m_currentTaskId = -1;
        // Queued, so the caller has returned from stop() before the signal arrives.
        QMetaObject::invokeMethod(this, &DownloadModelMgr::signalDownloadModelStopped, Qt::QueuedConnection);
        return;
    }
    flag->second->store(true);
    m_stoppingTaskId = m_currentTaskId;
    m_currentTaskId = -1;
}

void DownloadModelMgr::waitForDone()
{
    m_pool->waitForDone();
}

void DownloadModelMgr::slotDownloadModelFinish(int iTaskID, bool bRes, QString strErrorMsg, QString packagePath)
{
    m_stopFlags.erase(iTaskID);
    if (iTaskID == m_currentTaskId) {
        emit signalDownloadModelFinish(bRes, strErrorMsg);
    } else if (iTaskID == m_stoppingTaskId) {
        // The job may have ended well just before the stop reached it: the
        // user asked for no package, so none stays.
        if (bRes && !packagePath.isEmpty())
            QFile::remove(packagePath);
        m_stoppingTaskId = -1;
        emit signalDownloadModelStopped();
    }
}
