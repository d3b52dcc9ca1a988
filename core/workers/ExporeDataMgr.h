#pragma once

#include "PictureDefine.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QThreadPool;

// The process-wide entry to data set exports and single picture downloads.
// An export runs one job per picture on a pool of two threads and reports
// once, after its last job; a single picture runs on its own one-thread pool
// beside an export. A failed picture makes the export's end a failure that
// says how many pictures were not written.
class ExporeDataMgr : public QObject
{
    Q_OBJECT

public:
    static constexpr int kExportThreads = 2;

    static ExporeDataMgr* getInstance();

    bool isExporting();
    void startExport(std::vector<_DownloadPicInfo_>& pictures, QString& folder);
    void downloadSinglePicture(_DownloadPicInfo_& picture, QString& folder);
    // Aborts transfers in flight, waits for every job, and makes the manager
    // idle; exports work again afterwards.
    void shutdown();

signals:
    void signalFinishExportData(bool IsSucc, QString msg);

public slots:
    void slotDownloadPic(bool bRes);
    void slotDownloadSinglePic(bool bRes);

private:
    ExporeDataMgr();

    int m_finished = 0;
    int m_jobs = 0;
    int m_failed = 0;
    QMutex m_mutex;
    QThreadPool* m_exportPool = nullptr;
    QThreadPool* m_singlePool = nullptr;
    std::shared_ptr<std::atomic<bool>> m_cancel;
};
