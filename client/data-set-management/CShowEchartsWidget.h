#pragma once

#include "DataSetDefine.h"

#include <QWidget>

class IChartView;
class QLabel;
class QVBoxLayout;

// One chart card of the data quality pages: a title, a summary line for the
// label data and a web view showing a local chart page, filled through the
// page's `initData` once the page has loaded. Without anything to draw the
// card shows a placeholder picture; when the chart cannot be shown (no web
// engine, a page that did not load, a page process that ended) the
// placeholder says so, and nothing of the web view reaches the rest of the
// client.
class CShowEchartsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CShowEchartsWidget(QWidget *parent = nullptr);
    ~CShowEchartsWidget() override;

    void setChartType(int type);
    int chartType() const { return m_chartType; }
    QString pageFile() const { return m_pageFile; }
    // The text under the placeholder picture while the chart cannot be shown.
    QLabel *failureLabel() const { return m_failure; }

    // Keeps the analysis and loads the chart page again.
    void setQualityData(const _DataSetQualityAnalysis_ &analysis);

signals:
    void signalEnterWidget(bool entered);

public slots:
    void updateECharts();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();
    // The web view is made on the first load, so that the web engine stays
    // unloaded until a chart is drawn.
    IChartView *view();
    void showView(bool shown);
    void onLoadFinished(bool ok);
    void showFailure();
    void showFailureText(bool shown);

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_summary = nullptr;
    QWidget *m_placeholder = nullptr;
    QLabel *m_failure = nullptr;
    IChartView *m_view = nullptr;
    int m_chartType = 1;
    QString m_pageFile;
    _DataSetQualityAnalysis_ m_analysis;
    bool m_hasData = false;
};
