#pragma once

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

// Counts idle cycles in a thread of its own: a cycle in which no activity was
// reported adds one, a cycle with activity starts the count again; when the
// count reaches the limit it asks for the lock and ends its run. A stop
// request ends the run at once, without the lock.
class TimeOutDectionWorker : public QThread
{
    Q_OBJECT
public:
    TimeOutDectionWorker(int cycleMs, int idleCycles, QObject *parent = nullptr);
    ~TimeOutDectionWorker() override;

    // Activity during the current cycle (GUI thread).
    void setActive(bool active);
    // Ends a running run and waits for the thread.
    void stopAndWait();
    int cycleMs() const { return m_cycleMs; }
    int idleCycles() const { return m_idleCycles; }

signals:
    void lockPrimaryScreen();
    void stopTimer();

protected:
    void run() override;

private:
    const int m_cycleMs;
    const int m_idleCycles;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_active = false;
    bool m_stop = false;
};
