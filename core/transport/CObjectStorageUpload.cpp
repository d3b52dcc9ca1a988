/*
 * Builds a multipart form from the queued text parts plus one file, sends it with a single
 * blocking libcurl transfer and gathers the response body in memory. Text parts have to be queued
 * before post(), which reads them once. A thread-local share links the keeper class to the posts:
 * the outermost keeper on a thread publishes it, and a post started on that thread attaches it to
 * its own handle. Handles are stored as soon as they are made, so an early return leaves the
 * clean-up to the destructor.
 */
#include "CObjectStorageUpload.h"

#include "common/CCurlCaStore.h"

#include <curl/curl.h>

#include <cctype>

namespace {

const long kLowSpeedBytesPerSecond = 1000;
const long kLowSpeedSeconds = 10;

bool startsWithNoCase(const std::string& text, const char* prefix)
{
    for (size_t i = 0; prefix[i]; ++i) {
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// The connections kept for the posts of this thread, while a keeper lives.
thread_local CURLSH* t_keptShare = nullptr;

} // namespace

// m_share stays null in a nested keeper and after a failed set-up, so the destructor of such a
// keeper leaves the thread's share alone.
CObjectStorageUpload::KeptConnections::KeptConnections()
{
    if (t_keptShare)
        return;  // an outer keeper keeps them already
    // Used on its own thread alone, so the share needs no locks.
    CURLSH* share = curl_share_init();
    if (!share)
        return;
    if (curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT) != CURLSHE_OK
        || curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION) != CURLSHE_OK
        || curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS) != CURLSHE_OK) {
        curl_share_cleanup(share);
        return;
    }
    m_share = share;
    t_keptShare = share;
}

CObjectStorageUpload::KeptConnections::~KeptConnections()
{
    if (!m_share)
        return;
    // Every post's handle went with its post: nothing uses the share now, and
    // its cleanup closes the kept connections.
    t_keptShare = nullptr;
    curl_share_cleanup(static_cast<CURLSH*>(m_share));
}

CObjectStorageUpload::CObjectStorageUpload(std::string caFile) : m_caFile(std::move(caFile)) {}

CObjectStorageUpload::~CObjectStorageUpload()
{
    if (m_mime)
        curl_mime_free(static_cast<curl_mime*>(m_mime));
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

std::string CObjectStorageUpload::urlForHost(const std::string& host)
{
    if (startsWithNoCase(host, "https://") || startsWithNoCase(host, "http://"))
        return host;
    return "https://" + host;
}

void CObjectStorageUpload::addText(const std::string& name, const std::string& value)
{
    m_texts.emplace_back(name, value);
}

size_t CObjectStorageUpload::collect(char* data, size_t size, size_t count, void* self)
{
    static_cast<CObjectStorageUpload*>(self)->m_reply.append(data, size * count);
    return size * count;
}

CObjectStorageUpload::Result CObjectStorageUpload::post(const std::string& url, const std::string& filePath,
                                                        const std::string& fileName)
{
    // The handle is not reset after a post, so a second call stops here and leaves the first reply
    // and code readable. A set-up that failed after the handle was made uses up the object too.
    if (m_curl)
        return NoTransfer;  // one transfer per object
    m_reply.clear();
    m_curlCode = 0;
    CURL* curl = curl_easy_init();
    if (!curl)
        return NoTransfer;
    m_curl = curl;
    curl_mime* mime = curl_mime_init(curl);
    if (!mime)
        return NoTransfer;
    m_mime = mime;

    for (const auto& text : m_texts) {
        curl_mimepart* part = curl_mime_addpart(mime);
        if (!part || curl_mime_name(part, text.first.c_str()) != CURLE_OK ||
            curl_mime_data(part, text.second.data(), text.second.size()) != CURLE_OK)
            return NoTransfer;
    }
    curl_mimepart* filePart = curl_mime_addpart(mime);
    if (!filePart || curl_mime_name(filePart, "file") != CURLE_OK)
        return NoTransfer;
    // Read from disk block by block while the transfer runs. A file that
    // cannot be opened fails the transfer, not the set-up.
    const CURLcode fileSet = curl_mime_filedata(filePart, filePath.c_str());
    if (fileSet != CURLE_OK && fileSet != CURLE_READ_ERROR)
        return NoTransfer;
    // curl_mime_filedata() has already put the local base name into the part; setting the caller's
    // name afterwards replaces it.
    curl_mime_filename(filePart, fileName.c_str());

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, kLowSpeedBytesPerSecond);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CObjectStorageUpload::collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    CCurlCaStore::apply(curl, m_caFile);
    if (t_keptShare)
        curl_easy_setopt(curl, CURLOPT_SHARE, t_keptShare);

    // When the file could not be read nothing is sent: the set-up's read error takes the place of
    // the transfer's code, so the caller gets TransferFailed and finds the reason in curlCode().
    const CURLcode code = fileSet == CURLE_OK ? curl_easy_perform(curl) : fileSet;
    m_curlCode = static_cast<int>(code);
    return code == CURLE_OK ? Sent : TransferFailed;
}
