#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QList>
#include <QMap>
#include <QWidget>

#include <functional>
#include <vector>

class AIModelTipsWidget;
class CAIPagingCtrl;
class CAIRadioGroup;
namespace Lumafold {
class CIconTextPushButton;
class CScrollArea;
class CSearchLine;
}
class EmptyReLoadPictureWidget;
class QFrame;
class TalveroCore;
class VideoFlowOutWidegt;

// The videos of a behaviour data set, or of one tag of a video
// classification set, a page at a time. The core delivers the requested list
// record by record; the page keeps one record per position (first a
// placeholder) and hands the current page to its thumbnail flow.
class VideoDataSetPage : public QWidget
{
    Q_OBJECT
public:
    // Asks for a file with the caption and filter; the file dialog by
    // default. Gives an empty text when nothing was chosen.
    using FileChooser = std::function<QString(const QString &caption, const QString &filter)>;

    explicit VideoDataSetPage(QWidget *parent = nullptr);
    ~VideoDataSetPage() override;

    bool showVideoInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int state);
    bool updateFilterTabs();
    DownloadPicInfo findPicInfo(int PicID) const;

    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }
    VideoFlowOutWidegt *flow() const { return m_flow; }
    EmptyReLoadPictureWidget *emptyPanel() const { return m_ReLoadPictureWidget; }
    CAIPagingCtrl *pagingCtrl() const { return m_pageCtrl; }
    CAIRadioGroup *filterTabs() const { return m_tabs; }
    Lumafold::CSearchLine *searchLine() const { return m_searchLine; }
    AIModelTipsWidget *tipsDialog() const { return m_tipsDialog; }
    const QMap<QString, QString> &searchTable() const { return m_searchTable; }
    int taskId() const { return m_taskId; }
    int currentState() const { return m_currentState; }
    int storedCount() const { return m_store.size(); }
    bool isListShown() const { return m_listShown; }

signals:
    void showVideoIndfo(DownloadPicInfo &record);
    void UpdataWidget(DownloadPicInfo &record);
    void skiptToVideoMarkWidget(int lDataSetID);
    void singlePartClicked(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);
    void signalStartLoadPic();
    void signalReturnToPrimaryWidget();
    void signalMarkVideoBtnClicked(int DatasetID);
    void signalBeginToGetTargetInfo(DataSetVerInfo record);

public slots:
    void ReloadPic();
    void slotdownloadPicRes(DownloadPicInfo &record);
    void updatashowPicWidget(DownloadPicInfo &record);
    void slotpageNumberChange(int pageNumber);
    void slotcurrentpageChange(int cur, int pre);
    void showView(int start, int end, const QMap<int, DownloadPicInfo> &store);
    void slotshowTipDialog();
    void slotShowUploadBtnClicked();
    void showErrInfo(const QString &text);
    void showSuccInfo(const QString &text);
    void clearTipsView();
    void clearLoacalTipsView();
    void slotssignalPartClicked(int PicID);
    void slotsDeleteBtnClicked(int PicID);
    void searchTextChanged(const QString &text);
    bool setModelTypeByModelKey(const QMap<QString, QString> &table, const QString &key, DownloadPicParam &request);
    void onSearchButtonClicked();
    void onSearch(int index);
    void onSearchClearButtonClicked();
    void slotshowMarkFileTipDialog();
    void slotUploadMarkFileBtnClicked();
    void TitleFrameClicked(int id);

private slots:
    void onSearch(const QString &text);
    void updateScrollAera();
    void resetShowPicnumer();
    void slotsMarkVideoBtnClicked();
    void saveSearchString(std::vector<BasicTag> tags);
    void slotsshowALLbtnClicked();
    void slotsshowBehaviorBtnClicked();
    void slotsshowNoBehaviorBtnClicked();
    void slotsshowNoTargetsBtnClicked();
    void GetCurretSetTagInfo(DataSetVerInfo record);
    // Where the large viewer is opened on the clicked video: the list's
    // total, the video's number in the handed list and the page's videos.
    // It only logs until the viewer is connected here.
    void openBigPicViewer(int total, int number, const QList<DownloadPicInfo> &page);

private:
    void initPage();
    void updateViewState(DownloadPicParam &request);
    void ReloadPicView();
    void showState(int state);
    void requestState(int state);
    void removePicInfo(int PicID);
    void connectPageNumber();
    void connectCurrentPage();
    void clearSearch();
    QString chooseFile(const QString &caption, const QString &filter);

    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markFileBtn = nullptr;
    QFrame *m_selectTabFrame = nullptr;
    CAIRadioGroup *m_tabs = nullptr;
    Lumafold::CSearchLine *m_searchLine = nullptr;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    CAIPagingCtrl *m_pageCtrl = nullptr;

    VideoFlowOutWidegt *m_flow = nullptr;
    EmptyReLoadPictureWidget *m_ReLoadPictureWidget = nullptr;
    TalveroCore *m_core = nullptr;
    QMap<int, DownloadPicInfo> m_store;
    DataSetVerInfo m_dataSet;
    QString m_TipsName;
    QMap<QString, QString> m_searchTable;
    int m_dataSetId = -1;
    QString m_tipsId;
    QString m_tipsName;
    QString m_localTagName;
    // The tag of a search in force; page changes keep it until the search
    // is cleared.
    QString m_searchTagId;
    QString m_searchTagName;
    bool m_listShown = false;
    // Videos the chosen filter holds by the set's counts; -1: not known.
    int m_filteredCount = -1;
    int m_currentState = 0;
    int m_requestedState = 0;
    AIModelTipsWidget *m_tipsDialog = nullptr;
    bool m_firstResult = false;
    int m_taskId = -1;
    FileChooser m_chooser;
};
