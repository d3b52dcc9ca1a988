#pragma once

#include <string>
#include <utility>
#include <vector>

// One browser-form upload of a local file to an object-storage host over
// libcurl's MIME API. The file is streamed from disk while the transfer runs;
// TLS peers are verified (system authorities plus an optional CA file); a
// transfer slower than 1,000 B/s for 10 s is abandoned. Owns its handle and
// form and frees both when it goes out of scope.
class CObjectStorageUpload
{
public:
    enum Result
    {
        Sent = 0,         // a reply arrived (it may still be a refusal)
        TransferFailed,   // connection, TLS, file read or low-speed abort
        NoTransfer        // no handle or form could be made
    };

    explicit CObjectStorageUpload(std::string caFile);
    ~CObjectStorageUpload();
    CObjectStorageUpload(const CObjectStorageUpload&) = delete;
    CObjectStorageUpload& operator=(const CObjectStorageUpload&) = delete;

    // Text parts in order, then the file part named "file". One post per object.
    void addText(const std::string& name, const std::string& value);
    Result post(const std::string& url, const std::string& filePath, const std::string& fileName);

    const std::string& reply() const { return m_reply; }
    int curlCode() const { return m_curlCode; }

    // "https://" in front of a host that names no scheme of its own.
    static std::string urlForHost(const std::string& host);

    // While one lives on a thread, the posts made on that thread keep their
    // connections to the storage hosts, and their TLS sessions, for the next
    // post: a worker that uploads thousands of pictures connects and checks
    // the host's certificate once, not once per picture. Posts on a thread
    // without one connect for themselves. The connections close when it ends.
    class KeptConnections
    {
    public:
        KeptConnections();
        ~KeptConnections();
        KeptConnections(const KeptConnections&) = delete;
        KeptConnections& operator=(const KeptConnections&) = delete;

    private:
        void* m_share = nullptr;  // CURLSH*, when this one keeps them
    };

private:
    static size_t collect(char* data, size_t size, size_t count, void* self);

    std::string m_caFile;
    std::vector<std::pair<std::string, std::string>> m_texts;
    std::string m_reply;
    int m_curlCode = 0;
    void* m_curl = nullptr;  // CURL*
    void* m_mime = nullptr;  // curl_mime*
};
