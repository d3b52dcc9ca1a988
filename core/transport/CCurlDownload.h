#pragma once

#include <atomic>
#include <string>

// One file transfer by GET over libcurl: a whole object or one byte range,
// into memory or into a file. TLS is verified (system authorities plus the
// configured CA file); a transfer slower than the low-speed limit for the
// given time is abandoned; the HTTP status is checked, so an error page is a
// failure, never content. A file is written under a temporary name of its
// own and renamed into place only when the whole transfer succeeded: a failed
// or cancelled transfer leaves nothing behind, and two transfers to the same
// path never write the same file.
class CCurlDownload
{
public:
    struct Request
    {
        std::string url;
        std::string caFile;              // extra authorities; empty: the system's only
        long long rangeFirst = -1;       // with rangeLast: bytes first..last (inclusive); -1: whole object
        long long rangeLast = -1;        // -1 with rangeFirst >= 0: to the end
        long long maxBytes = 0;          // more than this fails; 0: no limit
        long lowSpeedLimit = 1000;       // bytes per second ...
        long lowSpeedTimeS = 10;         // ... during this many seconds
        long connectTimeoutMs = 10000;
        long timeoutMs = 0;              // whole transfer; 0: none
        const std::atomic<bool>* cancel = nullptr;  // set: the transfer ends as soon as it can
    };

    struct Outcome
    {
        bool ok = false;
        int curlCode = 0;        // CURLcode
        long httpStatus = 0;
        long long bytes = 0;     // body bytes received
        bool timedOut = false;   // low-speed abort or time-out
        bool cancelled = false;
        bool tooLarge = false;
        std::string error;       // why it failed, for logs
    };

    // The body into `body` (emptied first). A range answered with anything but
    // 206 fails (the host ignored the range); an empty body fails.
    static Outcome toMemory(const Request& request, std::string& body);
    // The body into the file `path`, replaced only on success.
    static Outcome toFile(const Request& request, const std::string& path);
};
