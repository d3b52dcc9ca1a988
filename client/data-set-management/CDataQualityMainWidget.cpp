/*
 * Shows the quality analysis of one data set in three tabs and lets the user start a new one.
 * showSetInfo queries the result, starts the first analysis itself if there has been none, and
 * gives the same result to the three tabs. m_refreshAllowed links the steps: it is false while an
 * analysis runs, and SlotReflash then ignores clicks. The button and the time label are outside
 * the layout, so placeControls has to run after a change of width.
 */
#include "data-set-management/CDataQualityMainWidget.h"

#include "hub/ClientConstants.h"
#include "data-set-management/DataSetResources.h"

#include "data-set-management/DataQualityOverView.h"
#include "data-set-management/ImageQualityDiagnosis.h"
#include "data-set-management/TargetQualityDiagnosis.h"
#include "hub/CDataCenter.h"

#include "CFancyTabWidget.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>

#include <string>

namespace {

const char kRefreshIcon[] = ":/picture/Resources/picture/update.svg";
// Compared with analysis.status: the first makes the button busy, the second together with a
// failed query starts the first analysis.
const int kQueryRunning = 1;
const int kNeverAnalysed = 2;

}  // namespace

CDataQualityMainWidget::CDataQualityMainWidget(QWidget *parent)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();

    m_tabs->setButtonMode(2);
    m_tabs->setStyleMode(2);
    m_tabs->setTabHeight(48);
    // The three tabs are fixed: no tab is added here.
    m_tabs->addButton()->hide();
    // A Qt style sheet writes the :: of a namespaced class as two hyphens.
    m_tabs->setStyleSheet(QStringLiteral("Lumafold--CFancyTabWidget QTabBar{font-size:14px; font-weight:400;}"));
    m_overview = new DataQualityOverView(this);
    m_pictureQuality = new ImageQualityDiagnosis(this);
    m_targetQuality = new TargetQualityDiagnosis(this);
    m_tabs->addTab(m_overview, QStringLiteral("概览"));
    m_tabs->addTab(m_pictureQuality, QStringLiteral("图像质量诊断"));
    m_tabs->addTab(m_targetQuality, QStringLiteral("目标质量诊断"));

    // Created after the tabs and as their sibling, so it is stacked above them and can lie over
    // the tab bar.
    m_refreshButton = new Lumafold::CPushButton(this);
    m_refreshButton->setObjectName(QStringLiteral("m_pReflashBtn"));
    m_refreshButton->setFixedSize(96, 32);
    m_refreshButton->setIcon(QIcon(QString::fromLatin1(kRefreshIcon)));
    m_refreshButton->setIconSize(QSize(16, 16));
    connect(m_refreshButton, &QPushButton::clicked, this, &CDataQualityMainWidget::SlotReflash);

    m_timeLabel = new QLabel(this);
    m_timeLabel->setObjectName(QStringLiteral("m_pLastTimeLabel"));
    m_timeLabel->setFixedSize(200, 32);
    m_timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_timeLabel->setStyleSheet(
        QStringLiteral("QLabel{font-family: MicrosoftYaHeiUI;font-size:12px;color:rgba(0,0,0,0.40);};"));

    connect(m_tabs, &Lumafold::CFancyTabWidget::currentChanged, this, &CDataQualityMainWidget::SlotCurrentChanged);
}

void CDataQualityMainWidget::buildForm()
{
    setObjectName(QStringLiteral("CDataQualityMainWidget"));
    setWindowTitle(QStringLiteral("CDataQualityMainWidget"));
    resize(879, 414);
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new Lumafold::CFancyTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TypeSelectBar"));
    m_tabs->setFrameShape(QFrame::StyledPanel);
    m_tabs->setFrameShadow(QFrame::Raised);
    grid->addWidget(m_tabs, 0, 0);
}

void CDataQualityMainWidget::showSetInfo(int dataSetId)
{
    _DataSetQualityAnalysis_ analysis;
    std::string error;
    CDataCenter *center = CDataCenter::instance();
    const bool ok = center->queryQualityAnalysis(dataSetId, analysis, error);
    // Has to come before SlotReflash below, which takes the id of the data set to analyse from
    // m_dataSet.
    if (!center->getDataSetByID(dataSetId, m_dataSet))
        TARNET_LOG(TARNET_ERROR, kModule, "[%s line=%d] getDataSetByID failed, DatasetID:%d",
                   "CDataQualityMainWidget::showSetInfo", __LINE__, dataSetId);

    if (!ok && analysis.status == kNeverAnalysed) {
        m_timeLabel->hide();
        // SlotReflash returns at once unless this is set, and it may still be false from the start
        // or from a running analysis shown before.
        m_refreshAllowed = true;
        SlotReflash();
        // SlotReflash reports nothing back; a successful start is seen by the flag having turned
        // false again.
        if (!m_refreshAllowed) {  // started; a refused start keeps its own toast
            analysis.status = kQueryRunning;
            showFirstAnalysisToast();
        }
    } else {
        m_timeLabel->setText(QStringLiteral("最近刷新时间\n") + QString::fromStdString(analysis.createTime));
        m_timeLabel->show();
    }
    // The status was set to running above if a first analysis has just started, so this call keeps
    // the button busy instead of releasing it.
    setRefreshing(analysis.status != kQueryRunning);

    m_overview->setQualityData(analysis);
    m_pictureQuality->setQualityData(analysis);
    m_targetQuality->setQualityData(analysis);
}

// True means idle and clickable, false means an analysis is running. The busy text is longer, so
// the button grows from 96 to 146 and both controls have to be placed again.
void CDataQualityMainWidget::setRefreshing(bool idle)
{
    m_refreshAllowed = idle;
    if (idle) {
        m_refreshButton->setFixedSize(96, 32);
        m_refreshButton->setText(QStringLiteral("刷新"));
    } else {
        m_refreshButton->setFixedSize(146, 32);
        m_refreshButton->setText(QStringLiteral("刷新中,请稍后..."));
    }
    m_refreshButton->setIcon(QIcon(QString::fromLatin1(kRefreshIcon)));
    m_refreshButton->setIconSize(QSize(16, 16));
    placeControls();
}

// Asks for a new analysis and turns the button busy only if it was accepted. After a refusal the
// flag stays true, so the user can try again.
void CDataQualityMainWidget::SlotReflash()
{
    if (!m_timeLabel || !m_refreshAllowed)
        return;
    std::string error;
    if (!CDataCenter::instance()->startDataSetQualityAnalysis(m_dataSet.dataSetID, error)) {
        // A busy button would wait for an analysis that never started.
        TARNET_LOG(TARNET_ERROR, kModule, "quality analysis of data set %d did not start: %s", m_dataSet.dataSetID,
                   error.c_str());
        showToast(QStringLiteral("质量诊断启动失败：") + QString::fromStdString(error), 1);
        return;
    }
    setRefreshing(false);
}

void CDataQualityMainWidget::setButtonIcon(int)
{
    if (!m_movie || !m_refreshButton)
        return;
    m_refreshButton->setIcon(QIcon(m_movie->currentPixmap()));
}

void CDataQualityMainWidget::removeIcon(QMovie::MovieState state)
{
    if (state != QMovie::Running && m_refreshButton)
        m_refreshButton->setIcon(QIcon());
}

void CDataQualityMainWidget::SlotCurrentChanged(int)
{
}

void CDataQualityMainWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

// Places both from the right edge. At a width of 879 with a 96 wide button, the button starts at
// 751 and the 200 wide label at 539; the label ends at 739, which leaves a gap of 12.
void CDataQualityMainWidget::placeControls()
{
    const int buttonWidth = m_refreshButton ? m_refreshButton->width() : 0;
    if (m_refreshButton)
        m_refreshButton->move(width() - buttonWidth - 32, 12);
    if (m_timeLabel)
        m_timeLabel->move(width() - buttonWidth - m_timeLabel->width() - 44, 12);
}

void CDataQualityMainWidget::showFirstAnalysisToast()
{
    showToast(QStringLiteral("首次进行质量诊断，需要耗费较长时间"), 0);
}

// Reuses one message widget for all toasts, so a new text replaces the last. State is 0 for a
// notice and 1 for a failure.
void CDataQualityMainWidget::showToast(const QString &text, int state)
{
    if (!m_toast)
        m_toast = new Lumafold::CNomalMessage(this);
    Lumafold::CNomalMessage *toast = m_toast;
    toast->setFixedSize(320, 48);
    // Centred on the page in screen coordinates: at a width of 879 the 320 wide toast starts 439 -
    // 160 = 279 from the page's left edge.
    const QPoint anchor = mapToGlobal(QPoint(width() / 2, 10));
    toast->move(anchor.x() - toast->width() / 2, anchor.y());
    toast->setMsgText(text);
    toast->setState(state);
    toast->show();
}
