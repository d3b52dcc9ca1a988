/*
 * Leads the user through a model check: choice of files or a check set, upload or waiting, and the
 * result page that fits the kind of model. The pages sit in one stack and report back by signals;
 * this class validates the choice, hands it to the data center or a result page and receives the
 * core's answers. Picture and video results are counted against the number of submitted files, and
 * the last one opens the result page. That count is therefore set before every submission, and a
 * cancel makes it unreachable. Results are routed in short slices so that a burst does not block
 * the window.
 */
#include "model-checking-flow/CCheckModel.h"

#include "model-checking-flow/CEmptyCheckModel.h"
#include "model-checking-flow/CSelectModelCheckWidget.h"
#include "model-checking-flow/CUploadVideoProgressTips.h"
#include "model-checking-flow/CWaitCheckResultWidget.h"
#include "model-check-results/CheckFlowDialogs.h"
#include "model-checking-flow/CheckFlowResources.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"
#include "hub/widgets/CShowUploadFailedStatisticsTableWidget.h"
#include "model-check-results/CCheckModelResult.h"
#include "model-check-results/CChechSetResultWidget.h"
#include "model-check-results/CImageContrastCheckResult.h"
#include "model-check-results/CVideoCheckResult.h"

#include "TalveroCore.h"

#include "CDialogWithBottom.h"
#include "CIconPushButton.h"
#include "CIconTextPushButton.h"
#include "LumafoldGlobal.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

bool isVideoModel(int kind)
{
    return kind == MODEL_VIDEO_BEHAVIOR || kind == MODEL_VIDEO_CLASSIFY;
}

const QString &checkTitle()
{
    static const QString title = QString::fromUtf8("校验模型");
    return title;
}

const QString &resultTitle()
{
    static const QString title = QString::fromUtf8("校验结果");
    return title;
}

} // namespace

CCheckModel::CCheckModel(QWidget *parent)
    : QWidget(parent)
{
    // The resources come before buildForm and initPage, which set up the pages and icons. The
    // result types are registered by name because a queued signal can carry an argument only if
    // its type is known to Qt's meta-object system.
    initCheckFlowResources();
    registerCheckResultTypes();
    qRegisterMetaType<CheckVideoUploadResult>("CheckVideoUploadResult");
    qRegisterMetaType<CheckModelResult>("CheckModelResult");
    m_routingTurn = new QTimer(this);
    m_routingTurn->setSingleShot(true);
    // An interval of 0 fires as soon as control is back in the event loop, which is what marks the
    // end of a routing slice.
    m_routingTurn->setInterval(0);
    connect(m_routingTurn, &QTimer::timeout, this, &CCheckModel::routePendingResults);
    buildForm();
    initPage();
}

CCheckModel::~CCheckModel()
{
    // The dialog is also a child of this widget. Deleting it here takes it off the child list, so
    // the base class does not delete it a second time; with no upload open the pointer is null and
    // nothing happens.
    delete m_pUploadDialog;
}

void CCheckModel::buildForm()
{
    setObjectName(QStringLiteral("CCheckModel"));
    setWindowTitle(QStringLiteral("CCheckModel"));
    resize(1121, 551);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(15, 12, 16, 0);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    m_returnButton = new Lumafold::CIconPushButton(this);
    m_returnButton->setObjectName(QStringLiteral("ReturnIconButton"));
    m_returnButton->setFixedSize(24, 24);
    m_crumb = new AICrumb(this);
    m_crumb->setObjectName(QStringLiteral("crumb"));
    m_crumb->setMinimumWidth(160);
    m_crumb->setFixedHeight(24);
    header->addWidget(m_returnButton);
    header->addWidget(m_crumb);
    header->addStretch(1);
    column->addLayout(header);

    m_stackedWidget = new QStackedWidget(this);
    m_stackedWidget->setObjectName(QStringLiteral("m_stackedWidget"));
    // The result pages are laid out for a large window; they must not make
    // the workspace grow past the screen it was sized for.
    m_stackedWidget->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_startPage = new CSelectModelCheckWidget(m_stackedWidget);
    m_startPage->setObjectName(QStringLiteral("m_SelectModelCheckWidget"));
    m_pictureResult = new CCheckModelResult(m_stackedWidget);
    m_emptyPage = new CEmptyCheckModel(m_stackedWidget);
    m_emptyPage->setObjectName(QStringLiteral("m_CEmptyCheckModel"));
    m_videoResult = new CVideoCheckResult(m_stackedWidget);
    m_videoResult->setObjectName(QStringLiteral("VideoCheckResultWidget"));
    m_contrastResult = new CImageContrastCheckResult(m_stackedWidget);
    m_contrastResult->setObjectName(QStringLiteral("ImageContrastCheckResult"));
    m_checkSetResult = new CChechSetResultWidget(m_stackedWidget);
    m_checkSetResult->setObjectName(QStringLiteral("ChechSetResultWidget"));
    m_waitPage = new CWaitCheckResultWidget(m_stackedWidget);
    m_waitPage->setObjectName(QStringLiteral("m_WaitCheckResultWidget"));
    // The order of this list gives the pages their stack indexes, and the code switches pages by
    // constants such as StartPage and WaitingPage. A page added or moved here needs the same
    // change in those constants.
    for (QWidget *page : std::initializer_list<QWidget *>{m_startPage, m_pictureResult, m_emptyPage, m_videoResult,
                                                          m_contrastResult, m_checkSetResult, m_waitPage})
        m_stackedWidget->addWidget(page);
    column->addWidget(m_stackedWidget, 1);
}

void CCheckModel::initPage()
{
    CDataCenter *center = CDataCenter::instance();
    // Brings the data center's two confirmation flags in line with m_bIsCheck from the start;
    // SlotIsCheckModel keeps the three equal afterwards.
    center->setNavigationConfirm(m_bIsCheck);
    center->setReturnConfirm(m_bIsCheck);

    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(24, 24));
    m_returnButton->showHoverCursor(true);
    setCrumbList({checkTitle()});

    connect(m_crumb, &AICrumb::sig_nodeSelected, this, &CCheckModel::SlotClickCrumb);
    connect(m_returnButton, &QPushButton::clicked, this, &CCheckModel::slotCrumbReturnBtnClicked);
    setCrumbList({checkTitle()});
    m_stackedWidget->setCurrentIndex(StartPage);
    connect(m_emptyPage, &CEmptyCheckModel::skipToModelCreateWidget, this, &CCheckModel::skipToModelCreateWidget);
    connect(m_pictureResult, &CCheckModelResult::returnSelectPicWidget, this, &CCheckModel::SlotReturnSelectCheckPic);
    connect(m_videoResult, &CVideoCheckResult::returnSelectPicWidget, this, &CCheckModel::SlotReturnSelectCheckPic);
    connect(m_waitPage, &CWaitCheckResultWidget::signalCanlcelCheck, this, &CCheckModel::SlotCancelCheckModel);
    connect(m_waitPage, &CWaitCheckResultWidget::signalRecheckModel, this, &CCheckModel::SlotRetryCheckModel);
    connect(m_startPage, &CSelectModelCheckWidget::signalIsCheckModel, this, &CCheckModel::SlotIsCheckModel);
    connect(m_startPage, &CSelectModelCheckWidget::signalFilePathChoose, this, &CCheckModel::SlotSelectCheckPic);
    connect(m_startPage, &CSelectModelCheckWidget::signalCheckSetChoose, this, &CCheckModel::SlotSelectCheckSet);
    // Without a core the page is still built and usable, but no upload or check results reach it.
    if (TalveroCore *core = center->getCore()) {
        connect(core, &TalveroCore::checkResult, this, &CCheckModel::SlotCheckModelResult);
        connect(core, &TalveroCore::signalUploadCheckVideoResult, this, &CCheckModel::SlotUploadCheckVideoResult);
    }
    m_pSignalStation = AISignalStation::instance();
    // Queued, so the handler runs from the event loop and not inside the sender's emit; it may
    // stop to ask the user whether to leave.
    connect(m_pSignalStation, &AISignalStation::signalNavigationResponse, this, &CCheckModel::SlotNavigationResponse,
            Qt::QueuedConnection);
    connect(m_pSignalStation, &AISignalStation::signalMainWidgetReturnResopnse, this,
            &CCheckModel::SlotMainWidgetReturnResopnse, Qt::QueuedConnection);
}

Lumafold::CDialogWithBottom *CCheckModel::uploadDialog() const
{
    return m_pUploadDialog;
}

CUploadVideoProgressTips *CCheckModel::uploadTips() const
{
    return m_pUploadTips;
}

int CCheckModel::currentPage() const
{
    return m_stackedWidget->currentIndex();
}

QStringList CCheckModel::crumbTexts() const
{
    return m_crumb->crumbTexts();
}

void CCheckModel::setCrumbList(const QStringList &titles)
{
    m_crumb->relayout();
    m_crumb->setCrumbList(titles);
    // With a single crumb the user is already at the start, so there is nothing to return to.
    m_returnButton->setVisible(m_crumb->count() >= 2);
}

// ---- Entry points --------------------------------------------------------------

void CCheckModel::resetToSelectPage()
{
    setCrumbList({checkTitle()});
    m_ModelVerInfo.modelName.clear();
    // The model list is loaded anew on each reset; when that reports failure, the page for having
    // no model is shown in place of the start page.
    m_stackedWidget->setCurrentIndex(m_startPage->loadModelList() ? StartPage : NoModelPage);
}

void CCheckModel::selectModelVersion(long modelId, long versionId)
{
    setCrumbList({checkTitle()});
    m_stackedWidget->setCurrentIndex(StartPage);
    m_startPage->selectModelVersion(modelId, versionId);
}

void CCheckModel::stopCheck()
{
    SlotCancelCheckModel();
}

void CCheckModel::slotSelectedTypeChanged()
{
    resetToSelectPage();
}

// ---- Validation and submission -------------------------------------------------------

bool CCheckModel::checkPictureFile(std::string path, QString &errText)
{
    return CCheckModelResult::checkPictureFile(path, errText);
}

bool CCheckModel::checkVideoFile(std::string path, QString &errText)
{
    std::string error;
    const bool accepted = CVideoCheckResult::checkVideoFile(path, &error);
    errText = QString::fromStdString(error);
    return accepted;
}

void CCheckModel::showRefusal(const QString &title, const QString &text)
{
    CheckFlowDialogs::showNotice(this, Lumafold::TipModelWarning, title, text, true);
}

void CCheckModel::SlotSelectCheckPic(QStringList strPicList)
{
    CheckWay way = CHECK_WAY_LOCAL_UPLOAD;
    m_startPage->getCheckSelection(m_ModelVerInfo, way);
    m_iCheckWay = way;
    const int kind = CDataCenter::instance()->getModelType();
    // Tested before the empty list, because image comparison submits no files from here: its own
    // page takes over with the chosen model version.
    if (kind == MODEL_IMAGE_CONTRAST) {
        setCrumbList({checkTitle(), resultTitle()});
        m_contrastResult->setModelVersion(m_ModelVerInfo);
        m_stackedWidget->setCurrentIndex(ContrastPage);
        return;
    }
    if (strPicList.isEmpty()) {
        // Nothing was chosen, so no check is under way and leaving the page needs no question.
        SlotIsCheckModel(false);
        return;
    }
    if (isVideoModel(kind)) {
        // The number and every file are checked before anything is stored. A refusal therefore
        // leaves the file list and the counts of the previous check as they were.
        if (strPicList.size() > kMaxVideos) {
            showRefusal(tr("上传校验视频失败"), tr("视频数量不能超过20"));
            return;
        }
        QStringList uploads;
        for (const QString &file : strPicList) {
            QString error;
            if (!checkVideoFile(file.toStdString(), error) && !error.isEmpty()) {
                showRefusal(tr("上传校验视频失败"), error);
                return;
            }
            uploads << file;
        }
        m_strFileList = strPicList;
        // Must come before submitVideos: the progress dialog shows this count as its total, and
        // arriving uploads are compared with it.
        startResultCount(strPicList.size());
        submitVideos(uploads, false);
        return;
    }
    if (strPicList.size() > kMaxPictures) {
        showRefusal(tr("上传校验图片失败"), tr("图片数量不能超过200"));
        return;
    }
    for (const QString &file : strPicList) {
        QString error;
        if (!checkPictureFile(file.toStdString(), error) && !error.isEmpty()) {
            showRefusal(tr("上传校验图片失败"), error);
            return;
        }
    }
    m_strFileList = strPicList;
    // Set before the pictures are handed over, so that the first result already finds the new
    // count and an empty queue.
    startResultCount(strPicList.size());
    submitPictures(strPicList);
}

void CCheckModel::submitPictures(const QStringList &files)
{
    QStringList pictures = files;
    m_pictureResult->setPictureList(m_ModelVerInfo, pictures);
    // State 1 stands for a running check and comes without a text; state 2, used for a cancel or a
    // failure, carries the reason.
    m_waitPage->setCheckState(1, QString());
    m_stackedWidget->setCurrentIndex(WaitingPage);
}

void CCheckModel::submitVideos(const QStringList &files, bool waitForDialog)
{
    // Results of an earlier upload would count towards the new total, and an earlier dialog would
    // stay open beside the new one.
    m_vecUploadResult.clear();
    discardUploadProgress();
    std::vector<std::string> paths;
    for (const QString &file : files)
        paths.push_back(file.toStdString());
    // The upload is started before the dialog opens, because with waitForDialog set the next call
    // does not return until the dialog is closed.
    CDataCenter::instance()->uploadCheckVideo(paths, m_ModelVerInfo);
    openUploadProgress(waitForDialog);
}

void CCheckModel::openUploadProgress(bool waitForDialog)
{
    auto *dialog = new Lumafold::CDialogWithBottom(this);
    dialog->setObjectName(QStringLiteral("XXXXialogWithBottom"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setFixedSize(356, 370);
    dialog->HideTitle();
    dialog->SetCloseBtnVisible(false);
    dialog->SetConfirmBtnVisible(false);
    dialog->SetCancelBtnVisible(false);
    auto *tips = new CUploadVideoProgressTips(dialog->GetSetUpUiWidget());
    auto *hostLayout = new QVBoxLayout(dialog->GetSetUpUiWidget());
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(tips);
    tips->setProgress(0, m_iCheckCount);
    connect(tips, &CUploadVideoProgressTips::signalCancelUpload, this, &CCheckModel::slotCancelUpload);
    // Escape and a close of the window cancel the upload as its button does.
    dialog->setEscapeButton(tips->cancelButton());
    // Stored before exec(), which runs an event loop of its own: upload results and the cancel
    // button are handled inside it and reach the dialog through these two members.
    m_pUploadDialog = dialog;
    m_pUploadTips = tips;
    if (waitForDialog)
        dialog->exec();
    else
        dialog->show();
}

void CCheckModel::discardUploadProgress()
{
    // The members are cleared before the dialog is closed, so a further call made while it closes
    // finds no dialog and returns.
    Lumafold::CDialogWithBottom *dialog = m_pUploadDialog;
    m_pUploadDialog = nullptr;
    m_pUploadTips = nullptr;
    if (!dialog)
        return;
    // done() ends a running exec; the dialog goes once the event that got us
    // here (possibly its own cancel click) has been handled.
    dialog->done(QDialog::Rejected);
    dialog->hide();
    dialog->deleteLater();
}

void CCheckModel::SlotUploadCheckVideoResult(CheckVideoUploadResult stCheckVideoUploadResult)
{
    m_vecUploadResult.push_back(stCheckVideoUploadResult);
    const int received = static_cast<int>(m_vecUploadResult.size());
    if (m_pUploadTips)
        m_pUploadTips->setProgress(received, m_iCheckCount);
    // Failed uploads count too, so the total is reached even when some files did not get through.
    // After a cancel the count is -1, which a number of received results never equals, and late
    // uploads end here.
    if (received != m_iCheckCount)
        return;
    m_vecCheckVideo.clear();
    for (const CheckVideoUploadResult &result : m_vecUploadResult) {
        // An upload without a URL has failed: it appears in the statistics but is not checked. Of
        // three videos with one failure, the table gets three entries and m_vecCheckVideo two.
        if (result.videoUrl.empty())
            continue;
        CheckVideoInfo video;
        video.videoPath = QString::fromStdString(result.localPath);
        video.coverPath = QString::fromStdString(result.coverPath);
        video.frameRate = result.sixthVideoValue;
        m_vecCheckVideo.push_back(video);
    }
    // The progress dialog is application modal as well, so it is closed before the statistics
    // open. On a retry its own exec() returns only after the statistics dialog below has finished.
    discardUploadProgress();

    Lumafold::CDialogWithBottom statistics(this);
    statistics.setObjectName(QStringLiteral("uploadStatisticsDialog"));
    statistics.setWindowModality(Qt::ApplicationModal);
    statistics.setFixedSize(669, 560);
    statistics.HideTitle();
    statistics.SetCloseBtnVisible(false);
    statistics.SetConfirmBtnVisible(false);
    statistics.SetCancelBtnVisible(true);
    statistics.SetCancelBtnText(tr("关闭"));
    auto *table = new CShowUploadFailedStatisticsTableWidget(statistics.GetSetUpUiWidget());
    table->setFixedSize(669, 446);
    auto *hostLayout = new QVBoxLayout(statistics.GetSetUpUiWidget());
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->addWidget(table);
    table->setUploadResult(QList<CheckVideoUploadResult>(m_vecUploadResult.begin(), m_vecUploadResult.end()));
    // The slot runs while exec() below is still active, so the list of videos to check has to be
    // complete by now.
    connect(statistics.GetCancelBtn(), &QPushButton::clicked, this, &CCheckModel::slotCloseUploadResult);
    statistics.exec();
}

void CCheckModel::slotCloseUploadResult()
{
    // Not one upload succeeded, so there is nothing to check and the current page stays.
    if (m_vecCheckVideo.empty())
        return;
    setCrumbList({checkTitle(), resultTitle()});
    m_videoResult->setVideoList(m_ModelVerInfo, m_vecCheckVideo);
    // The video page opens before any check result is in; routeResult adds the results to it as
    // they come.
    m_stackedWidget->setCurrentIndex(VideoResultPage);
}

void CCheckModel::slotCancelUpload()
{
    // Closes the dialog first, then leaves the reason on the wait page, and at last does the
    // common cancel, which goes back to the start page.
    discardUploadProgress();
    m_waitPage->setCheckState(2, tr("手动取消校验"));
    SlotCancelCheckModel();
}

// ---- Check sets, results and their routing --------------------------------------------

void CCheckModel::SlotSelectCheckSet(int iCheckSetId)
{
    CheckWay way = CHECK_WAY_CHECK_SET;
    m_startPage->getCheckSelection(m_ModelVerInfo, way);
    m_iCheckWay = way;
    // Kept so that SlotRetryCheckModel can submit the same check set again.
    m_iCheckSetId = iCheckSetId;
    m_waitPage->setCheckState(1, QString());
    m_stackedWidget->setCurrentIndex(WaitingPage);
    m_checkSetResult->setCheckPrama(m_ModelVerInfo, iCheckSetId);
}

// The core's worker delivers a burst of results as as many queued calls in one
// turn of the event loop; routing them all there holds the GUI thread for as
// long as the whole burst takes. A turn routes only a slice, at least a few
// results and otherwise as many as fit its time; the rest wait in arrival
// order for the next turns.
void CCheckModel::SlotCheckModelResult(CheckModelResult stCheckModelResult)
{
    if (!m_routingSliceOpen)
        openRoutingSlice();
    // Routed at once only when nothing is waiting; otherwise this result would overtake older
    // ones. Once a slice is used up, all later results join the queue until it has been emptied.
    if (m_pendingResults.empty() && routingSliceLeft()) {
        routeResult(std::move(stCheckModelResult));
        return;
    }
    m_pendingResults.push_back(std::move(stCheckModelResult));
}

void CCheckModel::openRoutingSlice()
{
    // Starts the count and the clock of a slice and arms the timer that ends it. The clock has to
    // run before routingSliceLeft reads it.
    m_routingSliceOpen = true;
    m_routedInSlice = 0;
    m_routingSliceClock.start();
    m_routingTurn->start();
}

bool CCheckModel::routingSliceLeft() const
{
    // The minimum number guarantees progress: even if a single result takes longer than the time
    // limit, each slice still routes kMinResultsPerSlice of them while any are waiting.
    return m_routedInSlice < kMinResultsPerSlice || m_routingSliceClock.elapsed() < kRoutingSliceMs;
}

void CCheckModel::routePendingResults()
{
    // The slice that armed the timer is over. With an empty queue it stays closed and the timer
    // rests until the next result; otherwise a new slice opens and arms the timer again, until the
    // queue is drained.
    m_routingSliceOpen = false;
    if (m_pendingResults.empty())
        return;
    openRoutingSlice();
    while (!m_pendingResults.empty() && routingSliceLeft()) {
        // Taken off the queue before it is routed, so nothing called during routing can meet the
        // same result again.
        CheckModelResult next = std::move(m_pendingResults.front());
        m_pendingResults.pop_front();
        routeResult(std::move(next));
    }
}

void CCheckModel::startResultCount(int count)
{
    // Results still waiting belong to the check this one replaces.
    m_pendingResults.clear();
    m_iCheckCount = count;
    m_iResultCount = 0;
}

void CCheckModel::routeResult(CheckModelResult stCheckModelResult)
{
    ++m_routedInSlice;
    // A check set gives one result for the whole set, so it is not counted. State 2 opens the
    // result page; any other state puts the result's text on the wait page as the reason of the
    // failure.
    if (stCheckModelResult.isCheckSet != 0) {
        setCrumbList({checkTitle(), resultTitle()});
        if (stCheckModelResult.state == 2) {
            m_checkSetResult->showCheckResult(stCheckModelResult);
            m_stackedWidget->setCurrentIndex(CheckSetResultPage);
        } else {
            m_waitPage->setCheckState(2, stCheckModelResult.result);
        }
        return;
    }
    ++m_iResultCount;
    // True for one result at most: with three pictures, for the third. After a cancel the count is
    // -1, so late results are still added to their page but no longer switch to it.
    const bool last = m_iResultCount == m_iCheckCount;
    // The type is taken from the result and not from the model now selected, which may have
    // changed since the submission.
    if (isVideoModel(stCheckModelResult.modelType)) {
        m_videoResult->addCheckResult(stCheckModelResult.filePath.toStdString(), stCheckModelResult.resultList);
        if (last) {
            setCrumbList({checkTitle(), resultTitle()});
            m_stackedWidget->setCurrentIndex(VideoResultPage);
        }
        return;
    }
    // A failed check (no text, or a plain refusal text) becomes the
    // picture's failure entry.
    m_pictureResult->addCheckResult(
        stCheckModelResult.filePath.toStdString(),
        targetsOf(stCheckModelResult.modelType, m_ModelVerInfo.taggingMode, stCheckModelResult.result));
    if (last) {
        setCrumbList({checkTitle(), resultTitle()});
        m_stackedWidget->setCurrentIndex(PictureResultPage);
        // Reloaded once, after the last picture's entry has been added, and not for each result.
        m_pictureResult->reloadPicture();
    }
}

void CCheckModel::SlotReturnSelectCheckPic()
{
    m_stackedWidget->setCurrentIndex(StartPage);
}

void CCheckModel::SlotIsCheckModel(bool bIsCheck)
{
    // This flag decides whether the handlers below ask before leaving; the data center holds the
    // same answer for navigation and for return, so the three are changed together.
    m_bIsCheck = bIsCheck;
    CDataCenter::instance()->setNavigationConfirm(bIsCheck);
    CDataCenter::instance()->setReturnConfirm(bIsCheck);
}

void CCheckModel::SlotCancelCheckModel()
{
    // No count of uploads or results can equal -1, so nothing that still arrives can open the
    // statistics or a result page. It is set before the data center is told to cancel.
    m_iCheckCount = -1;
    if (m_stackedWidget->currentIndex() != StartPage)
        m_stackedWidget->setCurrentIndex(StartPage);
    SlotIsCheckModel(false);
    CDataCenter::instance()->cancelModelCheck();
}

void CCheckModel::SlotRetryCheckModel()
{
    // Image comparison runs on its own page and submits nothing from here, so there is nothing to
    // repeat.
    if (CDataCenter::instance()->getModelType() == MODEL_IMAGE_CONTRAST)
        return;
    // Local files are submitted again from the stored list. Everything else is treated as a check
    // set and repeated with the stored id, after the running check has been cancelled.
    if (m_iCheckWay == CHECK_WAY_LOCAL_UPLOAD && !m_strFileList.isEmpty()) {
        resubmit();
        return;
    }
    CDataCenter::instance()->cancelModelCheck();
    m_checkSetResult->setCheckPrama(m_ModelVerInfo, m_iCheckSetId);
}

void CCheckModel::resubmit()
{
    const bool video = isVideoModel(CDataCenter::instance()->getModelType());
    for (const QString &file : m_strFileList) {
        // The sizes are read again because the files may have changed on disk since they were
        // chosen. All are tested before the counts are reset, so a refusal changes nothing.
        const qint64 size = QFileInfo(file).size();
        if (video && size > kMaxVideoBytes) {
            showRefusal(tr("上传校验视频失败"), tr("视频大小不能超过50M"));
            return;
        }
        if (!video && size > CCheckModelResult::kMaxPictureBytes) {
            showRefusal(tr("上传校验图片失败"), tr("图片大小不能超过4M"));
            return;
        }
    }
    startResultCount(m_strFileList.size());
    if (video) {
        // Unlike the first submission this one waits: the call returns once the progress dialog
        // has been closed.
        submitVideos(m_strFileList, true);
        return;
    }
    // The earlier check is cancelled before the same pictures are submitted, so that the two do
    // not run side by side.
    CDataCenter::instance()->cancelModelCheck();
    m_pictureResult->setPictureList(m_ModelVerInfo, m_strFileList);
}

// ---- Leaving ---------------------------------------------------------------------------

void CCheckModel::SlotClickCrumb(int iIndex)
{
    // Only the first crumb leads anywhere; the second names the result page already shown.
    if (iIndex == 0)
        backToStart();
}

void CCheckModel::slotCrumbReturnBtnClicked()
{
    backToStart();
}

void CCheckModel::backToStart()
{
    // Runs until a single crumb is left, so it depends on setCurrentNode(1) shortening the list.
    while (m_crumb->count() > 1) {
        m_crumb->setCurrentNode(1);
        m_returnButton->hide();
    }
    // Also called from a finished result page, because the common cancel is what switches back to
    // the start page and clears the confirmation flags.
    SlotCancelCheckModel();
}

bool CCheckModel::askLeave(bool warningPicture)
{
    return CheckFlowDialogs::ask(this, CheckFlowDialogs::kLeaveDialog, tr("确认离开"),
                                 tr("离开后再次校验模型需要重新启动模型，是否离开页面？"), warningPicture);
}

void CCheckModel::SlotNavigationResponse(int preIndex, int Index)
{
    // The station's signal also arrives while this page is hidden; the page then neither asks nor
    // answers.
    if (!isVisible())
        return;
    m_iPreIndex = preIndex;
    m_iIndex = Index;
    if (m_bIsCheck) {
        // On a refusal the function returns without the answering signal below. On consent the
        // flags are cleared first, so the move that follows does not ask again.
        if (!askLeave(false))
            return;
        SlotIsCheckModel(false);
    }
    emit m_pSignalStation->signalNavigationProcess(m_iPreIndex, m_iIndex);
}

void CCheckModel::SlotMainWidgetReturnResopnse()
{
    if (!isVisible())
        return;
    // Same course as for navigation, except that the question is asked with the warning picture
    // and the answer carries no indexes.
    if (m_bIsCheck) {
        if (!askLeave(true))
            return;
        SlotIsCheckModel(false);
    }
    emit m_pSignalStation->signalMainWidgetReturnaiProcess();
}
