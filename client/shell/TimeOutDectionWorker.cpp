/*
 * Sleeps cycle by cycle on a wait condition and looks after each sleep whether activity was
 * flagged meanwhile. The mutex guards both flags, and waiting releases it, so another thread can
 * report activity or a stop during a sleep.
 */
#include "TimeOutDectionWorker.h"

#include <QMutexLocker>

TimeOutDectionWorker::TimeOutDectionWorker(int cycleMs, int idleCycles, QObject *parent)
    : QThread(parent)
    , m_cycleMs(cycleMs)
    , m_idleCycles(idleCycles)
{
    setObjectName(QStringLiteral("TimeOutDectionWorker"));
}

TimeOutDectionWorker::~TimeOutDectionWorker()
{
    stopAndWait();
}

void TimeOutDectionWorker::setActive(bool active)
{
    if (!active)
        return;
    QMutexLocker lock(&m_mutex);
    m_active = true;
}

void TimeOutDectionWorker::stopAndWait()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = true;
        m_wake.wakeAll();
    }
    wait();
    // Lowered only after the thread has ended: earlier, the run could miss the request; left up,
    // the next run would end at once.
    QMutexLocker lock(&m_mutex);
    m_stop = false;
}

void TimeOutDectionWorker::run()
{
    int idle = 0;
    QMutexLocker lock(&m_mutex);
    while (!m_stop) {
        m_active = false;
        // The sleep of one cycle; a stop request cuts it short.
        QDeadlineTimer deadline(m_cycleMs);
        while (!m_stop && !deadline.hasExpired())
            m_wake.wait(&m_mutex, deadline);
        if (m_stop)
            return;
        if (m_active) {
            idle = 0;
            continue;
        }
        if (++idle >= m_idleCycles) {
            // The mutex is not recursive, so a directly connected slot that calls setActive would
            // deadlock if it were still held.
            lock.unlock();
            emit lockPrimaryScreen();
            return;
        }
    }
}
