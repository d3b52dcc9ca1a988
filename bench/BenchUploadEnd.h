#pragma once

// The end of one data set's upload as the core reports it, kept for a bench
// that waits for it on its own loop.

#include "upload/UploadPicProcessMgr.h"

#include <QObject>

#include <atomic>

class BenchUploadEnd
{
public:
    explicit BenchUploadEnd(int dataSetId)
    {
        UploadPicProcessMgr *const uploads = UploadPicProcessMgr::getInstance();
        m_connection = QObject::connect(
            uploads, &UploadPicProcessMgr::uploadFinish, uploads,
            [this, dataSetId](int id, int failedCount, int totalCount, bool) {
                if (id != dataSetId)
                    return;
                m_failed = failedCount;
                m_total = totalCount;
            },
            Qt::DirectConnection);
    }
    ~BenchUploadEnd() { QObject::disconnect(m_connection); }
    BenchUploadEnd(const BenchUploadEnd &) = delete;
    BenchUploadEnd &operator=(const BenchUploadEnd &) = delete;

    bool ended() const { return m_total.load() >= 0; }
    // The files of the package, -1 until the upload ended.
    int total() const { return m_total.load(); }
    int failed() const { return m_failed.load(); }

private:
    std::atomic<int> m_total{-1};
    std::atomic<int> m_failed{0};
    QMetaObject::Connection m_connection;
};
