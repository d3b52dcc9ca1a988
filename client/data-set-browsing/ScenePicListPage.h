#pragma once

#include "PictureDefine.h"

#include <QMap>
#include <QWidget>

class CAIPagingCtrl;
class PicFlowOutWidget;
class QVBoxLayout;
namespace Lumafold {
class CScrollArea;
}

// What the background and foreground pages of a scene set share: the
// pictures of one list a page at a time. The scene set page starts the
// downloads and routes the core's results here; this page keeps one record
// per position (first a placeholder), pages, opens pictures and deletes them.
class ScenePicListPage : public QWidget
{
    Q_OBJECT
public:
    void setDataSetId(int id) { m_dataSetId = id; }
    void setTaskId(int id) { m_taskId = id; }
    void setFirstResultPending(bool pending) { m_firstResult = pending; }
    void pageRange(int &start, int &end) const;
    // Keeps the current page inside the list, gives its range and empties
    // the store and the thumbnails for the download to come.
    bool reloadPicView(int &start, int &end);
    DownloadPicInfo findPicInfo(int PicID) const;

    PicFlowOutWidget *flow() const { return m_flow; }
    CAIPagingCtrl *pagingCtrl() const { return m_pageCtrl; }
    int storedCount() const { return m_store.size(); }
    int dataSetId() const { return m_dataSetId; }

signals:
    void UpdataWidget(DownloadPicInfo &localDownloadPicInfo);
    void UploadPic(bool IsFrePic);
    void viewPicNUmber();
    void signalReloadPicView();

public slots:
    void slotdownloadPicRes(DownloadPicInfo &record);
    void updatashowPicWidget(DownloadPicInfo &record);
    void slotpageNumberChange(int number);
    void slotcurrentpageChange(int cur, int pre);
    void showView(int startNumber, int endNumber, const QMap<int, DownloadPicInfo> &localDownloadPicMap);
    void clearTipsView();
    void updateScrollAera();
    void resetShowPicnumer();
    void UploadPicBtnClicked();
    void slotssignalPartClicked(int PicID);
    void slotsDeleteBtnClicked(int PicID);
    void showSuccInfo(const QString &text);
    void showErrInfo(const QString &text);

protected:
    // foreground: the kind of pictures this page lists.
    ScenePicListPage(bool foreground, QWidget *parent);
    // Adds the scroll area (into `list`) and the paging bar (into `column`).
    void buildList(QVBoxLayout *list, QVBoxLayout *column);
    void initList();

private slots:
    // Where the large viewer is opened on the clicked picture: the list's
    // total, the picture's number on its page and the page's records. It
    // only logs until the viewer is connected here.
    void openBigPicViewer(int total, int number, const QList<DownloadPicInfo> &page);

private:
    void connectPaging(bool pageNumber, bool currentPage);
    int pageSize() const;
    int currentPage() const;

    bool m_foreground = false;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    CAIPagingCtrl *m_pageCtrl = nullptr;
    PicFlowOutWidget *m_flow = nullptr;
    int m_dataSetId = -1;
    QMap<int, DownloadPicInfo> m_store;
    int m_taskId = -1;
    bool m_firstResult = false;
};
