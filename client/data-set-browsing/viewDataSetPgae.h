#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QMap>
#include <QWidget>

class CAIPagingCtrl;
class CAIRadioGroup;
namespace Lumafold {
class CIconTextPushButton;
class CLinkButton;
class CScrollArea;
}
class EmptyReLoadPictureWidget;
class PicFlowOutWidget;
class QFrame;
class TalveroCore;

// The pictures of one data set, or of one tag of a classification set, a
// page at a time, filtered by mark state. The core delivers the requested
// list record by record; the page keeps one record per position (first a
// placeholder) and hands the current page to its thumbnail flow.
class viewDataSetPgae : public QWidget
{
    Q_OBJECT
public:
    explicit viewDataSetPgae(QWidget *parent = nullptr);
    ~viewDataSetPgae() override;

    bool showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState);
    bool updateFilterTabs();

    PicFlowOutWidget *flow() const { return m_flow; }
    EmptyReLoadPictureWidget *emptyPanel() const { return m_ReLoadPictureWidget; }
    CAIPagingCtrl *pagingCtrl() const { return m_pageCtrl; }
    CAIRadioGroup *filterTabs() const { return m_tabs; }
    bool isListShown() const { return m_listShown; }
    int taskId() const { return m_taskId; }
    int requestedState() const { return m_requestedState; }
    int storedCount() const { return m_store.size(); }
    DownloadPicInfo findPicInfo(int PicID) const;

signals:
    void UpdataWidget(DownloadPicInfo &record);
    void skiptToSetTipsViewWidget(int lDataSetID);
    void skiptToAutoMarkWidget(int lDataSetID);
    void signalReturnToPrimaryWidget();
    void openMarquellExeSucc();
    void skipTo_MultiTips_PicMarkWidget(int lDataSetID);
    void skipTo_ObjectCheck_PicMarkWidget(int lDataSetID);
    void skipTo_DataQualityDiagnosis_Widget(int lDataSetID);
    void skipTo_MaualMark_Widget(int lDataSetID);
    void signalBeginToGetTargetInfo(DataSetVerInfo record);
    void sigSkipParIndexMarkWidget(int lDataSetID, int picIndex, int state);
    void singlePartClicked(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);

public slots:
    void ReloadPic();
    void ReloadPic(int state);
    void slotdownloadPicRes(DownloadPicInfo &record);
    void updatashowPicWidget(DownloadPicInfo &record);
    void slotpageNumberChange(int pageNumber);
    void slotcurrentpageChange(int cur, int pre);
    void showView(int start, int end, const QMap<int, DownloadPicInfo> &store);
    void showErrInfo(const QString &text);
    void showSuccInfo(const QString &text);
    void clearTipsView();
    void clearLoacalTipsView();
    void TitleFrameClicked(int id);
    void slotsshowALLbtnClicked();
    void slotsshowMarkedWidget();
    void slotsshowUnmarkedBtnClicked();
    void slotsshowMarkedWithTargetsPic();
    void slotsshowMarkedWithtoutTargetsPic();
    void updateScrollAera();
    void resetShowPicnumer();
    // Reloads the current page (after deletions or a page change); steps
    // back while the page lies beyond the list.
    void ReloadPicView();

private:
    void prepareDownloadParam(DownloadPicParam &request, const DataSetVerInfo &record);
    void showListState();
    void showStateSlot(int state);
    void updateViewState(int state);
    void putIntoScrollArea(QWidget *widget);
    void connectPageNumber();
    void connectCurrentPage();
    void showMessage(const QString &text, int state, int timeOutMs);
    int pageStart() const;
    int pageEnd() const;

    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
    Lumafold::CIconTextPushButton *m_setTipsBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markBtn = nullptr;
    Lumafold::CLinkButton *m_qualityBtn = nullptr;
    QFrame *m_tableTitleFrame = nullptr;
    CAIRadioGroup *m_tabs = nullptr;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    CAIPagingCtrl *m_pageCtrl = nullptr;

    PicFlowOutWidget *m_flow = nullptr;
    EmptyReLoadPictureWidget *m_ReLoadPictureWidget = nullptr;
    TalveroCore *m_core = nullptr;
    QMap<int, DownloadPicInfo> m_store;
    DataSetVerInfo m_dataSet;
    QString m_TipsName;
    int m_dataSetId = -1;
    QString m_tagId;
    QString m_tagName;
    QString m_tagLabel;
    bool m_listShown = false;
    bool m_firstResult = false;
    int m_markedCount = 0;
    int m_waitingCount = 0;
    int m_requestedState = 0;
    int m_shownState = 0;
    int m_taskId = -1;
};
