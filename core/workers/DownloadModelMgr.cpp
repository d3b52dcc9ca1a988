#include "DownloadModelMgr.h"

#include "DownloadModelThread.h"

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

void DownloadModelMgr::waitForDone()
{
    m_pool->waitForDone();
}

void DownloadModelMgr::slotDownloadModelFinish(int iTaskID, bool bRes, QString strErrorMsg)
{
    if (iTaskID == m_currentTaskId)
        emit signalDownloadModelFinish(bRes, strErrorMsg);
}
