/*
 * Turns picture lists into pooled jobs and folds their results into one closing signal. An export
 * claims the counters under m_mutex, starts its jobs, and slotDownloadPic counts the results until
 * the last one is in. Single pictures bypass the counters and are reported one by one. Both kinds
 * share m_cancel, which shutdown() sets before it drains the pools so that running jobs give up
 * early.
 */
#include "ExporeDataMgr.h"

#include "CPublicData.h"
#include "ExporeDataThread.h"

#include <QMutexLocker>
#include <QThreadPool>

ExporeDataMgr* ExporeDataMgr::getInstance()
{
    // Lives as long as the process; never deleted.
    static ExporeDataMgr* const instance = new ExporeDataMgr;
    return instance;
}

ExporeDataMgr::ExporeDataMgr()
    : m_exportPool(new QThreadPool(this))
    , m_singlePool(new QThreadPool(this))
    , m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_exportPool->setMaxThreadCount(kExportThreads);
    m_singlePool->setMaxThreadCount(1);
}

bool ExporeDataMgr::isExporting()
{
    QMutexLocker lock(&m_mutex);
    return m_jobs > 0;
}

void ExporeDataMgr::startExport(std::vector<_DownloadPicInfo_>& pictures, QString& folder)
{
    {
        // Check and claim share one lock, so two callers cannot both start an export. m_jobs takes
        // the full count before any job runs, otherwise a fast job could pass for the last one.
        QMutexLocker lock(&m_mutex);
        if (m_jobs >= 1) {
            // A directly connected slot that calls isExporting() would block if this mutex were
            // still held.
            lock.unlock();
            emit signalFinishExportData(false, QStringLiteral("当前有导出任务正在执行，请稍后再试"));
            return;
        }
        m_jobs = static_cast<int>(pictures.size());
        m_finished = 0;
        m_failed = 0;
    }
    const std::string caFile = CPublicData::getInstance()->getCaFile();
    for (const _DownloadPicInfo_& picture : pictures) {
        ExporeDataThread* job = new ExporeDataThread;
        connect(job, &ExporeDataThread::signalFinish, this, &ExporeDataMgr::slotDownloadPic);
        job->setTask(picture, folder, false);
        job->setContext(caFile, m_cancel);
        m_exportPool->start(job, 0);
    }
}

void ExporeDataMgr::downloadSinglePicture(_DownloadPicInfo_& picture, QString& folder)
{
    ExporeDataThread* job = new ExporeDataThread;
    connect(job, &ExporeDataThread::signalFinish, this, &ExporeDataMgr::slotDownloadSinglePic);
    job->setTask(picture, folder, true);
    job->setContext(CPublicData::getInstance()->getCaFile(), m_cancel);
    m_singlePool->start(job, 0);
}

void ExporeDataMgr::slotDownloadPic(bool bRes)
{
    int failed = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_jobs <= 0)
            return;  // a job of an export that shutdown() ended
        ++m_finished;
        if (!bRes)
            ++m_failed;
        if (m_finished < m_jobs)
            return;
        // With 5 jobs of which 2 fail, four results return above and the fifth arrives here with
        // 2. Clearing the counters before the signal lets a connected slot start the next export.
        failed = m_failed;
        m_jobs = 0;
        m_finished = 0;
        m_failed = 0;
    }
    if (failed == 0)
        emit signalFinishExportData(true, QStringLiteral("导出数据成功"));
    else
        emit signalFinishExportData(false, QStringLiteral("导出数据失败，%1张图片未能导出").arg(failed));
}

void ExporeDataMgr::slotDownloadSinglePic(bool bRes)
{
    if (bRes)
        emit signalFinishExportData(true, QStringLiteral("下载图片成功"));
    else
        emit signalFinishExportData(false, QStringLiteral("下载图片失败"));
}

void ExporeDataMgr::shutdown()
{
    m_cancel->store(true);
    m_exportPool->clear();
    m_singlePool->clear();
    m_exportPool->waitForDone();
    m_singlePool->waitForDone();
    {
        QMutexLocker lock(&m_mutex);
        // Jobs dropped by clear() do not report, so m_finished could not reach m_jobs and
        // isExporting() would stay true.
        m_jobs = 0;
        m_finished = 0;
        m_failed = 0;
    }
    // The old flag stays true and would make later jobs quit before their first try.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
}
