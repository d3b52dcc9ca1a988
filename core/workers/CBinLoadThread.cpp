#include "CBinLoadThread.h"

#include "CHttpClient.h"
#include "ModelDefine.h"

#include <chrono>
#include <vector>

CBinLoadThread::CBinLoadThread(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("CBinLoadThread"));
}

CBinLoadThread::~CBinLoadThread()
{
    // Never destroy a running thread: its owner stops it first, this is the
    // last line of defence.
    setStop(true);
    wait();
}

void CBinLoadThread::setStop(bool stop)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = stop;
    }
    if (stop)
        m_wake.notify_all();
}

bool CBinLoadThread::isStopped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}

void CBinLoadThread::setPeriodMs(int periodMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_periodMs = periodMs;
}

void CBinLoadThread::run()
{
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            // A stop request ends the sleep early: nothing is sent after it.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(m_periodMs), [this] { return m_stop; }))
                return;
        }
        int pageCount = 1;
        std::vector<_ModelInfo_> models;
        CHttpClient::getInstance()->GetModelInfoAPI(1, MODEL_TYPE(1), pageCount, models, true);
    }
}
