#pragma once

#include <QJsonObject>
#include <QString>

#include <map>
#include <string>

// The updater's platform request convention, shared by the platform client
// and the worker threads: address = PlatAddr + gateway + path; headers from
// a map in name order; the URL, the headers and the body logged before the
// send (secrets masked by the log); up to 5 sends while the transport fails,
// with no pause; success only for a JSON object whose "code" is the string
// "200".
class CUpdateRequest
{
public:
    enum class Gateway
    {
        User,
        ClientService
    };

    using Headers = std::map<std::string, std::string>;

    struct Reply
    {
        bool sent = false;      // a reply arrived (within 5 sends)
        int transportCode = 0;  // the last libcurl result
        bool isObject = false;  // the reply is a JSON object
        QJsonObject object;
        int code = 0;           // "code" as a string holding a number; else 0
        bool ok() const { return sent && isObject && code == 200; }
    };

    static QString url(Gateway gateway, const QString& path);
    // "Content-Type" (when not empty), "referer" and "token" as asked.
    static Headers headers(const char* contentType, bool withReferer, bool withToken);
    static std::string headerLine(const Headers& headers);

    // `function` names the caller in the log lines. With `logParam` a
    // "[param]" line shows the body (also when it is empty).
    static Reply send(const char* function, const QString& url, const Headers& headers, const QByteArray& body,
                      bool logParam);

    // Judges a reply text: object and "code" (string only, base 10).
    static Reply judge(const std::string& text);

    static const int kAttempts = 5;
};
