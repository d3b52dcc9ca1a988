/*
 * Turns application-wide events into an activity flag on a worker thread and sends the worker's
 * request on as a signal of its own. Events are seen in the GUI thread while the counting runs in
 * the worker, so the two meet only through queued connections and the worker's mutex.
 */
#include "TimeOutDectionThread.h"

#include "TimeOutDectionWorker.h"

#include <QEvent>
#include <QGuiApplication>

// With the default arguments, 135 idle cycles of 20000 ms make 2700 s, so the lock is asked for
// after about 45 minutes.
TimeOutDectionThread::TimeOutDectionThread(QObject *parent, int cycleMs, int idleCycles)
    : QObject(parent)
    , m_worker(new TimeOutDectionWorker(cycleMs, idleCycles, this))
{
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &TimeOutDectionThread::onApplicationStateChanged,
            Qt::QueuedConnection);
    connect(m_worker, &TimeOutDectionWorker::lockPrimaryScreen, this, &TimeOutDectionThread::lockPrimaryScreen,
            Qt::QueuedConnection);
    // A user who types or clicks in the client is at work.
    qApp->installEventFilter(this);
}

TimeOutDectionThread::~TimeOutDectionThread()
{
    qApp->removeEventFilter(this);
    m_worker->stopAndWait();
}

void TimeOutDectionThread::startDetection()
{
    if (!m_worker->isRunning())
        m_worker->start(QThread::InheritPriority);
}

void TimeOutDectionThread::stopDetection()
{
    m_worker->stopAndWait();
}

bool TimeOutDectionThread::isRunning() const
{
    return m_worker->isRunning();
}

void TimeOutDectionThread::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (!(state & (Qt::ApplicationHidden | Qt::ApplicationInactive)))
        m_worker->setActive(true);
}

bool TimeOutDectionThread::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        m_worker->setActive(true);
        break;
    default:
        break;
    }
    // The base filter returns false, so input is only observed here and still reaches its widget.
    return QObject::eventFilter(watched, event);
}
