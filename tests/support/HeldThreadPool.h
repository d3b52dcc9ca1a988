#pragma once

#include <QFuture>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

// Takes every thread of a pool (the shared one unless told) until release()
// or its end, as a long job of someone else's would: tasks started on the
// pool meanwhile wait their turn, and a test sees what waits for them and
// which thread runs them. The pool has one thread meanwhile and gets its
// former size back at the end.
class HeldThreadPool
{
public:
    explicit HeldThreadPool(QThreadPool *pool = QThreadPool::globalInstance())
        : m_pool(pool)
        , m_threads(pool->maxThreadCount())
    {
        m_pool->setMaxThreadCount(1);
        m_holder = QtConcurrent::run(m_pool, [this]() {
            m_taken.release();
            m_free.acquire();
        });
        m_taken.acquire();
    }
    ~HeldThreadPool()
    {
        release();
        m_pool->setMaxThreadCount(m_threads);
    }
    HeldThreadPool(const HeldThreadPool &) = delete;
    HeldThreadPool &operator=(const HeldThreadPool &) = delete;

    // The waiting tasks may start.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_free.release();
        m_holder.waitForFinished();
    }

private:
    QThreadPool *m_pool;
    const int m_threads;
    QSemaphore m_taken;
    QSemaphore m_free;
    QFuture<void> m_holder;
    bool m_released = false;
};
