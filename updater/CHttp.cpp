/*
 * Sends a POST, a multipart form upload or a download through a libcurl easy handle made and
 * closed within the call. Options, protocol limits and the configured CA file are set first;
 * during the perform, libcurl hands received bytes to writeToString or writeToFile. The body,
 * header list, form parts and receiving string or file are held by pointer, so they must outlive
 * the perform. A POST has a fixed total time, while uploads and downloads stop on low speed, so a
 * large file may take as long as it keeps moving.
 */
#include "CHttp.h"

#include "CCurlCaStore.h"
#include "CUpdateConfig.h"
#include "Tarnet.h"
#include "UpdateTypes.h"
#include "UpdaterLogModule.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <thread>

#include <unistd.h>

namespace {

// Closes the handle on every way out, so the early returns below need no cleanup of their own.
struct EasyDeleter
{
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct ListDeleter
{
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

void restrictProtocols(CURL* easy)
{
    // The first option covers the requested URL, the second the targets of redirects, which the
    // first does not limit.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
}

// Too slow for 10 s running: give up.
void lowSpeedAbort(CURL* easy)
{
    // The limit is in bytes per second: a transfer averaging 500 for 10 seconds ends with a
    // timeout error.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1000L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 10L);
}

} // namespace

// libcurl passes a size of 1, so count is the number of bytes taken. Returning less, as for null
// data, makes libcurl end the transfer with a write error.
size_t CHttp::writeToString(void* data, size_t size, size_t count, void* userData)
{
    if (!data || !userData)
        return 0;
    static_cast<std::string*>(userData)->append(static_cast<const char*>(data), size * count);
    return count;
}

size_t CHttp::writeToFile(void* data, size_t size, size_t count, void* userData)
{
    if (!data || !userData)
        return 0;
    // A full disk shows up as a short count, which stops the transfer.
    return std::fwrite(data, size, count, static_cast<FILE*>(userData));
}

int CHttp::post(const std::string& url, const std::string& cookie, const std::string& body,
                const std::map<std::string, std::string>& headers, std::string& response, long& httpStatus)
{
    response.clear();
    // Stays 0 when no response arrives. An HTTP error such as 404 still returns CURLE_OK here, so
    // callers need both the result and the status.
    httpStatus = 0;
    EasyHandle easy(curl_easy_init());
    if (!easy)
        return 2;
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    if (url.empty())
        return -1;
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    if (!cookie.empty())
        curl_easy_setopt(easy.get(), CURLOPT_COOKIE, cookie.c_str());
    HeaderList list;
    for (const auto& header : headers) {
        // An empty value gives "Name:", which libcurl takes as an order to leave out its own
        // header of that name.
        const std::string line = header.first + ":" + header.second;
        // Appending to a non-empty list returns the same head. Without release(), reset() would
        // free the list it had just stored.
        list.reset(curl_slist_append(list.release(), line.c_str()));
    }
    if (list)
        curl_easy_setopt(easy.get(), CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(easy.get(), CURLOPT_CUSTOMREQUEST, "POST");
    // The body is not copied, and with no size set its length ends at the first zero byte, so it
    // must be text.
    curl_easy_setopt(easy.get(), CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &CHttp::writeToString);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &response);
    restrictProtocols(easy.get());
    const std::string caFile = CUpdateConfig::getInstance()->getCaFile();
    CCurlCaStore::apply(easy.get(), caFile);
    // Keeps libcurl from using signals for timeouts, which would disturb other threads.
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    // Covers the whole request, connecting included, so a connect of 20 seconds leaves 10 for the
    // rest.
    curl_easy_setopt(easy.get(), CURLOPT_TIMEOUT, 30L);
    const CURLcode result = curl_easy_perform(easy.get());
    curl_easy_getinfo(easy.get(), CURLINFO_RESPONSE_CODE, &httpStatus);
    return result;
}

std::string CHttp::uploadUrl(const std::string& host)
{
    if (host.find("https") != std::string::npos)
        return host;
    return "https://" + host;
}

int CHttp::uploadFileEx(const std::string& fileName, const std::string& localPath, const UploadPolicy& policy,
                        std::string& response)
{
    response.clear();
    const std::string url = uploadUrl(policy.host);
    TARNET_LOG(TARNET_ERROR, kModule, "[%s]uploadPic URL:%s", policy.dir.c_str(), url.c_str());
    // Joined without a separator, so the folder must bring its own slash: "up/" and "a.png" give
    // "up/a.png".
    const std::string key = policy.dir + policy.filename;
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        TARNET_LOG(TARNET_ERROR, kModule, "[%s]upoload pic failed, curl_easy_init failed", localPath.c_str());
        return -1;
    }
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    restrictProtocols(easy.get());
    const std::string caFile = CUpdateConfig::getInstance()->getCaFile();
    CCurlCaStore::apply(easy.get(), caFile);
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    lowSpeedAbort(easy.get());

    curl_mime* mime = curl_mime_init(easy.get());
    auto addText = [mime](const char* name, const std::string& value) {
        curl_mimepart* part = curl_mime_addpart(mime);
        curl_mime_name(part, name);
        // The value is copied into the part, so temporaries may be passed.
        curl_mime_data(part, value.c_str(), value.size());
    };
    addText("name", fileName);
    addText("key", key);
    addText("policy", policy.policy);
    addText("OSSAccessKeyId", policy.accessid);
    addText("success_action_status", "200");
    addText("signature", policy.signature);
    addText("callback", policy.callback);
    // The file comes after the text fields, because OSS form uploads expect it as the last field.
    curl_mimepart* filePart = curl_mime_addpart(mime);
    curl_mime_name(filePart, "file");
    CURLcode result = curl_mime_filedata(filePart, localPath.c_str());
    if (result == CURLE_OK) {
        // Must follow curl_mime_filedata, which sets the name from the local path; this replaces
        // it with the caller's name.
        curl_mime_filename(filePart, fileName.c_str());
        curl_easy_setopt(easy.get(), CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &CHttp::writeToString);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, &response);
        result = curl_easy_perform(easy.get());
    }
    // The handle still refers to the form parts, so it is closed before they are freed.
    easy.reset();
    curl_mime_free(mime);
    if (result != CURLE_OK) {
        TARNET_LOG(TARNET_ERROR, kModule, "[%s]upoload file failed, curl_easy_perform errorCode:%d",
                   localPath.c_str(), static_cast<int>(result));
        return result;
    }
    // Tells that the transfer completed; the server's own verdict is in the response text.
    return 0;
}

bool CHttp::downloadFile(const std::string& url, const std::string& localPath)
{
    if (::access(localPath.c_str(), F_OK) == 0) {
        // Unlinking instead of truncating lets a process that has the old file open keep its
        // content.
        std::remove(localPath.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    FILE* file = std::fopen(localPath.c_str(), "wb");
    if (!file)
        return false;
    EasyHandle easy(curl_easy_init());
    if (!easy) {
        std::fclose(file);
        return false;
    }
    curl_easy_setopt(easy.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &CHttp::writeToFile);
    curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, file);
    curl_easy_setopt(easy.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy.get(), CURLOPT_NOSIGNAL, 1L);
    // An error page is not the file: the MD5 check would reject it anyway,
    // but failing here says why.
    curl_easy_setopt(easy.get(), CURLOPT_FAILONERROR, 1L);
    restrictProtocols(easy.get());
    const std::string caFile = CUpdateConfig::getInstance()->getCaFile();
    CCurlCaStore::apply(easy.get(), caFile);
    lowSpeedAbort(easy.get());
    const CURLcode result = curl_easy_perform(easy.get());
    easy.reset();
    // Buffered bytes may reach the disk only at this point, so a failed close counts as a failed
    // download. After a failure a partial file can remain at the path.
    const bool closed = std::fclose(file) == 0;
    return result == CURLE_OK && closed;
}
