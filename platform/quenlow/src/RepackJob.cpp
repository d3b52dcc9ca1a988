/*
 * Collects the settings of one job until start() copies them into a RepackWorker and runs that on
 * its own thread. Once started, m_worker stays set even after the work has ended, so later setters
 * and a second start() answer QUENLOW_E_STATE. m_mutex serializes the setters, the input, start()
 * and stop(), while transPercent() takes only m_workerMutex.
 */
#include "RepackJob.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>

RepackJob::RepackJob(const QUENLOW_CREATE_PARAM &param)
{
    m_settings.maxPacketLen = param.nMaxPacketLen;
}

// stop() has to come first: it joins or detaches the thread, and destroying a std::thread that is
// still joinable ends the program.
RepackJob::~RepackJob()
{
    stop();
    if (!m_settings.key.empty())
        OPENSSL_cleanse(m_settings.key.data(), m_settings.key.size());
}

int RepackJob::registerCallback(QUENLOW_DETAIL_CALLBACK callback, void *user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    m_settings.callback = callback;
    m_settings.user = user;
    return QUENLOW_OK;
}

int RepackJob::setEncryptKey(int keyType, const char *key, int keyBits)
{
    (void)keyType;  // one cipher serves every key type
    // The key is text: keyBits must match the cipher's key size exactly, and the string must be at
    // least that long. Characters beyond the key size are ignored.
    if (!key || keyBits != int(StreamCipher::kKeyBytes * 8) || std::strlen(key) * 8 < std::size_t(keyBits))
        return QUENLOW_E_KEY;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    if (!m_settings.key.empty())
        OPENSSL_cleanse(m_settings.key.data(), m_settings.key.size());
    m_settings.key.assign(key, key + keyBits / 8);
    return QUENLOW_OK;
}

int RepackJob::modifyMediaField(int field, double value)
{
    // Written as !(value >= 0.0) because comparisons with NaN are false, so NaN is refused as
    // well. 0 is accepted and leaves the rate to the source.
    if (field != QUENLOW_FIELD_FRAME_RATE || !(value >= 0.0) || value > 1000.0)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    m_settings.frameRateOverride = value;
    return QUENLOW_OK;
}

int RepackJob::setGlobalTime(const QUENLOW_GLOBAL_TIME &time)
{
    // Only indexes 3 to 5 are range-checked, as hour, minute and second; they are the ones the
    // worker's wall clock uses.
    const int32_t *v = time.values;
    if (v[3] < 0 || v[3] > 23 || v[4] < 0 || v[4] > 59 || v[5] < 0 || v[5] > 59)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    std::copy(v, v + 7, m_settings.globalTime);
    m_settings.haveGlobalTime = true;
    return QUENLOW_OK;
}

int RepackJob::setInitParam(const QUENLOW_INIT_PARAM &param)
{
    if ((param.nFlagA != 0 && param.nFlagA != 1) || (param.nFlagB != 0 && param.nFlagB != 1))
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    m_initParam = param;
    return QUENLOW_OK;
}

int RepackJob::inputData(const uint8_t *data, uint32_t length)
{
    if (!data && length > 0)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The queue exists only for a job started without a source path, so a job that reads a file
    // refuses input here.
    if (!m_worker || !m_settings.pushed)
        return QUENLOW_E_STATE;
    if (length == 0) {
        m_settings.pushed->finish();
        return QUENLOW_OK;
    }
    // push() answers false both for an ended input and for a full queue. This check separates
    // them: QUENLOW_E_STATE is final, QUENLOW_E_FULL means the piece can be offered again.
    if (m_settings.pushed->finished())
        return QUENLOW_E_STATE;
    return m_settings.pushed->push(data, length) ? QUENLOW_OK : QUENLOW_E_FULL;
}

int RepackJob::start(const char *sourcePath, const char *targetPath)
{
    // A null path selects pushed input, an empty one is refused.
    if (sourcePath && !*sourcePath)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    if (!sourcePath)
        m_settings.pushed = std::make_shared<PushedInput>(kPushedBytes);
    // The worker gets its own copy, key included, and shares only the pushed queue with the job.
    RepackWorker::Settings settings = m_settings;
    settings.sourcePath = sourcePath ? sourcePath : "";
    settings.targetPath = targetPath ? targetPath : "";
    auto worker = std::make_shared<RepackWorker>(std::move(settings));
    // Known before its thread runs: the callback of its first delivery may
    // already ask how far it is.
    {
        std::lock_guard<std::mutex> workerLock(m_workerMutex);
        m_worker = worker;
    }
    try {
        m_thread = std::thread([worker] { worker->run(); });
    } catch (const std::system_error &) {
        // Without a thread the worker would never finish, so it is dropped and the job counts as
        // not started.
        std::lock_guard<std::mutex> workerLock(m_workerMutex);
        m_worker.reset();
        return QUENLOW_E_MEMORY;
    }
    return QUENLOW_OK;
}

int RepackJob::transPercent(int *percent) const
{
    if (!percent)
        return QUENLOW_E_PARAM;
    // Not the job's lock: stop() holds it while it waits for a delivery to
    // end, and a delivery's callback may well ask how far the job is.
    std::shared_ptr<RepackWorker> worker;
    {
        std::lock_guard<std::mutex> lock(m_workerMutex);
        worker = m_worker;
    }
    if (!worker)
        return QUENLOW_E_STATE;
    if (const int error = worker->error())
        return error;
    *percent = worker->percent();
    return QUENLOW_OK;
}

// Pushed input gets up to kStopWaitMs to be worked off before the stop request, and the thread
// gets up to kStopWaitMs after it, so the two waits can add up to 20 seconds. m_mutex is held
// throughout, so calls that need it block until then. A job that reads a file skips the first
// wait.
int RepackJob::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_worker)
        return QUENLOW_OK;
    // Pushed input ends here: the job writes out what it was given.
    if (m_settings.pushed) {
        m_settings.pushed->finish();
        m_worker->waitFinished(kStopWaitMs);
    }
    m_worker->requestStop();
    if (m_thread.joinable()) {
        // A read stuck in the kernel cannot be interrupted; the thread owns a
        // share of its worker and ends on its own, delivering nothing more.
        if (m_worker->waitFinished(kStopWaitMs))
            m_thread.join();
        else
            m_thread.detach();
    }
    return QUENLOW_OK;
}
