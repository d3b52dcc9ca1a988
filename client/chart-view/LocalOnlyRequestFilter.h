#pragma once

#include <QWebEngineUrlRequestInterceptor>

// Refuses every request of the chart pages that would leave this machine:
// only local files, data and blank pages are loaded.
class LocalOnlyRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit LocalOnlyRequestFilter(QObject *parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
