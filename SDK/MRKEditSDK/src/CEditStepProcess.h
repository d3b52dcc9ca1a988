#pragma once

#include "IProcess.h"
#include "MRKEditSDK.h"

#include <memory>
#include <mutex>
#include <new>

// A step of the edit job (clip, merge) that runs one implementation at a
// time, a new one for every run: sound or stream, chosen by the sound kind.
// The job's thread replaces and drives the implementation; the caller's
// progress queries reach it from their own thread, so they go through the
// lock, and a replaced implementation is ended outside it (a WAV worker is
// waited for there, and progress queries must not wait with it).
template <typename Impl>
class CEditStepProcess : public IProcess
{
public:
    ~CEditStepProcess() override { Reset(); }

    // Ends and destroys the implementation; answers 0.
    int Reset() override
    {
        std::unique_ptr<Impl> old;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            old = std::move(m_impl);
        }
        if (old)
            old->Reset();
        return 0;
    }

    bool HasImplementation()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_impl != nullptr;
    }

protected:
    explicit CEditStepProcess(const char* workDirectory) : m_workDirectory(workDirectory) {}

    // Resets, then makes a `Sound` or a `Stream` implementation by the sound
    // kind and initialises it with the work directory. Answers its Init, or
    // MRK_ERR_RESOURCE when it cannot be made; with `dropRefused`, one whose
    // Init refuses is not kept and answers MRK_ERR_RESOURCE too.
    template <typename Sound, typename Stream>
    int Replace(bool dropRefused)
    {
        Reset();
        std::unique_ptr<Impl> impl;
        if (m_soundKind)
            impl.reset(new (std::nothrow) Sound());
        else
            impl.reset(new (std::nothrow) Stream());
        if (!impl)
            return MRK_ERR_RESOURCE;
        const int answer = impl->Init(m_workDirectory);
        if (answer != 0 && dropRefused)
            return MRK_ERR_RESOURCE;
        std::lock_guard<std::mutex> lock(m_lock);
        m_impl = std::move(impl);
        return answer;
    }

    // `query`(implementation) under the lock, or `none` without one.
    template <typename Query>
    int Ask(int none, Query query)
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_impl ? query(*m_impl) : none;
    }

    // The implementation, on the job's thread (the one that replaces it),
    // after a successful Replace.
    Impl& Current() { return *m_impl; }

    int m_soundKind = 0;

private:
    const char* m_workDirectory;
    std::mutex m_lock;
    std::unique_ptr<Impl> m_impl;
};
