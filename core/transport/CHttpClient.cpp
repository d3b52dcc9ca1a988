/*
 * Offers the program's HTTP primitives and, on top of them, the form call that platform endpoints
 * share. Most requests go through send, which tells the observer and hands over to CCurlTransfer;
 * the private-deployment ones use CCurlHttpThread instead. postForm joins the gateway address, the
 * token and the encoded fields, posts them, and reports only whether a reply came back.
 * finishReply then judges the code inside that reply, so an endpoint needs both steps. The clock
 * and the observer can be replaced at run time and share one mutex.
 */
#include "CHttpClient.h"

#include "CCurlHttpThread.h"
#include "CPublicData.h"
#include "replies/CParseJson.h"

#include "Tarnet.h"
#include "CUserInputInWaits.h"
#include "common/CoreLogModule.h"

#include <QElapsedTimer>
#include <QEventLoop>

#include <exception>
#include <memory>

namespace {

constexpr int kDefaultTimeoutMs = 60000;

// Created when the library loads, before any of its threads run; never destroyed.
CHttpClient* const g_httpClient = CHttpClient::getInstance();

// Value of one hexadecimal digit in either case, or -1 for another character, which urlDecode uses
// as its test: 'F' gives 15, 'g' gives -1.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Compares ASCII ranges directly, so the answer does not depend on the locale and bytes of a UTF-8
// sequence are always encoded.
bool isAlphanumeric(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Every byte for which `keep` is false as "%XY" (upper-case hexadecimal).
template <typename Keep>
std::string percentEncode(const std::string& text, Keep keep)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // The bytes must be read as unsigned: with a negative char the shift below would index outside
    // kDigits. A space, 0x20, becomes "%20", and 0xE8 becomes "%E8".
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 0x0F];
        }
    }
    return out;
}

} // namespace

const char* const CHttpClient::kNetworkErrorText = "请检查网络，稍后再试";

CHttpClient* CHttpClient::getInstance()
{
    static CHttpClient* instance = new CHttpClient;
    return instance;
}

CHttpClient::CHttpClient() : QObject(nullptr) {}

CHttpClient::~CHttpClient() = default;

// The observer is copied under the lock and called after it is released, so it may itself call
// setRequestObserver or now without a deadlock.
void CHttpClient::notifyObserver(const std::string& url, int timeoutMs)
{
    RequestObserver observer;
    {
        std::lock_guard<std::mutex> lock(m_hookMutex);
        observer = m_observer;
    }
    if (observer)
        observer(url, timeoutMs);
}

CHttpClient::Outcome CHttpClient::send(Verb verb, const std::string& url, const QByteArray& body,
                                       const std::string& contentType,
                                       const std::map<std::string, std::string>& headers, int timeoutMs)
{
    notifyObserver(url, timeoutMs);
    try {
        return CCurlTransfer::perform(verb == Verb::Post, url, body, contentType, headers, timeoutMs,
                                      CPublicData::getInstance()->getCaFile());
    } catch (const std::exception& e) {
        TARNET_LOG(TARNET_ERROR, kModule, "post exception:%s", e.what());
    }
    // An exception comes back as result -1 with no network error and no time-out, so callers fail
    // without touching their code or reply.
    Outcome failed;
    failed.result = -1;
    return failed;
}

// On a network error the caller receives the error number and also the body the server sent with
// it. After a time-out both `reply` and `code` keep the values the caller passed in.
int CHttpClient::PostHttpOpenRequest(const std::string& url, const std::string& body, const std::string& contentType,
                                     std::string& reply, int& code, int timeoutMs)
{
    const Outcome outcome = send(Verb::Post, url, QByteArray(body.c_str()), contentType, {}, timeoutMs);
    int result = outcome.result;
    if (outcome.timedOut) {
        TARNET_LOG(TARNET_ERROR, kModule, "超时,%s", url.c_str());
    } else if (result != 0 && outcome.networkError != 0) {
        code = outcome.networkError;
        reply = outcome.body.toStdString();
        TARNET_LOG(TARNET_ERROR, kModule, "%s,网络错误%d", url.c_str(), outcome.networkError);
    } else if (result == 0) {
        reply = outcome.body.toStdString();
    }
    checkTokenExpired(reply);
    return result;
}

int CHttpClient::PostRawHeaderHttpRequest(const std::string& url, const std::string& body,
                                          const std::string& contentType, std::map<std::string, std::string> headers,
                                          std::string& reply, int& code, int timeoutMs)
{
    // Only 0 selects the default of 60 seconds; a negative value goes on to CCurlTransfer, where
    // it means no limit.
    if (timeoutMs == 0)
        timeoutMs = kDefaultTimeoutMs;
    const Outcome outcome = send(Verb::Post, url, QByteArray(body.c_str()), contentType, headers, timeoutMs);
    if (outcome.timedOut) {
        TARNET_LOG(TARNET_ERROR, kModule, "超时,%s", url.c_str());
    } else if (outcome.result != 0 && outcome.networkError != 0) {
        code = outcome.networkError;
        // Unlike PostHttpOpenRequest, this drops the body of an error answer, so the caller has
        // only the code to go by.
        reply.clear();
    } else if (outcome.result == 0) {
        reply = outcome.body.toStdString();
    }
    checkTokenExpired(reply);
    return outcome.result;
}

int CHttpClient::GetHttpRequestCode(const std::string& url, QByteArray& reply, int& code, int timeoutSec)
{
    // The limit is given in seconds here: 30 becomes 30000 ms, and 0 or less means no limit.
    const int timeoutMs = timeoutSec > 0 ? timeoutSec * 1000 : 0;
    const Outcome outcome = send(Verb::Get, url, QByteArray(), std::string(), {}, timeoutMs);
    if (outcome.timedOut) {
        TARNET_LOG(TARNET_ERROR, kModule, "超时,%s", url.c_str());
    } else if (outcome.result != 0 && outcome.networkError != 0) {
        code = outcome.networkError;
        // Only calls without a time limit log the network error here; the others just return the
        // code.
        if (timeoutMs <= 0)
            TARNET_LOG(TARNET_ERROR, kModule, "%s,网络错误%d", url.c_str(), outcome.networkError);
    } else if (outcome.result == 0) {
        reply = outcome.body;
    }
    return outcome.result;
}

int CHttpClient::GetHttpRequest(const std::string& url, std::string& reply, int& code, int timeoutSec)
{
    // A local buffer keeps the caller's `reply` unchanged when the request fails.
    QByteArray bytes;
    const int result = GetHttpRequestCode(url, bytes, code, timeoutSec);
    if (result == 0)
        reply = bytes.toStdString();
    return result;
}

// Differs from GetHttpRequestCode in that `reply` also receives the body of an error answer, so a
// refusal explained in the body of a 4xx can still be read.
int CHttpClient::PostHttpRequestCode(const std::string& url, const std::string& body, const std::string& contentType,
                                     QByteArray& reply, int& code, int timeoutSec)
{
    const int timeoutMs = timeoutSec > 0 ? timeoutSec * 1000 : 0;
    const Outcome outcome = send(Verb::Post, url, QByteArray(body.c_str()), contentType, {}, timeoutMs);
    if (outcome.timedOut) {
        TARNET_LOG(TARNET_ERROR, kModule, "超时,%s", url.c_str());
    } else if (outcome.result != 0 && outcome.networkError != 0) {
        code = outcome.networkError;
        reply = outcome.body;
        TARNET_LOG(TARNET_ERROR, kModule, "%s,网络错误%d", url.c_str(), outcome.networkError);
    } else if (outcome.result == 0) {
        reply = outcome.body;
    }
    return outcome.result;
}

// The configuration is read on each call, so a change of mode takes effect with the next request.
// In private mode the transfer runs on a thread of its own while a local event loop keeps the
// caller's thread responsive; otherwise PostHttpOpenRequest does the work.
int CHttpClient::PostHttpRequest(const std::string& url, const std::string& body, const std::string& contentType,
                                 std::string& reply, int& code, int timeoutMs, bool withReferer)
{
    _ClientConfigPrama_ options;
    CPublicData::getInstance()->readClientConfig(&options);
    if (!options.privateMode)
        return PostHttpOpenRequest(url, body, contentType, reply, code, timeoutMs);

    if (timeoutMs <= 0)
        timeoutMs = kDefaultTimeoutMs;
    notifyObserver(url, timeoutMs);
    std::unique_ptr<CCurlHttpThread> thread(
        new (std::nothrow) CCurlHttpThread(url, body, "Content-Type:" + contentType, timeoutMs, withReferer));
    if (!thread) {
        TARNET_LOG(TARNET_ERROR, kModule, "init curl resource failed");
        return -3;
    }
    QEventLoop loop;
    // Queued delivery posts the quit to this thread. If the transfer ends before exec is entered,
    // the quit waits in the queue; called directly at that moment it would have no effect and the
    // loop would not end.
    QObject::connect(thread.get(), &CCurlHttpThread::curlRequestReturn, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    thread->start();
    loop.exec(QEventLoop::ProcessEventsFlags(CUserInputInWaits::loopFlags()));
    // The signal is sent from inside run, so the thread may still be finishing; after this wait
    // the result members can be read without a lock.
    thread->wait();
    int result = 0;
    thread->getResult(result, reply, code);
    checkTokenExpired(reply);
    return result;
}

// Blocks the calling thread without processing events and does not look at the configured mode.
// The observer is told the effective limit, while the raw value goes to transfer, which applies
// the same 60 seconds for values below 1.
int CHttpClient::PostHttpPrivateRequestEx(const std::string& url, const std::string& body,
                                          const std::string& contentType, std::string& reply, int& code,
                                          int timeoutMs, bool withReferer)
{
    notifyObserver(url, timeoutMs < 1 ? kDefaultTimeoutMs : timeoutMs);
    const int result =
        CCurlHttpThread::transfer(url, body, "Content-Type:" + contentType, timeoutMs, withReferer, reply, code);
    checkTokenExpired(reply);
    return result;
}

void CHttpClient::makeAuthHeaders(std::map<std::string, std::string>& headers)
{
    CPublicData* store = CPublicData::getInstance();
    headers.clear();
    headers["token"] = store->getToken();
    headers["referer"] = store->getPlatAddr() + "/";
}

// Keeps "/" and "." so that a path stays a path, and encodes every other byte that is not a letter
// or digit: "a b/c-d.txt" becomes "a%20b/c%2Dd.txt".
std::string CHttpClient::urlEncode(const std::string& text)
{
    return percentEncode(text, [](unsigned char c) { return isAlphanumeric(c) || c == '/' || c == '.'; });
}

// For values inside a form body: "/" is encoded here, while "-", "_" and "~" stay. A space becomes
// "%20", not "+".
std::string CHttpClient::formEncode(const std::string& text)
{
    return percentEncode(
        text, [](unsigned char c) { return isAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~'; });
}

// Reverses both encoders. A "+" is left as it is, since neither of them writes one for a space.
std::string CHttpClient::urlDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // A "%" without two hexadecimal digits after it stays as it is.
        if (i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter A. The index then moves past the two
            // digits, and the loop's own step takes it past the "%".
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// The parts are joined without a separator, so each must bring its own slashes. GatewayNone leaves
// the prefix empty and puts the path directly behind the platform address.
std::string CHttpClient::endpointUrl(Gateway gateway, const std::string& path)
{
    CPublicData* store = CPublicData::getInstance();
    std::string prefix;
    switch (gateway) {
    case GatewayAlgorithms: prefix = store->getPlatGateWay(); break;
    case GatewayUser: prefix = store->getUserPlatGateWay(); break;
    case GatewayClientService: prefix = store->getClientServiceGateWay(); break;
    case GatewayNone: break;
    }
    return store->getPlatAddr() + prefix + path;
}

// The leading "&" lets fields be strung together and placed straight after the token in formBody.
// The key is not encoded, so it must consist of characters that are plain in a form.
std::string CHttpClient::formField(const std::string& key, const std::string& value)
{
    return "&" + key + "=" + formEncode(value);
}

std::string CHttpClient::formField(const std::string& key, long long value)
{
    return "&" + key + "=" + std::to_string(value);
}

std::string CHttpClient::formBody(const std::string& fields)
{
    // With the token "abc" and the field "&id=7" the body reads "accessToken=abc&id=7".
    return "accessToken=" + formEncode(CPublicData::getInstance()->getToken()) + fields;
}

// A return of 0 means that a reply arrived, not that the platform accepted the request; that is
// for finishReply to settle. With `log` false nothing is logged here, but the error text is still
// set.
int CHttpClient::postForm(const EndpointCall& call, const std::string& fields, std::string& reply,
                          std::string* errorText, bool log)
{
    CPublicData* store = CPublicData::getInstance();
    const std::string url = endpointUrl(call.gateway, call.path);
    const std::string body = formBody(fields);
    // Emptied first because PostRawHeaderHttpRequest leaves the reply alone on a time-out, and an
    // old text would otherwise look like an answer. `code` starts at 0 for the same reason.
    reply.clear();
    int code = 0;

    if (log) {
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %s URL:%s", call.function, __LINE__, call.logName,
                  url.c_str());
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %sArray:%s", call.function, __LINE__, call.logName,
                  store->utf8ToAnsi(body).c_str());
    }

    std::map<std::string, std::string> headers;
    makeAuthHeaders(headers);
    const int result = PostRawHeaderHttpRequest(url, body, "application/x-www-form-urlencoded", headers, reply, code,
                                                call.timeoutMs);
    if (result != 0) {
        if (errorText)
            *errorText = store->ansiToUtf8(kNetworkErrorText);
        if (log)
            tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] %s时发生网络错误,errorCode:%d", call.function, __LINE__,
                      call.failWords, code);
        return result;
    }
    if (log)
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] %sRes:%s", call.function, __LINE__, call.logName,
                  store->utf8ToAnsi(reply).c_str());
    return 0;
}

// Turns the code inside a reply into 0 or -2: 200 succeeds, while 20038 returns -2 with 20038 in
// `replyCode`. Both pointers may be null, and `errorText` is not touched on success, so a caller
// should not expect it to be emptied.
int CHttpClient::finishReply(int code, const QString& message, int* replyCode, std::string* errorText)
{
    if (replyCode)
        *replyCode = code;
    if (code == 200)
        return 0;
    if (errorText)
        *errorText = refusalText(code, message);
    return -2;
}

// Code 0 with no message is what envelopeResult's initial values look like when parsing fills in
// neither, and only that pair gets the network text. A nonzero code with an empty message gives an
// empty string.
std::string CHttpClient::refusalText(int code, const QString& message)
{
    // The user is never left with a failure and nothing to go on, but a
    // refusal the platform sent is not turned into a network problem.
    return code == 0 && message.isEmpty() ? std::string(kNetworkErrorText) : message.toStdString();
}

// Passing an empty function brings back the built-in timer in now.
void CHttpClient::setClock(Clock clock)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_clock = std::move(clock);
}

void CHttpClient::setRequestObserver(RequestObserver observer)
{
    std::lock_guard<std::mutex> lock(m_hookMutex);
    m_observer = std::move(observer);
}

// Milliseconds from the installed clock or, without one, since the first call that used the
// built-in timer. Only differences between readings have a meaning, and readings from before and
// after setClock should not be compared.
qint64 CHttpClient::now()
{
    Clock clock;
    {
        std::lock_guard<std::mutex> lock(m_hookMutex);
        clock = m_clock;
    }
    if (clock)
        return clock();
    // Started once, even if several threads arrive together, and not destroyed, so it can still be
    // read while the program shuts down.
    static QElapsedTimer* monotonic = [] {
        auto* timer = new QElapsedTimer;
        timer->start();
        return timer;
    }();
    return monotonic->elapsed();
}
