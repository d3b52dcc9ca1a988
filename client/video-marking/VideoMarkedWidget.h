/*
 * Declares a page that is both a QWidget and a CWorkThread; QWidget has to stay first in the base
 * list because Qt's meta-object compiler requires it. The page keeps the current data set record,
 * an integer filter state, the current index and a no-target flag as its own members, and the
 * const accessors read them without changing the page. Child widgets and the core are held by
 * pointer to forward-declared classes, so code that uses those objects must include their headers
 * itself.
 */
#pragma once

#include "hub/CWorkThread.h"
#include "video-marking/VideoMarkTypes.h"

#include "PictureDefine.h"

#include <QPointer>
#include <QWidget>

#include <string>

class AILabel;
class CAIRadioGroup;
class CMaskingWidget;
class DownloadedPictureList;
class MarkVideoWidget;
class QFrame;
class QGridLayout;
class QLabel;
class QPropertyAnimation;
class QStandardItem;
class QStandardItemModel;
class TalveroCore;
class VideoMarkSiderBar;
namespace Lumafold {
class CCheckBox;
class CModalTipDialog;
class CPushButton;
class CScrollArea;
}
namespace ShareWidget {
class PCFilePreviewWidget;
}

// The data set workspace's page for marking the videos of a behaviour data
// set: the marking page, the column with the tag manager, the no-target
// switch and the behaviour side bar, and the switch-video panel that slides
// down with the filters and the numbered thumbnails of the videos.
class VideoMarkedWidget : public QWidget, public CWorkThread
{
    Q_OBJECT

public:
    // The struct has no destructor, so copying or destroying it leaves the widgets alone. Each
    // pointer is null until it is assigned.
    struct Ui
    {
        QGridLayout *gridLayout_2 = nullptr;
        Lumafold::CScrollArea *scrollArea = nullptr;
        QWidget *scrollAreaWidgetContents = nullptr;
        QFrame *titleContentFrame = nullptr;
        CAIRadioGroup *m_TableTitleFrame = nullptr;
        ShareWidget::PCFilePreviewWidget *videoFileWidget = nullptr;
        MarkVideoWidget *showPICWidget = nullptr;
        Lumafold::CPushButton *TagPopManger = nullptr;
        QLabel *label_3 = nullptr;
        Lumafold::CPushButton *BriftlessnessBtn = nullptr;
        Lumafold::CCheckBox *hideTagCheck = nullptr;
        AILabel *label_4 = nullptr;
        VideoMarkSiderBar *VideoTagWidget = nullptr;
    };

    explicit VideoMarkedWidget(QWidget *parent = nullptr);
    ~VideoMarkedWidget() override;

    // The const reference keeps callers from replacing the pointers, but the widgets behind them
    // can still be changed.
    const Ui &ui() const { return m_ui; }

    bool showSetInfo(int dataSetId, int state);
    void resetVideoList();
    bool updateMarkNUmber();
    void stopWork() override;

    // ---- State, for the workspace and for checks ----
    int currentIndex() const { return m_currentIndex; }
    int videoCount() const;
    int filterState() const { return m_filterState; }
    int taskId() const;
    bool isNoTarget() const { return m_isNoTarget; }
    // Refers to the page's own member, so a later change of data set shows through it. Copy the
    // record to keep the old values.
    const _DataSetVerInfo_ &dataSet() const { return m_dataSet; }
    QStandardItemModel *behaviorModel() const { return m_behaviorModel; }
    DownloadedPictureList *videoList() const { return m_videos; }
    QPropertyAnimation *titleAnimation() const { return m_titleAnimation; }
    CMaskingWidget *maskWidget() const { return m_maskWidget; }

signals:
    void SignalLoadCurPic(int preIndex, int curindex);
    void signalAddOnePic(QString picPath);

public slots:
    // Takes the record by non-const reference, so the caller's object has to live until the call
    // returns and may be altered by it.
    void slotdownloadPicRes(DownloadPicInfo &record);
    void slotsShowParticularIndexWidget(int pre_Index, int cur_Index);
    // A queued connection can carry std::string arguments only if Qt's meta-type system knows that
    // type.
    void slotsSelectPictureTag(std::string strTagID, std::string strItemID);
    void slotSetLocalPictureBriftlessness(bool IsBriftlessness);
    void slotsClearCurMarkInfo();
    void slotsAlreadySelectTag(BasicBehaviorTag tag);
    void slotsAddOnePic(QString picPath);
    void slotsMarkVideoNoTarget();
    void slotsSaveVideoMarkSucc();
    void refreshBehaviorList();

private slots:
    void slotsTagFrameDeleted(int iBehaviorNo);
    void slotsRootTagFrameDeleted(QString TagID);
    void slotsSetBriftlessness();
    void slotsshowALLVideo();
    void slotsshowBehaviorVideo();
    void slotsshowNoTargetVideo();
    void slotsshowNoBehaviorVideo();
    void onStartSwitchVideoAnimation();
    void onHideSwitchVideoFrame();

protected:
    // Sees events only of objects on which this page was installed as a filter; returning true
    // keeps an event from reaching the watched object.
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void wire();
    void reloadWithFilter(int dataSetId, int state);
    // The filter buttons' counts (all, behaviours, no target, unmarked) and
    // the empty cover of the current filter.
    void showCounts(int all, int behaviors, int noTarget, int unmarked);
    void setNoTargetOn();
    // An item that sits in a QStandardItemModel belongs to that model, so a result from there must
    // not be deleted or kept after its row is removed.
    QStandardItem *findTagRow(const QString &name) const;
    void onAnimationFinished();
    Lumafold::CModalTipDialog *newWarning(int model, const QString &content);

    Ui m_ui;
    bool m_isNoTarget = false;
    _DataSetVerInfo_ m_dataSet;
    int m_filterState = 0;
    TalveroCore *m_core = nullptr;
    // QPointer turns null by itself when the dialog is destroyed, so test it before each use.
    QPointer<Lumafold::CModalTipDialog> m_tipDialog;
    // Starts at -1, which is no list position, so check it before indexing with it.
    int m_currentIndex = -1;
    DownloadedPictureList *m_videos = nullptr;
    QPropertyAnimation *m_titleAnimation = nullptr;
    CMaskingWidget *m_maskWidget = nullptr;
    QStandardItemModel *m_behaviorModel = nullptr;
};
