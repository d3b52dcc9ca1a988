#pragma once

#include <QObject>

class TimeOutDectionWorker;

// The client's idle detection, owned by the home window: it feeds the worker
// with activity (the client becoming the active application, and key and
// mouse input inside the client) and relays the worker's lock request.
class TimeOutDectionThread : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCycleMs = 20000;
    static constexpr int kIdleCycles = 135;

    explicit TimeOutDectionThread(QObject *parent = nullptr, int cycleMs = kCycleMs, int idleCycles = kIdleCycles);
    ~TimeOutDectionThread() override;

    // Starts a run unless one is running.
    void startDetection();
    // Ends a running run and waits for it; the next start counts from zero.
    void stopDetection();
    bool isRunning() const;
    TimeOutDectionWorker *worker() const { return m_worker; }

signals:
    void lockPrimaryScreen();

public slots:
    void onApplicationStateChanged(Qt::ApplicationState state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TimeOutDectionWorker *m_worker = nullptr;
};
