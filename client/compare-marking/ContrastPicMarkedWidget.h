#pragma once

#include "hub/CWorkThread.h"
#include "mark-editing/MarkRecordTypes.h"

#include "DataSetDefine.h"
#include "PictureDefine.h"

#include <QMap>
#include <QPointer>
#include <QScopedPointer>
#include <QString>
#include <QWidget>

#include <vector>

class AISignalStation;
class CContrastMarkWidget;
class DownloadedPictureList;
class QPushButton;
class TalveroCore;
namespace Lumafold {
class CBaseComboBox;
class CDialogWithBottom;
class CModalTipDialog;
class CNomalMessage;
}
namespace ShareWidget {
class PCFilePreviewWidget;
}
namespace Ui {
class ContrastPicMarkedWidget;
}

// The image comparison marking page. For the chosen scene set of an
// image-comparison data set it downloads the background and the foreground
// pictures (one request, both lists), shows one of each side by side, lets
// the user draw rectangles around what differs on the foreground picture
// (drawing on the background picture works too: both sides mirror the
// rectangle and the pointer), saves the rectangles of a foreground picture
// before the user leaves it, deletes the pictures marked for deletion and
// answers the shell's leave requests while work is unsaved.
class ContrastPicMarkedWidget : public QWidget, public CWorkThread
{
    Q_OBJECT
public:
    // The account's switch of the one-time hint ("下次不再提示").
    static const char *const kHintKey;
    // Most file ids one delete request carries.
    static constexpr int kDeleteBatchSize = 49;
    static constexpr int kPlaceholderCount = 20;

    explicit ContrastPicMarkedWidget(QWidget *parent = nullptr);
    ~ContrastPicMarkedWidget() override;

    // Forgets every picture of the current request.
    void resetPictureList();
    // Opens a data set; false in every case (callers ignore it).
    bool setDataSetInfo(int setID);
    void stopWork() override;
    // Ends the full-screen mode as the page's "退出全屏" does (button, layout
    // and the signal to the workspace); nothing while the mode is off. For
    // the ways that leave the page other than that button.
    void leaveFullScreen();

    // For the owner and for checks.
    int taskId() const { return m_nTaskID; }
    int dataSetId() const { return m_nDataSetID; }
    int foregroundState() const { return m_nForePicState; }
    int currentBackIndex() const { return m_nCurBackIndex; }
    int currentForeIndex() const { return m_nCurForeIndex; }
    bool isFullScreen() const { return m_bFullScreen; }
    _BasicTag_ currentScene() const { return m_stCurSceneInfo; }
    _DownloadPicInfo_ currentForePicture() const { return m_stCurForePicInfo; }
    DownloadedPictureList *forePictures() const { return m_forePictures; }
    DownloadedPictureList *backPictures() const { return m_backPictures; }
    Lumafold::CBaseComboBox *sceneChooser() const;
    CContrastMarkWidget *foreMarkWidget() const;
    CContrastMarkWidget *backMarkWidget() const;
    ShareWidget::PCFilePreviewWidget *foreStrip() const;
    ShareWidget::PCFilePreviewWidget *backStrip() const;
    QPushButton *filterButton(int state) const;
    QPushButton *clearMarkButton() const;
    QPushButton *fullScreenButton() const;
    QPushButton *helpButton() const;
    Lumafold::CDialogWithBottom *tipsDialog() const;
    Lumafold::CModalTipDialog *clearMarksDialog() const;
    Lumafold::CNomalMessage *toast() const;

signals:
    void showFullConstrastMarkWidget(bool IsFull);
    void signalMarkPicChange();
    void SignalLoadBGCurPic(int preIndex, int curIndex);
    void SignalLoadPGCurPic(int preIndex, int curIndex);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private slots:
    void onSceneComboxTextChanged(const QString &Text);
    void slotdownloadPicRes(DownloadPicInfo &localDownloadPicInfo);
    bool updateMarkNUmber();
    void slotsShowParticularForeIndexWidget(int pre_Index, int cur_Index);
    void slotsShowParticularBackIndexWidget(int pre_Index, int cur_Index);
    void slotsFullScreenBtnClicked();
    void slotsshowALLbtnClicked();
    void slotsshowMarkedPic();
    void slotsshowNeedMarkedPic();
    void slotForePrePic();
    void slotForeNextPic();
    void slotsExistMark(bool IsExist);
    void slotsClearMarkBtnClicked();
    void slotsSaveMarkSuccess();
    void slotsSelectBGRect(_MarkRect_ stRect);
    void slotsMoveBGMousePos(MARK_POINT stPoint);
    void slotsSelectPGRect(_MarkRect_ stRect);
    void slotsMovePGMousePos(MARK_POINT stPoint);
    void slotsClearBGMark();
    void slots_ContrastMarkWidget_saveBtnClicked();
    void SlotDataSetCrumbResponse(int index);
    void SlotExeCloseResopnse();
    void SlotNavigationResponse(int preIndex, int Index);
    void SlotMainWidgetReturnResopnse();
    void slotsPopUpTipsWidget();
    void onDeleteForeStateChange(QString strPicID, bool bDelete);
    void onDeleteBackStateChange(QString strPicID, bool bDelete);
    void delSelectedListPics();

private:
    enum class LeaveRequest { Crumb, Close, Navigation, Return };

    void applyAppearance();
    void makeConnections();
    void IintSceneCombox(const std::vector<_BasicTag_> &scenes);
    bool showContrastPicInfo(const _BasicTag_ &scene);
    bool showContrastForePicInfo(const _BasicTag_ &scene, int state);
    // Starts the download of both lists of the scene set for a foreground state.
    bool requestPictures(const _BasicTag_ &scene, int state, const char *caller);
    void changeFilter(int state);
    _DownloadPicInfo_ getForePicInfo(int index) const;
    _DownloadPicInfo_ getBackPicInfo(int index) const;
    void updateForeMarkInfo(const std::vector<_PicMark_> &marks, int index);
    // Saves the unsaved marks of the shown foreground picture with the toasts
    // of leaving a picture; true when nothing was unsaved or the save went
    // through.
    bool saveLeftForePicture();
    void answerLeaveRequest(LeaveRequest request);
    void sendGoAhead(LeaveRequest request);
    void showContrastHint();
    void showTipsDialog(bool withCheckBox);
    bool hasForeDeletePic() const;
    bool hasBackDeletePic() const;
    void showSuccessTip(const QString &message);
    void showFailTip(const QString &message);
    void showTip(const QString &message, int state);

    QScopedPointer<Ui::ContrastPicMarkedWidget> m_ui;
    int m_nDataSetID = -1;
    _DataSetVerInfo_ m_stDataSetInfo;
    std::vector<_BasicTag_> m_vecSceneInfo;
    QMap<QString, _BasicTag_> m_mapSceneInfo;
    // The downloaded pictures of the current request, by list position; each
    // list queues what the core delivers and hands it to the GUI thread,
    // paced, through a worker of its own.
    DownloadedPictureList *m_forePictures = nullptr;
    DownloadedPictureList *m_backPictures = nullptr;
    TalveroCore *m_pCore = nullptr;
    AISignalStation *m_pSignalStation = nullptr;
    bool m_bFullScreen = false;
    int m_nForePicState = 0;
    _BasicTag_ m_stCurSceneInfo;
    _DownloadPicInfo_ m_stCurForePicInfo;
    QPointer<Lumafold::CDialogWithBottom> m_pTipsDialog;
    QPointer<Lumafold::CModalTipDialog> m_clearMarksDialog;
    QPointer<Lumafold::CNomalMessage> m_toast;
    int m_nCrumbIndex = -1;
    int m_nNavPreIndex = -1;
    int m_nNavIndex = -1;
    int m_nPreSceneIndex = -1;
    int m_nTaskID = -1;
    int m_nCurBackIndex = -1;
    int m_nCurForeIndex = -1;
};
