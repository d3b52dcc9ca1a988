/*
 * Packs each export request into a job and passes the job's closing signal on as its own. Single
 * and multiple exports both go through startJob, which strips the serials' quotes and queues one
 * job for the whole list.
 */
#include "ModelWarrantMgr.h"

#include "ModelWarrantThread.h"

#include <QCoreApplication>
#include <QThreadPool>

ModelWarrantMgr *ModelWarrantMgr::getInstance()
{
    // Lives as long as the process; never deleted.
    static ModelWarrantMgr *const instance = new ModelWarrantMgr;
    return instance;
}

ModelWarrantMgr::ModelWarrantMgr()
    : m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(1);
}

void ModelWarrantMgr::singleWarrant(_ModelVerInfo_ version, std::string saveFolder, std::string &serial)
{
    startJob(version, saveFolder, {serial});
}

void ModelWarrantMgr::multiWarrant(_ModelVerInfo_ version, std::string saveFolder, std::vector<std::string> &serials)
{
    startJob(version, saveFolder, serials);
}

void ModelWarrantMgr::startJob(const _ModelVerInfo_ &version, const std::string &saveFolder,
                               const std::vector<std::string> &serials)
{
    std::vector<_ModelWarrantInfo_> list;
    for (const std::string &serial : serials)
        list.push_back({version, saveFolder, ModelWarrantThread::stripQuotes(serial)});
    auto *job = new ModelWarrantThread;
    job->setWarrantList(std::move(list));
    connect(job, &ModelWarrantThread::signalModelWarrantFinish, this, &ModelWarrantMgr::signalModelWarrantFinish);
    m_pool->start(job, 0);
}

bool ModelWarrantMgr::isRunning() const
{
    // Later jobs wait only while one is active, so this covers queued exports too.
    return m_pool->activeThreadCount() > 0;
}

void ModelWarrantMgr::waitForDone()
{
    // The jobs signal from a pool thread, so their results may still wait in the manager's event
    // loop when this returns.
    m_pool->waitForDone();
}
