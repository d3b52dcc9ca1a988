#include "CMRKMergerProcess.h"

#include "CWaveMerger.h"
#include "MRKEditSDK.h"
#include "PsMerger.h"

#include <new>

CMRKMergerProcess::CMRKMergerProcess(const char* workDirectory) : m_workDirectory(workDirectory) {}

CMRKMergerProcess::~CMRKMergerProcess()
{
    Reset();
}

int CMRKMergerProcess::Init()
{
    Reset();
    std::unique_ptr<IMergerProcess> impl;
    if (m_soundKind)
        impl.reset(new (std::nothrow) CWaveMerger());
    else
        impl.reset(new (std::nothrow) PsMerger());
    if (!impl)
        return MRK_ERR_RESOURCE;
    const int answer = impl->Init(m_workDirectory);
    std::lock_guard<std::mutex> lock(m_lock);
    m_impl = std::move(impl);
    return answer;
}

int CMRKMergerProcess::Reset()
{
    std::unique_ptr<IMergerProcess> old;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        old = std::move(m_impl);
    }
    if (old)
        old->Reset();
    return 0;
}

int CMRKMergerProcess::Run(int soundKind, const MRK_MEDIA_INFO* mediaInfo, const MergeItems* items,
                           const MRK_EDIT_PARAM* param, const char* outputPath)
{
    m_soundKind = soundKind;
    const int initialised = Init();
    if (initialised != 0)
        return initialised;
    return m_impl->Merge(mediaInfo, items, param, outputPath);
}

int CMRKMergerProcess::GetPercent(float* percent)
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_impl ? m_impl->GetPercent(percent) : 0;
}

bool CMRKMergerProcess::HasImplementation()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_impl != nullptr;
}
