/*
 * Hosts the training pages in one stacked widget and moves between the record list, the creation
 * page and the page shown when there are no models. The breadcrumb and m_pageHistory describe the
 * same path and are changed side by side: opening the creation page adds to both, and going back
 * shortens both. Cancel, the return button and a breadcrumb click all end in
 * slotsCrumbNodeClicked, so the way back is written once.
 */
#include "training/CTrainModelMainPage.h"

#include "hub/widgets/AICrumb.h"
#include "training/CCreateTrainModelMainPage.h"
#include "training/CTrainModelTableView.h"
#include "training/NOModelTrainWidget.h"
#include "training/TrainingResources.h"
#include "ui_CTrainModelMainPage.h"

CTrainModelMainPage::CTrainModelMainPage(QWidget *parent)
    : QWidget(parent)
    , m_ui(new Ui::CTrainModelMainPage)
{
    initTrainingResources();
    m_ui->setupUi(this);
    // The pages are created without a parent, and addWidget hands each one to the stacked widget.
    // They are later shown by index, so the order of these addWidget calls must agree with the
    // page constants.
    m_records = new CTrainModelTableView(nullptr);
    m_records->setObjectName(QStringLiteral("m_CTrainModelTableView"));
    m_ui->stackedWidget->addWidget(m_records);
    m_create = new CCreateTrainModelMainPage(nullptr);
    m_create->setObjectName(QStringLiteral("m_CCreateTrainModelMainPage"));
    m_ui->stackedWidget->addWidget(m_create);
    m_noModel = new NOModelTrainWidget(nullptr);
    m_noModel->setObjectName(QStringLiteral("m_NOModelTrainWidget"));
    m_ui->stackedWidget->addWidget(m_noModel);
    m_ui->stackedWidget->setCurrentIndex(CreatePage);
    initPage();
}

CTrainModelMainPage::~CTrainModelMainPage() = default;

AICrumb *CTrainModelMainPage::crumb() const
{
    return m_ui->m_crumbFrame;
}

QWidget *CTrainModelMainPage::titleBar() const
{
    return m_ui->m_TitleModelMangerFrame;
}

QWidget *CTrainModelMainPage::returnButton() const
{
    return m_ui->ReturnIconButton;
}

int CTrainModelMainPage::currentPage() const
{
    return m_ui->stackedWidget->currentIndex();
}

void CTrainModelMainPage::initPage()
{
    m_ui->ReturnIconButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_ui->ReturnIconButton->setIconSize(QSize(24, 24));
    showTitleBar(false);
    m_ui->ReturnIconButton->showHoverCursor(true);
    m_ui->m_crumbFrame->setCrumbList({tr("训练模型")});
    m_ui->stackedWidget->setCurrentIndex(RecordsPage);

    connect(m_records, &CTrainModelTableView::signalMouseButtonPress, this,
            &CTrainModelMainPage::slotsSkipToCreateModelMainPage);
    connect(m_ui->m_crumbFrame, &AICrumb::sig_nodeSelected, this, &CTrainModelMainPage::slotsCrumbNodeClicked);
    connect(m_create, &CCreateTrainModelMainPage::signalCancelBtnClicked, this,
            &CTrainModelMainPage::slotsCancelBtnClicked);
    connect(this, &CTrainModelMainPage::signalChangeTrainChildPage, m_create,
            &CCreateTrainModelMainPage::slotUpdateChildTypePage);
    connect(m_create, &CCreateTrainModelMainPage::skipToCreateSetTipsView, this,
            &CTrainModelMainPage::skipToCreateSetTipsView);
    connect(m_noModel, &NOModelTrainWidget::SwitchToModelCreateWidget, this,
            &CTrainModelMainPage::SwitchToModelCreateWidget);
    connect(m_ui->ReturnIconButton, &QPushButton::clicked, this, &CTrainModelMainPage::slotCrumbReturnBtnClicked);
}

void CTrainModelMainPage::showTitleBar(bool shown)
{
    m_ui->ReturnIconButton->setVisible(shown);
    m_ui->m_TitleModelMangerFrame->setVisible(shown);
}

// Refuses a page that is already last in the history and tells the caller so. With a history of
// records and creation, pushing creation again returns false and nothing grows.
bool CTrainModelMainPage::pushPage(int index)
{
    if (!m_pageHistory.isEmpty() && m_pageHistory.last() == index)
        return false;
    m_pageHistory.append(index);
    return true;
}

// Removes from the end, so the remaining indexes stay valid: of three crumbs, index 2 goes first,
// then 1, and the root stays.
void CTrainModelMainPage::trimCrumb()
{
    while (m_ui->m_crumbFrame->count() > 1)
        m_ui->m_crumbFrame->removeCrumb(m_ui->m_crumbFrame->count() - 1);
}

// Starts again from the root for the newly selected type. When there are no records the history
// stays empty, which makes slotCrumbReturnBtnClicked do nothing until pages are pushed again.
void CTrainModelMainPage::slotSelectedTypeChanged()
{
    trimCrumb();
    m_pageHistory.clear();
    if (!m_records->showModelItemInfo()) {
        // The breadcrumb is back at its root, so the title bar goes with it.
        showTitleBar(false);
        slotSwitchToNOTrainModelWidget();
        return;
    }
    pushPage(RecordsPage);
    m_ui->stackedWidget->setCurrentIndex(RecordsPage);
    // Both objects live in the GUI thread, so the connected slot has finished its update before
    // resetChildPages is called.
    emit signalChangeTrainChildPage();
    m_create->resetChildPages();
    showTitleBar(false);
}

void CTrainModelMainPage::slotsSkipToCreateModelMainPage()
{
    // Without this check a repeated request would add a second creation crumb for the same page.
    if (!pushPage(CreatePage))
        return;
    m_create->slotShowPrimaryWidget();
    m_ui->stackedWidget->setCurrentIndex(CreatePage);
    m_ui->m_crumbFrame->addCrumb(tr("创建模型训练"));
    showTitleBar(true);
}

void CTrainModelMainPage::slotSwitchToNOTrainModelWidget()
{
    m_ui->stackedWidget->setCurrentIndex(NoModelPage);
}

void CTrainModelMainPage::slotsCrumbNodeClicked(int Index)
{
    // With only the root crumb left there is nowhere to go back to, so the record list is not
    // reloaded either.
    if (m_ui->m_crumbFrame->count() <= 1)
        return;
    if (Index == 0) {
        trimCrumb();
        while (m_pageHistory.size() > 1)
            m_pageHistory.removeLast();
        showTitleBar(false);
    }
    m_ui->stackedWidget->setCurrentIndex(RecordsPage);
    // After a return to the root the history usually holds just the records page, so this push is
    // refused and the history does not grow with each round trip.
    pushPage(RecordsPage);
    m_records->showModelItemInfo();
    m_create->resetChildPages();
}

void CTrainModelMainPage::slotsCancelBtnClicked()
{
    slotsCrumbNodeClicked(0);
}

void CTrainModelMainPage::slotCrumbReturnBtnClicked()
{
    // The target is the entry before the last: with records and creation in the history, 2 - 2
    // gives 0, the root. A shorter history has no previous page.
    if (m_pageHistory.size() >= 2)
        slotsCrumbNodeClicked(m_pageHistory.size() - 2);
}
