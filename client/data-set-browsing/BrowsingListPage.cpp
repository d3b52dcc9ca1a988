/*
 * Shared machinery of the paged picture lists: a download is started for a range, and its records
 * fill a store that the page control cuts into pages. The first record of a list sizes the store
 * with placeholders and fits the control; each record then replaces the placeholder with its PicID
 * and is announced through UpdataWidget. The store, the first-result flag and the search tag are
 * shared by these steps, so a new list has to set the flag again before its records arrive.
 * Uploads run beside this and end by returning to the primary widget.
 */
#include "data-set-browsing/BrowsingListPage.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/BrowsingActions.h"
#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/BrowsingToast.h"
#include "data-set-browsing/ThumbnailFlow.h"
#include "hub/CDataCenter.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CAIRadioGroup.h"

#include "CScrollArea.h"
#include "CSearchLine.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>

#include <algorithm>

using namespace Lumafold;

namespace {

// Queued, so a slot runs from the event loop and not inside the page control's own signal; unique,
// so connecting again without a disconnect does not make the slot run twice.
constexpr auto kQueuedOnce = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);

} // namespace

BrowsingListPage::BrowsingListPage(QWidget *parent)
    : QWidget(parent)
{
}

BrowsingListPage::~BrowsingListPage() = default;

CAIRadioGroup *BrowsingListPage::addFilterTabs(QFrame *frame, QHBoxLayout *row)
{
    auto *tabs = new CAIRadioGroup(frame);
    tabs->setObjectName(QStringLiteral("m_TableTitleFrame"));
    // As wide as its buttons: a wider frame shows an empty box after them.
    tabs->setFixedHeight(32);
    tabs->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(tabs);
    return tabs;
}

CSearchLine *BrowsingListPage::addSearchLine(QFrame *frame, QHBoxLayout *row)
{
    auto *line = new CSearchLine(frame);
    line->setObjectName(QStringLiteral("searchlineEdit"));
    line->setFixedSize(180, 32);
    row->addWidget(line);
    return line;
}

// The search line and the page control are used unchecked, so both must have been created before
// this is called.
void BrowsingListPage::setUpSearchAndPaging(const QString &placeholder)
{
    m_searchLine->setPlaceholder(placeholder);
    m_searchLine->setDropMode(5);
    m_searchLine->setMaxItemCount(5);
    m_pageCtrl->setShowParts(CAIPagingCtrl::ShowTotal | CAIPagingCtrl::ShowPageSize | CAIPagingCtrl::ShowGoto);
    m_pageCtrl->setPageSizeIndex(0);
    m_pageCtrl->setPageSizes(0, BrowsingPaging::pageSizes());
}

void BrowsingListPage::styleFlow(QWidget *flow)
{
    // The style sheet selects by this object name, which keeps the white background off the child
    // widgets. A plain QWidget subclass paints such a background only with WA_StyledBackground
    // set.
    flow->setObjectName(QStringLiteral("m_PicshowWidget"));
    flow->setAttribute(Qt::WA_StyledBackground);
    flow->setStyleSheet(QStringLiteral("QWidget#m_PicshowWidget{background-color:#ffffff;}"));
}

void BrowsingListPage::connectPageNumber()
{
    connect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &BrowsingListPage::slotpageNumberChange, kQueuedOnce);
}

void BrowsingListPage::connectCurrentPage()
{
    connect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &BrowsingListPage::slotcurrentpageChange, kQueuedOnce);
}

void BrowsingListPage::disconnectPageNumber()
{
    disconnect(m_pageCtrl, &CAIPagingCtrl::pageNumberChange, this, &BrowsingListPage::slotpageNumberChange);
}

void BrowsingListPage::disconnectCurrentPage()
{
    disconnect(m_pageCtrl, &CAIPagingCtrl::currentChange, this, &BrowsingListPage::slotcurrentpageChange);
}

QString BrowsingListPage::chooseFile(const QString &caption, const QString &filter)
{
    // A chooser that has been set replaces the dialogs. Otherwise an empty filter means picking a
    // directory, and a cancelled dialog gives an empty string.
    if (m_chooser)
        return m_chooser(caption, filter);
    if (filter.isEmpty())
        return QFileDialog::getExistingDirectory(this, caption, QStringLiteral("./"), QFileDialog::ShowDirsOnly);
    return QFileDialog::getOpenFileName(this, caption, QString(), filter);
}

bool BrowsingListPage::readDataSet(int setID)
{
    // Cleared first, so that a failed lookup leaves an empty record and not the previous data set.
    m_dataSet = DataSetVerInfo();
    DataSetVerInfo record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record))
        return false;
    m_dataSet = record;
    return true;
}

DownloadPicInfo BrowsingListPage::findPicInfo(int PicID) const
{
    // An unknown PicID gives a default record and, unlike operator[], adds nothing to the store,
    // whose size counts as the length of the list.
    return m_store.value(PicID);
}

void BrowsingListPage::takeRecord(DownloadPicInfo &record, bool multiSelect, const char *where)
{
    // Runs once per list. The placeholders are shown before the record itself is stored, so the
    // update emitted below also covers this first record.
    if (m_firstResult) {
        m_firstResult = false;
        m_store.clear();
        BrowsingPaging::fillPlaceholders(m_store, record.total, multiSelect);
        // Fitting the control to the list is not the user's choice of page
        // size: the page shows the fitted page itself.
        disconnectPageNumber();
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] currentt page number is: %d,iTaskID is:%d", where, __LINE__,
                  m_store.size(), m_taskId);
        int from = 0;
        int to = 0;
        if (BrowsingPaging::fitToList(m_pageCtrl, m_store.size(), from, to))
            showView(from, to, m_store);
        connectPageNumber();
    }
    // The record replaces its placeholder whole, so the flag has to be set on it again or it would
    // be lost.
    if (multiSelect)
        record.multiSelect = true;
    // A record whose PicID has no placeholder is dropped, which keeps the list at the length set
    // by the first result.
    if (m_store.contains(record.PicID)) {
        m_store[record.PicID] = record;
        emit UpdataWidget(m_store[record.PicID]);
    }
}

void BrowsingListPage::showView(int start, int end, const QMap<int, DownloadPicInfo> &store)
{
    // Positions count from 1: with 40 records a start of 41 shows nothing new. An empty store with
    // start 1 also returns here and leaves the view as it was.
    if (store.size() < start)
        return;
    updateScrollAera();
    showRecords(BrowsingPaging::pageRecords(store, start, end));
}

void BrowsingListPage::slotcurrentpageChange(int, int)
{
    ReloadPicView();
}

bool BrowsingListPage::onCurrentPage(int PicID) const
{
    const int start = BrowsingPaging::pageStart(m_pageCtrl);
    // The last page may be short: with bounds 41 to 60 and 45 records, PicID 45 is on the page and
    // 46 is not. For an empty store the end falls below a start of 1, so nothing matches.
    const int end = std::min(BrowsingPaging::pageEnd(m_pageCtrl), m_store.size());
    return start <= end && PicID >= start && PicID <= end;
}

bool BrowsingListPage::viewerCanOpen(int PicID) const
{
    return findPicInfo(PicID).PicID > 0 && CDataCenter::instance()->getBigPicViewer();
}

QList<DownloadPicInfo> BrowsingListPage::currentPageRecords() const
{
    const QList<DownloadPicInfo> all = m_store.values();
    const int size = m_pageCtrl->pageSize();
    const int page = m_pageCtrl->currentPage();
    QList<DownloadPicInfo> records;
    // Pages count from 0 here: size 20 and page 2 ask for indexes 40 to 59, and 45 records give 40
    // to 44. A negative page yields an empty list.
    for (int i = std::max(0, size * page); i < (page + 1) * size && i < all.size(); ++i)
        records.append(all.at(i));
    return records;
}

DownloadPicParam BrowsingListPage::restartPage(int state, const QString &tagId, const QString &tagName)
{
    // The list may have become shorter than the page's start. The page is moved back with the
    // signal disconnected, because slotcurrentpageChange would otherwise start a reload of its
    // own. The request is built afterwards so that it covers the corrected page.
    if (BrowsingPaging::pageStart(m_pageCtrl) > m_store.size()) {
        disconnectCurrentPage();
        m_pageCtrl->setCurrentPage(
            BrowsingPaging::clampPage(m_store.size(), m_pageCtrl->pageSize(), m_pageCtrl->currentPage()));
        connectCurrentPage();
    }
    // A search in force narrows the reload until it is cleared.
    DownloadPicParam request = BrowsingPaging::pageRequest(m_pageCtrl, m_dataSetId, state, tagId, tagName,
                                                           m_searchTagId, m_searchTagName);
    BrowsingPaging::stopList(m_store, thumbnailFlow());
    m_firstResult = true;
    return request;
}

void BrowsingListPage::startPageList(const DownloadPicParam &request, const char *where)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] ReloadPicView:index from:%d ~ %d", where, __LINE__,
              request.startIndex, request.endIndex);
    // startDownload gets a copy, so the caller's request stays unchanged.
    DownloadPicParam started = request;
    BrowsingPaging::startDownload(started, m_taskId, where, this, m_scrollArea);
}

bool BrowsingListPage::startList(DownloadPicParam &request, const char *where)
{
    if (!BrowsingPaging::startDownload(request, m_taskId, where, this, m_scrollArea))
        return false;
    // Set only once the download has started; after a failed start the flag keeps its value, and
    // later records of the present list do not rebuild it.
    m_firstResult = true;
    return true;
}

void BrowsingListPage::dropList()
{
    m_listShown = false;
    BrowsingPaging::stopList(m_store, thumbnailFlow());
    m_firstResult = true;
    m_taskId = -1;
}

bool BrowsingListPage::takeSearch(const QString &text, int state, DownloadPicParam &request)
{
    // The search fields change only when the text leads to a tag request, so an empty or unknown
    // text leaves the search in force untouched.
    if (text.isEmpty() || !BrowsingPaging::tagRequest(m_searchTable, text, m_dataSet.dataSetID, state, request))
        return false;
    m_searchTagId = QString::fromStdString(request.tagFilter);
    m_searchTagName = text;
    return true;
}

void BrowsingListPage::clearSearch()
{
    m_searchTagId.clear();
    m_searchTagName.clear();
    BrowsingPaging::clearSearchText(m_searchLine);
}

// An empty path is reported even when the choice was not accepted; a path that was not accepted
// ends silently. The pointer `where` is kept until the upload answers, so pass a string that lives
// that long, such as a literal.
void BrowsingListPage::uploadZip(const QString &path, bool accepted, bool material, const QString &tagName,
                                 const QString &emptyText, const QString &doneText, const char *where)
{
    if (path.isEmpty()) {
        showErrInfo(emptyText);
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s] , m_TipsName = [%s]",
                  where, __LINE__, "", m_TipsName.toUtf8().constData());
        return;
    }
    if (!accepted)
        return;
    if (!ZipUploadStarter::isZipPackage(path)) {
        showErrInfo(ZipUploadStarter::notAPackageText());
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s] is no zip package",
                  where, __LINE__, path.toUtf8().constData());
        return;
    }
    // The job gets copies and no pointer to the page, so it does not depend on members that may
    // change while it runs.
    const DataSetVerInfo dataSet = m_dataSet;
    const std::string zipPath = path.toStdString();
    const std::string tag = tagName.toStdString();
    zipStarter()->start([dataSet, zipPath, material, tag](TalveroCore &core, std::string &error) {
        return BrowsingActions::uploadZip(core, dataSet, zipPath, material, tag, error);
    }, [this, path, tagName, doneText, where](bool started, const QString &error) {
        if (!started) {
            showErrInfo(error);
            tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s] , tag = [%s]",
                      where, __LINE__, path.toUtf8().constData(), tagName.toUtf8().constData());
            return;
        }
        clearTipsView();
        emit signalReturnToPrimaryWidget();
        showSuccInfo(doneText);
    });
}

ZipUploadStarter *BrowsingListPage::zipStarter()
{
    // Created on first use and owned by the page, so it is destroyed with it.
    if (!m_zipStarter)
        m_zipStarter = new ZipUploadStarter(this);
    return m_zipStarter;
}

void BrowsingListPage::slotUploadMarkFileBtnClicked()
{
    const QString path = chooseFile(tr("选择标注文件"), QStringLiteral("*.json *.JSON"));
    // Cancelling the dialog ends quietly here, whereas uploadZip reports an empty path.
    if (path.isEmpty())
        return;
    std::string error;
    if (!CDataCenter::instance()->uploadPictureMarkInfo(m_dataSet, path.toStdString(), error)) {
        showErrInfo(QString::fromStdString(error));
        return;
    }
    clearTipsView();
    emit signalReturnToPrimaryWidget();
    showSuccInfo(tr("标注文件上传成功，图片开始上传..."));
}

void BrowsingListPage::showErrInfo(const QString &text)
{
    showBrowsingToast(this, m_scrollArea, text, 1);
}

void BrowsingListPage::showSuccInfo(const QString &text)
{
    showBrowsingToast(this, m_scrollArea, text, 0);
}
