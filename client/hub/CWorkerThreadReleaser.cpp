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
    // Still running: delete it from the event loop after its finished signal.
    // The check after connecting closes the gap in which it may have ended.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (thread->isFinished())
        thread->deleteLater();
    return false;
}
