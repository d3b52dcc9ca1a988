#pragma once

#include "data-set-management/IChartView.h"

#include <QWebEngineView>

// The chart cards' web view in the web-engine plug-in. Its pages are local
// files: every request that does not stay on this machine is refused.
class ChartWebView : public QWebEngineView, public IChartView
{
    Q_OBJECT
public:
    explicit ChartWebView(QWidget *parent = nullptr);

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override;
    void runScript(const QString &script) override;
    void setLoadFinishedHandler(std::function<void(bool)> handler) override;
    void setFailureHandler(std::function<void()> handler) override;

private:
    std::function<void(bool)> m_loadFinished;
    std::function<void()> m_failed;
};
