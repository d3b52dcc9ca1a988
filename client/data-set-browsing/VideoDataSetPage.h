#pragma once

#include "data-set-browsing/BrowsingListPage.h"

#include <vector>

namespace Lumafold {
class CIconTextPushButton;
}
class QFrame;
class VideoFlowOutWidegt;

// The videos of a behaviour data set, or of one tag of a video
// classification set, a page at a time.
class VideoDataSetPage : public BrowsingListPage
{
    Q_OBJECT
public:
    explicit VideoDataSetPage(QWidget *parent = nullptr);
    ~VideoDataSetPage() override;

    bool showVideoInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int state);
    bool updateFilterTabs();

    VideoFlowOutWidegt *flow() const { return m_flow; }
    int currentState() const { return m_currentState; }

signals:
    void showVideoIndfo(DownloadPicInfo &record);
    void skiptToVideoMarkWidget(int lDataSetID);
    void signalStartLoadPic();
    void signalMarkVideoBtnClicked(int DatasetID);

public slots:
    void ReloadPic();
    void slotdownloadPicRes(DownloadPicInfo &record);
    void updatashowPicWidget(DownloadPicInfo &record);
    void slotpageNumberChange(int pageNumber) override;
    void slotshowTipDialog();
    void slotShowUploadBtnClicked();
    void clearTipsView() override;
    void clearLoacalTipsView();
    void slotssignalPartClicked(int PicID);
    void slotsDeleteBtnClicked(int PicID);
    void searchTextChanged(const QString &text);
    bool setModelTypeByModelKey(const QMap<QString, QString> &table, const QString &key, DownloadPicParam &request);
    void onSearchButtonClicked();
    void onSearch(int index);
    void onSearchClearButtonClicked();
    void slotshowMarkFileTipDialog();
    void TitleFrameClicked(int id);

private slots:
    void onSearch(const QString &text);
    void updateScrollAera() override;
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
    ThumbnailFlow *thumbnailFlow() const override;
    void showRecords(const QList<DownloadPicInfo> &page) override;
    void initPage();
    void updateViewState(DownloadPicParam &request);
    void ReloadPicView() override;
    void showState(int state);
    void requestState(int state);
    void removePicInfo(int PicID);

    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markBtn = nullptr;
    Lumafold::CIconTextPushButton *m_markFileBtn = nullptr;
    QFrame *m_selectTabFrame = nullptr;

    VideoFlowOutWidegt *m_flow = nullptr;
    QString m_tipsId;
    QString m_tipsName;
    QString m_localTagName;
    // Videos the chosen filter holds by the set's counts; -1: not known.
    int m_filteredCount = -1;
    int m_currentState = 0;
    int m_requestedState = 0;
};
