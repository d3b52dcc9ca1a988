#pragma once

#include "TalveroCoreExport.h"

#include <QThread>

#include <string>

// Sends one POST with libcurl on a thread of its own (the private-deployment
// path of CHttpClient::PostHttpRequest). One object per request: construct,
// start, wait for curlRequestReturn, read getResult, release.
class TALVEROCORE_EXPORT CCurlHttpThread : public QThread
{
    Q_OBJECT

public:
    CCurlHttpThread(const std::string& url, const std::string& body, const std::string& headerLine, int timeoutMs,
                    bool withReferer, QObject* parent = nullptr);
    ~CCurlHttpThread() override;

    // 0 or -2, the reply text (or the failure text) and libcurl's code.
    void getResult(int& result, std::string& reply, int& curlCode) const;

    // Bodies longer than this are sent without waiting for "100 Continue".
    static constexpr size_t kExpectLimit = 1024;

    // The same transfer on the calling thread: 0 or -2, the reply text (or
    // the failure text) and libcurl's code.
    static int transfer(const std::string& url, const std::string& body, const std::string& headerLine,
                        int timeoutMs, bool withReferer, std::string& reply, int& curlCode);

signals:
    void curlRequestReturn();

protected:
    void run() override;

private:
    static size_t appendChunk(char* data, size_t size, size_t count, void* userData);

    std::string m_url;
    std::string m_body;
    std::string m_headerLine;
    int m_timeoutMs;
    bool m_withReferer;
    std::string m_reply;
    int m_curlCode = 0;
    int m_result = 0;
};
