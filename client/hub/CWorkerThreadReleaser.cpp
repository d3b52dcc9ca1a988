#include "hub/CWorkerThreadReleaser.h"

#include <QThread>

bool CWorkerThreadReleaser::release(QThread *thread, int waitMs)
{
    if (!thread)
        return true;
    if (thread->wait(static_cast<unsigned long>(qMax(0, waitMs)))) {
        delete thread;
        return true;
    }
    // Still running: delete it from the event loop once it has finished. The
    // finished signal comes from the thread itself, just before it ends, so
    // the handler waits for the very end before deleting. The check after
    // connecting closes the gap in which it may have ended already.
    auto deleteWhenEnded = [thread]() {
        thread->wait();
        thread->deleteLater();
    };
    QObject::connect(thread, &QThread::finished, thread, deleteWhenEnded, Qt::QueuedConnection);
    if (thread->isFinished())
        thread->deleteLater();
    return false;
}
