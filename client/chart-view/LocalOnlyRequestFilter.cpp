/*
 * Decides by URL scheme alone whether a request may go ahead: file, data, about and blob pass,
 * while any other, such as https, is blocked.
 */
#include "LocalOnlyRequestFilter.h"

#include <QUrl>

LocalOnlyRequestFilter::LocalOnlyRequestFilter(QObject *parent)
    : QWebEngineUrlRequestInterceptor(parent)
{
}

void LocalOnlyRequestFilter::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    const QString scheme = info.requestUrl().scheme();
    const bool local = scheme == QLatin1String("file") || scheme == QLatin1String("data") ||
                       scheme == QLatin1String("about") || scheme == QLatin1String("blob");
    info.block(!local);
}
