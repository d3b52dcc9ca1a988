#pragma once

#include "PictureDefine.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class CAIPagingCtrl;
class EmptyReLoadPictureWidget;
class QString;
class QStringList;
class ThumbnailFlow;
class QWidget;
namespace Lumafold {
class CIconTextPushButton;
class CScrollArea;
class CSearchLine;
}

// The paging shared by the browsing pages. A list is kept as one record per
// position (1-based keys); the paging control shows one page of it.
namespace BrowsingPaging {

// The page sizes offered by every list page.
const QList<int> &pageSizes();

// The first and last position (1-based) of the control's current page.
int pageStart(const CAIPagingCtrl *ctrl);
int pageEnd(const CAIPagingCtrl *ctrl);

// Fills positions 1..total with placeholder records (the default picture).
void fillPlaceholders(QMap<int, DownloadPicInfo> &store, int total, bool multiSelect = false);

// Sizes the control to a list of `count` records, keeping the chosen page
// size. Gives in from/to the range of the current page to show (keys
// from+1..to), or false when the list is empty or the page lies beyond it.
bool fitToList(CAIPagingCtrl *ctrl, int count, int &from, int &to);

// The page to show for a list of `count` records: steps back while the page
// lies beyond the list; an emptied list stays on page 0.
int clampPage(int count, int pageSize, int page);

// The records of keys from+1..to (to cut at the list's end).
QList<DownloadPicInfo> pageRecords(const QMap<int, DownloadPicInfo> &store, int from, int to);

// Back to no records, the first page size and the first page.
void resetControl(CAIPagingCtrl *ctrl);

// Shows `widget` in the area; the widget shown before stays alive for the
// next time it is shown.
void putIntoScrollArea(Lumafold::CScrollArea *area, QWidget *widget);

// A filter that holds no record: no pages in the control and the empty
// panel, in the look of `kind`, saying `tip`, in the area.
void showEmptyFilter(CAIPagingCtrl *ctrl, EmptyReLoadPictureWidget *panel, int kind, const QString &tip,
                     Lumafold::CScrollArea *area);

// A request for the control's current page of the data set's records in
// `state`: the search tag while a search is in force, else the page's own tag.
DownloadPicParam pageRequest(const CAIPagingCtrl *ctrl, int dataSetId, int state, const QString &tagId,
                             const QString &tagName, const QString &searchId, const QString &searchName);

// Starts downloading `request`'s list into task `taskId`; logs the outcome
// under `where`. A refused start leaves task -1, so that no result of an
// earlier task fills the emptied list, and says so in an error toast of
// `page` over `area`.
bool startDownload(DownloadPicParam &request, int &taskId, const char *where, QWidget *page, QWidget *area);
// Whether the lists ask for pictures that cannot be downloaded (flagged); on
// by default. Tests that feed a page their own records switch it off so that
// the fake's undownloadable files stay out of their way.
void setListFailures(bool on);

// Stops the download under way and empties the list and its thumbnails.
void stopList(QMap<int, DownloadPicInfo> &store, ThumbnailFlow *flow);

// Fills in a request for the tag named `key` of `table` (tag name to id);
// false when the table has no such tag.
bool tagRequest(const QMap<QString, QString> &table, const QString &key, int dataSetId, int state,
                DownloadPicParam &request);

// Offers the tag names in the search line, each with its id in `table`.
void fillSearchLine(Lumafold::CSearchLine *line, QMap<QString, QString> &table, const QStringList &names,
                    const QStringList &ids);

// The same for the names of `tags`, records with a tagName and a tagID.
template <typename Tags>
void fillSearchLineWithTags(Lumafold::CSearchLine *line, QMap<QString, QString> &table, const Tags &tags)
{
    QStringList names;
    QStringList ids;
    for (const auto &tag : tags) {
        names << QString::fromStdString(tag.tagName);
        ids << QString::fromStdString(tag.tagID);
    }
    fillSearchLine(line, table, names, ids);
}

// Empties the search line without reporting the change.
void clearSearchText(Lumafold::CSearchLine *line);

// A 32 px high action button with a 24 px icon.
Lumafold::CIconTextPushButton *iconButton(const QString &name, const QString &text, int width, const char *icon,
                                          QWidget *parent);

} // namespace BrowsingPaging
