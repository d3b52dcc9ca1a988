/*
 * Posts a body with a blocking libcurl call, either on a thread of its own or directly on the
 * caller's thread. Both ways meet in the static transfer, which takes all its input as arguments
 * and touches no member, so it needs no object. run stores what transfer returns in the members
 * and then emits curlRequestReturn. Those members have no lock, so getResult is meant for the time
 * after the thread has finished.
 */
#include "CCurlHttpThread.h"

#include "CPublicData.h"
#include "common/CCurlCaStore.h"
#include "common/CurlList.h"

#include "Tarnet.h"
#include "common/CoreLogModule.h"

#include <curl/curl.h>

#include <memory>

namespace {

struct EasyDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

} // namespace

CCurlHttpThread::CCurlHttpThread(const std::string& url, const std::string& body, const std::string& headerLine,
                                 int timeoutMs, bool withReferer, QObject* parent)
    : QThread(parent), m_url(url), m_body(body), m_headerLine(headerLine), m_timeoutMs(timeoutMs),
      m_withReferer(withReferer)
{
    setObjectName(QStringLiteral("CCurlHttpThread"));
}

// Destroying a QThread that still runs is fatal, so this blocks until run has returned; for a
// thread that was never started it returns at once.
CCurlHttpThread::~CCurlHttpThread()
{
    wait();
}

void CCurlHttpThread::getResult(int& result, std::string& reply, int& curlCode) const
{
    result = m_result;
    reply = m_reply;
    curlCode = m_curlCode;
}

size_t CCurlHttpThread::appendChunk(char* data, size_t size, size_t count, void* userData)
{
    static_cast<std::string*>(userData)->append(data, size * count);
    return size * count;
}

void CCurlHttpThread::run()
{
    m_result = transfer(m_url, m_body, m_headerLine, m_timeoutMs, m_withReferer, m_reply, m_curlCode);
    // Emitted from the worker thread while run is still active, so a receiver should call wait()
    // before it reads the result.
    emit curlRequestReturn();
}

int CCurlHttpThread::transfer(const std::string& url, const std::string& body, const std::string& headerLine,
                              int timeoutMs, bool withReferer, std::string& reply, int& curlCode)
{
    reply.clear();
    // A handle that cannot be made is a failed request, not an empty reply.
    curlCode = CURLE_FAILED_INIT;
    // Going through c_str() cuts the body at its first zero byte. The copy must stay alive until
    // the transfer ends, because CURLOPT_POSTFIELDS keeps only the pointer.
    const std::string postBody = body.c_str();
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (curl) {
        CPublicData* store = CPublicData::getInstance();
        const std::string caFile = store->getCaFile();
        curl_easy_setopt(curl.get(), CURLOPT_CUSTOMREQUEST, "POST");
        curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
        // A time-out of 0 or less becomes 60 seconds, so no request on this path waits without
        // limit.
        curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs < 1 ? 60000 : timeoutMs));
        curl_easy_setopt(curl.get(), CURLOPT_DEFAULT_PROTOCOL, "https");
        curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
        CCurlCaStore::apply(curl.get(), caFile);

        curl_slist* headers = nullptr;
        if (withReferer) {
            _ClientConfigPrama_ options;
            store->readClientConfig(&options);
            const std::string referer =
                "Referer: http://" + options.serverAddr + ":" + std::to_string(options.serverPort) + "/";
            headers = curl_slist_append(headers, "Content-Type: application/json");
            headers = curl_slist_append(headers, referer.c_str());
        } else {
            headers = curl_slist_append(headers, headerLine.c_str());
        }
        // A header with nothing after the colon makes libcurl drop its own "Expect: 100-continue".
        // A body of exactly 1024 bytes is left alone, one of 1025 gets the line.
        if (postBody.size() > kExpectLimit)
            headers = curl_slist_append(headers, "Expect:");
        CurlList headerList(headers);

        curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headerList.get());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, postBody.c_str());
        curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody.size()));
        curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &CCurlHttpThread::appendChunk);
        curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &reply);
        curlCode = static_cast<int>(curl_easy_perform(curl.get()));
    }

    // 0 says only that libcurl completed the exchange. The HTTP status is not read, so the body of
    // a 404 also comes back as the reply.
    if (curlCode == CURLE_OK)
        return 0;
    // From here on the failure text replaces any part of the reply that had already arrived.
    CPublicData* store = CPublicData::getInstance();
    if (curlCode == CURLE_OPERATION_TIMEDOUT) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] 调用接口失败%s,请求失败", "CCurlHttpThread::run", __LINE__,
                  url.c_str());
        reply = store->ansiToUtf8("请求超时");
    } else {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] 调用接口失败%s,请求服务失败", "CCurlHttpThread::run", __LINE__,
                  url.c_str());
        reply = store->ansiToUtf8("请求服务失败");
    }
    return -2;
}
