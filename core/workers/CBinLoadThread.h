#pragma once

#include <QThread>

#include <condition_variable>
#include <mutex>

// Keeps the login alive on the platform: while running it asks, once a
// minute, for the first page of the single-label classification models and
// drops the answer. The caches are not touched.
//
// The facade creates it stopped, starts it after each successful login and
// stops it at shutdown. Stopping wakes a thread that sleeps, so shutdown
// waits at most for a request that is already on its way.
class CBinLoadThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 60000;

    explicit CBinLoadThread(QObject *parent = nullptr);
    ~CBinLoadThread() override;

    // true: the loop ends after the current sleep or request.
    void setStop(bool stop);
    bool isStopped() const;

    // Time between two requests; tests shorten it.
    void setPeriodMs(int periodMs);

protected:
    void run() override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = true;
    int m_periodMs = kPeriodMs;
};
