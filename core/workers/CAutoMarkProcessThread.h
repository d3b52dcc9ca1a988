#pragma once

#include "SmartMarkDefine.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

// Follows the automatic or smart marking of one data set: asks the platform
// for the progress, reports every round with autoMarkProcess and sleeps,
// until the platform reports the end or the owner tells it to stop.
//
// The requests run in this thread, never in the caller's. Stopping wakes a
// sleeping thread, so a stop waits at most for the request on its way.
class CAutoMarkProcessThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 2000;

    explicit CAutoMarkProcessThread(QObject *parent = nullptr);
    ~CAutoMarkProcessThread() override;

    // The data set of the next run; set while the thread is not running.
    void setDataSetId(int dataSetId);
    // true: the loop ends after the current sleep or request and reports
    // nothing more.
    void setStop(bool stop);
    bool isStopped() const;
    // Time between two requests; tests shorten it.
    void setPeriodMs(int periodMs);

    // Whether a progress record says that the platform's run has ended.
    static bool hasEnded(const _SmartMarkProcess_ &progress);

signals:
    void autoMarkProcess(SmartMarkProcess progress);

protected:
    void run() override;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = true;
    int m_periodMs = kPeriodMs;
    int m_dataSetId = -1;
};
