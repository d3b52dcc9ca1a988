#pragma once

#include <map>
#include <string>

struct UploadPolicy;

// The updater's thin layer over libcurl's easy interface: one handle per
// call, no state between calls, safe on any thread. TLS peers are always
// verified against the system authorities plus the "CaFile" of the client's
// configuration; only http and https are spoken.
class CHttp
{
public:
    // A POST with one header line per map entry (in key order). Returns the
    // libcurl result, 2 when no handle could be made, -1 for an empty URL.
    static int post(const std::string& url, const std::string& cookie, const std::string& body,
                    const std::map<std::string, std::string>& headers, std::string& response, long& httpStatus);

    // A browser-form upload of one file to the policy's host. Returns 0, the
    // libcurl result, or -1 when no handle could be made.
    static int uploadFileEx(const std::string& fileName, const std::string& localPath, const UploadPolicy& policy,
                            std::string& response);

    // Fetches `url` into `localPath` (replacing a file there). True when the
    // transfer completed with an HTTP status below 400.
    static bool downloadFile(const std::string& url, const std::string& localPath);

    // The address the form upload posts to: "https://" is put in front
    // unless "https" already appears in the host.
    static std::string uploadUrl(const std::string& host);

    static size_t writeToString(void* data, size_t size, size_t count, void* userData);
    static size_t writeToFile(void* data, size_t size, size_t count, void* userData);
};
