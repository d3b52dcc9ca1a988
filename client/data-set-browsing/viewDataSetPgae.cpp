#include "data-set-browsing/viewDataSetPgae.h"

#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CAIRadioGroup.h"

#include "CIconTextPushButton.h"
#include "CLinkButton.h"
#include "CNomalMessage.h"
#include "CScrollArea.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Lumafold;

namespace {

const char kModule[] = "TalveroUI";
const char kPlaceholderPicture[] = ":/picture/Resources/picture/defaultPlot.png";
const QList<int> kPageSizes = {10, 20, 30, 40};

enum PicState { StateAll = 0, StateMarked = 1, StateUnmarked = 2, StateWithTargets = 3, StateWithoutTargets = 4 };

CIconTextPushButton *actionButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new CIconTextPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(96, 32);
    return button;
}

} // namespace

viewDataSetPgae::viewDataSetPgae(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewDataSetPgae"));
    setWindowTitle(QStringLiteral("viewDataSetPgae"));
    resize(1285, 492);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    qRegisterMetaType<QList<_DownloadPicInfo_>>("QList<DownloadPicInfo >");
    qRegisterMetaType<DataSetVerInfo>("DataSetVerInfo");

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 15, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(8);
    grid->addLayout(column, 0, 0);

    auto *topRow = new QHBoxLayout;
    topRow->setSpacing(8);
    m_uploadBtn = actionButton(QStringLiteral("UploadPicbtn"), tr("上传图片"), this);
    m_setTipsBtn = actionButton(QStringLiteral("setTipsBtn"), tr("设置标签"), this);
    m_markBtn = actionButton(QStringLiteral("MarkPicBtn"), tr("标注图片"), this);
    topRow->addWidget(m_uploadBtn);
    topRow->addWidget(m_setTipsBtn);
    topRow->addWidget(m_markBtn);
    topRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_qualityBtn = new CLinkButton(tr("查看统计面板>>"), this);
    m_qualityBtn->setObjectName(QStringLiteral("ViewDataQualitybtn"));
    m_qualityBtn->setFixedSize(105, 32);
    m_qualityBtn->hide();
    topRow->addWidget(m_qualityBtn);
    column->addLayout(topRow);

    m_tableTitleFrame = new QFrame(this);
    m_tableTitleFrame->setObjectName(QStringLiteral("tableTitleFrame"));
    auto *titleRow = new QHBoxLayout(m_tableTitleFrame);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 8, 0, 0);
    m_tabs = new CAIRadioGroup(m_tableTitleFrame);
    m_tabs->setObjectName(QStringLiteral("m_TableTitleFrame"));
    m_tabs->setFixedSize(750, 32);
    titleRow->addWidget(m_tabs);
    titleRow->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_tableTitleFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_tableTitleFrame);

    m_scrollArea = new CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    column->addWidget(m_scrollArea, 1);

    m_pageCtrl = new CAIPagingCtrl(this);
    m_pageCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pageCtrl->setFixedHeight(56);
    column->addWidget(m_pageCtrl);

    m_pageCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_pageCtrl->setPageSizeIndex(0);
    m_pageCtrl->setPageSizes(0, kPageSizes);
    connectPageNumber();
    connectCurrentPage();

    connect(this, &viewDataSetPgae::UpdataWidget, this, &viewDataSetPgae::updatashowPicWidget, Qt::QueuedConnection);

    m_flow = new PicFlowOutWidget;
    m_flow->setObjectName(QStringLiteral("m_PicshowWidget"));
    m_flow->setAttribute(Qt::WA_StyledBackground);
    m_flow->setStyleSheet(QStringLiteral("QWidget#m_PicshowWidget{background-color:#ffffff;}"));
    m_scrollArea->setWidget(m_flow);
    m_ReLoadPictureWidget = new EmptyReLoadPictureWidget;

    m_core = CDataCenter::instance()->getCore();
    if (m_core)
        connect(m_core, &TalveroCore::downloadPicRes, this, &viewDataSetPgae::slotdownloadPicRes,
                Qt::QueuedConnection);

    m_tabs->setButtons(tr("全部"));
    m_tabs->setButtons(tr("有目标标注"));
    m_tabs->setButtons(tr("无目标标注"));
    m_tabs->setButtons(tr("未标注"));
    m_tabs->setChecked(0);
    connect(m_tabs, &CAIRadioGroup::buttonClicked, this, &viewDataSetPgae::TitleFrameClicked);

    m_qualityBtn->setMode(1);
    connect(m_qualityBtn, &CLinkButton::clicked, this,
            [this]() { emit skipTo_DataQualityDiagnosis_Widget(m_dataSetId); });
}

viewDataSetPgae::~viewDataSetPgae()
{
    // The panel is not in the scroll area while the flow is.
    if (m_scrollArea->widget() != m_ReLoadPictureWidget)
        delete m_ReLoadPictureWidget;
}

void viewDataSetPgae::connectPageNumber()
{
    connect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &viewDataSetPgae::slotpageNumberChange,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

void viewDataSetPgae::connectCurrentPage()
{
    connect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &viewDataSetPgae::slotcurrentpageChange,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
}

int viewDataSetPgae::pageStart() const
{
    return m_pageCtrl->pageSize() * m_pageCtrl->currentPage() + 1;
}

int viewDataSetPgae::pageEnd() const
{
    return (m_pageCtrl->currentPage() + 1) * m_pageCtrl->pageSize();
}

void viewDataSetPgae::putIntoScrollArea(QWidget *widget)
{
    if (m_scrollArea->widget() == widget)
        return;
    // takeWidget keeps the widget alive for the next time it is shown.
    m_scrollArea->takeWidget();
    m_scrollArea->setWidget(widget);
}

bool viewDataSetPgae::showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState)
{
    DownloadPicParam request;
    m_dataSetId = setID;
    m_tagId = setTipsID;
    m_tagName = setTipsName;
    m_tagLabel = Tagname;
    m_TipsName = setTipsName;

    m_dataSet = DataSetVerInfo();
    DataSetVerInfo record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record))
        return false;
    m_dataSet = record;
    prepareDownloadParam(request, m_dataSet);

    CDataCenter::instance()->stopDownloadPic();
    m_store.clear();
    m_flow->stopShowTask();
    m_flow->resetAllThumbnails();

    request.PicState = picState;
    m_requestedState = picState;
    request.startIndex = pageStart();
    request.endIndex = pageEnd();
    if (CDataCenter::instance()->startDownloadPic(request, m_taskId)) {
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] start dowload pics,enPicState is:%d",
                  "viewDataSetPgae::showPicInfo", __LINE__, picState);
        m_firstResult = true;
    } else {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] can not dowload pics", "viewDataSetPgae::showPicInfo",
                  __LINE__);
    }

    const int type = CDataCenter::instance()->getApplicationType();
    if (m_dataSet.fileNum >= 1) {
        putIntoScrollArea(m_flow);
        m_listShown = true;
        if (type != 0 && type != 3)
            m_tableTitleFrame->show();
        updateFilterTabs();
        showListState();
        return true;
    }
    m_ReLoadPictureWidget->setEmptyState(type);
    putIntoScrollArea(m_ReLoadPictureWidget);
    m_listShown = false;
    m_tableTitleFrame->hide();
    return true;
}

void viewDataSetPgae::prepareDownloadParam(DownloadPicParam &request, const DataSetVerInfo &record)
{
    const int type = CDataCenter::instance()->getApplicationType();
    const bool byTag = type == 0 || type == 3;
    m_setTipsBtn->setVisible(type == 1 ? m_setTipsBtn->isVisible() : !(type == 0 || type == 3 || type == 5));
    m_markBtn->setVisible(type != 0);
    m_uploadBtn->setVisible(type <= 3 || type == 5);
    m_qualityBtn->setVisible(type == 1);
    request.dataSetID = m_dataSetId;
    if (byTag) {
        request.tagFilter = m_tagId.toStdString();
        request.labelText = m_tagName.toStdString();
    } else if (type != 5) {
        m_TipsName.clear();
        emit signalBeginToGetTargetInfo(record);
    }
}

bool viewDataSetPgae::updateFilterTabs()
{
    _DataSetPicInfo_ counts;
    const bool read = CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSetId, counts);
    if (!read)
        counts = _DataSetPicInfo_();
    const int with = counts.validLabelFileNum;
    const int without = counts.noTagFileNum;
    const int unmarked = counts.noLabelFileNum;
    const int waiting = counts.waitConfirmFileNum;
    const int total = with + without + unmarked + waiting;
    m_markedCount = with + without;
    m_waitingCount = waiting;
    m_tabs->setButtonText(0, tr("全部 (%1)").arg(total));
    if (CDataCenter::instance()->getApplicationType() == 5) {
        m_tabs->setButtonText(1, tr("已标注 (%1)").arg(m_markedCount));
        m_tabs->setButtonText(2, tr("未标注 (%1)").arg(unmarked));
        m_tabs->setButtonText(3, QString());
    } else {
        m_tabs->setButtonText(1, tr("有目标标注 (%1)").arg(with));
        m_tabs->setButtonText(2, tr("无目标标注 (%1)").arg(without));
        m_tabs->setButtonText(3, tr("未标注 (%1)").arg(unmarked));
    }
    return read;
}

void viewDataSetPgae::showListState()
{
    const int type = CDataCenter::instance()->getApplicationType();
    const bool byTag = type == 0 || type == 3;
    m_tabs->setVisible(!byTag);
    m_tableTitleFrame->setVisible(!byTag);
    m_tabs->updateBorderStyle(3, type == 4 || type == 5);
}

void viewDataSetPgae::slotdownloadPicRes(DownloadPicInfo &record)
{
    if (record.dataSetID != m_dataSet.dataSetID || record.taskId != m_taskId || m_taskId < 0)
        return;
    if (!m_listShown) {
        const int type = CDataCenter::instance()->getApplicationType();
        m_setTipsBtn->setVisible(type == 1 || type == 2 || type == 4 || type > 5);
        m_markBtn->setVisible(type != 0);
        m_uploadBtn->setVisible(type <= 3);
        putIntoScrollArea(m_flow);
        m_pageCtrl->setCurrentPageSilent(0);
        m_listShown = true;
        if (type != 0 && type != 3)
            m_tableTitleFrame->show();
    }
    if (m_firstResult) {
        m_firstResult = false;
        m_store.clear();
        for (int i = 1; i <= record.total; ++i) {
            DownloadPicInfo placeholder;
            placeholder.PicID = i;
            placeholder.localPath = kPlaceholderPicture;
            m_store.insert(i, placeholder);
        }
        disconnect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &viewDataSetPgae::slotpageNumberChange);
        const int sizeIndex = m_pageCtrl->pageSizeIndex();
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] currentt page number is: %d,iTaskID is:%d",
                  "viewDataSetPgae::slotdownloadPicRes", __LINE__, m_store.size(), m_taskId);
        m_pageCtrl->setPageSizes(m_store.size(), kPageSizes);
        m_pageCtrl->setPageSizeIndex(sizeIndex);
        if (!m_store.isEmpty()) {
            if (m_pageCtrl->currentPage() < 1)
                m_pageCtrl->setCurrentPage(0);
            const int start = m_pageCtrl->pageSize() * m_pageCtrl->currentPage();
            if (start <= m_store.size())
                showView(start, std::min(pageEnd(), m_store.size()), m_store);
        }
        connectPageNumber();
    }
    if (m_store.contains(record.PicID)) {
        m_store[record.PicID] = record;
        emit UpdataWidget(m_store[record.PicID]);
    }
}

void viewDataSetPgae::updatashowPicWidget(DownloadPicInfo &record)
{
    const int start = pageStart();
    const int end = std::min(pageEnd(), m_store.size());
    if (m_store.size() < start)
        return;
    if (record.PicID >= start && record.PicID <= end)
        m_flow->enqueuePicture(record);
}

void viewDataSetPgae::showView(int start, int end, const QMap<int, DownloadPicInfo> &store)
{
    if (store.size() < start)
        return;
    end = std::min(end, store.size());
    updateScrollAera();
    QList<DownloadPicInfo> page;
    for (int key = start + 1; key <= end; ++key)
        page.append(store.value(key));
    m_flow->excuteShowPicTask(page);
}

void viewDataSetPgae::slotpageNumberChange(int)
{
    m_flow->updateShowPicNumber(m_pageCtrl->pageSize());
    ReloadPicView();
}

void viewDataSetPgae::slotcurrentpageChange(int, int)
{
    ReloadPicView();
}

void viewDataSetPgae::ReloadPicView()
{
    if (m_store.size() < pageStart()) {
        disconnect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &viewDataSetPgae::slotcurrentpageChange);
        int page = m_pageCtrl->currentPage();
        // An emptied list stays on page 0.
        while (page > 0 && m_store.size() < m_pageCtrl->pageSize() * page + 1)
            --page;
        m_pageCtrl->setCurrentPage(page);
        connectCurrentPage();
    }
    const int start = pageStart();
    const int end = pageEnd();

    DownloadPicParam request;
    request.dataSetID = m_dataSetId;
    request.tagFilter = m_tagId.toStdString();
    request.labelText = m_tagName.toStdString();
    request.PicState = m_requestedState;
    request.startIndex = start;
    request.endIndex = end;

    CDataCenter::instance()->stopDownloadPic();
    m_store.clear();
    m_flow->stopShowTask();
    m_flow->resetAllThumbnails();
    m_firstResult = true;

    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] ReloadPicView:index from:%d ~ %d", "viewDataSetPgae::ReloadPicView",
              __LINE__, start, end);
    if (CDataCenter::instance()->startDownloadPic(request, m_taskId))
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] start dowload pics", "viewDataSetPgae::ReloadPicView", __LINE__);
    else
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] can not dowload pics", "viewDataSetPgae::ReloadPicView",
                  __LINE__);
}

void viewDataSetPgae::resetShowPicnumer()
{
    m_pageCtrl->setPageSizes(0, kPageSizes);
    m_pageCtrl->setPageSizeIndex(0);
    m_pageCtrl->setCurrentPage(0);
    m_flow->updateShowPicNumber(10);
}

void viewDataSetPgae::updateScrollAera()
{
    m_scrollArea->verticalScrollBar()->setValue(0);
}

void viewDataSetPgae::clearTipsView()
{
    m_listShown = false;
    CDataCenter::instance()->stopDownloadPic();
    m_store.clear();
    m_flow->stopShowTask();
    m_flow->resetAllThumbnails();
    m_firstResult = true;
    m_taskId = -1;
    resetShowPicnumer();
    m_requestedState = StateAll;
    m_tabs->setChecked(0);
    m_shownState = StateAll;
}

void viewDataSetPgae::clearLoacalTipsView()
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] clearLoacalTipsView", "viewDataSetPgae::clearLoacalTipsView",
              __LINE__);
    m_listShown = false;
    CDataCenter::instance()->stopDownloadPic();
    m_store.clear();
    m_flow->stopShowTask();
    m_flow->resetAllThumbnails();
    m_pageCtrl->setCurrentPage(0);
}

DownloadPicInfo viewDataSetPgae::findPicInfo(int PicID) const
{
    return m_store.value(PicID);
}

void viewDataSetPgae::ReloadPic()
{
    m_tabs->setChecked(0);
    showPicInfo(m_dataSetId, m_tagId, m_tagName, m_tagLabel, StateAll);
}

void viewDataSetPgae::ReloadPic(int state)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] ReloadPic", "viewDataSetPgae::ReloadPic", __LINE__);
    showPicInfo(m_dataSetId, m_tagId, m_tagName, m_tagLabel, state);
}

void viewDataSetPgae::updateViewState(int state)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] updateViewState", "viewDataSetPgae::updateViewState", __LINE__);
    m_shownState = state;
    ReloadPic(state);
}

void viewDataSetPgae::showStateSlot(int state)
{
    if (m_shownState == state && m_requestedState == state)
        return;
    clearLoacalTipsView();
    m_requestedState = state;
    updateViewState(state);
}

void viewDataSetPgae::slotsshowALLbtnClicked()
{
    showStateSlot(StateAll);
}

void viewDataSetPgae::slotsshowMarkedWidget()
{
    showStateSlot(StateMarked);
}

void viewDataSetPgae::slotsshowUnmarkedBtnClicked()
{
    showStateSlot(StateUnmarked);
}

void viewDataSetPgae::slotsshowMarkedWithTargetsPic()
{
    showStateSlot(StateWithTargets);
}

void viewDataSetPgae::slotsshowMarkedWithtoutTargetsPic()
{
    showStateSlot(StateWithoutTargets);
}

void viewDataSetPgae::TitleFrameClicked(int id)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] TitleFrameClicked: ClickValue = %d, checkedItem = %d",
              "viewDataSetPgae::TitleFrameClicked", __LINE__, id, m_tabs->checkedId());
    const bool ocr = CDataCenter::instance()->getApplicationType() == 5;
    switch (id) {
    case 0:
        slotsshowALLbtnClicked();
        break;
    case 1:
        ocr ? slotsshowMarkedWidget() : slotsshowMarkedWithTargetsPic();
        break;
    case 2:
        ocr ? slotsshowUnmarkedBtnClicked() : slotsshowMarkedWithtoutTargetsPic();
        break;
    case 3:
        slotsshowUnmarkedBtnClicked();
        break;
    default:
        break;
    }
}

void viewDataSetPgae::showErrInfo(const QString &text)
{
    showMessage(text, 1, -1);
}

void viewDataSetPgae::showSuccInfo(const QString &text)
{
    showMessage(text, 0, 800);
}

void viewDataSetPgae::showMessage(const QString &text, int state, int timeOutMs)
{
    auto *message = new CNomalMessage(this);
    message->setFixedSize(320, 48);
    const QPoint top = m_scrollArea->mapToGlobal(QPoint(m_scrollArea->width() / 2, 0));
    message->move(top.x() - 160, top.y());
    message->setMsgText(QStringLiteral("%1").arg(text));
    message->setState(state);
    if (timeOutMs > 0)
        message->setTimeOut(timeOutMs);
    message->show();
}
