/*
 * Carries out one HTTP exchange through a libcurl multi handle, so the calling thread can process
 * events while it waits. perform borrows the thread's Session, sets up its easy handle afresh,
 * drives the transfer in a loop and turns the outcome into a result and a Qt error number. Because
 * the pumped events may start another request on the same thread, the busy flag guards the
 * Session, and a nested call works on a temporary one. Connections outlive a call only in the
 * thread's own Session.
 */
#include "CCurlTransfer.h"

#include "common/CCurlCaStore.h"
#include "CUserInputInWaits.h"
#include "common/CurlList.h"

#include <curl/curl.h>

#include <QNetworkReply>

#include <memory>
#include <mutex>

namespace {

// The connection pool of one thread: a multi handle keeps the connections
// alive between exchanges, the easy handle is reused for each of them.
struct Session
{
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    bool busy = false;  // an exchange runs on it (events pumped meanwhile may start another)

    Session()
    {
        // curl_global_init must come before any handle is made and should run once per process,
        // while Sessions are made per thread and per nested call.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_ALL); });
        multi = curl_multi_init();
        easy = curl_easy_init();
    }

    ~Session()
    {
        if (easy)
            curl_easy_cleanup(easy);
        if (multi)
            curl_multi_cleanup(multi);
    }
};

// Built on a thread's first request and destroyed when that thread ends, which closes its
// connections.
Session& session()
{
    thread_local Session current;
    return current;
}

size_t appendChunk(char* data, size_t size, size_t count, void* userData)
{
    static_cast<QByteArray*>(userData)->append(data, static_cast<int>(size * count));
    return size * count;
}

// Folds libcurl's codes into Qt's coarser set: all the certificate and handshake failures listed
// become SslHandshakeFailedError, and a code without a case becomes UnknownNetworkError.
int errorForCurlCode(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_CONNECT:
        return QNetworkReply::ConnectionRefusedError;
    case CURLE_COULDNT_RESOLVE_HOST:
        return QNetworkReply::HostNotFoundError;
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QNetworkReply::ProxyNotFoundError;
    case CURLE_OPERATION_TIMEDOUT:
        return QNetworkReply::TimeoutError;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return QNetworkReply::SslHandshakeFailedError;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QNetworkReply::RemoteHostClosedError;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return QNetworkReply::ProtocolUnknownError;
    case CURLE_WEIRD_SERVER_REPLY:
        return QNetworkReply::ProtocolFailure;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

} // namespace

// Statuses without a case fall into two groups: 502 gives UnknownServerError and 422 gives
// UnknownContentError. Below 400 the answer has no meaning, so perform asks only from 400 upwards.
int CCurlTransfer::errorForHttpStatus(long status)
{
    switch (status) {
    case 400: return QNetworkReply::ProtocolInvalidOperationError;
    case 401: return QNetworkReply::AuthenticationRequiredError;
    case 403: return QNetworkReply::ContentAccessDenied;
    case 404: return QNetworkReply::ContentNotFoundError;
    case 405: return QNetworkReply::ContentOperationNotPermittedError;
    case 407: return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409: return QNetworkReply::ContentConflictError;
    case 410: return QNetworkReply::ContentGoneError;
    case 418: return QNetworkReply::ProtocolInvalidOperationError;
    case 500: return QNetworkReply::InternalServerError;
    case 501: return QNetworkReply::OperationNotImplementedError;
    case 503: return QNetworkReply::ServiceUnavailableError;
    default: break;
    }
    return status >= 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
}

CCurlTransfer::Outcome CCurlTransfer::perform(bool post, const std::string& url, const QByteArray& body,
                                              const std::string& contentType,
                                              const std::map<std::string, std::string>& headers, int timeoutMs,
                                              const std::string& caFile)
{
    Outcome outcome;
    // A request started by an event processed while another one waits on this
    // thread gets handles of its own.
    std::unique_ptr<Session> nested;
    Session* active = &session();
    if (active->busy) {
        nested.reset(new Session);
        active = nested.get();
    }
    Session& current = *active;
    current.busy = true;
    // Clears the flag on every way out, early returns and exceptions included; a flag left set
    // would send each later request on this thread to a new Session without its open connections.
    // It is declared after `nested`, so it is destroyed first and still finds its Session alive.
    struct Release
    {
        Session& session;
        ~Release() { session.busy = false; }
    } release{current};
    CURL* easy = current.easy;
    if (!current.multi || !easy) {
        outcome.result = -1;
        outcome.networkError = QNetworkReply::UnknownNetworkError;
        return outcome;
    }

    // The handle still holds the options of the previous exchange, with pointers to a header list,
    // a body and an Outcome that may be gone. The reset drops them all, while the open connections
    // stay in the multi handle.
    curl_easy_reset(easy);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // no proxy from the environment, as before
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (timeoutMs > 0)
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs));
    CCurlCaStore::apply(easy, caFile);

    curl_slist* list = nullptr;
    // GET callers pass an empty content type and send no such header.
    if (!contentType.empty())
        list = curl_slist_append(list, ("Content-Type: " + contentType).c_str());
    for (const auto& header : headers)
        list = curl_slist_append(list, (header.first + ": " + header.second).c_str());
    // Send the body at once; no round trip for "100 Continue".
    list = curl_slist_append(list, "Expect:");
    CurlList headerList(list);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList.get());

    if (post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // libcurl keeps only the pointer, so `body` must not change or go away before the loop
        // below has ended.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &appendChunk);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &outcome.body);

    // Stays a failure unless libcurl reports the exchange done: a multi
    // handle that fails midway must not pass an empty reply off as success.
    CURLcode code = CURLE_FAILED_INIT;
    curl_multi_add_handle(current.multi, easy);
    const bool pumpEvents = CUserInputInWaits::onGuiThread();
    int running = 1;
    while (running) {
        // `running` falls to 0 once the exchange has finished, well or badly; why it finished is
        // known only from the message queue read after the loop.
        if (curl_multi_perform(current.multi, &running) != CURLM_OK)
            break;
        if (!running)
            break;
        // On the main thread, wake up often enough to keep painting.
        curl_multi_poll(current.multi, nullptr, 0, pumpEvents ? 10 : 1000, nullptr);
        if (pumpEvents)
            CUserInputInWaits::processEvents();
    }
    int queued = 0;
    // The result has to be copied out before the handle is removed, since a message does not
    // survive curl_multi_remove_handle.
    while (CURLMsg* message = curl_multi_info_read(current.multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy)
            code = message->data.result;
    }
    // Needed on every exchange: an easy handle still attached could not be added again by the next
    // call.
    curl_multi_remove_handle(current.multi, easy);
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &outcome.httpStatus);

    // A time-out drops the partial body and leaves networkError at 0, so callers must look at
    // timedOut before networkError. Other failures keep what arrived, such as the JSON text sent
    // with a 400. A 3xx status counts as success here, because redirects are not followed.
    if (code == CURLE_OPERATION_TIMEDOUT) {
        outcome.result = -1;
        outcome.timedOut = true;
        outcome.body.clear();
    } else if (code != CURLE_OK) {
        outcome.result = -1;
        outcome.networkError = errorForCurlCode(code);
    } else if (outcome.httpStatus >= 400) {
        outcome.result = -1;
        outcome.networkError = errorForHttpStatus(outcome.httpStatus);
    }
    return outcome;
}
