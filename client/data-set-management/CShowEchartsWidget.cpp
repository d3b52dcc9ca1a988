/*
 * Shows one chart by loading a local page into a web view and running a script in it once the load
 * has finished. setChartType picks the page and the title, so it has to run before setQualityData,
 * which stores the analysis, makes the view on first use and starts the load. The outcome comes
 * back through a handler: success leads to updateECharts, failure to the placeholder with its
 * message. View and placeholder share the layout, and updateECharts leaves just one of them
 * showing.
 */
#include "data-set-management/CShowEchartsWidget.h"

#include "hub/widgets/HoverLook.h"
#include "data-set-management/DataSetResources.h"

#include "data-set-management/ChartViewLoader.h"
#include "data-set-management/IChartView.h"
#include "data-set-management/QualityChartScript.h"
#include "hub/CDataCenter.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSpacerItem>
#include <QStyleOption>
#include <QUrl>
#include <QVBoxLayout>

CShowEchartsWidget::CShowEchartsWidget(QWidget *parent)
    : QWidget(parent)
{
    // Qt resource paths resolve only once registered, so this comes before the pixmap is read.
    initDataSetResources();
    buildForm();
    // The picture label is found by the object name buildForm gives it; renaming it there alone
    // would make this a null dereference.
    m_placeholder->findChild<QLabel *>(QStringLiteral("NoDataPicLabel"))
        ->setPixmap(QPixmap::fromImage(QImage(QStringLiteral(":/picture/Resources/picture/default_charts.png"))));
    m_summary->setStyleSheet(
        QStringLiteral("QLabel{font-family: MicrosoftYaHeiUI;font-size:12px;color:rgba(0,0,0,0.40);};"));
    // A leave the window system never sent (a modal dialog came between)
    // still takes the hover look away.
    HoverLook::sendMissingLeaves(this);
}

CShowEchartsWidget::~CShowEchartsWidget()
{
    // The view is a child widget and outlives this destructor's body, while its handlers capture
    // this card. Clearing them keeps a late callback from reaching a card already half destroyed.
    if (m_view) {
        m_view->setLoadFinishedHandler(nullptr);
        m_view->setFailureHandler(nullptr);
    }
}

void CShowEchartsWidget::buildForm()
{
    setObjectName(QStringLiteral("CShowEchartsWidget"));
    setWindowTitle(QStringLiteral("CShowEchartsWidget"));
    resize(496, 425);

    m_layout = new QVBoxLayout(this);
    m_layout->setObjectName(QStringLiteral("verticalLayout"));
    m_layout->setSpacing(6);
    m_layout->setContentsMargins(11, 11, 11, 11);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("label"));
    m_title->setMinimumSize(0, 24);
    m_title->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_title);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("label_2"));
    m_summary->setMinimumSize(0, 20);
    m_summary->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(m_summary);

    m_placeholder = new QWidget(this);
    m_placeholder->setObjectName(QStringLiteral("widget_2"));
    auto *grid = new QGridLayout(m_placeholder);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    // Expanding spacers in rows 0 and 3 and columns 0 and 2 keep the picture centred at row 1,
    // column 1. The failure text spans all three columns of row 2, so its width does not stretch
    // the picture's column.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    auto *picture = new QLabel(m_placeholder);
    picture->setObjectName(QStringLiteral("NoDataPicLabel"));
    picture->setFixedSize(108, 108);
    grid->addWidget(picture, 1, 1);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    m_failure = new QLabel(QString::fromUtf8("图表加载失败，请重新打开统计面板"), m_placeholder);
    m_failure->setObjectName(QStringLiteral("chartFailureLabel"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setStyleSheet(
        QStringLiteral("QLabel{font-family: Microsoft YaHei UI;font-size:14px;color:rgba(0,0,0,0.60);}"));
    m_failure->hide();
    grid->addWidget(m_failure, 2, 0, 1, 3);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    m_layout->addWidget(m_placeholder, 1);
}

IChartView *CShowEchartsWidget::view()
{
    if (m_view)
        return m_view;
    // A null result is not remembered here, so each later call asks the loader again.
    m_view = ChartViewLoader::create(this);
    if (!m_view)
        return nullptr;
    QWidget *widget = m_view->widget();
    widget->setObjectName(QStringLiteral("webEngineView"));
    widget->setContextMenuPolicy(Qt::NoContextMenu);
    widget->hide();
    // Between the summary line and the placeholder.
    m_layout->insertWidget(2, widget, 1);
    m_view->setLoadFinishedHandler([this](bool ok) { onLoadFinished(ok); });
    m_view->setFailureHandler([this] { showFailure(); });
    return m_view;
}

void CShowEchartsWidget::onLoadFinished(bool ok)
{
    // A load cut short by the next one also ends with false; the next one's
    // success takes the message away again.
    if (!ok) {
        showFailure();
        return;
    }
    // Goes before updateECharts, which may still show the placeholder for an empty script; by then
    // it must carry the picture and not the failure text.
    showFailureText(false);
    updateECharts();
}

void CShowEchartsWidget::showFailure()
{
    // Does nothing without a view, so this path also serves a card whose view could not be made.
    showView(false);
    showFailureText(true);
    m_placeholder->show();
}

void CShowEchartsWidget::showFailureText(bool shown)
{
    // The placeholder's picture says "no data", which is not the case here.
    m_placeholder->findChild<QLabel *>(QStringLiteral("NoDataPicLabel"))->setVisible(!shown);
    m_failure->setVisible(shown);
}

void CShowEchartsWidget::showView(bool shown)
{
    if (m_view)
        m_view->widget()->setVisible(shown);
}

void CShowEchartsWidget::setChartType(int type)
{
    m_chartType = type;
    // The model type is read at this moment; a later change of it reaches the page file only
    // through another call.
    m_pageFile = QualityChartScript::pageFile(type, CDataCenter::instance()->getModelType());
    m_title->setText(QualityChartScript::title(type));
}

void CShowEchartsWidget::setQualityData(const _DataSetQualityAnalysis_ &analysis)
{
    m_analysis = analysis;
    m_hasData = true;
    const QString summary =
        QualityChartScript::summary(m_chartType, m_analysis, CDataCenter::instance()->getDataSetType());
    m_summary->setText(summary);
    m_summary->setVisible(!summary.isEmpty());

    IChartView *chart = view();
    if (!chart) {
        showFailure();
        return;
    }
    showView(true);
    chart->load(QUrl::fromLocalFile(ChartViewLoader::folder() + QLatin1Char('/') + m_pageFile));
}

void CShowEchartsWidget::updateECharts()
{
    // m_hasData is still false when this public slot is called before any setQualityData, which
    // lets the script builder tell that case from a stored analysis.
    const QString script = QualityChartScript::script(m_chartType, m_analysis,
                                                      CDataCenter::instance()->getDataSetType(), m_hasData);
    if (script.isEmpty() || !m_view) {
        showView(false);
        m_placeholder->show();
        return;
    }
    showView(true);
    m_view->runScript(script);
    m_placeholder->hide();
}

void CShowEchartsWidget::enterEvent(QEvent *event)
{
    emit signalEnterWidget(true);
    QWidget::enterEvent(event);
}

void CShowEchartsWidget::leaveEvent(QEvent *event)
{
    emit signalEnterWidget(false);
    QWidget::leaveEvent(event);
}

void CShowEchartsWidget::paintEvent(QPaintEvent *event)
{
    // A QWidget subclass with its own paintEvent gets its style sheet background and border only
    // by drawing PE_Widget itself.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    QWidget::paintEvent(event);
}
