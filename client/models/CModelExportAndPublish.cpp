/*
 * Joins the export and publish pages as two tabs and keeps the publication detail as a second page
 * of the same stack. A tab click, a change of model type or a request for a given version each
 * reloads the list of the tab it shows. The publish page's signal leads to the detail, and the
 * detail's cancel signal leads back to the export tab. Stack pages and tabs are addressed by
 * number, so the order in which they are added must stay as it is.
 */
#include "CModelExportAndPublish.h"

#include "CIssueModelDetail.h"
#include "CModelExport.h"
#include "CModelPublish.h"
#include "ModelChoice.h"
#include "hub/CDataCenter.h"

#include "CFancyTabWidget.h"

#include <QGridLayout>
#include <QPushButton>
#include <QStackedWidget>

CModelExportAndPublish::CModelExportAndPublish(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CModelExportAndPublish"));
    setWindowTitle(QStringLiteral("CModelExportAndPublish"));
    resize(1066, 646);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(16, 0, 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    grid->addWidget(m_stack, 0, 0);

    auto *tabPage = new QWidget;
    auto *tabGrid = new QGridLayout(tabPage);
    tabGrid->setSpacing(0);
    tabGrid->setContentsMargins(0, 0, 0, 0);
    m_tabs = new Lumafold::CFancyTabWidget(tabPage);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    m_tabs->setFrameShape(QFrame::StyledPanel);
    m_tabs->setFrameShadow(QFrame::Raised);
    tabGrid->addWidget(m_tabs, 0, 0);
    m_stack->addWidget(tabPage);

    // Made without a parent: addWidget() hands it to the stack, which then owns it. Added second,
    // it gets index 1, the value of DetailPage.
    m_detailPage = new CIssueModelDetail(nullptr);
    m_detailPage->setObjectName(QStringLiteral("m_CIssueModelDetail"));
    m_stack->addWidget(m_detailPage);
    initTabs();
}

CModelExportAndPublish::~CModelExportAndPublish() = default;

void CModelExportAndPublish::initTabs()
{
    m_tabs->setButtonMode(2);
    m_tabs->setStyleMode(2);
    m_tabs->setTabHeight(40);
    m_tabs->setTabWidth(104);
    m_tabs->setStyleSheet(QStringLiteral("Lumafold--CFancyTabWidget QTabBar{font-size:14px;}"));
    // The two tabs are fixed: no tab is added here.
    m_tabs->addButton()->hide();
    m_stack->setCurrentIndex(TabsPage);
    m_exportPage = new CModelExport(nullptr);
    m_tabs->addTab(m_exportPage, QString::fromUtf8("导出模型"));
    m_publishPage = new CModelPublish(nullptr);
    m_tabs->addTab(m_publishPage, QString::fromUtf8("发布模型"));
    // Reports clicks only. Code that moves to a tab with setCurrentIndex() has to load that tab's
    // list itself, as selectModelVersion() does.
    connect(m_tabs, &Lumafold::CFancyTabWidget::tabBarClicked, this, &CModelExportAndPublish::TabChanged);
    connect(m_publishPage, &CModelPublish::skipToIssueWidget, this,
            &CModelExportAndPublish::slotsChangeToIssueDetailWidget);
    connect(m_detailPage, &CIssueModelDetail::CancelIssueModel, this,
            &CModelExportAndPublish::slotsChangeToModelExportWidget);
}

void CModelExportAndPublish::slotSelectedTypeChanged()
{
    m_stack->setCurrentIndex(TabsPage);
    m_tabs->setCurrentIndex(0);
    m_exportPage->loadModelList();
}

void CModelExportAndPublish::TabChanged(int Index)
{
    // Other values do nothing, such as the -1 that Qt reports for a click beside the tabs.
    if (Index == 1)
        m_publishPage->loadModelList();
    else if (Index == 0)
        m_exportPage->loadModelList();
}

void CModelExportAndPublish::slotsChangeToIssueDetailWidget(int iModelID, int iModelVerID)
{
    m_stack->setCurrentIndex(DetailPage);
    m_detailPage->setIssueInfo(iModelID, iModelVerID);
    m_detailPage->setCrumbVisible(true);
}

void CModelExportAndPublish::slotsChangeToModelExportWidget()
{
    slotSelectedTypeChanged();
}

void CModelExportAndPublish::selectModelVersion(int modelID, int verID)
{
    if (!m_exportPage || !m_publishPage)
        return;
    // A cloud service version is published, never exported: it is chosen on
    // the publish tab, every other version on the export tab.
    _ModelVerInfo_ version;
    // The platform is read only if the lookup succeeded. An unknown version counts as not cloud
    // and so leads to the export tab.
    const bool cloud = CDataCenter::instance()->getModelVerByID(modelID, verID, version)
                       && ModelChoice::isCloudTarget(version.platform);
    m_stack->setCurrentIndex(TabsPage);
    m_tabs->setCurrentIndex(cloud ? 1 : 0);
    if (cloud) {
        // Chosen once the platform's list is read.
        m_publishPage->loadModelList(modelID, verID);
        return;
    }
    // This list comes from the cache and is filled when the call returns, so the selection can
    // follow directly. The publish page reads its list in the background and takes the ids along
    // instead.
    m_exportPage->loadModelList();
    m_exportPage->selectModelVersion(modelID, verID);
}
