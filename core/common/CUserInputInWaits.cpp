/*
 * Runs work on a second thread while the calling thread waits, and decides whether that wait
 * delivers user input. Input is let through while at least one object of the class lives on the
 * waiting thread; the count is read when a wait begins.
 */
#include "CUserInputInWaits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <thread>

namespace {

// A count, not a flag, so nested objects work: input stays allowed until the outermost is gone.
thread_local int g_allowed = 0;

} // namespace

CUserInputInWaits::CUserInputInWaits()
{
    ++g_allowed;
}

CUserInputInWaits::~CUserInputInWaits()
{
    --g_allowed;
}

int CUserInputInWaits::loopFlags()
{
    return g_allowed > 0 ? int(QEventLoop::AllEvents) : int(QEventLoop::ExcludeUserInputEvents);
}

void CUserInputInWaits::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags(loopFlags()));
}

bool CUserInputInWaits::onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread() && QAbstractEventDispatcher::instance();
}

void CUserInputInWaits::runBeside(const std::function<void()>& work, const std::function<void()>& meanwhile)
{
    const bool pump = onGuiThread();
    // With `meanwhile` given, a worker is needed even without an event loop, as both run at once.
    if (!pump && !meanwhile) {
        work();
        return;
    }
    QEventLoop wait;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        // Done before the quit is posted: a wait inside `meanwhile` may handle
        // the quit before this loop runs, and then the loop must not start.
        done = true;
        QMetaObject::invokeMethod(&wait, "quit", Qt::QueuedConnection);
    });
    if (meanwhile)
        meanwhile();
    if (pump && !done)
        wait.exec(QEventLoop::ProcessEventsFlags(loopFlags()));
    // The worker uses `wait` and `done` by reference, so it must end before they go out of scope.
    worker.join();
}
