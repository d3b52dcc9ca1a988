/*
 * Runs one job on one worker thread, with m_lock guarding the handle and two atomic flags passing
 * state between caller and worker.
 */
#include "CBaseThread.h"

#include <system_error>

CBaseThread::~CBaseThread()
{
    StopAndWait();
}

int CBaseThread::Start()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_running)
        return 0;
    // The previous Run is over but its handle may still be joinable; assigning over it would call
    // std::terminate.
    if (m_thread.joinable())
        m_thread.join();
    m_stop = false;
    m_running = true;
    try {
        m_thread = std::thread([this] {
            Run();
            m_running = false;
        });
    } catch (const std::system_error&) {
        m_running = false;
        return kThreadFailed;
    }
    return 0;
}

void CBaseThread::Wait()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void CBaseThread::StopAndWait()
{
    RequestStop();
    Wait();
}
