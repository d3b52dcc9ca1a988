/*
 * Offers the C entry points: each call after creation looks up its RepackJob by a numeric handle
 * and passes the arguments on, or answers QUENLOW_E_HANDLE when the table has no such job. A
 * lookup returns a shared pointer, so the job outlives the call even if another thread releases
 * the handle meanwhile. The table's lock covers the lookup alone, so a job that takes long to stop
 * does not hold up calls on other jobs.
 */
#include "Quenlow.h"

#include "RepackJob.h"

#include <map>
#include <memory>
#include <mutex>

namespace {

// Handles are numbers from a counter, never addresses: a stale or forged
// handle finds no job.
class JobTable
{
public:
    uint64_t add(std::shared_ptr<RepackJob> job)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Counting starts at 1, so 0 is not a handle that a first job could get, and a released
        // number is not handed out again.
        const uint64_t handle = ++m_lastHandle;
        m_jobs.emplace(handle, std::move(job));
        return handle;
    }

    std::shared_ptr<RepackJob> find(uint64_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_jobs.find(handle);
        return it == m_jobs.end() ? nullptr : it->second;
    }

    // Finds and removes in one locked step: of two threads that release the same handle, one gets
    // the job and the other null.
    std::shared_ptr<RepackJob> take(uint64_t handle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_jobs.find(handle);
        if (it == m_jobs.end())
            return nullptr;
        auto job = std::move(it->second);
        m_jobs.erase(it);
        return job;
    }

private:
    std::mutex m_mutex;
    uint64_t m_lastHandle = 0;
    std::map<uint64_t, std::shared_ptr<RepackJob>> m_jobs;
};

JobTable &jobs()
{
    static JobTable table;
    return table;
}

} // namespace

extern "C" {

int QUENLOW_Create(uint64_t *pHandle, const QUENLOW_CREATE_PARAM *pParam)
{
    if (!pHandle || !pParam || pParam->nTargetType != QUENLOW_TARGET_STREAM)
        return QUENLOW_E_PARAM;
    // The header is either absent or exactly 40 bytes with a pointer. RepackJob keeps none of its
    // bytes, as the worker builds its own header from the opened source.
    if (pParam->nHeaderLen != 0 && (pParam->nHeaderLen != 40 || !pParam->pMediaHeader))
        return QUENLOW_E_PARAM;
    // A C caller cannot catch exceptions, so a failed allocation becomes an error code. The handle
    // is written only on success.
    try {
        *pHandle = jobs().add(std::make_shared<RepackJob>(*pParam));
    } catch (const std::bad_alloc &) {
        return QUENLOW_E_MEMORY;
    }
    return QUENLOW_OK;
}

int QUENLOW_RegisterDetailDataCallBack(uint64_t handle, QUENLOW_DETAIL_CALLBACK callback, void *pUser)
{
    auto job = jobs().find(handle);
    return job ? job->registerCallback(callback, pUser) : QUENLOW_E_HANDLE;
}

int QUENLOW_SetEncryptKey(uint64_t handle, int nKeyType, const char *pKey, int nKeyBits)
{
    auto job = jobs().find(handle);
    return job ? job->setEncryptKey(nKeyType, pKey, nKeyBits) : QUENLOW_E_HANDLE;
}

int QUENLOW_ModifyMediaField(uint64_t handle, int nField, double value)
{
    auto job = jobs().find(handle);
    return job ? job->modifyMediaField(nField, value) : QUENLOW_E_HANDLE;
}

int QUENLOW_SetGlobalTime(uint64_t handle, const QUENLOW_GLOBAL_TIME *pTime)
{
    if (!pTime)
        return QUENLOW_E_PARAM;
    auto job = jobs().find(handle);
    return job ? job->setGlobalTime(*pTime) : QUENLOW_E_HANDLE;
}

int QUENLOW_SetInitParam(uint64_t handle, const QUENLOW_INIT_PARAM *pParam)
{
    if (!pParam)
        return QUENLOW_E_PARAM;
    auto job = jobs().find(handle);
    return job ? job->setInitParam(*pParam) : QUENLOW_E_HANDLE;
}

// The kind has no effect; a length of 0 marks the end of the input.
int QUENLOW_InputData(uint64_t handle, int nKind, const uint8_t *pData, uint32_t nLength)
{
    (void)nKind;
    auto job = jobs().find(handle);
    return job ? job->inputData(pData, nLength) : QUENLOW_E_HANDLE;
}

int QUENLOW_Start(uint64_t handle, const char *pSourcePath, const char *pTargetPath)
{
    auto job = jobs().find(handle);
    return job ? job->start(pSourcePath, pTargetPath) : QUENLOW_E_HANDLE;
}

int QUENLOW_GetTransPercent(uint64_t handle, int *pPercent)
{
    auto job = jobs().find(handle);
    return job ? job->transPercent(pPercent) : QUENLOW_E_HANDLE;
}

int QUENLOW_Stop(uint64_t handle)
{
    auto job = jobs().find(handle);
    return job ? job->stop() : QUENLOW_E_HANDLE;
}

int QUENLOW_Release(uint64_t handle)
{
    auto job = jobs().take(handle);
    if (!job)
        return QUENLOW_E_HANDLE;
    // Stopped explicitly because a call on another thread may still hold the job, and the
    // destructor would then run only later.
    job->stop();
    return QUENLOW_OK;
}

} // extern "C"
