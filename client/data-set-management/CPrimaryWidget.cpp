/*
 * Routes the data set workspace through one stack of pages, with a history of page numbers and a
 * crumb that name the path to the page shown. A signal of a page calls a route, which pushes the
 * page, adds its crumb, builds it on first use and fills it; going back cuts history and crumb to
 * a level and refreshes what is shown there. Routes that wait for the platform compare
 * m_routeChecks before and after, and give up when the user has gone elsewhere. The slow picture
 * page is built ahead in slices, and a route to it can wait in m_pendingPictures.
 */
#include "data-set-management/CPrimaryWidget.h"

#include "hub/ClientConstants.h"
#include "data-set-management/DataSetResources.h"

#include "data-set-management/CDateSetMangerTableView.h"
#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/CSlicedSteps.h"
#include "hub/widgets/AICrumb.h"
#include "mark-editing/CSkipConfirmMarkTips.h"
#include "auto-marking/AutoMarkResultShowWidget.h"
#include "data-set-management/BlendClafSetView.h"
#include "data-set-management/CDataQualityMainWidget.h"
#include "data-set-creation/CDataSetCreateWithPicPackge.h"
#include "data-set-management/CDataSetTipsView.h"
#include "data-set-creation/CMixedModelAddTipsPrimaryContent.h"
#include "data-set-creation/CObjectCheckUpFileWidget.h"
#include "data-set-creation/CPrimaryShowContent.h"
#include "compare-marking/ContrastPicMarkedWidget.h"
#include "data-set-management/ImageSceneGather.h"
#include "auto-marking/InitAutoMarkWidget.h"
#include "smart-marking/IntelligentDimensionWidget.h"
#include "data-set-creation/ManualMarkWidget.h"
#include "multi-label-marking/MutiPicMarkWidget.h"
#include "data-set-creation/OCRControlWidget.h"
#include "picture-marking/CSingleCheckActiveLearnConfirm.h"
#include "picture-marking/CSingleCheckMarkPictureWidget.h"
#include "data-set-browsing/ShowContrastPicPage.h"
#include "data-set-browsing/VideoDataSetPage.h"
#include "video-marking/VideoMarkedWidget.h"
#include "auto-marking/confirmAutoMarkResult.h"
#include "data-set-management/showUpLoadFailedPicture.h"
#include "data-set-management/tmpTestClass.h"
#include "data-set-browsing/viewDataSetPgae.h"

#include "CDialogWithBottom.h"
#include "CIconPushButton.h"
#include "DataSetDefine.h"
#include "SmartMarkDefine.h"
#include "Tarnet.h"
#include "CUserInputInWaits.h"

#include <QFrame>
#include <QGridLayout>
#include <QPointer>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <type_traits>
#include "CModalTipDialog.h"
#include "CNomalMessage.h"

namespace {

// IsExistConfirmPic reads the hint's setting under this key and SlotHideTips writes it, so both
// must keep using the same one.
const char kConfirmPicTipKey[] = "cat_wait_confirm_pic_tip";
// Picture filter of the pictures waiting for confirmation.
const int kWaitConfirmState = 7;
// The picture page's build takes at most about this much of one turn of the
// event loop (at least one step).
const int kPicturesSliceMs = 4;

QString natureTitle()
{
    return CDataCenter::instance()->getDataSetNature() == 1 ? QString::fromUtf8("创建校验集")
                                                              : QString::fromUtf8("创建训练集");
}

}  // namespace

// Builds the whole area before it returns, by running the part-wise constructor and then the parts
// that one leaves undone.
CPrimaryWidget::CPrimaryWidget(QWidget *parent)
    : CPrimaryWidget(parent, BuiltInParts)
{
    finishParts();
}

CPrimaryWidget::CPrimaryWidget(QWidget *parent, InParts)
    : QWidget(parent)
{
    initDataSetResources();
    buildForm();
    connectPages();
    // The steps object only gets its callback here; it is started by showEvent, by waitForPictures
    // and by picturesStep itself.
    m_picturesSteps = new CSlicedSteps(kPicturesSliceMs, [this]() { return picturesStep(); }, this);
}

// Makes one part per call and returns true once all are made; further calls then do nothing. The
// order is fixed: initPages shows m_dataSetList, which exists only after part 0, and placePage
// takes over the picture page that part 2 creates.
bool CPrimaryWidget::buildNextPart()
{
    switch (m_partsMade) {
    case 0:
        ensurePage(PageDataSetList);
        break;
    case 1:
        initPages();
        break;
    case 2:
        // The picture page is the one most opened and the slowest to build:
        // built ahead in short slices once the area shows, it is whole by the
        // time it is asked for.
        m_picturesInSteps = new viewDataSetPgae(m_stack, viewDataSetPgae::InSteps);
        m_picturesInSteps->setObjectName(QLatin1String("m_viewDataSetPgae"));
        // Not a page of the stack yet: hidden, or it would show over the page
        // shown and take its clicks.
        m_picturesInSteps->hide();
        break;
    default:
        return true;
    }
    ++m_partsMade;
    return isWhole();
}

void CPrimaryWidget::finishParts()
{
    // Ends at once when the area is whole, so slots that may run before the last part is made can
    // call it freely.
    while (!buildNextPart()) {
    }
}

void CPrimaryWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The pointer is null before the third part is made and again after placePage has taken the
    // page, so showing the area then starts nothing. A page left half built when the area was
    // hidden goes on from its next step.
    if (m_picturesInSteps && !m_picturesInSteps->isWhole())
        m_picturesSteps->start();
}

void CPrimaryWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The area left (another area, the home page, a logout): a picture page
    // still waiting to be whole is not opened behind the user's back.
    if (!event->spontaneous()) {
        m_pendingPictures = nullptr;
        // Dropping the waiting route covers one that has not begun; the count covers one already
        // asking the platform, which finds its number changed and ends without opening its page. A
        // spontaneous hide comes from the window system, such as minimising, and leaves both
        // alone.
        ++m_routeChecks;
    }
}

CPrimaryWidget::~CPrimaryWidget() = default;

void CPrimaryWidget::buildForm()
{
    setObjectName(QStringLiteral("CPrimaryWidget"));
    setWindowTitle(QStringLiteral("CPrimaryWidget"));
    resize(962, 512);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(16, 4, 16, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(4);
    int left = 0, top = 0, right = 0, bottom = 0;
    // Only the left and top margins are replaced; the right and bottom ones stay as the layout
    // reports them.
    column->getContentsMargins(&left, &top, &right, &bottom);
    column->setContentsMargins(0, 8, right, bottom);
    grid->addLayout(column, 0, 0);

    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("m_ContentTitleFrame"));
    m_titleFrame->setFixedHeight(32);
    m_titleFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(m_titleFrame);
    row->setObjectName(QStringLiteral("horizontalLayout"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    m_returnButton = new Lumafold::CIconPushButton(m_titleFrame);
    m_returnButton->setObjectName(QStringLiteral("ReturnIconButton"));
    m_returnButton->setFixedSize(32, 32);
    m_crumb = new AICrumb(m_titleFrame);
    m_crumb->setObjectName(QStringLiteral("crumb"));
    m_crumb->setMinimumWidth(800);
    m_crumb->setFixedHeight(32);
    m_crumb->setFrameShape(QFrame::StyledPanel);
    m_crumb->setFrameShadow(QFrame::Raised);
    row->addWidget(m_returnButton);
    row->addWidget(m_crumb);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addWidget(m_titleFrame);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    // A change of the page shown makes routes in progress stale. A route that switches the page
    // itself must therefore take its number after the switch, as slotMultiClassfySetViewed does,
    // or it would take its own change for the user's.
    connect(m_stack, &QStackedWidget::currentChanged, this, [this]() { ++m_routeChecks; });
    column->addWidget(m_stack);

    // Every page is built when it is first needed (ensurePage), the list as
    // the area's first part: an empty stand-in holds its place in the stack
    // until then, so that the stack index of each page stays its Page number.
    for (int page = 0; page < kPageCount; ++page)
        m_stack->addWidget(new QWidget);
}

template <typename T>
T *CPrimaryWidget::placePage(int page, const char *name)
{
    // Made inside the stack, so that its widgets take their style once, as
    // they are made, rather than again when the page moves into the stack.
    T *built = nullptr;
    // The branch is chosen at compile time, since only the picture page has a constructor and
    // steps of this kind here. It needs the page made in the third part: m_picturesInSteps must
    // not be null when the picture page is placed.
    if constexpr (std::is_same<T, viewDataSetPgae>::value) {
        // The page built ahead, finished now when it is not whole yet.
        built = m_picturesInSteps;
        // From here the stack's page is the only one; with the pointer null, showEvent and
        // picturesStep have nothing more to build.
        m_picturesInSteps = nullptr;
        while (built->buildStep()) {
        }
    } else {
        built = new T(m_stack);
    }
    built->setObjectName(QLatin1String(name));
    QWidget *standIn = m_stack->widget(page);
    const bool wasCurrent = m_stack->currentIndex() == page;
    m_stack->insertWidget(page, built);
    m_stack->removeWidget(standIn);
    delete standIn;
    // Removing the current widget makes the stack choose another one, so the new page has to be
    // made current again.
    if (wasCurrent)
        m_stack->setCurrentIndex(page);
    return built;
}

// Returns the page at this index, built on the first call, without showing it; null for a number
// outside the stack. Routes use it when a page has to be emptied or filled before it is seen.
QWidget *CPrimaryWidget::ensurePage(int page)
{
    if (page < 0 || page >= kPageCount)
        return nullptr;
    if (m_built.value(page))
        return m_stack->widget(page);
    // Marked before the build, so that a nested request for the same page while it is being built
    // gets the widget now in the stack and does not start a second build.
    m_built[page] = true;
    buildPage(page);
    return m_stack->widget(page);
}

void CPrimaryWidget::showPage(int page)
{
    ensurePage(page);
    m_stack->setCurrentIndex(page);
}

bool CPrimaryWidget::isPageBuilt(int page) const
{
    return m_built.value(page);
}

bool CPrimaryWidget::isPicturePageWhole() const
{
    // m_pictures is set only after placePage has run the remaining steps, so a placed page counts
    // as whole without being asked.
    return m_pictures || (m_picturesInSteps && m_picturesInSteps->isWhole());
}

// Runs the remaining build steps in one go, without placing the page in the stack; ensurePage does
// that when a route first needs it. Nothing is left to do once the page has been placed.
void CPrimaryWidget::finishPicturePage()
{
    if (!m_picturesInSteps)
        return;
    while (m_picturesInSteps->buildStep()) {
    }
}

// One slice of work for m_picturesSteps; true asks for another call. It goes through three stages:
// build steps until the page is whole, then the waiting route if there is one, otherwise the
// rehearsal steps of a page not yet placed in the stack.
bool CPrimaryWidget::picturesStep()
{
    if (m_picturesInSteps && !m_picturesInSteps->isWhole()) {
        // One step per call, so that the time limit is checked between steps and input is answered
        // between slices.
        m_picturesInSteps->buildStep();
        if (!m_picturesInSteps->isWhole())
            return true;
        // The route, if one waits, runs on a turn of its own; so does the
        // page's rehearsal otherwise.
        m_picturesSteps->start();
        return false;
    }
    std::function<void()> route = std::move(m_pendingPictures);
    // A moved-from std::function has no specified content, so it is emptied explicitly. This
    // happens before the route runs, because the route may open pages or leave a new request here,
    // which must not be wiped afterwards.
    m_pendingPictures = nullptr;
    if (route) {
        route();
        return false;
    }
    // After a route has placed the page the pointer is null, and the work ends here.
    return m_picturesInSteps && m_picturesInSteps->rehearseStep();
}

// Returns false when the picture page is whole and the caller can go on at once. True means that
// the route is kept for later, and the caller must return without touching m_pictures. The route
// runs after the caller has returned, so it has to hold copies of its arguments.
bool CPrimaryWidget::waitForPictures(std::function<void()> route)
{
    if (isPicturePageWhole())
        return false;
    // The latest request wins; the page shows once it is whole.
    m_pendingPictures = std::move(route);
    m_picturesSteps->start();
    return true;
}

// Each page with the routes it asks for: a table of cases, one per page.
// The cases look alike but share no code to fold: each page is its own
// class with its own signals, and what it routes to differs page by page.
void CPrimaryWidget::buildPage(int page)
{
    switch (page) {
    case PageCreateWithPackage:
        m_createWithPackage = placePage<CDataSetCreateWithPicPackge>(page, "CDataSetCreateWithPicPackgeWidget");
        connect(m_createWithPackage, &CDataSetCreateWithPicPackge::signalCancelBtnClicked, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageDataSetList:
        m_dataSetList = placePage<CDateSetMangerTableView>(page, "m_DateSetMangerTableView");
        connect(m_dataSetList, &CDateSetMangerTableView::signCreateDataSetViewClicked, this,
                &CPrimaryWidget::slotsCreateDataSetBtnClicked);
        connect(m_dataSetList, &CDateSetMangerTableView::signalSetViewed, this,
                &CPrimaryWidget::slotSkipToDatasetTipsViewWidget);
        connect(m_dataSetList, &CDateSetMangerTableView::signalsUploadVideo, this,
                &CPrimaryWidget::slotAddDataTipsBtnClicked);
        connect(m_dataSetList, &CDateSetMangerTableView::signalsUploadMutiTagPic, this,
                &CPrimaryWidget::slotAddDataTipsBtnClicked);
        connect(m_dataSetList, &CDateSetMangerTableView::signalsingleSetViewed, this,
                &CPrimaryWidget::slotsingleSetViewed);
        connect(m_dataSetList, &CDateSetMangerTableView::signalMultiClassfySetViewed, this,
                &CPrimaryWidget::slotMultiClassfySetViewed);
        connect(m_dataSetList, &CDateSetMangerTableView::signalVideoSetViewed, this,
                &CPrimaryWidget::slotsVideoViewed);
        connect(m_dataSetList, &CDateSetMangerTableView::signalSkipToUploadFailedPicture, this,
                &CPrimaryWidget::slotSkipshowUpLoadFailedPicture);
        connect(m_dataSetList, &CDateSetMangerTableView::signalImageContrastViewed, this,
                &CPrimaryWidget::slotsImageContrastViewed);
        connect(m_dataSetList, &CDateSetMangerTableView::skipToContrastPicMarkWidget, this,
                &CPrimaryWidget::slotsSkipToContrastPicMarkedWidget);
        connect(m_dataSetList, &CDateSetMangerTableView::skipToVideoBehaviorMarkWidget, this,
                &CPrimaryWidget::slotsMarkVideoViewed);
        connect(m_dataSetList, &CDateSetMangerTableView::skipToMutiTagMarkWidget, this,
                &CPrimaryWidget::skipToMultiTipsPicMarkWidget);
        // The three kinds of model have signals of their own but share one marking page, so they
        // end in the same slot with just the set's id.
        connect(m_dataSetList, &CDateSetMangerTableView::skipTo_ObjectCheck_PicMarkWidget, this,
                &CPrimaryWidget::skipToObjectCheckPicMarkWidget);
        connect(m_dataSetList, &CDateSetMangerTableView::skipTo_MixedModel_PicMarkWidget, this,
                &CPrimaryWidget::skipToObjectCheckPicMarkWidget);
        connect(m_dataSetList, &CDateSetMangerTableView::skipTo_OCR_PicMarkWidget, this,
                &CPrimaryWidget::skipToObjectCheckPicMarkWidget);
        connect(m_dataSetList, &CDateSetMangerTableView::skipToTestWidget, this, &CPrimaryWidget::onSkipToTestWidget);
        break;
    case PageTagList:
        m_tagList = placePage<CDataSetTipsView>(page, "m_DataSetTipsView");
        connect(m_tagList, &CDataSetTipsView::signAddDataSetTipsViewClicked, this,
                &CPrimaryWidget::slotAddDataTipsBtnClicked);
        connect(m_tagList, &CDataSetTipsView::signalsingleSetViewed, this, &CPrimaryWidget::slotsingleSetViewed);
        connect(m_tagList, &CDataSetTipsView::signalClassfyVideoSetViewed, this, &CPrimaryWidget::slotsVideoViewed);
        break;
    case PageDetectionWizard:
        m_detectionWizard = placePage<CPrimaryShowContent>(page, "m_CreateBlendSetWidget");
        connect(m_detectionWizard, &CPrimaryShowContent::signalChangeToSecondLevelView, this,
                &CPrimaryWidget::slotsCrumbNodeClicked);
        connect(m_detectionWizard, &CPrimaryShowContent::signalModelCreateFinshed, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageMixedWizard:
        m_mixedWizard = placePage<CMixedModelAddTipsPrimaryContent>(page, "m_CMixedModelAddTips");
        connect(m_mixedWizard, &CMixedModelAddTipsPrimaryContent::signalChangeToSecondLevelView, this,
                &CPrimaryWidget::slotsCrumbNodeClicked);
        connect(m_mixedWizard, &CMixedModelAddTipsPrimaryContent::signalModelCreateFinshed, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PagePictures:
        m_pictures = placePage<viewDataSetPgae>(page, "m_viewDataSetPgae");
        connect(m_pictures, &viewDataSetPgae::skipTo_MultiTips_PicMarkWidget, this,
                &CPrimaryWidget::skipToMultiTipsPicMarkWidget);
        connect(m_pictures, &viewDataSetPgae::skipTo_ObjectCheck_PicMarkWidget, this,
                &CPrimaryWidget::skipToObjectCheckPicMarkWidget);
        // Queued, so that the route runs after the page has returned from the handler that sent
        // the signal, and not in the middle of it.
        connect(m_pictures, &viewDataSetPgae::sigSkipParIndexMarkWidget, this,
                &CPrimaryWidget::onSkipParIndexMarkWidget, Qt::QueuedConnection);
        connect(m_pictures, &viewDataSetPgae::skiptToSetTipsViewWidget, this,
                &CPrimaryWidget::skipToSetTipsViewWithAlreadySetID);
        connect(m_pictures, &viewDataSetPgae::skiptToAutoMarkWidget, this,
                &CPrimaryWidget::skipToAutoMarkWidgetWithAlreadySetID);
        connect(m_pictures, &viewDataSetPgae::singlePartClicked, this, &CPrimaryWidget::slotsAutoMarkConfirmed);
        connect(m_pictures, &viewDataSetPgae::skipTo_DataQualityDiagnosis_Widget, this,
                &CPrimaryWidget::slotsSkipDataQualityDiagnosisWidget);
        connect(m_pictures, &viewDataSetPgae::skipTo_MaualMark_Widget, this,
                &CPrimaryWidget::slotsSkipMaualMarkWidget);
        connect(m_pictures, &viewDataSetPgae::signalReturnToPrimaryWidget, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageUploadFailed:
        m_uploadFailed = placePage<showUpLoadFailedPicture>(page, "m_showUpLoadFailedPicture");
        connect(m_uploadFailed, &showUpLoadFailedPicture::signalReloadClassfyPicture, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageOcrWizard:
        m_ocrWizard = placePage<OCRControlWidget>(page, "m_OCRCreateSetWidget");
        connect(m_ocrWizard, &OCRControlWidget::signalOCRCreateFinshed, this, &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageAutoMark:
        m_autoMark = placePage<InitAutoMarkWidget>(page, "m_AutoMarkWidget");
        connect(m_autoMark, &InitAutoMarkWidget::signalMarkConfirmBtnClicked, this,
                &CPrimaryWidget::slotMarkResultViewed);
        connect(m_autoMark, &InitAutoMarkWidget::signalsCancelBtnClicked, this,
                &CPrimaryWidget::slotCrumbReturnBtnClicked);
        break;
    case PageMarkResult:
        m_markResult = placePage<AutoMarkResultShowWidget>(page, "m_autoMarkResultWidget");
        // The confirmation route needs only the set, so the lambda drops the mark type that comes
        // with the signal.
        connect(m_markResult, &AutoMarkResultShowWidget::signalConfirmMarkedPicture, this,
                [this](int setID, SmartMarkType) { slotsSkipToConfirmMarkedPictureWidget(setID); });
        connect(m_markResult, &AutoMarkResultShowWidget::signalReturnSetWidget, this,
                &CPrimaryWidget::slotsSkipDataSetTypeWidget);
        connect(m_markResult, &AutoMarkResultShowWidget::signalReturnMainWidget, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageAutoMarkConfirm:
        m_autoMarkConfirm = placePage<confirmAutoMarkResult>(page, "m_autoMarkConfirmShow");
        break;
    case PageVideos:
        m_videos = placePage<VideoDataSetPage>(page, "m_videoDataSetPage");
        connect(m_videos, &VideoDataSetPage::signalMarkVideoBtnClicked, this, &CPrimaryWidget::slotsMarkVideoViewed);
        connect(m_videos, &VideoDataSetPage::signalReturnToPrimaryWidget, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageVideoMark:
        m_videoMark = placePage<VideoMarkedWidget>(page, "m_videoMarkedWidget");
        break;
    case PageMultiLabelMark:
        m_multiLabelMark = placePage<MutiPicMarkWidget>(page, "m_MutiTipsPicMarkWidget");
        break;
    case PageSceneSets:
        m_sceneSets = placePage<ImageSceneGather>(page, "m_sceneGatherWidget");
        connect(m_sceneSets, &ImageSceneGather::signalsUploadContrastTagPic, this,
                &CPrimaryWidget::slotAddDataTipsBtnClicked);
        connect(m_sceneSets, &ImageSceneGather::signalSkipToSceneViewPaged, this,
                &CPrimaryWidget::slotSceneViewPageViewed);
        connect(m_sceneSets, &ImageSceneGather::signalReturnToPrimaryWidget, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageScenePictures:
        m_scenePictures = placePage<ShowContrastPicPage>(page, "m_contrastPicPageview");
        connect(m_scenePictures, &ShowContrastPicPage::skipTocontrastMarkWidget, this,
                &CPrimaryWidget::slotsSkipToContrastPicMarkedWidget);
        connect(m_scenePictures, &ShowContrastPicPage::signalReturnToPrimaryWidget, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageContrastMark:
        m_contrastMark = placePage<ContrastPicMarkedWidget>(page, "m_contrastPicMarkWidget");
        break;
    case PagePictureMark:
        m_pictureMark = placePage<CSingleCheckMarkPictureWidget>(page, "m_cSingleCheckMarkPictureWidget");
        connect(m_pictureMark, &CSingleCheckMarkPictureWidget::SignalSkipActiveMark, this,
                &CPrimaryWidget::slotsToIntelligentDimensionWidget);
        break;
    case PageSmartMark:
        m_smartMark = placePage<IntelligentDimensionWidget>(page, "m_IntelligentDimensionWidget");
        connect(m_smartMark, &IntelligentDimensionWidget::skipToMarkResultShowWidget, this,
                &CPrimaryWidget::slotMarkResultViewed);
        connect(m_smartMark, &IntelligentDimensionWidget::signalsCancelBtnClicked, this,
                &CPrimaryWidget::slotCrumbReturnBtnClicked);
        break;
    case PageSmartConfirm:
        m_smartConfirm = placePage<CSingleCheckActiveLearnConfirm>(page, "m_CSingleCheckActiveLearnConfirm");
        connect(m_smartConfirm, &CSingleCheckActiveLearnConfirm::SignalConfirmAllMark, this,
                &CPrimaryWidget::slotMarkResultReViewed, Qt::QueuedConnection);
        connect(m_smartConfirm, &CSingleCheckActiveLearnConfirm::SignalFinishMark, this,
                &CPrimaryWidget::slotsSkipDataSetTypeWidget, Qt::QueuedConnection);
        break;
    case PageQuality:
        m_quality = placePage<CDataQualityMainWidget>(page, "m_CDataQualityMainWidget");
        break;
    case PageMarkFileUpload:
        m_markFileUpload = placePage<ManualMarkWidget>(page, "m_ManualMarkWidget");
        // The two ways out differ: the first goes one level back along the history, the second
        // straight to the data set list.
        connect(m_markFileUpload, &ManualMarkWidget::signalReturnToPreviousWidget, this,
                &CPrimaryWidget::slotCrumbReturnBtnClicked);
        connect(m_markFileUpload, &ManualMarkWidget::signalReturnToPrimaryWidget, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageTagTree:
        m_tagTree = placePage<BlendClafSetView>(page, "m_BlendClafSetView");
        break;
    case PageObjectUploadFile:
        m_objectUploadFile = placePage<CObjectCheckUpFileWidget>(page, "m_CObjectCheckUpFileWidget");
        connect(m_objectUploadFile, &CObjectCheckUpFileWidget::signalObjectCheckCreateFinshed, this,
                &CPrimaryWidget::slotsCancelBtnClicked);
        break;
    case PageTest:
        m_testPage = placePage<tmpTestClass>(page, "m_tmpTestClass");
        break;
    default:
        break;
    }
}

// Sets the area's first look: the list without a title bar, under a crumb of one node. The list
// must have been built, or setCurrentWidget would get a null pointer.
void CPrimaryWidget::initPages()
{
    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(24, 24));
    m_returnButton->showHoverCursor(true);
    showTitleFrame(false);
    m_crumb->setEllipsisMode(true);
    m_crumb->setCrumbList({QString::fromUtf8("数据集管理")});
    m_stack->setCurrentWidget(m_dataSetList);
}

void CPrimaryWidget::connectPages()
{
    // Queued, since going back removes nodes from the crumb, and the crumb should be done with its
    // click by then.
    connect(m_crumb, &AICrumb::sig_nodeSelected, this, &CPrimaryWidget::slotsCrumbNodeClicked, Qt::QueuedConnection);
    connect(m_returnButton, &QPushButton::clicked, this, &CPrimaryWidget::slotCrumbReturnBtnClicked);

    m_signalStation = AISignalStation::instance();
    if (m_signalStation) {
        connect(m_signalStation, &AISignalStation::showFullConstrastMarkWidget, this,
                &CPrimaryWidget::slotsFullConstrastMarkWidget, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::showParticularset, this, &CPrimaryWidget::onshowParticularset,
                Qt::QueuedConnection);
        // A crumb click that needs confirmation leaves through this signal and comes back through
        // signalContinueCrumbProcess, whose index goes straight to responseCrumbClickEvents. It
        // must not go through slotsCrumbNodeClicked again, which could ask once more.
        connect(this, &CPrimaryWidget::signalsCrumbcessIsBusy, m_signalStation,
                &AISignalStation::signalsDataSetCrumbResponse, Qt::QueuedConnection);
        connect(m_signalStation, &AISignalStation::signalContinueCrumbProcess, this,
                &CPrimaryWidget::responseCrumbClickEvents, Qt::QueuedConnection);
    }
}

// ---- History and crumb --------------------------------------------------------

bool CPrimaryWidget::pushPageIndex(int page)
{
    // Another page is asked for: a picture page still waiting to be whole
    // is not shown over it.
    m_pendingPictures = nullptr;
    // The page is on top already: false tells the route to stop, so that a second click adds
    // neither a history entry nor a crumb. Callers that get true must add exactly one crumb,
    // because going back uses the same index for both.
    if (!m_history.isEmpty() && m_history.last() == page)
        return false;
    m_history.append(page);
    return true;
}

// Keeps the first n levels of crumb and history. For a history of list, pictures, marking, n = 2
// leaves list and pictures. The page shown does not change; callers show the page of the new top
// level themselves.
void CPrimaryWidget::cutToLevel(int n)
{
    m_pendingPictures = nullptr;
    // The set named at level 1 but not yet opened goes with that level; with n = 2 or more it is
    // still there to be clicked.
    if (n < 2)
        m_picturesToOpen = -1;
    while (m_crumb->count() > n && m_crumb->count() > 0)
        m_crumb->removeNode(m_crumb->count() - 1);
    while (m_history.size() > n)
        m_history.removeLast();
}

void CPrimaryWidget::showTitleFrame(bool show)
{
    m_returnButton->setVisible(show);
    m_titleFrame->setVisible(show);
}

// The usual way to open a page. When it returns true the page is built and shown, so its member
// pointer can be used; when false the page was on top already, and the callers leave its content
// as it is. Showing the title bar is left to the caller.
bool CPrimaryWidget::openPage(int page, const QString &title)
{
    if (!pushPageIndex(page))
        return false;
    m_crumb->addCrumb(title);
    showPage(page);
    return true;
}

// A page not built yet has nothing to reset.
void CPrimaryWidget::clearWizards()
{
    if (m_detectionWizard)
        m_detectionWizard->ClearContent();
    if (m_mixedWizard)
        m_mixedWizard->ClearContent();
    if (m_ocrWizard)
        m_ocrWizard->ClearContent();
}

// A new application: the creation pages start over, the package page as if
// cancelled.
void CPrimaryWidget::resetCreationPages()
{
    if (m_createWithPackage)
        m_createWithPackage->slotsClickCancelBtn();
    clearWizards();
    if (m_objectUploadFile)
        m_objectUploadFile->ClearContent();
}

// Back to the data set list: every page of a set forgets it.
void CPrimaryWidget::resetDataSetPages()
{
    if (m_createWithPackage)
        m_createWithPackage->resetPage();
    clearWizards();
    if (m_pictures)
        m_pictures->clearTipsView();
    if (m_videos)
        m_videos->clearTipsView();
    if (m_videoMark)
        m_videoMark->resetVideoList();
    if (m_multiLabelMark)
        m_multiLabelMark->resetPictureList();
    if (m_scenePictures)
        m_scenePictures->clearTipsView();
    if (m_pictureMark)
        m_pictureMark->resetList();
}

void CPrimaryWidget::slotSelectedTypeChanged()
{
    // The call may come before the area's last part is made, and the lines below use m_dataSetList
    // directly.
    finishParts();
    cutToLevel(1);
    // cutToLevel(1) keeps whatever stands at level 0; clearing and pushing makes sure that it is
    // the list.
    m_history.clear();
    pushPageIndex(PageDataSetList);
    m_stack->setCurrentIndex(PageDataSetList);
    // Returns at once; the rows of the new model kind arrive later, while the creation pages are
    // being reset.
    m_dataSetList->showSetInfo();
    resetCreationPages();
    showTitleFrame(false);
}

// Goes back to the crumb at Index. Level 0 is the list; levels 1 and 2 react only when something
// lies above them, so a click on the last crumb does nothing: with three crumbs index 1 goes back
// and index 2 is ignored. Pages above the target are emptied, and the target is refreshed where
// its content may have changed.
void CPrimaryWidget::responseCrumbClickEvents(int Index)
{
    finishParts();
    // Going back drops a picture page still waiting to be whole.
    m_pendingPictures = nullptr;
    const int count = m_crumb->count();
    if (count <= 1)
        return;
    if (Index == 0) {
        cutToLevel(1);
        m_stack->setCurrentIndex(PageDataSetList);
        // Adds nothing when the list is still level 0 after the cut; it fills the history when
        // that was empty.
        pushPageIndex(PageDataSetList);
        m_dataSetList->showSetInfo();
        resetDataSetPages();
        showTitleFrame(false);
    } else if (Index == 1 && count > 2 && m_history.value(1) == PagePictures && m_picturesToOpen >= 0) {
        // The set's pictures were named, not yet shown: open them now.
        const int setId = m_picturesToOpen;
        // The name comes from the crumb and the id from m_picturesToOpen, and cutToLevel(1)
        // discards both, so they are copied first. The cut also removes the level that stood for
        // the pictures; slotMultiClassfySetViewed then pushes it again, this time with the page
        // behind it.
        const QString name = m_crumb->crumbTexts().value(1);
        cutToLevel(1);
        if (m_multiLabelMark)
            m_multiLabelMark->resetPictureList();
        slotMultiClassfySetViewed(setId, QString(), name);
    } else if (Index == 1 && count > 2) {
        // Both lists keep levels 0 and 1, so m_history.value(1) is the page to return to.
        cutToLevel(2);
        const int page = m_history.value(1, PageDataSetList);
        showPage(page);
        if (m_pictureMark)
            m_pictureMark->resetList();
        switch (page) {
        case PagePictures:
            // Emptied before the reload, so that the page fills from a clean state with what
            // marking may have changed meanwhile.
            m_pictures->clearTipsView();
            m_pictures->ReloadPic();
            break;
        case PageTagList:
            // The set's pictures may have been opened from the tag list. They are forgotten, and
            // the tags are read again to show changes made above.
            if (m_pictures)
                m_pictures->clearTipsView();
            m_tagList->reloadTagList();
            break;
        case PageVideos:
            m_videos->clearTipsView();
            break;
        case PageVideoMark:
            m_videoMark->resetVideoList();
            break;
        case PageMultiLabelMark:
            m_multiLabelMark->resetPictureList();
            break;
        case PagePictureMark:
            // Back from a page above it (smart marking, its cancel
            // included): the strip was emptied above, so it lists the
            // pictures of its tab again and shows the first.
            m_pictureMark->reloadCurrentFilter();
            break;
        case PageTagTree:
            if (m_pictures)
                m_pictures->clearTipsView();
            m_tagTree->refreshSetInfo();
            break;
        case PageSceneSets:
            if (m_scenePictures)
                m_scenePictures->clearTipsView();
            m_sceneSets->refreshSetInfo();
            break;
        default:
            break;
        }
        showTitleFrame(true);
    } else if (Index == 2 && count > 3) {
        // The third level is refilled only for the picture marking page, as in list > set >
        // marking > smart marking with a click on the marking crumb. Other pages at this level are
        // shown as they were left.
        cutToLevel(3);
        const int page = m_history.value(2, PageDataSetList);
        showPage(page);
        if (page == PagePictureMark) {
            m_pictureMark->resetList();
            m_pictureMark->reloadCurrentFilter();
        }
    }
}

void CPrimaryWidget::slotsCrumbNodeClicked(int Index)
{
    // While a page wants leaving to be confirmed, nothing is cut or shown here: the click is only
    // announced with its index, and the step back follows when signalContinueCrumbProcess arrives.
    if (CDataCenter::instance()->isCrumbConfirm()) {
        emit signalsCrumbcessIsBusy(Index);
        return;
    }
    responseCrumbClickEvents(Index);
}

void CPrimaryWidget::slotCrumbReturnBtnClicked()
{
    // The top entry has index size - 1, so one level back is size - 2: with three entries, index
    // 1. It takes the same path as a crumb click, so a pending confirmation holds the return
    // button back too.
    if (m_history.size() >= 2)
        slotsCrumbNodeClicked(m_history.size() - 2);
}

void CPrimaryWidget::slotsCancelBtnClicked()
{
    slotsCrumbNodeClicked(0);
}

void CPrimaryWidget::slotsFullConstrastMarkWidget(bool IsFull)
{
    // The signal comes from the shared signal station, queued, and can reach an area whose parts
    // are not all made yet.
    finishParts();
    m_titleFrame->setVisible(!IsFull);
}

void CPrimaryWidget::leaveContrastFullScreen()
{
    // Nothing to leave when the page was never built or is not in full screen; the title bar is
    // then not touched either.
    if (!m_contrastMark || !m_contrastMark->isFullScreen())
        return;
    m_contrastMark->leaveFullScreen();
    // The page's signal comes back queued and shows the frame once more.
    slotsFullConstrastMarkWidget(false);
}

void CPrimaryWidget::slotBlendClassfySetViewed(int setID, QString setTipsID, QString setTipsName)
{
    Q_UNUSED(setTipsID);
    // The crumb and the title bar are added only for a page newly pushed; repeating the request
    // changes nothing.
    if (!pushPageIndex(PageTagTree))
        return;
    showPage(PageTagTree);
    m_crumb->addCrumb(setTipsName);
    m_tagTree->showParticularSetInfo(setID);
    showTitleFrame(true);
}

// ---- Routes ------------------------------------------------------------------------

void CPrimaryWidget::slotsCreateDataSetBtnClicked()
{
    finishParts();
    // Where each application creates its data sets: the package page with
    // the kind of set it makes, or a wizard (kind -1); titled by the set's
    // nature (training or check set) or plainly.
    struct Creation
    {
        int application;
        int page;
        bool byNature;
        int kind;
    };
    static const Creation kCreations[] = {
        {APPLICATION_SINGLE_CLASSIFY, PageCreateWithPackage, true, 22},
        {APPLICATION_DETECTION, PageDetectionWizard, true, -1},
        {APPLICATION_BLEND, PageMixedWizard, false, -1},
        {APPLICATION_MULTI_CLASSIFY, PageCreateWithPackage, true, 20},
        {APPLICATION_BLEND_DETECTION, PageDetectionWizard, false, -1},
        {APPLICATION_OCR, PageOcrWizard, false, -1},
        {APPLICATION_VIDEO_CLASSIFY, PageCreateWithPackage, false, 28},
        {APPLICATION_VIDEO_BEHAVIOR, PageCreateWithPackage, false, 29},
        {APPLICATION_IMAGE_CONTRAST, PageCreateWithPackage, false, 30},
    };
    const int application = CDataCenter::instance()->getApplicationType();
    const auto creation = std::find_if(std::begin(kCreations), std::end(kCreations),
                                       [application](const Creation &c) { return c.application == application; });
    // An application without a row, or one whose creation page is already open, ends here or at
    // the next test, and what was entered on the open page stays.
    if (creation == std::end(kCreations))
        return;
    if (!openPage(creation->page, creation->byNature ? natureTitle() : QString::fromUtf8("创建数据集")))
        return;
    // The preparation has to follow openPage, since the member pointers are null until the page
    // has been built. For example, APPLICATION_OCR opens PageOcrWizard with the plain title and
    // prepares only that wizard.
    switch (creation->page) {
    case PageCreateWithPackage:
        m_createWithPackage->setDataSetKind(creation->kind);
        break;
    case PageDetectionWizard:
        m_detectionWizard->prepareForCreate();
        break;
    case PageMixedWizard:
        m_mixedWizard->prepareForCreate();
        break;
    case PageOcrWizard:
        m_ocrWizard->prepareForCreate();
        break;
    default:
        break;
    }
    showTitleFrame(true);
}

void CPrimaryWidget::slotSkipToDatasetTipsViewWidget(int DataType, int DatasetID, QString DataSetName)
{
    if (!openPage(PageTagList, DataSetName))
        return;
    m_tagList->showParticularSetInfo(DataType, DatasetID);
    showTitleFrame(true);
}

// The page is shown before its title is known, because choosing the kind needs
// m_createWithPackage, which exists only once the page is built. The crumb is therefore added at
// the end and not through openPage.
void CPrimaryWidget::slotAddDataTipsBtnClicked(int CurDataSetId)
{
    if (!pushPageIndex(PageCreateWithPackage))
        return;
    showPage(PageCreateWithPackage);
    // What the user adds to the set, by application: the package page's
    // kind and the crumb. Video behaviour is reached from the list's
    // "上传视频": the user adds videos there, not tags. Any other
    // application keeps the page's kind.
    struct Adding
    {
        int application;
        int kind;
        const char *title;
    };
    static const Adding kAddings[] = {
        {APPLICATION_SINGLE_CLASSIFY, 23, "添加分类标签"}, {APPLICATION_MULTI_CLASSIFY, 20, "添加分类标签"},
        {APPLICATION_VIDEO_BEHAVIOR, 29, "上传视频"},       {APPLICATION_VIDEO_CLASSIFY, 28, "添加分类标签"},
        {APPLICATION_IMAGE_CONTRAST, 30, "添加场景集"},
    };
    QString title = QString::fromUtf8("添加分类标签");
    const int application = CDataCenter::instance()->getApplicationType();
    for (const Adding &adding : kAddings) {
        if (adding.application != application)
            continue;
        // An application has one row, so the loop sets the kind once at most. For
        // APPLICATION_IMAGE_CONTRAST it sets kind 30 and the title "添加场景集"; without a row the
        // title above stays.
        m_createWithPackage->setDataSetKind(adding.kind);
        title = QString::fromUtf8(adding.title);
    }
    // The set comes after the kind, so that the page already knows what it is adding when it takes
    // the set.
    m_createWithPackage->showWithAlreadySet(CurDataSetId);
    m_crumb->addCrumb(title);
    showTitleFrame(true);
}

void CPrimaryWidget::slotsingleSetViewed(int setID, QString setTipsID, QString setTipsName, QString Tagname)
{
    // This set, not one asked for before, is the one to show; its checks
    // below pump events, in which the page may become whole.
    m_pendingPictures = nullptr;
    // True means that the request has been dealt with: a smart-mark page or the hint was opened,
    // or the user moved on during the wait. Opening the pictures then would cover that page.
    if (IsExistConfirmPic(setID))
        return;
    // showPictures empties the page before it calls openPage, so this test has to come first, or a
    // repeated request would clear the pictures on view.
    if (!m_history.isEmpty() && m_history.last() == PagePictures)
        return;
    if (waitForPictures([=]() { showPictures(setID, setTipsID, setTipsName, Tagname); }))
        return;
    showPictures(setID, setTipsID, setTipsName, Tagname);
}

// Fills the page first and opens it only if that succeeded: after a failed request the user stays
// on the page they came from, with history and crumb unchanged.
void CPrimaryWidget::showPictures(int setID, const QString &setTipsID, const QString &setTipsName,
                                  const QString &Tagname)
{
    ensurePage(PagePictures);
    m_pictures->clearTipsView();
    // The page answers the user's input while it asks the platform: a route
    // started meanwhile, or the area left, stands over this one.
    const QPointer<CPrimaryWidget> self(this);
    // Counting up here also makes an older route that is still waiting stale, so that of two
    // overlapping requests the later one wins.
    const quint64 check = ++m_routeChecks;
    if (!m_pictures->showPicInfo(setID, setTipsID, setTipsName, Tagname, 0))
        return;
    // The guard is tested first, because the widget may have been deleted during the wait and
    // reading m_routeChecks would then touch freed memory.
    if (!self || m_routeChecks != check)
        return;
    openPage(PagePictures, setTipsName);
    showTitleFrame(true);
}

// Unlike showPictures, this opens the page first and fills it afterwards, so the page is visible
// while its pictures are fetched. When it runs as the waiting route, the page is whole by then and
// it passes straight through.
void CPrimaryWidget::slotMultiClassfySetViewed(int setID, QString setTipsID, QString setTipsName)
{
    m_pendingPictures = nullptr;
    if (waitForPictures([=]() { slotMultiClassfySetViewed(setID, setTipsID, setTipsName); }))
        return;
    if (!openPage(PagePictures, setTipsName))
        return;
    m_pictures->clearTipsView();
    const QPointer<CPrimaryWidget> self(this);
    // Taken after openPage, whose page switch has already counted up. It is only read here: a
    // change from now on means that another route or page has taken over.
    const quint64 check = m_routeChecks;
    m_pictures->showPicInfo(setID, setTipsID, setTipsName, QString(), 0);
    if (!self || m_routeChecks != check)
        return;
    showTitleFrame(true);
}

void CPrimaryWidget::slotsVideoViewed(int setID, QString setTipsID, QString setTipsName, QString Tagname)
{
    // Video classification shows the videos of one tag, so the crumb carries the tag's name there
    // and the set's name otherwise.
    const bool videoClassify = CDataCenter::instance()->getDataSetType() == DATASET_VIDEO_CLASSIFY;
    if (!openPage(PageVideos, videoClassify ? Tagname : setTipsName))
        return;
    m_videos->clearTipsView();
    m_videos->showVideoInfo(setID, setTipsID, setTipsName, Tagname, 0);
    showTitleFrame(true);
}

void CPrimaryWidget::slotSkipshowUpLoadFailedPicture(int setID)
{
    const int type = CDataCenter::instance()->getDataSetType();
    const bool video = type == DATASET_VIDEO_BEHAVIOR || type == DATASET_VIDEO_CLASSIFY;
    if (!openPage(PageUploadFailed, video ? QString::fromUtf8("查看上传失败视频") : QString::fromUtf8("查看上传失败图片")))
        return;
    m_uploadFailed->showParticularPicInfo(setID);
    showTitleFrame(true);
}

void CPrimaryWidget::slotsImageContrastViewed(int setID, QString strSetName)
{
    if (!openPage(PageSceneSets, strSetName))
        return;
    m_sceneSets->showParticularSetInfo(setID);
    showTitleFrame(true);
}

void CPrimaryWidget::slotSceneViewPageViewed(int setID, std::string setTipsID, QString setTipsName)
{
    if (!openPage(PageScenePictures, setTipsName))
        return;
    m_scenePictures->clearTipsView();
    m_scenePictures->showContrastPicInfo(setID, QString::fromStdString(setTipsID), setTipsName, 0, 0);
    showTitleFrame(true);
}

void CPrimaryWidget::slotsSkipToContrastPicMarkedWidget(int setID)
{
    // Marking is placed directly above the list, whichever page it was started from: list > scene
    // sets > scene pictures becomes list > marking. The return button therefore leads to the list.
    cutToLevel(1);
    // Comparison marking marks differences, not behaviours: its crumb is the
    // plain "标注" of the other picture marking pages.
    if (!openPage(PageContrastMark, QString::fromUtf8("标注")))
        return;
    showTitleFrame(true);
    // The pictures of the set marked before are cleared before the new set is given.
    m_contrastMark->resetPictureList();
    m_contrastMark->setDataSetInfo(setID);
}

void CPrimaryWidget::slotsMarkVideoViewed(int DatasetID)
{
    // Started from the list or from the videos page, the marking becomes level 1 either way, and
    // going back ends at the list.
    cutToLevel(1);
    if (!openPage(PageVideoMark, QString::fromUtf8("行为标注")))
        return;
    showTitleFrame(true);
    m_videoMark->showSetInfo(DatasetID, 0);
}

void CPrimaryWidget::skipToMultiTipsPicMarkWidget(int DatasetID)
{
    // The crumb names the set above its marking ("数据集管理 > set > 标注"):
    // from the set's picture page that page stays the level between; from
    // the list the level stands for the set's pictures, opened when clicked.
    const bool fromPictures = m_history.size() == 2 && m_history.last() == PagePictures
                              && m_stack->currentIndex() == PagePictures;
    // Cutting to 2 keeps the picture page as the level between; cutting to 1 makes room for the
    // entry added below. Both ways end with three levels, list, pictures and marking.
    cutToLevel(fromPictures ? 2 : 1);
    if (!fromPictures) {
        _DataSetVerInfo_ record;
        CDataCenter::instance()->getDataSetByID(DatasetID, record);
        // Appended by hand and not through openPage, which would build and show the picture page.
        // History and crumb still grow together, so the indexes of the two keep matching.
        m_history.append(PagePictures);
        m_crumb->addCrumb(QString::fromStdString(record.dataName));
        // Set after cutToLevel(1), which resets it to -1. A value of 0 or more tells
        // responseCrumbClickEvents that level 1 has a name but its pictures are not loaded, so a
        // click there opens them instead of reloading.
        m_picturesToOpen = DatasetID;
    }
    // The page is built and emptied before it is shown, so that the pictures of an earlier set do
    // not appear for a moment.
    ensurePage(PageMultiLabelMark);
    m_multiLabelMark->resetPictureList();
    if (!openPage(PageMultiLabelMark, QString::fromUtf8("标注")))
        return;
    m_multiLabelMark->showPicMarkWithAlreadySet(DatasetID, 0);
    showTitleFrame(true);
}

void CPrimaryWidget::skipToObjectCheckPicMarkWidget(int DatasetID)
{
    // Pictures waiting for confirmation, or smart marking under way, go first; marking by hand
    // opens only when there is none of that.
    if (IsExistConfirmPic(DatasetID))
        return;
    if (!openPictureMarkPage())
        return;
    m_pictureMark->showSetInfo(DatasetID, 0);
    showTitleFrame(true);
}

// The picture marking page opens with an empty list: the caller fills it.
bool CPrimaryWidget::openPictureMarkPage()
{
    if (!pushPageIndex(PagePictureMark))
        return false;
    m_crumb->addCrumb(QString::fromUtf8("标注图片"));
    ensurePage(PagePictureMark);
    // Needs the built page, hence ensurePage before it, and comes before showPage, so that the old
    // list is never on view.
    m_pictureMark->resetList();
    showPage(PagePictureMark);
    return true;
}

// Opens marking at one picture of the set, with the filter the picture page had. Running queued,
// it finds the page's own handling of the click finished.
void CPrimaryWidget::onSkipParIndexMarkWidget(int lDataSetID, int picIndex, int m_curViewState)
{
    static const int kFilterStates[] = {1, 2, 3, 4, 7};
    int state = 0;
    // Only the listed states are passed on as a filter; others become 0. A view state of 4 stays
    // 4, while 5 gives 0.
    for (int known : kFilterStates) {
        if (m_curViewState == known)
            state = known;
    }
    // The multi-label application has a marking page of its own, and the three listed after it
    // share one. For other applications nothing opens, and the title bar is left alone.
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_MULTI_CLASSIFY:
        if (!openPage(PageMultiLabelMark, QString::fromUtf8("标注")))
            return;
        m_multiLabelMark->resetPictureList();
        m_multiLabelMark->showPicMarkWithAlreadySet(lDataSetID, picIndex, state);
        break;
    case APPLICATION_DETECTION:
    case APPLICATION_BLEND:
    case APPLICATION_OCR:
        if (!openPictureMarkPage())
            return;
        m_pictureMark->showSetInfo(lDataSetID, picIndex, -1, state);
        break;
    default:
        return;
    }
    showTitleFrame(true);
}

void CPrimaryWidget::skipToSetTipsViewWithAlreadySetID(int DatasetID)
{
    const int type = CDataCenter::instance()->getDataSetType();
    const int bird = CDataCenter::instance()->getDataSetBirdType();
    const QString title = QString::fromUtf8("设置标签");
    if (type == DATASET_SINGLE_CLASSIFY) {
        TARNET_LOG(TARNET_ERROR, kModule, "iModelType is error");
        return;
    }
    // Within the blend type the bird type decides: BIRD_TYPE_BLEND_DETECTION goes to the same
    // wizard as plain detection, BIRD_TYPE_BLEND to the mixed one. Other combinations open
    // nothing.
    if (type == DATASET_DETECTION || (type == DATASET_BLEND && bird == BIRD_TYPE_BLEND_DETECTION)) {
        if (!openPage(PageDetectionWizard, title))
            return;
        m_detectionWizard->showWiddgetWithAlreadySet(DatasetID);
    } else if (type == DATASET_BLEND && bird == BIRD_TYPE_BLEND) {
        if (!openPage(PageMixedWizard, title))
            return;
        m_mixedWizard->showWiddgetWithAlreadySet(DatasetID);
    } else {
        return;
    }
    showTitleFrame(true);
}

void CPrimaryWidget::skipToAutoMarkWidgetWithAlreadySetID(int DatasetID)
{
    if (!openPage(PageAutoMark, QString::fromUtf8("自动标注")))
        return;
    // Done after openPage, which has built the page; a repeated request stops above and leaves the
    // settings on the page alone.
    m_autoMark->initDataSet(DatasetID);
    showTitleFrame(true);
}

void CPrimaryWidget::slotsAutoMarkConfirmed(int clickPartID, QList<DownloadPicInfo> localDownloadPicList,
                                            int localDatasetID)
{
    if (!openPage(PageAutoMarkConfirm, QString::fromUtf8("确认自动标注")))
        return;
    showTitleFrame(true);
    m_autoMarkConfirm->showAutoMarkResult(clickPartID, localDownloadPicList, localDatasetID);
}

void CPrimaryWidget::slotsSkipDataQualityDiagnosisWidget(int setID)
{
    // The page is filled before it is shown, unlike in the routes that use openPage, so the
    // picture page stays on view meanwhile. The title bar is already visible there and needs no
    // call.
    if (!pushPageIndex(PageQuality))
        return;
    m_crumb->addCrumb(QString::fromUtf8("查看统计面板"));
    ensurePage(PageQuality);
    m_quality->showSetInfo(setID);
    showPage(PageQuality);
}

void CPrimaryWidget::slotsSkipMaualMarkWidget(int setID)
{
    if (!openPage(PageMarkFileUpload, QString::fromUtf8("标注文件上传")))
        return;
    m_markFileUpload->showSet(setID);
}

void CPrimaryWidget::slotsToIntelligentDimensionWidget(int setID)
{
    if (!openPage(PageSmartMark, QString::fromUtf8("智能标注")))
        return;
    // Smart marking is opened from the picture marking page and lies above it, so its cancel goes
    // one level back to that page, which then lists its pictures again.
    m_smartMark->showAlreadySet(setID);
}

void CPrimaryWidget::skipToObjectUploadFileWidget(int DatasetID)
{
    if (!openPage(PageObjectUploadFile, QString::fromUtf8("上传标注文件")))
        return;
    // The page may still hold the files of an earlier upload, which are cleared before the set is
    // given.
    m_objectUploadFile->ClearContent();
    m_objectUploadFile->showWiddgetWithAlreadySet(DatasetID);
    showTitleFrame(true);
}

void CPrimaryWidget::onSkipToTestWidget()
{
    if (!openPage(PageTest, QString::fromUtf8("2.0版本测试页面")))
        return;
    showTitleFrame(true);
}

void CPrimaryWidget::onshowParticularset(int lsetID, QString setName)
{
    // Comes first: it leaves the list as the only level, so that the set opened below becomes
    // level 1 wherever the user was before. The routes would otherwise stack it on the old path,
    // or stop because the same page is already on top.
    slotSelectedTypeChanged();
    // The application decides which page shows a set: its tags, its pictures, its videos or its
    // scene sets. The routes that take a tag get an empty one, since the whole set is asked for.
    switch (CDataCenter::instance()->getApplicationType()) {
    case APPLICATION_SINGLE_CLASSIFY:
    case APPLICATION_VIDEO_CLASSIFY:
        slotSkipToDatasetTipsViewWidget(CDataCenter::instance()->getDataSetType(), lsetID, setName);
        break;
    case APPLICATION_DETECTION:
    case APPLICATION_BLEND:
    case APPLICATION_BLEND_DETECTION:
    case APPLICATION_OCR:
        slotsingleSetViewed(lsetID, QString(), setName, QString());
        break;
    case APPLICATION_MULTI_CLASSIFY:
        slotMultiClassfySetViewed(lsetID, QString(), setName);
        break;
    case APPLICATION_VIDEO_BEHAVIOR:
        slotsVideoViewed(lsetID, QString(), setName, QString());
        break;
    case APPLICATION_IMAGE_CONTRAST:
        slotsImageContrastViewed(lsetID, setName);
        break;
    default:
        break;
    }
}

// ---- Smart-mark routes and the confirm-pictures hint ----------------------------------

bool CPrimaryWidget::IsExistConfirmPic(int setID)
{
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    if (!center->getDataSetByID(setID, record)) {
        TARNET_LOG(TARNET_ERROR, kModule, "get parSet failed,by id = [%d]", setID);
        return false;
    }
    const QString name = QString::fromStdString(record.dataName);
    const bool showHint = center->IsShowPopup(kConfirmPicTipKey);
    const int application = center->getApplicationType();

    _SmartMarkProcess_ progress;
    progress.dataSetId = -1;
    progress.smartLabelType = 1;
    std::string error;
    // The user's keys and clicks are answered while the platform is asked.
    // A route they start meanwhile (another data set, another page, the area
    // left) is the one that stands: this one then ends here, as handled.
    const QPointer<CPrimaryWidget> self(this);
    // Counting up makes an earlier route that is still waiting stale as well, so a second click on
    // another set replaces the first.
    const quint64 check = ++m_routeChecks;
    // Goes through the guard and not through this, since the widget may be gone when it is asked;
    // the order of the two tests matters for the same reason.
    const auto stale = [&self, check]() { return !self || self->m_routeChecks != check; };
    bool queried = false;
    {
        // The object lives just for this block, so that input is let through during the query and
        // no longer.
        CUserInputInWaits userInput;
        queried = center->QuerySmartMarkProcess(setID, progress, error);
    }
    // Must come before anything that uses a member, and before the result is looked at: a stale
    // request ends as handled even if its query failed.
    if (stale())
        return true;
    // Without an answer the set opens as if no smart marking existed.
    if (!queried)
        return false;
    if (application != APPLICATION_DETECTION && application != APPLICATION_BLEND)
        return false;

    auto offerConfirmation = [&](int count) {
        if (showHint) {
            // The tips' signal carries no id, so the set is kept here for SlotSkipConfirmMark.
            // With the hint switched off the confirmation page opens without asking.
            m_pendingConfirmSet = setID;
            showSkipConfirmMarkTips(count);
        } else {
            slotsSkipToConfirmMarkedPictureWidget(setID);
        }
    };
    // Asked as the smart marking's state is, and dropped the same way.
    bool dropped = false;
    // False has two meanings, no pictures waiting or the route overtaken; dropped tells them
    // apart. Callers have to look at it before they go on, because in the second case the widget
    // may no longer exist.
    auto waitConfirmCount = [&](int &count) {
        bool waiting = false;
        {
            CUserInputInWaits userInput;
            waiting = getWaitConfirmPicNum(setID, count);
        }
        dropped = stale();
        return waiting && !dropped;
    };
    int count = 0;
    const int kind = progress.smartLabelType;
    // For these two kinds a state of 0 or 1 leads to the result page without asking for a count.
    // Otherwise waiting pictures are offered for confirmation, and with none the set opens
    // normally.
    if (kind == SMART_MARK_BLEND_ACTIVE_LEARN || kind == SMART_MARK_PRE_ANNOTATION) {
        if (progress.state == 0 || progress.state == 1) {
            slotMarkResultViewed(name, setID, static_cast<SmartMarkType>(kind));
            return true;
        }
        if (waitConfirmCount(count)) {
            offerConfirmation(count);
            return true;
        }
        // Nothing waiting gives false and the caller opens the set; a dropped route gives true and
        // the caller stops.
        return dropped;
    }
    // Active learning looks at the current task first, then at waiting pictures, then at the whole
    // run. With currentTaskState 2, no pictures waiting and state 1, the first two tests fail and
    // slotMarkResultReViewed opens the result page as a review.
    if (kind == SMART_MARK_ACTIVE_LEARN) {
        if (progress.currentTaskState == 0 || progress.currentTaskState == 1) {
            slotMarkResultViewed(name, setID, SMART_MARK_ACTIVE_LEARN);
            return true;
        }
        if (waitConfirmCount(count)) {
            offerConfirmation(count);
            return true;
        }
        if (dropped)
            return true;
        if (progress.state == 0 || progress.state == 1) {
            slotMarkResultReViewed(setID, name);
            return true;
        }
    }
    return false;
}

// True only when the platform answered with at least one waiting picture. A failed request and a
// count of 0 look the same to the caller, and count then keeps its old value.
bool CPrimaryWidget::getWaitConfirmPicNum(int setID, int &count)
{
    _DataSetPicInfo_ info;
    if (!CDataCenter::instance()->GetDateSetPicInfoAPI(setID, info) || info.waitConfirmFileNum < 1)
        return false;
    count = info.waitConfirmFileNum;
    return true;
}

// Blocks in exec() until the hint is closed; the choice made in it arrives meanwhile through
// SlotHideTips and SlotSkipConfirmMark.
void CPrimaryWidget::showSkipConfirmMarkTips(int count)
{
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    dialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->SetCloseBtnVisible(true);
    dialog->SetTitle(QString());
    dialog->SetCloseBtnVisible(false);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetCancelBtnVisible(true);
    dialog->setFixedSize(410, 350);
    dialog->SetConfirmBtnText(QString::fromUtf8("确认"));
    dialog->SetCancelBtnText(QString::fromUtf8("取消"));
    // The confirm button must not close the dialog by itself: its click goes to the tips first,
    // and their closeDialog signal accepts the dialog afterwards.
    QObject::disconnect(dialog->GetConfirmBtn(), SIGNAL(clicked()), dialog, SLOT(accept()));

    auto *tips = new CSkipConfirmMarkTips(dialog->GetSetUpUiWidget());
    tips->setTipType(count);
    tips->setFixedSize(410, 253);
    dialog->SetContentWnd(tips);

    connect(tips, &CSkipConfirmMarkTips::closeDialog, dialog, &QDialog::accept);
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, tips, &CSkipConfirmMarkTips::slotsConfirmBtnClicked);
    connect(dialog->GetCloseBtn(), &QPushButton::clicked, this, &CPrimaryWidget::SlotCloseDialog);
    connect(dialog->GetCancelBtn(), &QPushButton::clicked, this, &CPrimaryWidget::SlotCloseDialog);
    connect(tips, &CSkipConfirmMarkTips::signalHideTips, this, &CPrimaryWidget::SlotHideTips);
    connect(tips, &CSkipConfirmMarkTips::signalSkipConfirmMark, this, &CPrimaryWidget::SlotSkipConfirmMark);
    dialog->exec();
    // A new dialog is built for every showing; the old one is not kept.
    dialog->deleteLater();
}

void CPrimaryWidget::slotMarkResultViewed(QString qstrDataSetName, int qInteSetID, SmartMarkType enSmartMarkType)
{
    // The result page goes directly above the list, so returning from it does not lead to pictures
    // whose marks are now out of date; the picture page is emptied for the same reason.
    cutToLevel(1);
    if (m_pictures)
        m_pictures->clearTipsView();
    if (!openPage(PageMarkResult, qstrDataSetName))
        return;
    m_markResult->setSmartMarkInfo(qInteSetID, enSmartMarkType, false);
    showTitleFrame(true);
}

// Goes back to the results of a finished round. Pictures may still be waiting, so they are asked
// for first and lead to the confirmation page; only without them does the result page open, told
// by its last argument that this is a review.
void CPrimaryWidget::slotMarkResultReViewed(int qInteSetID, QString qstrDataSetName)
{
    cutToLevel(1);
    if (m_pictures)
        m_pictures->clearTipsView();
    int count = 0;
    if (getWaitConfirmPicNum(qInteSetID, count)) {
        slotsSkipToConfirmMarkedPictureWidget(qInteSetID);
        return;
    }
    if (!openPage(PageMarkResult, qstrDataSetName))
        return;
    m_markResult->setSmartMarkInfo(qInteSetID, SMART_MARK_ACTIVE_LEARN, true);
    showTitleFrame(true);
}

void CPrimaryWidget::slotsSkipToConfirmMarkedPictureWidget(int setID)
{
    if (!pushPageIndex(PageSmartConfirm))
        return;
    m_crumb->addCrumb(QString::fromUtf8("确认图片"));
    showTitleFrame(true);
    showPage(PageSmartConfirm);
    // The page is filled after it is shown, and only with the pictures that wait for confirmation.
    m_smartConfirm->showSetInfo(setID, kWaitConfirmState);
}

void CPrimaryWidget::slotsSkipDataSetTypeWidget(int setID, QString setName)
{
    Q_UNUSED(setID);
    Q_UNUSED(setName);
    // The smart-mark work is done: back to the data set list, so that the
    // crumb never shows the list's title above a smart-mark page.
    responseCrumbClickEvents(0);
}

void CPrimaryWidget::SlotHideTips(bool bHideTips)
{
    // The sense is turned round: ticking "hide" stores false, which IsShowPopup later reads under
    // the same key, and the next set with waiting pictures goes straight to confirmation.
    CDataCenter::instance()->SetPopupShowStatus(kConfirmPicTipKey, !bHideTips);
}

void CPrimaryWidget::SlotSkipConfirmMark()
{
    // Uses the set noted just before the dialog was opened; the number is valid only for that
    // showing.
    slotsSkipToConfirmMarkedPictureWidget(m_pendingConfirmSet);
}

void CPrimaryWidget::SlotCloseDialog()
{
}
