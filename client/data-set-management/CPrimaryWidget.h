#pragma once

#include "CoreEnums.h"
#include "PictureDefine.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVector>
#include <QWidget>

#include <functional>
#include <string>

class AICrumb;
class AISignalStation;
class QFrame;
class QStackedWidget;

class AutoMarkResultShowWidget;
class BlendClafSetView;
class CDataQualityMainWidget;
class CDataSetCreateWithPicPackge;
class CDataSetTipsView;
class CDateSetMangerTableView;
class CMixedModelAddTipsPrimaryContent;
class CObjectCheckUpFileWidget;
class CPrimaryShowContent;
class CSingleCheckActiveLearnConfirm;
class CSingleCheckMarkPictureWidget;
class CSlicedSteps;
class ContrastPicMarkedWidget;
class ImageSceneGather;
class InitAutoMarkWidget;
class IntelligentDimensionWidget;
class ManualMarkWidget;
class MutiPicMarkWidget;
class OCRControlWidget;
class ShowContrastPicPage;
class VideoDataSetPage;
class VideoMarkedWidget;
class confirmAutoMarkResult;
class showUpLoadFailedPicture;
class tmpTestClass;
class viewDataSetPgae;

namespace Lumafold {
class CDialogWithBottom;
class CIconPushButton;
}

// The data set area of the model-kind workspace: a return button and a
// breadcrumb above a stack of every data set page. The page history runs
// parallel to the breadcrumb (title i stands for history entry i); pages ask
// for other pages through their signals and going back is always a cut of
// crumb and history to a shorter length, which a marking page holding
// unsaved marks may hold up until the user has decided.
class CPrimaryWidget : public QWidget
{
    Q_OBJECT
public:
    // Stack order of the pages.
    enum Page {
        PageCreateWithPackage = 0,
        PageDataSetList = 1,
        PageTagList = 2,
        PageDetectionWizard = 3,
        PageMixedWizard = 4,
        PagePictures = 5,
        PageUploadFailed = 6,
        PageOcrWizard = 7,
        PageAutoMark = 8,
        PageMarkResult = 9,
        PageAutoMarkConfirm = 10,
        PageVideos = 11,
        PageVideoMark = 12,
        PageMultiLabelMark = 13,
        PageSceneSets = 14,
        PageScenePictures = 15,
        PageContrastMark = 16,
        PagePictureMark = 17,
        PageSmartMark = 18,
        PageSmartConfirm = 19,
        PageQuality = 20,
        PageMarkFileUpload = 21,
        PageTagTree = 22,
        PageObjectUploadFile = 23,
        PageTest = 24
    };
    static constexpr int kPageCount = PageTest + 1;

    explicit CPrimaryWidget(QWidget *parent = nullptr);
    // Made in parts: the frame and its connections now, the list, its place
    // in the stack and the picture page one part per buildNextPart(), so that
    // the workspace can spread the area's making over turns of the event
    // loop. Not shown before it is whole; a slot reached earlier finishes it.
    enum InParts { BuiltInParts };
    CPrimaryWidget(QWidget *parent, InParts);
    ~CPrimaryWidget() override;

    // Makes the next part; true once the area is whole.
    bool buildNextPart();
    bool isWhole() const { return m_partsMade >= kPartCount; }
    void finishParts();

    // Records a page unless it is already the last history entry.
    bool pushPageIndex(int page);

    // The confirm-pictures check before the picture and marking pages of a
    // detection or mixed data set: true when it has sent the user to a
    // smart-mark page or shown the hint, false when the caller goes on.
    bool IsExistConfirmPic(int setID);
    bool getWaitConfirmPicNum(int setID, int &count);
    void showSkipConfirmMarkTips(int count);

    QList<int> pageHistory() const { return m_history; }
    AICrumb *crumb() const { return m_crumb; }
    QFrame *titleFrame() const { return m_titleFrame; }
    Lumafold::CIconPushButton *returnButton() const { return m_returnButton; }
    QStackedWidget *stack() const { return m_stack; }
    CDateSetMangerTableView *dataSetList() const { return m_dataSetList; }

    // The page at a stack index, built with its routes on first use: only the
    // list is built with the workspace, every other page when a route first
    // opens it (before it shows).
    QWidget *ensurePage(int page);
    bool isPageBuilt(int page) const;
    // The picture page is built ahead, a few widgets per turn of the event
    // loop, from the time the area first shows: true once it is whole (placed in
    // the stack or still waiting for its first route). A route to the page
    // before then waits for it and shows it only once it is whole.
    bool isPicturePageWhole() const;
    // Finishes the picture page's build at once (not placing it), for a
    // caller that goes on without the event loop.
    void finishPicturePage();
    // A route to the picture page waits for the page to be whole.
    bool isPicturePageRoutePending() const { return static_cast<bool>(m_pendingPictures); }
    // The image-comparison marking page leaves its full-screen mode, and this
    // area shows its title frame again at once, for a way out of the area
    // that the page's own button does not take.
    void leaveContrastFullScreen();

public slots:
    void slotSelectedTypeChanged();
    void slotsCreateDataSetBtnClicked();
    void slotsCrumbNodeClicked(int Index);
    void responseCrumbClickEvents(int Index);
    void slotCrumbReturnBtnClicked();
    void slotsCancelBtnClicked();
    void slotsFullConstrastMarkWidget(bool IsFull);
    void slotBlendClassfySetViewed(int setID, QString setTipsID, QString setTipsName);

    // Routes.
    void slotSkipToDatasetTipsViewWidget(int DataType, int DatasetID, QString DataSetName);
    void slotAddDataTipsBtnClicked(int CurDataSetId);
    void slotsingleSetViewed(int setID, QString setTipsID, QString setTipsName, QString Tagname);
    void slotMultiClassfySetViewed(int setID, QString setTipsID, QString setTipsName);
    void slotsVideoViewed(int setID, QString setTipsID, QString setTipsName, QString Tagname);
    void slotSkipshowUpLoadFailedPicture(int setID);
    void slotsImageContrastViewed(int setID, QString strSetName);
    void slotSceneViewPageViewed(int setID, std::string setTipsID, QString setTipsName);
    void slotsSkipToContrastPicMarkedWidget(int setID);
    void slotsMarkVideoViewed(int DatasetID);
    void skipToMultiTipsPicMarkWidget(int DatasetID);
    void skipToObjectCheckPicMarkWidget(int DatasetID);
    void onSkipParIndexMarkWidget(int lDataSetID, int picIndex, int m_curViewState);
    void skipToSetTipsViewWithAlreadySetID(int DatasetID);
    void skipToAutoMarkWidgetWithAlreadySetID(int DatasetID);
    void slotsAutoMarkConfirmed(int clickPartID, QList<DownloadPicInfo> localDownloadPicList, int localDatasetID);
    void slotsSkipDataQualityDiagnosisWidget(int setID);
    void slotsSkipMaualMarkWidget(int setID);
    void slotsToIntelligentDimensionWidget(int setID);
    void onshowParticularset(int lsetID, QString setName);
    void skipToObjectUploadFileWidget(int DatasetID);
    void onSkipToTestWidget();

    // Smart-mark routes and the confirm-pictures hint.
    void slotMarkResultViewed(QString qstrDataSetName, int qInteSetID, SmartMarkType enSmartMarkType);
    void slotMarkResultReViewed(int qInteSetID, QString qstrDataSetName);
    void slotsSkipToConfirmMarkedPictureWidget(int setID);
    void slotsSkipDataSetTypeWidget(int setID, QString setName);
    void SlotHideTips(bool bHideTips);
    void SlotSkipConfirmMark();
    void SlotCloseDialog();

signals:
    void signalsCrumbcessIsBusy(int Index);

protected:
    // The area on screen starts the picture page's build ahead.
    void showEvent(QShowEvent *event) override;
    // The area left drops a picture route still waiting.
    void hideEvent(QHideEvent *event) override;

private:
    void buildForm();
    void initPages();
    void connectPages();
    // Builds one page into its place in the stack and connects its routes.
    void buildPage(int page);
    template <typename T>
    T *placePage(int page, const char *name);
    // Builds the page when needed and makes it the current one.
    void showPage(int page);
    // Cuts crumb and history back to n entries.
    void cutToLevel(int n);
    void showTitleFrame(bool show);
    // Records the page, appends the title and switches the stack; false when
    // the page already was the last history entry.
    bool openPage(int page, const QString &title);
    bool openPictureMarkPage();
    void clearWizards();
    void resetCreationPages();
    void resetDataSetPages();
    // One piece of the picture page's build, or the route waiting for it.
    bool picturesStep();
    // True when the route must wait for the picture page (it then runs
    // once the page is whole, unless another route or a cut comes first).
    bool waitForPictures(std::function<void()> route);
    void showPictures(int setID, const QString &setTipsID, const QString &setTipsName, const QString &Tagname);

    QFrame *m_titleFrame = nullptr;
    Lumafold::CIconPushButton *m_returnButton = nullptr;
    AICrumb *m_crumb = nullptr;
    QStackedWidget *m_stack = nullptr;

    CDataSetCreateWithPicPackge *m_createWithPackage = nullptr;
    CDateSetMangerTableView *m_dataSetList = nullptr;
    CDataSetTipsView *m_tagList = nullptr;
    CPrimaryShowContent *m_detectionWizard = nullptr;
    CMixedModelAddTipsPrimaryContent *m_mixedWizard = nullptr;
    viewDataSetPgae *m_pictures = nullptr;
    showUpLoadFailedPicture *m_uploadFailed = nullptr;
    OCRControlWidget *m_ocrWizard = nullptr;
    InitAutoMarkWidget *m_autoMark = nullptr;
    AutoMarkResultShowWidget *m_markResult = nullptr;
    confirmAutoMarkResult *m_autoMarkConfirm = nullptr;
    VideoDataSetPage *m_videos = nullptr;
    VideoMarkedWidget *m_videoMark = nullptr;
    MutiPicMarkWidget *m_multiLabelMark = nullptr;
    ImageSceneGather *m_sceneSets = nullptr;
    ShowContrastPicPage *m_scenePictures = nullptr;
    ContrastPicMarkedWidget *m_contrastMark = nullptr;
    CSingleCheckMarkPictureWidget *m_pictureMark = nullptr;
    IntelligentDimensionWidget *m_smartMark = nullptr;
    CSingleCheckActiveLearnConfirm *m_smartConfirm = nullptr;
    CDataQualityMainWidget *m_quality = nullptr;
    ManualMarkWidget *m_markFileUpload = nullptr;
    BlendClafSetView *m_tagTree = nullptr;
    CObjectCheckUpFileWidget *m_objectUploadFile = nullptr;
    tmpTestClass *m_testPage = nullptr;

    // The picture page while it is built in steps, before it is placed.
    viewDataSetPgae *m_picturesInSteps = nullptr;
    CSlicedSteps *m_picturesSteps = nullptr;
    std::function<void()> m_pendingPictures;

    QVector<bool> m_built = QVector<bool>(kPageCount, false);
    static constexpr int kPartCount = 3;
    int m_partsMade = 0;
    QList<int> m_history;
    AISignalStation *m_signalStation = nullptr;
    int m_pendingConfirmSet = -1;
    // Counts the checks of a data set's smart marking and every change of
    // the page shown or of the area: a check whose wait saw either is stale.
    quint64 m_routeChecks = 0;
    // The data set whose picture page the crumb's second level names while
    // that page is not filled yet (the marking opened from the list), or -1.
    int m_picturesToOpen = -1;
};
