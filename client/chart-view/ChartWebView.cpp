#include "ChartWebView.h"

#include "LocalOnlyRequestFilter.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QtGlobal>

#include <unistd.h>

namespace {

// The engine will not start its sandbox for root and then ends the whole
// program. Run as root (as the client is started on many machines), the
// engine is told before its first start to run without the sandbox, its
// documented setting for that case; the pages it shows are local files and
// every other request is refused. Other users keep the sandbox.
void allowEngineStartAsRoot()
{
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

}  // namespace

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
    // A page process that crashed or was killed leaves the view blank.
    connect(chartPage, &QWebEnginePage::renderProcessTerminated, this, [this] {
        if (m_failed)
            m_failed();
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

void ChartWebView::setFailureHandler(std::function<void()> handler)
{
    m_failed = std::move(handler);
}

// The plug-in's entry, resolved by the client's chart view loader.
extern "C" Q_DECL_EXPORT IChartView *talveroCreateChartView(QWidget *parent)
{
    // The first view starts the engine.
    allowEngineStartAsRoot();
    return new ChartWebView(parent);
}
