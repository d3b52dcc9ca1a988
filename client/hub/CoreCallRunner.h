#pragma once

#include "hub/CWorkThread.h"

#include <QFuture>
#include <QList>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThreadPool;
class TalveroCore;

// Runs a screen's platform requests (a whole list read, say) on a thread of
// its own and hands the end back to the GUI thread, which keeps taking the
// user's keys and clicks meanwhile. Only the last call asked for counts: one
// asked for before it asks the platform nothing when its turn comes, and a
// call still running then brings nothing back.
//
// Registered with the data centre, which stops it before the core goes; its
// owner (its parent) stops it when it goes, so that `done` never reaches a
// screen being torn down.
class CoreCallRunner : public QObject, public CWorkThread
{
    Q_OBJECT
public:
    // Runs off the GUI thread: it touches the core only, never a widget.
    using Call = std::function<void(TalveroCore &core)>;

    explicit CoreCallRunner(QObject *parent = nullptr);
    // As stopWork.
    ~CoreCallRunner() override;

    // Runs `call`, then `done` on the GUI thread unless a later run() or
    // stopWork() came first. Without a core `done` runs at once.
    void run(Call call, std::function<void()> done);
    // A call asked for has not come back yet.
    bool isRunning() const { return m_waiting; }
    // Drops the calls not begun yet (they never run, on no thread) and waits
    // for the one under way, whose end brings nothing; its requests end with
    // their time-out at the latest.
    void stopWork() override;

private:
    int m_call = 0;
    bool m_waiting = false;
    std::shared_ptr<std::atomic<int>> m_latest;
    QList<QFuture<void>> m_calls;
    QThreadPool *m_pool = nullptr;
};
