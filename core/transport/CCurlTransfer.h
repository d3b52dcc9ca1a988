#pragma once

#include <QByteArray>

#include <map>
#include <string>

// One blocking HTTP exchange over libcurl, for CHttpClient's primitives. Each
// calling thread keeps its own connection pool, so replies come back on
// kept-alive connections without a new handshake; TCP_NODELAY is on, so a
// small body never waits for the peer's delayed acknowledgement. While the
// exchange runs on the application's main thread, pending events (repaints,
// timers) are still processed, as a local event loop would.
//
// Failures use the numbers of QNetworkReply::NetworkError, the codes the
// endpoint logs and callers have always seen.
class CCurlTransfer
{
public:
    struct Outcome
    {
        int result = 0;        // 0: a reply arrived without error; -1 otherwise
        int networkError = 0;  // QNetworkReply::NetworkError on failure
        bool timedOut = false;
        long httpStatus = 0;
        QByteArray body;       // whatever arrived, on failure too
    };

    // `timeoutMs` <= 0 waits without limit. `caFile` adds authorities to the
    // system's; peer and host name are always verified.
    static Outcome perform(bool post, const std::string& url, const QByteArray& body, const std::string& contentType,
                           const std::map<std::string, std::string>& headers, int timeoutMs,
                           const std::string& caFile);

    // The NetworkError number Qt gives for an HTTP status of 400 or more.
    static int errorForHttpStatus(long status);
};
