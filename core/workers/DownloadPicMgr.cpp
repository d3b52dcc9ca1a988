#include "DownloadPicMgr.h"

#include "CPublicData.h"
#include "GetDowoloadPicThread.h"
#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <QMutexLocker>
#include <QThreadPool>

DownloadPicMgr* DownloadPicMgr::getInstance()
{
    // Lives as long as the process; never deleted.
    static DownloadPicMgr* const instance = new DownloadPicMgr;
    return instance;
}

DownloadPicMgr::DownloadPicMgr()
    : m_pool(new QThreadPool(this))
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
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        if ((*it)->isFinished() || !(*it)->isRunning()) {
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
    m_current->start(QThread::InheritPriority);
    return true;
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
