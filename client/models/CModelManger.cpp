/*
 * Runs the model area as a stack of six pages under a title bar and keeps the shown page,
 * m_pageHistory and the crumb titles in step. Slots that open a page push it, show it and add a
 * title; the ways back meet in slotsCrumbNodeClicked(), which cuts history and crumb to the same
 * depth and refreshes the page it shows. Building goes from the frame over the single pages to
 * initPage(), which connects the pages and so needs them all. The navigation slots use the page
 * pointers unchecked and need a whole area.
 */
#include "CModelManger.h"

#include "ModelResources.h"
#include "CCreateModelWidget.h"
#include "CIssueModelDetail.h"
#include "CModelTableView.h"
#include "CSingleModelViewWidget.h"
#include "CWithoutModelTips.h"
#include "EmptyTrainModelWidget.h"
#include "hub/widgets/AICrumb.h"

#include "CIconPushButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

CModelManger::CModelManger(QWidget *parent)
    : CModelManger(parent, BuiltInParts)
{
    // Each call makes one part, so the empty body is enough; the loop ends when the area is whole.
    while (!buildNextPart()) {
    }
}

CModelManger::CModelManger(QWidget *parent, InParts)
    : QWidget(parent)
{
    initModelResources();
    buildFrame();
}

CModelManger::~CModelManger() = default;

// Calls one to six make pages 0 to 5. The seventh runs initPage() and raises m_partsMade to 7,
// which is above kPageCount, so isWhole() becomes true. Further calls change nothing and return
// true.
bool CModelManger::buildNextPart()
{
    if (isWhole())
        return true;
    if (m_partsMade < kPageCount)
        makePage(m_partsMade);
    else
        initPage();
    ++m_partsMade;
    return isWhole();
}

void CModelManger::buildFrame()
{
    setObjectName(QStringLiteral("CModelManger"));
    setWindowTitle(QStringLiteral("CModelManger"));
    resize(1296, 595);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(16, 4, 16, 0);
    grid->setSpacing(0);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->setContentsMargins(0, 8, 0, 0);

    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("m_TitleFrame"));
    m_titleFrame->setFixedHeight(32);
    auto *title = new QHBoxLayout(m_titleFrame);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(0);
    m_returnButton = new Lumafold::CIconPushButton(m_titleFrame);
    m_returnButton->setObjectName(QStringLiteral("m_ReturnBtn"));
    m_returnButton->setFixedSize(32, 32);
    title->addWidget(m_returnButton);
    m_crumb = new AICrumb(m_titleFrame);
    m_crumb->setObjectName(QStringLiteral("m_Crumb"));
    m_crumb->setMinimumSize(1000, 32);
    title->addWidget(m_crumb);
    title->addStretch(1);
    column->addWidget(m_titleFrame);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    column->addWidget(m_stack, 1);
    grid->addLayout(column, 0, 0);
}

// Each page is made inside the stack that shows it, so that its widgets take
// their style once instead of again when moved into the stack.
void CModelManger::makePage(int page)
{
    QWidget *made = nullptr;
    switch (page) {
    case FormPage:
        made = m_createForm = new CCreateModelWidget(m_stack);
        break;
    case ListPage:
        made = m_modelList = new CModelTableView(m_stack);
        break;
    case VersionsPage:
        made = m_versionsPage = new CSingleModelViewWidget(m_stack);
        break;
    case NoModelPage:
        made = m_noModelPage = new CWithoutModelTips(m_stack);
        break;
    case DetailPage:
        made = m_detailPage = new CIssueModelDetail(m_stack);
        break;
    case NoVersionPage:
        made = m_noVersionPage = new EmptyTrainModelWidget(m_stack);
        break;
    default:
        return;
    }
    // addWidget() appends, so a page's stack index equals its Page value only because
    // buildNextPart() asks for the pages in rising order from 0.
    m_stack->addWidget(made);
}

void CModelManger::initPage()
{
    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(24, 24));
    m_returnButton->showHoverCursor(true);
    m_returnButton->hide();
    m_crumb->setCrumbList({QString::fromUtf8("模型管理")});
    // Shows the list without entering it in the history. slotSelectedTypeChanged() sets that base
    // entry and has to run before other pages are opened, or history and crumb differ in depth.
    m_stack->setCurrentIndex(ListPage);
    setTitleBarVisible(false);

    connect(m_modelList, &CModelTableView::signalModelViewed, this, &CModelManger::slotSkipToSingleModelViewWidget);
    connect(m_modelList, &CModelTableView::signalCreateDataSet, this, &CModelManger::switchToCreateDataSet);
    connect(m_crumb, &AICrumb::sig_nodeSelected, this, &CModelManger::slotsCrumbNodeClicked);
    connect(m_createForm, &CCreateModelWidget::signalCancelBtnClicked, this, &CModelManger::slotsCancelBtnClicked);
    connect(m_createForm, &CCreateModelWidget::signalModelCreated, this, &CModelManger::slotsModelCreateBtnClicked);
    connect(m_createForm, &CCreateModelWidget::signalModelModfied, this, &CModelManger::slotsModelModfyBtnClicked);
    connect(m_versionsPage, &CSingleModelViewWidget::signalTablePublishDetailClicked, this,
            &CModelManger::slotsChangeToDetailWidget);
    connect(m_detailPage, &CIssueModelDetail::CancelIssueModel, this, &CModelManger::slotsCancelPublishModel);
    connect(m_noVersionPage, &EmptyTrainModelWidget::switchToTrainModelWidget, this,
            &CModelManger::slotsswitchToTrainModelWidget);
    connect(m_returnButton, &QPushButton::clicked, this, &CModelManger::slotCrumbReturnBtnClicked);
}

bool CModelManger::pushPage(int page)
{
    // Only the top entry is compared. With a history of 1, 2 a push of 2 returns false, which
    // tells the caller not to add a second crumb title, while a push of 4 gives 1, 2, 4.
    if (!m_pageHistory.isEmpty() && m_pageHistory.last() == page)
        return false;
    m_pageHistory.append(page);
    return true;
}

void CModelManger::setTitleBarVisible(bool visible)
{
    // The button is set along with its frame: initPage() hid it explicitly, and showing the parent
    // alone would not bring it back.
    m_returnButton->setVisible(visible);
    m_titleFrame->setVisible(visible);
}

void CModelManger::trimCrumb(int titles)
{
    // Ends only because selecting the last node makes the crumb shorter. A crumb with no more than
    // the wanted number of titles is left alone.
    while (m_crumb->count() > titles)
        m_crumb->setCurrentNode(m_crumb->count() - 1);
}

void CModelManger::slotSelectedTypeChanged()
{
    trimCrumb(1);
    // Emptied completely, so the push that follows cannot be refused and ListPage becomes the only
    // entry.
    m_pageHistory.clear();
    pushPage(ListPage);
    m_stack->setCurrentIndex(ListPage);
    m_createForm->ClearContent();
    m_modelList->showModelInfo();
    setTitleBarVisible(false);
}

void CModelManger::slotsCrumbNodeClicked(int Index)
{
    // With a single title there is nothing to go back to, so the slots that return through here do
    // nothing then.
    if (m_crumb->count() < 2)
        return;
    if (Index == 0) {
        trimCrumb(1);
        while (m_pageHistory.size() > 1)
            m_pageHistory.removeLast();
        m_stack->setCurrentIndex(ListPage);
        // Adds nothing when the remaining entry is already ListPage; it sets the base entry if the
        // history was empty.
        pushPage(ListPage);
        m_createForm->ClearContent();
        m_modelList->showModelInfo();
        setTitleBarVisible(false);
    } else if (Index == 1) {
        trimCrumb(2);
        // From the publication detail the history 1, 2, 4 becomes 1, 2 and the crumb keeps two
        // titles. Node 1 stands for the versions page here, whose data is read again below.
        while (m_pageHistory.size() > 2)
            m_pageHistory.removeLast();
        m_stack->setCurrentIndex(VersionsPage);
        m_versionsPage->showprevirerModelInfo();
        if (m_pageHistory.size() > 1)
            setTitleBarVisible(true);
    }
}

void CModelManger::slotCrumbReturnBtnClicked()
{
    // Takes the entry just below the top as a crumb index: three entries give node 1, two give
    // node 0. This works only while history and crumb have the same depth.
    if (m_pageHistory.size() >= 2)
        slotsCrumbNodeClicked(m_pageHistory.size() - 2);
}

void CModelManger::slotsCreateModelBtnClicked()
{
    m_stack->setCurrentIndex(FormPage);
    // If the form is on top already, what the user typed stays and no second title is added.
    if (!pushPage(FormPage))
        return;
    setTitleBarVisible(true);
    m_createForm->ClearContent();
    m_crumb->addCrumb(QString::fromUtf8("创建模型"));
    m_createForm->showCreateModelInfo();
}

void CModelManger::slotSkipToSingleModelViewWidget(int ModelType, int ModelIndex, QString ModelName)
{
    // Without versions to show, the empty page takes over under the same model name, and
    // VersionsPage is not pushed.
    if (!m_versionsPage->showParticularModelInfo(ModelType, ModelIndex)) {
        slotsSwitchToEmptyTrainModelWidget(ModelName);
        return;
    }
    if (!pushPage(VersionsPage))
        return;
    m_stack->setCurrentIndex(VersionsPage);
    setTitleBarVisible(true);
    m_crumb->addCrumb(ModelName);
}

void CModelManger::slotSkipToModelMangerViewWidget(int ModelType, int ModelIndex)
{
    if (!pushPage(FormPage))
        return;
    m_stack->setCurrentIndex(FormPage);
    setTitleBarVisible(true);
    m_crumb->addCrumb(QString::fromUtf8("编辑模型"));
    // Cleared before the model's data is filled in; the other way round the form would end up
    // empty.
    m_createForm->ClearContent();
    m_createForm->showParticularModelInfo(ModelType, ModelIndex);
}

void CModelManger::slotsCancelBtnClicked()
{
    slotsCrumbNodeClicked(0);
    m_versionsPage->showprevirerModelInfo();
}

void CModelManger::slotsChangeToDetailWidget(int iModelID, int iModelVerID)
{
    // Opened from the versions page, this is the third level. slotsCancelPublishModel() relies on
    // that when it returns to node 1.
    if (!pushPage(DetailPage))
        return;
    m_stack->setCurrentIndex(DetailPage);
    setTitleBarVisible(true);
    m_crumb->addCrumb(QString::fromUtf8("模型发布详情"));
    m_detailPage->setIssueInfo(iModelID, iModelVerID);
}

void CModelManger::slotsCancelPublishModel()
{
    slotsCrumbNodeClicked(1);
}

void CModelManger::slotsSwitchToEmptyTrainModelWidget(QString Modelname)
{
    if (!pushPage(NoVersionPage))
        return;
    m_stack->setCurrentIndex(NoVersionPage);
    m_crumb->addCrumb(Modelname);
    setTitleBarVisible(true);
}

void CModelManger::slotsswitchToTrainModelWidget()
{
    emit switchToTrainModelWidget();
}

void CModelManger::slotsModelCreateBtnClicked()
{
    slotsCrumbNodeClicked(0);
}

void CModelManger::slotsModelModfyBtnClicked()
{
    // After an edit, as after a creation, the user lands on the list, which is read again there so
    // that it shows the change.
    slotsCrumbNodeClicked(0);
}
