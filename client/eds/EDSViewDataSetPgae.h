/*
 * Couples a pager, a scroll area and a cache of picture records to the download task of one data
 * set. Callers set the kind and then call showPicInfo; after that the page reloads itself on
 * paging and deletion. The signal skiptToSetTipsViewWidget is its way out to the tag view, while
 * UpdateWidget is connected back to the page itself.
 */
#pragma once

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QMap>
#include <QWidget>

#include <functional>

class CAIPagingCtrl;
class EmptyReLoadPictureWidget;
class PicFlowOutWidget;
class TalveroCore;
class ZipUploadStarter;
namespace Lumafold {
class CIconTextPushButton;
class CPartAlertMsg;
class CScrollArea;
}

// The unmarked pictures of one material data set, a page at a time: the
// core delivers the requested range picture by picture; the page keeps one
// record per list position (a placeholder until its picture arrives).
class EDSViewDataSetPgae : public QWidget
{
    Q_OBJECT
public:
    // Asks for a zip to upload; an empty text when none was chosen.
    using FileChooser = std::function<QString(const QString &caption, const QString &filter)>;

    explicit EDSViewDataSetPgae(QWidget *parent = nullptr);
    ~EDSViewDataSetPgae() override;

    // Once set, the chooser takes the place of the file dialog for every upload.
    void setFileChooser(FileChooser chooser) { m_chooser = std::move(chooser); }

    void setDataSetType(DATASET_TYPE dataSetType, DATASET_BIRD_TYPE dataSetBirdType);
    // Returns false if the data set is not found or the download does not start; the page is
    // already cleared by then.
    bool showPicInfo(int setID, QString setTipsID, QString setName);
    void clearPage();
    bool reloadPage();
    void ReloadPicView();

    PicFlowOutWidget *flow() const { return m_PicshowWidget; }
    EmptyReLoadPictureWidget *emptyPanel() const { return m_emptyWidget; }
    CAIPagingCtrl *pagingCtrl() const { return m_pagectrl; }
    Lumafold::CScrollArea *scrollArea() const { return m_scrollArea; }
    Lumafold::CPartAlertMsg *banner() const { return m_alertMsg; }
    Lumafold::CIconTextPushButton *uploadButton() const { return m_uploadBtn; }
    Lumafold::CIconTextPushButton *setTipsButton() const { return m_setTipsBtn; }
    bool isFlowShown() const { return m_picFlowShown; }
    int taskId() const { return m_iTaskID; }
    int dataSetId() const { return m_dataSetID; }
    // A live reference: the contents change as results arrive and start anew with each task's
    // first result.
    const QMap<int, DownloadPicInfo> &cache() const { return m_picInfoMap; }
    DownloadPicInfo findCachedPicture(int position) const;

signals:
    void UpdateWidget(DownloadPicInfo &info);
    // Sent after the page has been cleared, so a receiver that comes back must call showPicInfo or
    // reloadPage.
    void skiptToSetTipsViewWidget(int localsetID);

public slots:
    void slotdownloadPicRes(DownloadPicInfo &info);
    void updateshowPicWidget(DownloadPicInfo &info);
    void slotpageNumberChange(int number);
    void slotcurrentpageChange(int cur, int pre);
    void showView(int start, int end, QMap<int, DownloadPicInfo> &cache);
    void slotshowTipDialog();
    void slotShowUploadBtnClicked();
    void showErrInfo(QString text);
    void showSuccInfo(QString text);
    void slotssignalPartClicked(int PicID);
    void slotsDeleteBtnClicked(int PicID);
    void setTipsView();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void initPage();
    void resetPaging();
    void scrollToTop();
    void connectPageNumber();
    void connectCurrentPage();
    void removeCachedPicture(int position);
    QString chooseZip();

    int m_dataSetID = -1;
    QString m_setTipsID;
    QString m_setName;
    DATASET_TYPE m_dataSetType = DATASET_DETECTION;
    DATASET_BIRD_TYPE m_dataSetBirdType = BIRD_TYPE_BLEND_DETECTION;
    // Blank between clearPage and the next successful lookup; results are matched against its
    // dataSetID, not against m_dataSetID.
    _DataSetVerInfo_ m_dataSetInfo;
    QMap<int, DownloadPicInfo> m_picInfoMap;
    // Negative until a task has started, and results are ignored as long as it is.
    int m_iTaskID = -1;
    // True from the start of a task until its first result has set up the list.
    bool m_firstResultPending = false;
    bool m_picFlowShown = false;
    TalveroCore *m_core = nullptr;
    // This widget and m_emptyWidget take turns in the scroll area, which owns just the one it
    // holds; the destructor deletes the other.
    PicFlowOutWidget *m_PicshowWidget = nullptr;
    EmptyReLoadPictureWidget *m_emptyWidget = nullptr;
    Lumafold::CPartAlertMsg *m_alertMsg = nullptr;
    FileChooser m_chooser;
    // Created at the first upload as a child of the page and then reused.
    ZipUploadStarter *m_zipStarter = nullptr;

    Lumafold::CIconTextPushButton *m_uploadBtn = nullptr;
    Lumafold::CIconTextPushButton *m_setTipsBtn = nullptr;
    Lumafold::CScrollArea *m_scrollArea = nullptr;
    CAIPagingCtrl *m_pagectrl = nullptr;
};
