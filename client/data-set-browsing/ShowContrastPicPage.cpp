/*
 * Shows the two picture lists of one scene on two tabs and keeps a single download running for the
 * list in view. showContrastPicInfo stops the running download, stores the set and scene, connects
 * the core's results to one page and starts the request. Paging comes back through ReloadPicView,
 * which builds its request from the stored values and the current tab, while a tab change clears
 * both pages and calls showContrastPicInfo again. Uploads take a separate path from a hint dialog
 * through the file choice to the zip starter, whose outcome is shown in a second dialog.
 */
#include "data-set-browsing/ShowContrastPicPage.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/showBackgroudPicPage.h"
#include "data-set-browsing/showForegroundPicPage.h"
#include "hub/CDataCenter.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/AIModelTipsWidget.h"

#include "CFancyTabWidget.h"
#include "CModalTipDialog.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ShowContrastPicPage::ShowContrastPicPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ShowContrastPicPage"));
    setWindowTitle(QStringLiteral("ShowContrastPicPage"));
    resize(979, 615);
    auto *grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setHorizontalSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);
    m_tabs = new Lumafold::CFancyTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("ScenetabBar"));
    column->addWidget(m_tabs);
    initUi();
}

ShowContrastPicPage::~ShowContrastPicPage()
{
    // The dialog is also a child of this widget. Deleting it here takes it out of the child list,
    // so the base destructor does not delete it again.
    delete m_tipsDialog;
}

void ShowContrastPicPage::initUi()
{
    m_tabs->setButtonMode(2);
    m_tabs->setStyleMode(2);
    m_tabs->setTabHeight(32);
    // In a style sheet selector the :: of a namespace is written as --, so this matches
    // Lumafold::CFancyTabWidget.
    m_tabs->setStyleSheet(QStringLiteral("Lumafold--CFancyTabWidget QTabBar{font-size:14px; font-weight:400;}"));
    // The two kinds of pictures are the tabs: no tab is added here.
    m_tabs->addButton()->hide();
    // The order of the two addTab calls matters: the background becomes tab 0 and the foreground
    // tab 1, and armFirstResult, currentTabChanged and the tab titles rely on these indexes.
    m_background = new showBackgroudPicPage(this);
    m_tabs->addTab(m_background, tr("背景图（%1）").arg(0));
    connect(m_background, &ScenePicListPage::UploadPic, this, &ShowContrastPicPage::slotsUploadBtnClicked);
    connect(m_background, &ScenePicListPage::viewPicNUmber, this, &ShowContrastPicPage::viewTheNumberOfMarkNUmber);
    m_foreground = new showForegroundPicPage(this);
    m_tabs->addTab(m_foreground, tr("前景图（%1）").arg(0));
    connect(m_foreground, &ScenePicListPage::UploadPic, this, &ShowContrastPicPage::slotsUploadBtnClicked);
    connect(m_foreground, &showForegroundPicPage::switchToAlreadyMarkedForePic, this,
            &ShowContrastPicPage::slotsswitchToAlreadyMarkedForePic);
    connect(m_foreground, &showForegroundPicPage::switchToNoMarkedForePic, this,
            &ShowContrastPicPage::slotsswitchToNoMarkedForePic);
    connect(m_foreground, &showForegroundPicPage::switchToMarkWidget, this, &ShowContrastPicPage::slotsSkipToMarkWidget);
    connect(m_foreground, &ScenePicListPage::viewPicNUmber, this, &ShowContrastPicPage::viewTheNumberOfMarkNUmber);
    connect(m_foreground, &showForegroundPicPage::signalReturnToPrimaryWidget, this,
            &ShowContrastPicPage::signalReturnToPrimaryWidget, Qt::QueuedConnection);
    m_core = CDataCenter::instance()->getCore();
    // Connected after both tabs exist, so adding them starts no download. Being queued, the slot
    // runs from the event loop, after the call that switched the tab has returned.
    connect(m_tabs, &Lumafold::CFancyTabWidget::currentChanged, this, &ShowContrastPicPage::currentTabChanged,
            Qt::QueuedConnection);
}

void ShowContrastPicPage::cutRoutes()
{
    // Which page is connected is not recorded, so both are cut; disconnecting a page that has no
    // connection does no harm. The casts give the list one common element type.
    for (ScenePicListPage *page : {static_cast<ScenePicListPage *>(m_background),
                                   static_cast<ScenePicListPage *>(m_foreground)}) {
        if (m_core)
            disconnect(m_core, &TalveroCore::downloadPicRes, page, &ScenePicListPage::slotdownloadPicRes);
        disconnect(page, &ScenePicListPage::signalReloadPicView, this, &ShowContrastPicPage::ReloadPicView);
    }
}

void ShowContrastPicPage::routeResults(bool foreground)
{
    // Qt keeps duplicate connections, so without this cut a second call for the same page would
    // deliver each result twice.
    cutRoutes();
    if (!m_core)
        return;
    ScenePicListPage *shown = foreground ? static_cast<ScenePicListPage *>(m_foreground)
                                         : static_cast<ScenePicListPage *>(m_background);
    connect(m_core, &TalveroCore::downloadPicRes, shown, &ScenePicListPage::slotdownloadPicRes,
            Qt::QueuedConnection);
    connect(shown, &ScenePicListPage::signalReloadPicView, this, &ShowContrastPicPage::ReloadPicView,
            Qt::QueuedConnection);
}

// Returns false when the data set is not found or the download does not start. The strings are
// taken by value because the slots here pass in m_sceneId and m_sceneName themselves, which are
// assigned below.
bool ShowContrastPicPage::showContrastPicInfo(int setID, QString sceneID, QString sceneName, bool foreground,
                                              int picState)
{
    CDataCenter::instance()->stopDownloadPic();
    // Emptied before the lookup, so a failed one does not leave the previous set's record in
    // place. m_dataSetId still takes the requested id, and ReloadPicView uses that one.
    m_dataSet = DataSetVerInfo();
    m_dataSetId = setID;
    m_sceneId = sceneID;
    m_sceneName = sceneName;
    m_picState = picState;
    m_foreground->setSceneInfo(setID, sceneID);
    m_background->setDataSetId(setID);
    // Cut before the lookup, so the early return leaves neither page connected to the core.
    cutRoutes();
    DataSetVerInfo record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record))
        return false;
    m_dataSet = record;
    DownloadPicParam request;
    request.dataSetID = setID;
    request.tagFilter = sceneID.toStdString();
    request.labelText = sceneName.toStdString();
    request.PicState = picState;
    // The core tells the lists apart by this number: 2 asks for foreground pictures, 1 for
    // background ones. ReloadPicView has to use the same values.
    request.picKind = foreground ? 2 : 1;
    if (foreground)
        m_foreground->pageRange(request.startIndex, request.endIndex);
    else
        m_background->pageRange(request.startIndex, request.endIndex);
    // The route is in place before the download starts, so an early result already has a receiver.
    routeResults(foreground);
    int taskId = -1;
    const bool started =
        BrowsingPaging::startDownload(request, taskId, "ShowContrastPicPage::showContrastPicInfo", this, m_tabs);
    // Passed on before the result is checked, so the pages drop the previous list's task id even
    // when the start fails.
    setDownLoadTaskID(taskId);
    if (!started)
        return false;
    armFirstResult(true);
    viewTheNumberOfMarkNUmber();
    return true;
}

// Picks the page by the current tab, not by the list requested, so the tab must already match the
// request when this is called.
void ShowContrastPicPage::armFirstResult(bool pending)
{
    if (m_tabs->currentIndex() == 0)
        m_background->setFirstResultPending(pending);
    else
        m_foreground->setFirstResultPending(pending);
}

void ShowContrastPicPage::ReloadPicView()
{
    if (!m_background || !m_foreground)
        return;
    DownloadPicParam request;
    const bool foreground = m_tabs->currentIndex() != 0;
    // Besides filling in the range, this empties the page's store and thumbnails, so it runs once
    // per reload and before the new download starts. The route set by showContrastPicInfo stays as
    // it is.
    if (foreground)
        m_foreground->reloadPicView(request.startIndex, request.endIndex);
    else
        m_background->reloadPicView(request.startIndex, request.endIndex);
    request.picKind = foreground ? 2 : 1;
    request.dataSetID = m_dataSetId;
    request.tagFilter = m_sceneId.toStdString();
    request.labelText = m_sceneName.toStdString();
    request.PicState = m_picState;
    CDataCenter::instance()->stopDownloadPic();
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] ReloadPicView:index from:%d ~ %d", "ShowContrastPicPage::ReloadPicView",
              __LINE__, request.startIndex, request.endIndex);
    int taskId = -1;
    const bool started =
        BrowsingPaging::startDownload(request, taskId, "ShowContrastPicPage::ReloadPicView", this, m_tabs);
    setDownLoadTaskID(taskId);
    if (!started)
        return;
    armFirstResult(true);
}

void ShowContrastPicPage::clearTipsView()
{
    CDataCenter::instance()->stopDownloadPic();
    cutRoutes();
    {
        // Quietly: the clearing below is all a tab change would do here, and
        // a change heard later would start a list behind whatever page the
        // user goes on to, stopping that page's own download.
        const QSignalBlocker quiet(m_tabs);
        m_tabs->setCurrentIndex(0);
    }
    // -1 stands for no task; it is also the initial value of the id here and in the pages.
    setDownLoadTaskID(-1);
    m_foreground->clearTipsView();
    m_background->clearTipsView();
}

void ShowContrastPicPage::currentTabChanged(int Index)
{
    if (!m_background || !m_foreground)
        return;
    CDataCenter::instance()->stopDownloadPic();
    m_foreground->clearTipsView();
    m_background->clearTipsView();
    // Background pictures are requested with state 0. For the foreground the page's checked item
    // decides: item 0 gives state 1, as in slotsswitchToAlreadyMarkedForePic, and another item
    // gives 2, as in slotsswitchToNoMarkedForePic.
    if (Index == 0)
        showContrastPicInfo(m_dataSet.dataSetID, m_sceneId, m_sceneName, false, 0);
    else
        showContrastPicInfo(m_dataSet.dataSetID, m_sceneId, m_sceneName, true, m_foreground->checkedItem() == 0 ? 1 : 2);
}

void ShowContrastPicPage::slotsswitchToAlreadyMarkedForePic()
{
    showContrastPicInfo(m_dataSet.dataSetID, m_sceneId, m_sceneName, true, 1);
}

void ShowContrastPicPage::slotsswitchToNoMarkedForePic()
{
    showContrastPicInfo(m_dataSet.dataSetID, m_sceneId, m_sceneName, true, 2);
}

// The id is held in three places, here and in both pages; setting it through this method keeps
// them equal.
void ShowContrastPicPage::setDownLoadTaskID(int TaskID)
{
    m_taskId = TaskID;
    m_background->setTaskId(TaskID);
    m_foreground->setTaskId(TaskID);
}

void ShowContrastPicPage::viewTheNumberOfMarkNUmber()
{
    int background = 0;
    int foreground = 0;
    DataSetVerInfo record;
    // The record is read afresh so that the counts belong to the current state of the set. If the
    // set is not found, m_dataSet keeps its old value and both titles show 0.
    if (CDataCenter::instance()->getDataSetByID(m_dataSet.dataSetID, record)) {
        m_dataSet = record;
        _DataSetPicInfo_ counts;
        CDataCenter::instance()->GetContrastSencePicAPI(record.dataSetID, m_sceneId.toStdString(), counts);
        background = counts.bgImgNum;
        foreground = counts.fgImgNum;
    }
    m_tabs->setTabText(0, tr("背景图 (%1)").arg(background));
    m_tabs->setTabText(1, tr("前景图 (%1)").arg(foreground));
}

void ShowContrastPicPage::slotsUploadBtnClicked(bool IsForePic)
{
    // The button's handler keeps this copy, so the upload goes to the scene that was open when the
    // dialog appeared, even if m_sceneName changes before the user confirms.
    const QString sceneName = m_sceneName;
    // At most one hint dialog exists at a time. Deleting the old one also removes its button's
    // connection, and on the first call the pointer is null, which delete accepts.
    delete m_tipsDialog;
    m_tipsDialog = new AIModelTipsWidget(this);
    m_tipsDialog->setWindowModality(Qt::WindowModal);
    connect(m_tipsDialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, sceneName, IsForePic]() {
        if (IsForePic)
            slotUploadForegroundPic(sceneName);
        else
            slotUploadBackgroundPic(sceneName);
    });
    m_tipsDialog->SetConfirmBtnText(tr("开始上传"));
    m_tipsDialog->SetCancelBtnText(tr("取消"));
    m_tipsDialog->setTitleText(tr("图片上传提示"));
    m_tipsDialog->setContentText(QString::fromUtf8(
        "\n上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n2、图片最大为4096像素*4096像素，"
        "最小为32像素*32像素;\n3、图片宽高建议为16:9，图片位深度支持24位;\n4、进行模型训练前，要保证某个一级分类标签下，"
        "已标注图片不少于40张。\n5、压缩包上传，压缩包格式为zip，大小不超过5GB。\n"));
    m_tipsDialog->show();
    const QRect frame = m_tipsDialog->geometry();
    // Raises the dialog by about half its height. A 400x300 dialog at (100, 200) has its center at
    // (299, 349) and moves to (99, 49).
    m_tipsDialog->move(frame.center().x() - frame.width() / 2, frame.center().y() - frame.height());
}

void ShowContrastPicPage::slotUploadForegroundPic(QString qstrTagName)
{
    uploadScenePictures(qstrTagName, true);
}

void ShowContrastPicPage::slotUploadBackgroundPic(QString qstrTagName)
{
    uploadScenePictures(qstrTagName, false);
}

void ShowContrastPicPage::uploadScenePictures(const QString &tagName, bool foreground)
{
    const QString path = m_chooser ? m_chooser()
                                   : QFileDialog::getOpenFileName(this, tr("选择图片压缩包文件"), QString(),
                                                                  QStringLiteral("*.zip *.ZIP"));
    // An empty path means that no file was chosen, so nothing is started and no message appears.
    if (path.isEmpty())
        return;
    // The upload function below captures these copies and not the page, so a scene opened later
    // does not change what is being uploaded.
    const DataSetVerInfo dataSet = m_dataSet;
    const std::string tag = tagName.toStdString();
    const std::string zipPath = path.toStdString();
    const IMAGE_TYPE role = foreground ? IMAGE_TYPE_FOREGROUND : IMAGE_TYPE_BACKGROUND;
    // Created on the first upload and then reused; as a child of this page it is deleted with it.
    if (!m_zipStarter)
        m_zipStarter = new ZipUploadStarter(this);
    // The first function makes the core call and reports its error text; the second receives the
    // outcome and is the one that touches the widgets.
    m_zipStarter->start([dataSet, tag, zipPath, role](TalveroCore &core, std::string &error) {
        return core.uploadTagUnderClassifyPic(dataSet, tag, zipPath, role, error);
    }, [this](bool started, const QString &error) {
        if (started)
            emit signalReturnToPrimaryWidget();
        auto *dialog = new Lumafold::CModalTipDialog(this);
        // Nothing here keeps a pointer to this dialog, so it deletes itself when closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setModal(false);
        dialog->setDialogModel(started ? 0 : 1);
        dialog->setContentText(started ? tr("已开始上传，可至数据集列表页查看上传进度") : tr("上传失败\n%1").arg(error));
        dialog->show();
    });
}

void ShowContrastPicPage::slotsSkipToMarkWidget()
{
    // Stops the download and cuts the routes before the signal makes others leave this page.
    // m_dataSet is not cleared by this, so its id is still valid for the signal.
    clearTipsView();
    emit skipTocontrastMarkWidget(m_dataSet.dataSetID);
}
