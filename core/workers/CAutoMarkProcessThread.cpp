/*
 * Polls the platform for the smart-mark progress of one data set and emits each result until the
 * work has ended or the thread is stopped. The loop reads the data set id once at its start, so
 * set it before starting the thread; a new period counts from the next wait. Id, period and stop
 * flag share one mutex, and a stop wakes the waiting loop at once.
 */
#include "CAutoMarkProcessThread.h"

#include "CHttpClient.h"
#include "CoreEnums.h"

#include <chrono>
#include <string>

CAutoMarkProcessThread::CAutoMarkProcessThread(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("CAutoMarkProcessThread"));
}

CAutoMarkProcessThread::~CAutoMarkProcessThread()
{
    // The owner stops and waits first; this is the last line of defence.
    setStop(true);
    wait();
}

void CAutoMarkProcessThread::setDataSetId(int dataSetId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dataSetId = dataSetId;
}

void CAutoMarkProcessThread::setStop(bool stop)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = stop;
    }
    if (stop)
        m_wake.notify_all();
}

bool CAutoMarkProcessThread::isStopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void CAutoMarkProcessThread::setPeriodMs(int periodMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_periodMs = periodMs;
}

bool CAutoMarkProcessThread::hasEnded(const _SmartMarkProcess_ &progress)
{
    const auto ended = [](int state) { return state == 2 || state == 3; };
    if (progress.smartLabelType == SMART_MARK_BLEND_ACTIVE_LEARN ||
        progress.smartLabelType == SMART_MARK_PRE_ANNOTATION)
        return ended(progress.state);
    // Active learning also ends with its current task: state 1 with currentTaskState 3 gives true.
    // Types not named here never end by themselves.
    if (progress.smartLabelType == SMART_MARK_ACTIVE_LEARN)
        return ended(progress.state) || ended(progress.currentTaskState);
    return false;
}

void CAutoMarkProcessThread::run()
{
    int dataSetId = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dataSetId = m_dataSetId;
    }
    _SmartMarkProcess_ progress;
    progress.dataSetId = dataSetId;
    for (;;) {
        if (isStopped())
            return;
        // A failed query keeps the values of the last one that came back.
        _SmartMarkProcess_ answer = progress;
        std::string error;
        if (CHttpClient::getInstance()->QuerySmartMarkProcessAPI(dataSetId, answer, error) == 0)
            progress = answer;
        // A stop that arrived during the request suppresses the signal.
        if (isStopped())
            return;
        emit autoMarkProcess(progress);
        if (hasEnded(progress))
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        // The condition is tested before waiting too, so a stop set just earlier is not missed.
        if (m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; }))
            return;
    }
}
