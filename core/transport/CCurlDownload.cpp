/*
 * Runs one blocking libcurl GET and hands the body, block by block, to a sink. toMemory and toFile
 * each fill a Transfer with their own sink and pass it to perform, which sets up the handle, runs
 * the request and decides whether the answer counts. The same Transfer reaches both libcurl
 * callbacks: writeBlock counts bytes and records why it stopped, and progress reads the cancel
 * flag. Bytes reach the sink before the HTTP status is judged, so both callers must discard what
 * they hold when perform fails.
 */
#include "CCurlDownload.h"

#include "common/CCurlCaStore.h"

#include <curl/curl.h>

#include <QFile>
#include <QSaveFile>

#include <functional>
#include <memory>

namespace {

// State of one transfer, shared with the libcurl callbacks through a raw pointer. `request` must
// be set before perform runs, because the callbacks dereference it unchecked.
struct Transfer
{
    const CCurlDownload::Request* request = nullptr;
    std::function<bool(const char*, size_t)> sink;
    long long bytes = 0;
    bool tooLarge = false;
    bool sinkFailed = false;
};

// Returning less than the block's length makes libcurl stop with a general write error, so the
// flag set first is what preserves the reason. The limit is tested before the sink runs: with
// maxBytes 100 and 60 bytes taken, a block of 50 would make 110 and none of it is stored, while a
// block of 40 still fits.
size_t writeBlock(char* data, size_t size, size_t count, void* user)
{
    auto* transfer = static_cast<Transfer*>(user);
    const size_t length = size * count;
    const long long limit = transfer->request->maxBytes;
    if (limit > 0 && transfer->bytes + static_cast<long long>(length) > limit) {
        transfer->tooLarge = true;
        return 0;
    }
    if (!transfer->sink(data, length)) {
        transfer->sinkFailed = true;
        return 0;
    }
    transfer->bytes += static_cast<long long>(length);
    return length;
}

// A nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, which perform reports as
// cancelled.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const Transfer*>(user)->request->cancel;
    return cancel && cancel->load() ? 1 : 0;
}

CCurlDownload::Outcome perform(const CCurlDownload::Request& request, Transfer& transfer)
{
    CCurlDownload::Outcome outcome;
    if (request.cancel && request.cancel->load()) {
        outcome.cancelled = true;
        outcome.error = "cancelled";
        return outcome;
    }
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) {
        outcome.error = "curl_easy_init error";
        return outcome;
    }
    CURL* handle = easy.get();
    char errorText[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, writeBlock);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    // libcurl calls the progress function only while this option is 0, so cancelling depends on
    // it.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, request.lowSpeedLimit);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, request.lowSpeedTimeS);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    if (request.timeoutMs > 0)
        curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, request.timeoutMs);
    // Lets libcurl refuse a body whose announced length is too large; one sent without a length is
    // caught by the count in writeBlock.
    if (request.maxBytes > 0)
        curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    const bool ranged = request.rangeFirst >= 0;
    std::string range;
    // rangeFirst 100 with rangeLast 199 gives "100-199", which is 100 bytes; with rangeLast -1 it
    // gives "100-", meaning to the end.
    if (ranged) {
        range = std::to_string(request.rangeFirst) + "-"
              + (request.rangeLast >= 0 ? std::to_string(request.rangeLast) : std::string());
        curl_easy_setopt(handle, CURLOPT_RANGE, range.c_str());
    }
    CCurlCaStore::apply(handle, request.caFile);

    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &outcome.httpStatus);
    outcome.curlCode = static_cast<int>(code);
    outcome.bytes = transfer.bytes;
    outcome.tooLarge = transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED;
    outcome.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    outcome.cancelled = code == CURLE_ABORTED_BY_CALLBACK;
    if (code != CURLE_OK) {
        // The specific causes come first, since for a stop made by writeBlock libcurl's own text
        // would only speak of a failed write.
        if (outcome.tooLarge)
            outcome.error = "larger than " + std::to_string(request.maxBytes) + " bytes";
        else if (transfer.sinkFailed)
            outcome.error = "cannot write the received data";
        else
            outcome.error = errorText[0] ? std::string(errorText) : std::string(curl_easy_strerror(code));
        return outcome;
    }
    if (outcome.httpStatus < 200 || outcome.httpStatus >= 300) {
        outcome.error = "HTTP status " + std::to_string(outcome.httpStatus);
        return outcome;
    }
    // A plain 200 passed the check above, but it carries the whole object instead of the requested
    // part.
    if (ranged && outcome.httpStatus != 206) {
        outcome.error = "the host ignored the range (HTTP status " + std::to_string(outcome.httpStatus) + ")";
        return outcome;
    }
    if (outcome.bytes == 0) {
        outcome.error = "empty body";
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}

} // namespace

CCurlDownload::Outcome CCurlDownload::toMemory(const Request& request, std::string& body)
{
    body.clear();
    Transfer transfer;
    transfer.request = &request;
    transfer.sink = [&body](const char* data, size_t length) {
        body.append(data, length);
        return true;
    };
    Outcome outcome = perform(request, transfer);
    if (!outcome.ok)
        body.clear();
    return outcome;
}

CCurlDownload::Outcome CCurlDownload::toFile(const Request& request, const std::string& path)
{
    // QSaveFile writes a unique temporary file beside the target and renames
    // it over the target on commit; without a commit the temporary goes away.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) {
        Outcome outcome;
        outcome.error = "cannot open " + path + ": " + file.errorString().toStdString();
        return outcome;
    }
    Transfer transfer;
    transfer.request = &request;
    transfer.sink = [&file](const char* data, size_t length) {
        // A short write, such as on a full disk, counts as a failure and stops the transfer.
        return file.write(data, static_cast<qint64>(length)) == static_cast<qint64>(length);
    };
    Outcome outcome = perform(request, transfer);
    if (!outcome.ok) {
        file.cancelWriting();
        return outcome;
    }
    // The commit can still fail after a complete download, so the success set by perform is taken
    // back here.
    if (!file.commit()) {
        outcome.ok = false;
        outcome.error = "cannot write " + path + ": " + file.errorString().toStdString();
    }
    return outcome;
}
