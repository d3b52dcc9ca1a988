#pragma once

#include "DataSetDefine.h"
#include "hub/CWorkThread.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class QThreadPool;

// Reads the data sets of one kind and nature through the core off the GUI
// thread and hands them back on it. Only the last read asked for counts: a
// read that starts after a newer one was asked for asks the platform
// nothing, and the rows of a read made stale are dropped on arrival.
// Registered with the data centre, which stops its reads before the core
// goes.
class DataSetListReader : public QObject, public CWorkThread
{
    Q_OBJECT
public:
    explicit DataSetListReader(QObject *parent = nullptr);
    // Waits for the reads still out (see waitForReads).
    ~DataSetListReader() override;

    // Starts a read; rowsRead follows, unless a later read or dropReads
    // comes first. Without a core the rows (none) come at once.
    void read(DATASET_TYPE type, DATASET_BIRD_TYPE bird, _DataSetNature_ nature);
    // The reads out bring nothing.
    void dropReads();
    // Drops the reads out and waits for them to end: the core they use must
    // outlive them. A read under way ends with its request's time-out at the
    // latest.
    void waitForReads();
    void stopWork() override { waitForReads(); }

signals:
    // The rows are the receiver's to take (move from): connect one receiver,
    // directly (the reader and its receiver live on the GUI thread).
    void rowsRead(std::vector<_DataSetVerInfo_> &rows);

private:
    int m_request = 0;
    std::shared_ptr<std::atomic<int>> m_latest;
    QList<QFuture<void>> m_reads;
    QThreadPool *m_pool = nullptr;
};
