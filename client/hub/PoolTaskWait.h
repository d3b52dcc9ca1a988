#pragma once

#include <QFuture>
#include <QFutureWatcher>

// Waiting on the GUI thread for a task of a thread pool (QtConcurrent::run)
// lets Qt run the task right there when the pool has not started it yet:
// the wait takes it out of the pool's queue and runs it on the waiting
// thread. Work meant for a pool thread (a platform request, a picture
// decode, a package listing) would then hold the GUI thread, and a
// request's wait would hand queued events to a page being torn down.
//
// These waits drop such a task first: cancelled before its start, it ends
// without running. One under way runs to its end, but what it reports is
// dropped: a watcher's finished() then comes without a result.
namespace PoolTaskWait {

template <class T>
void dropQueuedAndWait(QFuture<T> task)
{
    task.cancel();
    task.waitForFinished();
}

template <class T>
void dropQueuedAndWait(QFutureWatcher<T> &watcher)
{
    dropQueuedAndWait(watcher.future());
}

}  // namespace PoolTaskWait
