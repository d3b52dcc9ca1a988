#include "data-set-management/DataSetListReader.h"

#include "hub/CDataCenter.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

DataSetListReader::DataSetListReader(QObject *parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<int>>(0))
{
    // Threads of their own: an upload's jobs on the shared pool must not
    // keep the list waiting.
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(4);
    CDataCenter::instance()->addWorkThread(this);
}

DataSetListReader::~DataSetListReader()
{
    waitForReads();
}

void DataSetListReader::read(DATASET_TYPE type, DATASET_BIRD_TYPE bird, _DataSetNature_ nature)
{
    const int request = ++m_request;
    m_latest->store(request);
    TalveroCore *core = CDataCenter::instance()->getCore();
    if (!core) {
        std::vector<_DataSetVerInfo_> none;
        emit rowsRead(none);
        return;
    }
    for (auto it = m_reads.begin(); it != m_reads.end();) {
        if (it->isFinished())
            it = m_reads.erase(it);
        else
            ++it;
    }
    const std::shared_ptr<std::atomic<int>> latest = m_latest;
    // The rows are read into a place of their own and handed on from there:
    // a future's result is a copy, and the list holds some thousand entries.
    const auto rows = std::make_shared<std::vector<_DataSetVerInfo_>>();
    const QFuture<void> read = QtConcurrent::run(m_pool, [core, latest, request, type, bird, nature, rows]() {
        if (latest->load() == request)
            core->getDataSetList(type, bird, *rows, nature);
    });
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, rows]() {
        watcher->deleteLater();
        if (request == m_request)
            emit rowsRead(*rows);
    });
    watcher->setFuture(read);
    m_reads.append(read);
}

void DataSetListReader::dropReads()
{
    m_latest->store(++m_request);
}

void DataSetListReader::waitForReads()
{
    dropReads();
    for (QFuture<void> &read : m_reads)
        read.waitForFinished();
    m_reads.clear();
}
