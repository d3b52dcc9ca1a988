#include "ChartWebView.h"

#include "LocalOnlyRequestFilter.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

ChartWebView::ChartWebView(QWidget *parent)
    : QWebEngineView(parent)
{
    // One profile of its own for the charts: kept in memory, nothing stored
    // on disk, and only local requests let through.
    static QWebEngineProfile *profile = [] {
        auto *p = new QWebEngineProfile();
        p->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        p->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        p->setUrlRequestInterceptor(new LocalOnlyRequestFilter(p));
        return p;
    }();
    auto *chartPage = new QWebEnginePage(profile, this);
    QWebEngineSettings *settings = chartPage->settings();
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    setPage(chartPage);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (m_loadFinished)
            m_loadFinished(ok);
    });
}

void ChartWebView::load(const QUrl &url)
{
    QWebEngineView::load(url);
}

void ChartWebView::runScript(const QString &script)
{
    page()->runJavaScript(script);
}

void ChartWebView::setLoadFinishedHandler(std::function<void(bool)> handler)
{
    m_loadFinished = std::move(handler);
}

// The plug-in's entry, resolved by the client's chart view loader.
extern "C" Q_DECL_EXPORT IChartView *talveroCreateChartView(QWidget *parent)
{
    return new ChartWebView(parent);
}
