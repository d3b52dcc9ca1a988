/*
 * Runs calls one after another on a one-thread pool and reports their end through future watchers.
 * Each run() takes a new number: the worker compares it with the shared atomic before it begins,
 * and the finished handler compares it with m_call before done runs. stopWork() raises the number
 * too, so both checks fail for earlier calls.
 */
#include "hub/CoreCallRunner.h"

#include "hub/CDataCenter.h"
#include "hub/PoolTaskWait.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

CoreCallRunner::CoreCallRunner(QObject *parent)
    : QObject(parent), m_latest(std::make_shared<std::atomic<int>>(0))
{
    // A thread of its own: the shared pool may be busy with long jobs, and
    // the calls of one screen go one after another.
    m_pool = new QThreadPool(this);
    m_pool->setMaxThreadCount(1);
    CDataCenter::instance()->addWorkThread(this);
}

CoreCallRunner::~CoreCallRunner()
{
    stopWork();
}

void CoreCallRunner::run(Call call, std::function<void()> done)
{
    const int id = ++m_call;
    m_latest->store(id);
    TalveroCore *core = CDataCenter::instance()->getCore();
    if (!core) {
        m_waiting = false;
        done();
        return;
    }
    m_waiting = true;
    // Finished futures are dropped here, so the list stopWork() waits on does not grow with each
    // call.
    for (auto it = m_calls.begin(); it != m_calls.end();) {
        if (it->isFinished())
            it = m_calls.erase(it);
        else
            ++it;
    }
    const std::shared_ptr<std::atomic<int>> latest = m_latest;
    const QFuture<void> running = QtConcurrent::run(m_pool, [core, latest, id, call = std::move(call)]() {
        if (latest->load() == id)
            call(*core);
    });
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, id, done = std::move(done)]() {
        watcher->deleteLater();
        if (id != m_call)
            return;
        // Cleared before done runs, so done may itself call run() and leave m_waiting set.
        m_waiting = false;
        done();
    });
    watcher->setFuture(running);
    m_calls.append(running);
}

void CoreCallRunner::stopWork()
{
    m_latest->store(++m_call);
    m_waiting = false;
    for (QFuture<void> &call : m_calls)
        PoolTaskWait::dropQueuedAndWait(call);
    m_calls.clear();
}
