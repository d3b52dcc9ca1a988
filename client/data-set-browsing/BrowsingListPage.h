#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>

class AIModelTipsWidget;
class CAIPagingCtrl;
class CAIRadioGroup;
namespace Lumafold {
class CScrollArea;
class CSearchLine;
}
class EmptyReLoadPictureWidget;
class QFrame;
class QHBoxLayout;
class TalveroCore;
class ThumbnailFlow;
class ZipUploadStarter;

// What the picture and the video page of a data set share: a list kept as
// one record per position (first a placeholder), shown a page at a time in a
// thumbnail flow, with a filter row, a tag search and the paging control. The
// core delivers the requested list record by record; only the results of the
// page's own download task are taken.
class BrowsingListPage : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file (filter given) or a folder (filter empty); the file
    // dialogs by default. Gives an empty text when nothing was chosen.
    using FileChooser = std::function<QString(const QString &caption, const QString &filter)>;

    ~BrowsingListPage() override;

    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    DownloadPicInfo findPicInfo(int PicID) const;
    EmptyReLoadPictureWidget *emptyPanel() const { return m_ReLoadPictureWidget; }
    CAIPagingCtrl *pagingCtrl() const { return m_pageCtrl; }
    CAIRadioGroup *filterTabs() const { return m_tabs; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    AIModelTipsWidget *tipsDialog() const { return m_tipsDialog; }
    const QMap<QString, QString> &searchTable() const { return m_searchTable; }
    bool isListShown() const { return m_listShown; }
    int taskId() const { return m_taskId; }
    int storedCount() const { return m_store.size(); }

signals:
    void UpdataWidget(DownloadPicInfo &record);
    void signalReturnToPrimaryWidget();
    void signalBeginToGetTargetInfo(DataSetVerInfo record);
    void singlePartClicked(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);

public slots:
    virtual void slotpageNumberChange(int pageNumber) = 0;
    void slotcurrentpageChange(int cur, int pre);
    // Shows the records of keys start+1..end from the top of the area.
    void showView(int start, int end, const QMap<int, DownloadPicInfo> &store);
    virtual void clearTipsView() = 0;
    void showErrInfo(const QString &text);
    void showSuccInfo(const QString &text);
    void slotUploadMarkFileBtnClicked();

protected:
    explicit BrowsingListPage(QWidget *parent = nullptr);

    // The flow that shows the page's thumbnails, and hands it a page.
    virtual ThumbnailFlow *thumbnailFlow() const = 0;
    virtual void showRecords(const QList<DownloadPicInfo> &page) = 0;
    virtual void updateScrollAera() = 0;
    // Reloads the current page (after deletions or a page change).
    virtual void ReloadPicView() = 0;

    // The parts of the form both pages have, made as both show them.
    CAIRadioGroup *addFilterTabs(QFrame *frame, QHBoxLayout *row);
    Lumafold::CSearchLine *addSearchLine(QFrame *frame, QHBoxLayout *row);
    void setUpSearchAndPaging(const QString &placeholder);
    static void styleFlow(QWidget *flow);

    // The paging control's reports reach the slots queued, each once.
    void connectPageNumber();
    void connectCurrentPage();
    void disconnectPageNumber();
    void disconnectCurrentPage();

    QString chooseFile(const QString &caption, const QString &filter);
    // Reads the data set's record; false (and an empty record) when the
    // data set is unknown.
    bool readDataSet(int setID);

    // Takes one downloaded record of the page's own task: the first one
    // sizes the list and shows the current page. `where` names the caller in
    // the log.
    void takeRecord(DownloadPicInfo &record, bool multiSelect, const char *where);
    // Whether the record of list position PicID is on the current page.
    bool onCurrentPage(int PicID) const;
    // Whether the large viewer can open the record of list position PicID.
    bool viewerCanOpen(int PicID) const;
    // The records the list holds for the current page.
    QList<DownloadPicInfo> currentPageRecords() const;
    // Stops the list, steps back while the page lies beyond it and gives the
    // request for the current page in `state`: the search tag while a
    // search is in force, else `tagId`.
    DownloadPicParam restartPage(int state, const QString &tagId, const QString &tagName);
    // Starts downloading the request into a new task, the first result of
    // which sizes the list again. `where` names the caller in the log.
    bool startList(DownloadPicParam &request, const char *where);
    void startPageList(const DownloadPicParam &request, const char *where);
    // The list is gone: no task, nothing shown.
    void dropList();
    // Puts the search for the tag named `text` in force, with `request`
    // asking for its list in `state`; false when the data set has no tag of
    // that name.
    bool takeSearch(const QString &text, int state, DownloadPicParam &request);
    void clearSearch();
    // Uploads the zip at `path` (chosen by the user) into the data set, as
    // material or under the tag `tagName`; back to the data set list when it
    // started. Nothing is uploaded when the kind of the data set has no zip
    // upload (`accepted` false). `where` names the caller in the log,
    // `emptyText` is the error shown when no file was chosen, `doneText` the
    // toast once the upload started.
    void uploadZip(const QString &path, bool accepted, bool material, const QString &tagName,
                   const QString &emptyText, const QString &doneText, const char *where);
    // Hands zip packages to the core off the GUI thread (made when first
    // needed); the page's starts end before the page goes.
    ZipUploadStarter *zipStarter();

    Lumafold::CScrollArea *m_scrollArea = nullptr;
    CAIPagingCtrl *m_pageCtrl = nullptr;
    CAIRadioGroup *m_tabs = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;
    EmptyReLoadPictureWidget *m_ReLoadPictureWidget = nullptr;
    AIModelTipsWidget *m_tipsDialog = nullptr;
    TalveroCore *m_core = nullptr;
    FileChooser m_chooser;
    ZipUploadStarter *m_zipStarter = nullptr;

    QMap<int, DownloadPicInfo> m_store;
    DataSetVerInfo m_dataSet;
    QString m_TipsName;
    int m_dataSetId = -1;
    QMap<QString, QString> m_searchTable;
    // The tag of a search in force; page changes keep it until the search
    // is cleared.
    QString m_searchTagId;
    QString m_searchTagName;
    bool m_listShown = false;
    bool m_firstResult = false;
    int m_taskId = -1;
};
