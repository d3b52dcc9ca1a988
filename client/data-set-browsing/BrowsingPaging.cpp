/*
 * Turns the paging control's page index and size into 1-based record positions, and uses these to
 * build download requests, cut pages out of a stored list and fit the control to a new count. The
 * functions hold no list themselves: callers pass in the store, the control and the search table.
 * Shared between calls are only the switch for failed pictures and the CDataCenter instance, which
 * starts and stops the downloads. Control pages count from 0 and store keys from 1, so each range
 * conversion has to keep the two apart.
 */
#include "data-set-browsing/BrowsingPaging.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/BrowsingToast.h"
#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/ThumbnailFlow.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/CAIPagingCtrl.h"

#include "CIconTextPushButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"
#include "Tarnet.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QStringList>

#include <algorithm>

namespace BrowsingPaging {

namespace {
const char kPlaceholderPicture[] = ":/picture/Resources/picture/defaultPlot.png";
}

const QList<int> &pageSizes()
{
    return CAIPagingCtrl::defaultPageSizes();
}

// Pages count from 0: with 20 records a page, page 2 starts at 20 * 2 + 1 = 41.
int pageStart(const CAIPagingCtrl *ctrl)
{
    return ctrl->pageSize() * ctrl->currentPage() + 1;
}

// Not cut to the length of the list: with 20 records a page, page 2 ends at 60 even if the list
// holds 45. fitToList does the cutting.
int pageEnd(const CAIPagingCtrl *ctrl)
{
    return (ctrl->currentPage() + 1) * ctrl->pageSize();
}

// Overwrites keys 1..total but leaves higher ones in place, so a longer old list must be cleared
// first. A total of 0 or less adds nothing.
void fillPlaceholders(QMap<int, DownloadPicInfo> &store, int total, bool multiSelect)
{
    for (int i = 1; i <= total; ++i) {
        DownloadPicInfo placeholder;
        placeholder.PicID = i;
        placeholder.localPath = kPlaceholderPicture;
        placeholder.multiSelect = multiSelect;
        store.insert(i, placeholder);
    }
}

bool fitToList(CAIPagingCtrl *ctrl, int count, int &from, int &to)
{
    // Saved before the refill and put back after it, so the chosen size survives whatever
    // setPageSizes selects.
    const int sizeIndex = ctrl->pageSizeIndex();
    ctrl->setPageSizes(count, pageSizes());
    ctrl->setPageSizeIndex(sizeIndex);
    // from and to are not written on this path, so a caller must not read them after it.
    if (count <= 0)
        return false;
    // A negative page would make from negative, so it becomes page 0.
    if (ctrl->currentPage() < 1)
        ctrl->setCurrentPage(0);
    // With 45 records, 20 a page and page 2, from is 40 and to is min(60, 45) = 45, which shows
    // keys 41..45.
    from = ctrl->pageSize() * ctrl->currentPage();
    to = std::min(pageEnd(ctrl), count);
    return from <= count;
}

int clampPage(int count, int pageSize, int page)
{
    // A page exists only if the list reaches its first position. With 40 records and 20 a page,
    // page 2 would need record 41, so the loop steps back to page 1, which needs only 21.
    while (page > 0 && count < pageSize * page + 1)
        --page;
    return page;
}

QList<DownloadPicInfo> pageRecords(const QMap<int, DownloadPicInfo> &store, int from, int to)
{
    // The size stands for the last key, which holds only while the keys run from 1 without gaps. A
    // missing key would yield a default record, and a range starting past the end yields an empty
    // list.
    to = std::min(to, store.size());
    QList<DownloadPicInfo> page;
    for (int key = from + 1; key <= to; ++key)
        page.append(store.value(key));
    return page;
}

void resetControl(CAIPagingCtrl *ctrl)
{
    // A reset, not the user's choice: the page's reload slots must not hear
    // it, or each opening of a page would list its first page three times
    // (twice for the refilled sizes, once for its own request).
    const QSignalBlocker quiet(ctrl);
    ctrl->setPageSizes(0, pageSizes());
    ctrl->setPageSizeIndex(0);
    ctrl->setCurrentPage(0);
}

void putIntoScrollArea(Lumafold::CScrollArea *area, QWidget *widget)
{
    if (area->widget() == widget)
        return;
    // Takes the old widget out first, because QScrollArea's setWidget deletes the one it still
    // holds.
    area->takeWidget();
    area->setWidget(widget);
}

DownloadPicParam pageRequest(const CAIPagingCtrl *ctrl, int dataSetId, int state, const QString &tagId,
                             const QString &tagName, const QString &searchId, const QString &searchName)
{
    DownloadPicParam request;
    request.dataSetID = dataSetId;
    // searchId alone decides both fields, so the id and the name come from the same source.
    request.tagFilter = (searchId.isEmpty() ? tagId : searchId).toStdString();
    request.labelText = (searchId.isEmpty() ? tagName : searchName).toStdString();
    request.PicState = state;
    request.startIndex = pageStart(ctrl);
    request.endIndex = pageEnd(ctrl);
    return request;
}

namespace {
// Process-wide: startDownload copies it into each request, so a change affects later downloads
// only.
bool g_listFailures = true;
}

void setListFailures(bool on)
{
    g_listFailures = on;
}

bool startDownload(DownloadPicParam &request, int &taskId, const char *where, QWidget *page, QWidget *area)
{
    // A picture whose file cannot be downloaded still comes, flagged: its
    // thumbnail says so under its name and can be opened and deleted.
    request.listFailures = g_listFailures;
    if (!CDataCenter::instance()->startDownloadPic(request, taskId)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] can not dowload pics", where, __LINE__);
        // The list was emptied for this download: it waits for no task now.
        taskId = -1;
        showBrowsingToast(page, area, QCoreApplication::translate("BrowsingPaging", "图片下载失败：无法启动下载任务"),
                          1);
        return false;
    }
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] start dowload pics", where, __LINE__);
    return true;
}

void showEmptyFilter(CAIPagingCtrl *ctrl, EmptyReLoadPictureWidget *panel, int kind, const QString &tip,
                     Lumafold::CScrollArea *area)
{
    int from = 0;
    int to = 0;
    // Called for its effect on the control; with a count of 0 the range stays unused.
    fitToList(ctrl, 0, from, to);
    panel->setEmptyState(kind);
    panel->setTipText(tip);
    putIntoScrollArea(area, panel);
}

void stopList(QMap<int, DownloadPicInfo> &store, ThumbnailFlow *flow)
{
    // The download is told to stop before its list is emptied, and the flow's show task before its
    // thumbnails are reset.
    CDataCenter::instance()->stopDownloadPic();
    store.clear();
    flow->stopShowTask();
    flow->resetAllThumbnails();
}

bool tagRequest(const QMap<QString, QString> &table, const QString &key, int dataSetId, int state,
                DownloadPicParam &request)
{
    // A miss leaves the request untouched. A hit sets no start or end position, so those remain
    // for the caller to fill in.
    if (table.isEmpty() || !table.contains(key))
        return false;
    request.dataSetID = dataSetId;
    request.tagFilter = table.value(key).toStdString();
    request.labelText = key.toStdString();
    request.PicState = state;
    return true;
}

void fillSearchLine(Lumafold::CSearchLine *line, QMap<QString, QString> &table, const QStringList &names,
                    const QStringList &ids)
{
    table.clear();
    // ids needs an entry for each name, as at() must not go past the end. For a repeated name the
    // table keeps the last id.
    for (int i = 0; i < names.size(); ++i)
        table.insert(names.at(i), ids.at(i));
    line->removeItems(0, line->itemCount());
    for (const QString &name : names)
        line->addItem(name);
}

void clearSearchText(Lumafold::CSearchLine *line)
{
    if (line->text().isEmpty())
        return;
    const QSignalBlocker blocker(line);
    line->clear();
}

Lumafold::CIconTextPushButton *iconButton(const QString &name, const QString &text, int width, const char *icon,
                                          QWidget *parent)
{
    auto *button = new Lumafold::CIconTextPushButton(text, parent);
    button->setObjectName(name);
    // At least `width`, and as wide as its text and picture need in the
    // style it is shown in: a fixed width cut the last character.
    button->setMinimumWidth(width);
    button->setFixedHeight(32);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setIconSize(QSize(24, 24));
    button->showHoverCursor(true);
    return button;
}

} // namespace BrowsingPaging
