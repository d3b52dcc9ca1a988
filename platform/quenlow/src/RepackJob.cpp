#include "RepackJob.h"

#include <openssl/crypto.h>

#include <cstring>

RepackJob::RepackJob(const QUENLOW_CREATE_PARAM &param)
{
    m_settings.maxPacketLen = param.nMaxPacketLen;
}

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
    if (field != QUENLOW_FIELD_FRAME_RATE || !(value >= 0.0) || value > 1000.0)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    m_settings.frameRateOverride = value;
    return QUENLOW_OK;
}

int RepackJob::start(const char *sourcePath, const char *targetPath)
{
    if (!sourcePath || !*sourcePath)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_worker)
        return QUENLOW_E_STATE;
    RepackWorker::Settings settings = m_settings;
    settings.sourcePath = sourcePath;
    settings.targetPath = targetPath ? targetPath : "";
    auto worker = std::make_shared<RepackWorker>(std::move(settings));
    try {
        m_thread = std::thread([worker] { worker->run(); });
    } catch (const std::system_error &) {
        return QUENLOW_E_MEMORY;
    }
    m_worker = std::move(worker);
    return QUENLOW_OK;
}

int RepackJob::transPercent(int *percent) const
{
    if (!percent)
        return QUENLOW_E_PARAM;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_worker)
        return QUENLOW_E_STATE;
    if (const int error = m_worker->error())
        return error;
    *percent = m_worker->percent();
    return QUENLOW_OK;
}

int RepackJob::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_worker)
        return QUENLOW_OK;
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
