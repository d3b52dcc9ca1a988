/*
 * Shows a paged list of picture records and keeps them in m_store, a map by PicID. buildList makes
 * the scroll area and paging control and must run before initList, which adds the thumbnail flow
 * and the connections. The first accepted result fills the store with placeholders for the whole
 * total; each result then replaces its placeholder and goes through the queued UpdataWidget signal
 * to the flow if it is on the current page. Changes of page or page size and deletions end in
 * signalReloadPicView.
 */
#include "data-set-browsing/ScenePicListPage.h"

#include "data-set-browsing/BrowsingResources.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/BrowsingActions.h"
#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/BrowsingToast.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CScrollArea.h"
#include "Tarnet.h"

#include <QScrollBar>
#include <QVBoxLayout>

ScenePicListPage::ScenePicListPage(bool foreground, QWidget *parent)
    : QWidget(parent)
    , m_foreground(foreground)
{
    initBrowsingResources();
    // Queued connections copy their arguments and look the type up by its name in the signature,
    // so the reference spelling is registered; without it UpdataWidget could not be delivered.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
}

void ScenePicListPage::buildList(QVBoxLayout *list, QVBoxLayout *column)
{
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    list->addWidget(m_scrollArea, 1);
    m_pageCtrl = new CAIPagingCtrl(this);
    m_pageCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pageCtrl->setFixedHeight(56);
    m_pageCtrl->setStyleSheet(QStringLiteral("#pagectrl\n{\nborder-top:1px solid rgba(0,0,0,0.12);\n}"));
    m_pageCtrl->setFrameShape(QFrame::StyledPanel);
    m_pageCtrl->setFrameShadow(QFrame::Raised);
    column->addWidget(m_pageCtrl);
}

void ScenePicListPage::initList()
{
    m_pageCtrl->setPageSizeIndex(0);
    m_pageCtrl->setPageSizes(0, BrowsingPaging::pageSizes());
    m_pageCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_flow = new PicFlowOutWidget;
    m_scrollArea->setWidget(m_flow);
    m_flow->setObjectName(QStringLiteral("m_PicshowWidget"));
    m_flow->setAttribute(Qt::WA_StyledBackground);
    m_flow->setStyleSheet(QStringLiteral("QWidget#m_PicshowWidget{background-color:#ffffff;}"));
    // Queued, so the slots run after the thumbnail's own click handling has returned.
    connect(m_flow, &PicFlowOutWidget::signalPartClicked, this, &ScenePicListPage::slotssignalPartClicked,
            Qt::QueuedConnection);
    connect(m_flow, &PicFlowOutWidget::signalDeleteBtnClicked, this, &ScenePicListPage::slotsDeleteBtnClicked,
            Qt::QueuedConnection);
    connect(this, &ScenePicListPage::UpdataWidget, this, &ScenePicListPage::updatashowPicWidget, Qt::QueuedConnection);
    // Connected last: the page sizes set above then cause no reload, and slotpageNumberChange
    // finds m_flow made.
    connectPaging(true, true);
}

void ScenePicListPage::connectPaging(bool pageNumber, bool currentPage)
{
    // Unique lets this be called again without a slot running twice for one signal. A signal
    // emitted while disconnected is not queued, so callers can reconnect straight after changing
    // the control.
    const auto type = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
    if (pageNumber)
        connect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &ScenePicListPage::slotpageNumberChange, type);
    if (currentPage)
        connect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &ScenePicListPage::slotcurrentpageChange, type);
}

int ScenePicListPage::pageSize() const
{
    return m_pageCtrl->pageSize();
}

int ScenePicListPage::currentPage() const
{
    return m_pageCtrl->currentPage();
}

void ScenePicListPage::pageRange(int &start, int &end) const
{
    start = BrowsingPaging::pageStart(m_pageCtrl);
    end = BrowsingPaging::pageEnd(m_pageCtrl);
}

void ScenePicListPage::slotdownloadPicRes(DownloadPicInfo &record)
{
    // Results for another data set or task are dropped, such as late ones from before a switch.
    if (record.dataSetID != m_dataSetId || record.taskId != m_taskId)
        return;
    if (m_firstResult) {
        m_firstResult = false;
        BrowsingPaging::fillPlaceholders(m_store, record.total);
        // With the signal off, a page size change made by fitToList does not come back as a
        // reload.
        disconnect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &ScenePicListPage::slotpageNumberChange);
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] currentt page number is: %d,iTaskID is:%d",
                  m_foreground ? "showForegroundPicPage::slotdownloadPicRes" : "showBackgroudPicPage::slotdownloadPicRes",
                  __LINE__, m_store.size(), m_taskId);
        int from = 0;
        int to = 0;
        if (BrowsingPaging::fitToList(m_pageCtrl, m_store.size(), from, to))
            showView(from, to, m_store);
        connectPaging(true, false);
    }
    // An id without a placeholder is dropped, so a result does not enlarge the store.
    if (!m_store.contains(record.PicID))
        return;
    m_store[record.PicID] = record;
    emit UpdataWidget(m_store[record.PicID]);
}

void ScenePicListPage::updatashowPicWidget(DownloadPicInfo &record)
{
    int start = 0;
    int end = 0;
    pageRange(start, end);
    if (m_store.size() < start)
        return;
    // The page may have changed since the signal was queued, so the range is read here. The upper
    // bound is cut to the store for a short last page.
    if (record.PicID >= start && record.PicID <= std::min(end, m_store.size()))
        m_flow->enqueuePicture(record);
}

void ScenePicListPage::showView(int startNumber, int endNumber, const QMap<int, DownloadPicInfo> &store)
{
    // m_flow is null until initList has run, and a start past the last record has nothing to show.
    if (!m_flow || store.size() < startNumber)
        return;
    updateScrollAera();
    m_flow->excuteShowPicTask(BrowsingPaging::pageRecords(store, startNumber, endNumber));
}

void ScenePicListPage::updateScrollAera()
{
    m_scrollArea->verticalScrollBar()->setValue(m_scrollArea->verticalScrollBar()->minimumHeight());
}

bool ScenePicListPage::reloadPicView(int &start, int &end)
{
    // Pages count from 0, so page 2 at ten per page starts with record 21; with 20 records left it
    // is empty and the page is clamped. currentChange is off meanwhile, or the move would request
    // another reload.
    if (m_store.size() < pageSize() * currentPage() + 1) {
        disconnect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &ScenePicListPage::slotcurrentpageChange);
        m_pageCtrl->setCurrentPage(BrowsingPaging::clampPage(m_store.size(), pageSize(), currentPage()));
        connectPaging(false, true);
    }
    // Read after the page is settled, so the caller gets the range of the page now selected.
    pageRange(start, end);
    m_store.clear();
    m_flow->stopShowTask();
    m_flow->resetAllThumbnails();
    return true;
}

void ScenePicListPage::slotpageNumberChange(int)
{
    m_flow->updateShowPicNumber(pageSize());
    emit signalReloadPicView();
}

void ScenePicListPage::slotcurrentpageChange(int, int)
{
    emit signalReloadPicView();
}

void ScenePicListPage::clearTipsView()
{
    m_store.clear();
    if (m_flow) {
        m_flow->stopShowTask();
        m_flow->resetAllThumbnails();
        // The next accepted result counts as the first again and rebuilds the placeholders from
        // its total.
        m_firstResult = true;
    }
    resetShowPicnumer();
}

void ScenePicListPage::resetShowPicnumer()
{
    // Both signals are off during the reset, which would otherwise pass for a user's change and
    // request a reload.
    disconnect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &ScenePicListPage::slotpageNumberChange);
    disconnect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &ScenePicListPage::slotcurrentpageChange);
    BrowsingPaging::resetControl(m_pageCtrl);
    connectPaging(true, true);
    if (m_flow)
        m_flow->updateShowPicNumber(10);
}

void ScenePicListPage::UploadPicBtnClicked()
{
    emit UploadPic(m_foreground);
}

DownloadPicInfo ScenePicListPage::findPicInfo(int PicID) const
{
    return m_store.value(PicID);
}

void ScenePicListPage::slotssignalPartClicked(int PicID)
{
    // The data set and the viewer are looked up where the viewer is opened.
    if (findPicInfo(PicID).PicID <= 0 || !CDataCenter::instance()->getBigPicViewer())
        return;
    // values() is ordered by PicID, so the page is a slice by position. On page 1 at ten per page,
    // positions 10 to 19 are taken and PicID 13 is passed as number 13 - 10 = 3. This counts on
    // ids running from 1 without gaps.
    const QList<DownloadPicInfo> all = m_store.values();
    QList<DownloadPicInfo> shown;
    for (int i = pageSize() * currentPage(); i < pageSize() * (currentPage() + 1) && i < all.size(); ++i)
        shown.append(all.at(i));
    // The list's own total: the first record may still be a placeholder.
    openBigPicViewer(m_store.size(), PicID - pageSize() * currentPage(), shown);
}

void ScenePicListPage::openBigPicViewer(int total, int number, const QList<DownloadPicInfo> &page)
{
    DataSetVerInfo record;
    // A data set that cannot be found ends this silently; total is used just for the log below.
    if (!CDataCenter::instance()->getDataSetByID(m_dataSetId, record))
        return;
    if (BrowsingActions::openInViewer(record, number, page))
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] open picture %d of %d (%d on the page)",
                  "ScenePicListPage::openBigPicViewer", __LINE__, number, total, page.size());
}

void ScenePicListPage::slotsDeleteBtnClicked(int PicID)
{
    if (m_store.isEmpty())
        return;
    // The record leaves the store only after the deletion succeeded. Both signals follow the
    // removal, so reloadPicView can work with the smaller count and leave a page that became
    // empty.
    if (!BrowsingActions::deleteRecordFile(this, m_scrollArea, m_dataSetId, findPicInfo(PicID).fileID))
        return;
    m_store.remove(PicID);
    emit viewPicNUmber();
    emit signalReloadPicView();
}

void ScenePicListPage::showSuccInfo(const QString &text)
{
    // The last argument tells the two toasts apart, 0 here and 1 in showErrInfo.
    showBrowsingToast(this, m_scrollArea, text, 0);
}

void ScenePicListPage::showErrInfo(const QString &text)
{
    showBrowsingToast(this, m_scrollArea, text, 1);
}
