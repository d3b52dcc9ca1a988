/*
 * Shows the videos of one data set page by page, with filter tabs, a tag search, uploads and
 * deletion. showVideoInfo() is the main way in: it sets up the controls for the application type,
 * stops the old list and requests the range the paging control stands at. Records come back one by
 * one through slotdownloadPicRes(), which drops those of other tasks before passing them on. The
 * scroll area holds either the flow of thumbnails or the empty panel, and m_listShown tells
 * whether an arriving record must first put the flow back. Tabs and search both work through
 * m_currentState, the filter sent with a request.
 */
#include "data-set-browsing/VideoDataSetPage.h"

#include "data-set-browsing/BrowsingResources.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/BrowsingActions.h"
#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/VideoFlowOutWidegt.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CAIRadioGroup.h"

#include "CIconTextPushButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Lumafold;
using BrowsingPaging::iconButton;

namespace {

// These values travel in the request as PicState and are not the tab positions: tab 1 is state 3,
// tab 2 is state 4 and tab 3 is state 2.
enum VideoState { VideoStateAll = 0, VideoStateUnmarked = 2, VideoStateBehavior = 3, VideoStateNoTarget = 4 };

} // namespace

VideoDataSetPage::VideoDataSetPage(QWidget *parent)
    : BrowsingListPage(parent)
{
    initBrowsingResources();
    setObjectName(QStringLiteral("VideoDataSetPage"));
    setWindowTitle(QStringLiteral("VideoDataSetPage"));
    resize(1076, 563);

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 15, 0, 0);
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    grid->addLayout(column, 0, 0);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_uploadBtn = iconButton(QStringLiteral("UploadVideobtn"), tr("上传视频"), 96,
                             ":/picture/Resources/picture/common_upload.svg", this);
    m_markBtn = iconButton(QStringLiteral("MarkVideoBtn"), tr("标注视频"), 96,
                           ":/picture/Resources/picture/mark_rect_unselect.svg", this);
    m_markFileBtn = iconButton(QStringLiteral("UpLoadMarkFileBtn"), tr("上传标注文件"), 124,
                               ":/picture/Resources/picture/ico_file_upload.svg", this);
    buttons->addWidget(m_uploadBtn);
    buttons->addWidget(m_markBtn);
    buttons->addWidget(m_markFileBtn);
    // The expanding spacer takes the spare width, which keeps the three buttons together at the
    // left.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);
    column->addSpacing(16);

    m_selectTabFrame = new QFrame(this);
    m_selectTabFrame->setObjectName(QStringLiteral("m_selectTabFrame"));
    auto *tabRow = new QHBoxLayout(m_selectTabFrame);
    tabRow->setSpacing(0);
    tabRow->setContentsMargins(0, 0, 0, 0);
    m_tabs = addFilterTabs(m_selectTabFrame, tabRow);
    tabRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_searchLine = addSearchLine(m_selectTabFrame, tabRow);
    m_selectTabFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_selectTabFrame);
    column->addSpacing(8);

    m_scrollArea = new CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    // Only the scroll area has a stretch factor, so it takes the height left over by the fixed
    // paging control and the rows above.
    column->addWidget(m_scrollArea, 1);
    column->addSpacing(4);
    m_pageCtrl = new CAIPagingCtrl(this);
    m_pageCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pageCtrl->setFixedHeight(56);
    column->addWidget(m_pageCtrl);

    // Comes last, since initPage() fills and connects the widgets created above.
    initPage();
}

// The scroll area owns the widget it holds and deletes it. The other of the two was created
// without a parent, so it has to be deleted here; deleting the held one as well would be wrong.
VideoDataSetPage::~VideoDataSetPage()
{
    // The panel is not in the scroll area while the flow is, and the other
    // way round.
    if (m_scrollArea->widget() != m_ReLoadPictureWidget)
        delete m_ReLoadPictureWidget;
    else
        delete m_flow;
    delete m_tipsDialog;
}

void VideoDataSetPage::initPage()
{
    // Queued connections copy their arguments through Qt's meta-type system, so the record types
    // are registered before the connections below are made.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    qRegisterMetaType<QList<_DownloadPicInfo_>>("QList<DownloadPicInfo >");
    qRegisterMetaType<DataSetVerInfo>("DataSetVerInfo");

    setUpSearchAndPaging(tr("搜索标签名称"));

    // The order of these calls fixes the tab positions that updateFilterTabs() and
    // TitleFrameClicked() rely on. A tab added in between shifts the numbers in both.
    m_tabs->setButtons(tr("全部"));
    m_tabs->setButtons(tr("有行为标注"));
    m_tabs->setButtons(tr("无目标"));
    m_tabs->setButtons(tr("未标注"));
    m_tabs->setDisabledTip(tr("暂无数据 "));
    m_tabs->setChecked(0);
    m_scrollArea->setWidgetResizable(true);

    m_flow = new VideoFlowOutWidegt;
    m_scrollArea->setWidget(m_flow);
    connect(this, &VideoDataSetPage::showVideoIndfo, m_flow, &VideoFlowOutWidegt::showVideoInfo, Qt::QueuedConnection);
    styleFlow(m_flow);
    m_ReLoadPictureWidget = new EmptyReLoadPictureWidget;

    m_core = CDataCenter::instance()->getCore();
    // Without a core the page still opens, but no download results reach it. The queued connection
    // makes the slot run from this page's event loop, whichever thread reports the result.
    if (m_core)
        connect(m_core, &TalveroCore::downloadPicRes, this, &VideoDataSetPage::slotdownloadPicRes,
                Qt::QueuedConnection);
    connectPageNumber();
    connectCurrentPage();
    connect(this, &VideoDataSetPage::UpdataWidget, this, &VideoDataSetPage::updatashowPicWidget, Qt::QueuedConnection);
    // The string-based form picks the onSearch() overload by its signature, once with the text and
    // once with a number.
    connect(m_searchLine, SIGNAL(signalSearchText(const QString &)), this, SLOT(onSearch(const QString &)));
    connect(m_searchLine, &CSearchLine::SignalSearchButtonClicked, this, &VideoDataSetPage::onSearchButtonClicked);
    connect(m_searchLine, SIGNAL(signalSearch(int)), this, SLOT(onSearch(int)));
    connect(m_searchLine, &QLineEdit::textChanged, this, &VideoDataSetPage::searchTextChanged);
    connect(m_flow, &VideoFlowOutWidegt::signalPartClicked, this, &VideoDataSetPage::slotssignalPartClicked);
    connect(m_flow, &VideoFlowOutWidegt::signalDeleteBtnClicked, this, &VideoDataSetPage::slotsDeleteBtnClicked);
    connect(m_markBtn, &QPushButton::clicked, this, &VideoDataSetPage::slotsMarkVideoBtnClicked);
    connect(m_uploadBtn, &QPushButton::clicked, this, &VideoDataSetPage::slotshowTipDialog);
    connect(m_tabs, &CAIRadioGroup::buttonClicked, this, &VideoDataSetPage::TitleFrameClicked, Qt::DirectConnection);
    // Queued, so the tags are read only after showVideoInfo(), which emits the signal, has
    // returned to the event loop.
    connect(this, &VideoDataSetPage::signalBeginToGetTargetInfo, this, &VideoDataSetPage::GetCurretSetTagInfo,
            Qt::QueuedConnection);
    connect(m_markFileBtn, &QPushButton::clicked, this, &VideoDataSetPage::slotshowMarkFileTipDialog);
}

ThumbnailFlow *VideoDataSetPage::thumbnailFlow() const
{
    return m_flow;
}

// Returns false when the data set cannot be read or the list cannot be started. An empty data set
// or an empty filter still returns true, with the panel in place of the flow. The page range is
// taken from the paging control as it stands, so a caller that changes the filter resets the
// control first, as requestState() does.
bool VideoDataSetPage::showVideoInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int state)
{
    const int type = CDataCenter::instance()->getApplicationType();
    // Kept so that showState() and ReloadPic() can repeat the call with the same arguments and
    // another state.
    m_dataSetId = setID;
    m_tipsId = setTipsID;
    m_tipsName = setTipsName;
    m_localTagName = Tagname;
    if (!readDataSet(setID))
        return false;
    // Not the same field as m_tipsName above: this one stays empty for type 7 and receives the tag
    // name for the other types.
    m_TipsName.clear();

    DownloadPicParam request;
    request.dataSetID = setID;
    if (type == 7) {
        m_uploadBtn->show();
        m_markBtn->show();
        m_selectTabFrame->show();
        // The search line is hidden for unmarked videos (2) and those without a target (4). Their
        // search is cleared here, ahead of the m_searchTagId test below.
        const bool searchable = state == 0 || state == 1 || state == 3;
        if (!searchable)
            clearSearch();
        m_searchLine->setVisible(searchable);
        emit signalBeginToGetTargetInfo(m_dataSet);
        _ClientConfigPrama_ config;
        CDataCenter::instance()->getClientConfig(config);
        m_markFileBtn->setVisible(config.clientEditions);
    } else {
        m_markFileBtn->hide();
        m_uploadBtn->show();
        m_markBtn->hide();
        m_selectTabFrame->hide();
        m_searchLine->hide();
        clearSearch();
        m_TipsName = setTipsName;
        request.tagFilter = setTipsID.toStdString();
        request.labelText = setTipsName.toStdString();
    }
    // A search in force narrows every reload until it is cleared.
    if (!m_searchTagId.isEmpty()) {
        // Overwrites whatever tag was put into the request above; the two filters are not
        // combined.
        request.tagFilter = m_searchTagId.toStdString();
        request.labelText = m_searchTagName.toStdString();
    }

    // The earlier list is stopped before the new request is started, so that the two do not fill
    // the same store and flow.
    BrowsingPaging::stopList(m_store, m_flow);
    request.PicState = state;
    m_currentState = state;
    request.startIndex = BrowsingPaging::pageStart(m_pageCtrl);
    request.endIndex = BrowsingPaging::pageEnd(m_pageCtrl);
    if (!startList(request, "VideoDataSetPage::showVideoInfo"))
        return false;

    // The request has already been started at this point. Should a record still arrive,
    // m_listShown being false makes slotdownloadPicRes() bring the flow and the controls back.
    if (m_dataSet.fileNum < 1) {
        m_ReLoadPictureWidget->setEmptyState(type);
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_ReLoadPictureWidget);
        m_listShown = false;
        m_selectTabFrame->hide();
        return true;
    }
    BrowsingPaging::putIntoScrollArea(m_scrollArea, m_flow);
    m_listShown = true;
    // Has to run before the test below, because it sets m_filteredCount. Only a count of 0 brings
    // up the panel; -1 means the number is unknown and leaves the flow in place. During a search
    // the count says nothing about the matches, so it is not consulted.
    updateFilterTabs();
    // No video will come for an empty filter: the old pages must not stay.
    if (type == 7 && m_filteredCount == 0 && m_searchTagId.isEmpty()) {
        BrowsingPaging::showEmptyFilter(m_pageCtrl, m_ReLoadPictureWidget, type, tr("当前筛选条件下暂无视频"),
                                        m_scrollArea);
        // The next videos that come put the list back.
        m_listShown = false;
    }
    return true;
}

// A negative m_taskId means that there is no task to belong to; without that test, a record
// carrying the same negative number would pass the comparison.
void VideoDataSetPage::slotdownloadPicRes(DownloadPicInfo &record)
{
    // Only the page's own task: results of an earlier filter or page may
    // still be on their way.
    if (record.dataSetID != m_dataSet.dataSetID || record.taskId != m_taskId || m_taskId < 0)
        return;
    if (!m_listShown) {
        const bool behavior = CDataCenter::instance()->getApplicationType() == 7;
        m_uploadBtn->show();
        m_markBtn->setVisible(behavior);
        m_selectTabFrame->setVisible(behavior);
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_flow);
        m_listShown = true;
    }
    takeRecord(record, false, "VideoDataSetPage::slotdownloadPicRes");
}

void VideoDataSetPage::updatashowPicWidget(DownloadPicInfo &record)
{
    // The signal is queued, so the user may have turned the page since it was sent. The page is
    // therefore checked again on delivery.
    if (onCurrentPage(record.PicID))
        m_flow->enqueueVideo(record);
}

void VideoDataSetPage::showRecords(const QList<DownloadPicInfo> &page)
{
    m_flow->showOnlyPage(page.size());
    m_flow->excuteShowVideoTask(page);
}

void VideoDataSetPage::updateScrollAera()
{
    m_scrollArea->verticalScrollBar()->setValue(m_scrollArea->verticalScrollBar()->minimumHeight());
}

void VideoDataSetPage::slotpageNumberChange(int)
{
    // The flow gets its new number of thumbnails before the reload, so that the records find the
    // right number of places.
    m_flow->updateShowVideoNumber(m_pageCtrl->pageSize());
    ReloadPicView();
}

void VideoDataSetPage::ReloadPicView()
{
    // Repeats the list under the state and tag in force without going through showVideoInfo(). The
    // tab counts are not read again here, which is why slotsDeleteBtnClicked() updates them
    // itself.
    startPageList(restartPage(m_currentState, m_tipsId, m_tipsName), "VideoDataSetPage::ReloadPicView");
}

void VideoDataSetPage::ReloadPic()
{
    showVideoInfo(m_dataSetId, m_tipsId, m_tipsName, m_localTagName, VideoStateAll);
}

void VideoDataSetPage::TitleFrameClicked(int id)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] TitleFrameClicked: ClickValue = %d, checkedItem = %d",
              "VideoDataSetPage::TitleFrameClicked", __LINE__, id, m_tabs->checkedId());
    // The id is the tab's position, not a state: a click on tab 2 ends in requestState(4). Other
    // ids are ignored.
    switch (id) {
    case 0:
        slotsshowALLbtnClicked();
        break;
    case 1:
        slotsshowBehaviorBtnClicked();
        break;
    case 2:
        slotsshowNoTargetsBtnClicked();
        break;
    case 3:
        slotsshowNoBehaviorBtnClicked();
        break;
    default:
        break;
    }
}

void VideoDataSetPage::showState(int state)
{
    showVideoInfo(m_dataSetId, m_tipsId, m_tipsName, m_localTagName, state);
}

void VideoDataSetPage::requestState(int state)
{
    // Both fields must match before a click is ignored, since showVideoInfo() changes only
    // m_currentState. After a click on the unmarked tab both are 2; if ReloadPic() then sets the
    // current state to 0, another click on that tab loads again.
    if (m_requestedState == state && m_currentState == state)
        return;
    // Resets the paging control before showState() reads the page range from it, so the new filter
    // does not start at the old filter's page.
    clearLoacalTipsView();
    m_currentState = state;
    m_requestedState = state;
    showState(state);
}

void VideoDataSetPage::slotsshowALLbtnClicked()
{
    requestState(VideoStateAll);
}

void VideoDataSetPage::slotsshowBehaviorBtnClicked()
{
    requestState(VideoStateBehavior);
}

void VideoDataSetPage::slotsshowNoTargetsBtnClicked()
{
    requestState(VideoStateNoTarget);
}

void VideoDataSetPage::slotsshowNoBehaviorBtnClicked()
{
    requestState(VideoStateUnmarked);
}

// Refreshes m_dataSet, the numbers on the tabs and m_filteredCount, and returns whether the counts
// could be read. With 5 marked, 2 without target and 3 unmarked videos the first tab shows 10, and
// state 4 gives a filtered count of 2.
bool VideoDataSetPage::updateFilterTabs()
{
    _DataSetPicInfo_ counts;
    bool read = false;
    DataSetVerInfo record;
    if (CDataCenter::instance()->getDataSetByID(m_dataSetId, record)) {
        m_dataSet = record;
        read = CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSetId, counts);
        // Drops anything a failed call may have left in the counts, so the tabs do not show
        // half-read numbers.
        if (!read)
            counts = _DataSetPicInfo_();
    }
    const int marked = counts.validLabelFileNum;
    const int noTarget = counts.noTagFileNum;
    const int unmarked = counts.noLabelFileNum;
    m_tabs->setButtonText(0, tr("全部 (%1)").arg(marked + noTarget + unmarked));
    m_tabs->setButtonText(1, tr("有行为标注 (%1)").arg(marked));
    m_tabs->setButtonText(2, tr("无目标 (%1)").arg(noTarget));
    m_tabs->setButtonText(3, tr("未标注 (%1)").arg(unmarked));
    switch (m_currentState) {
    case VideoStateAll:
        m_filteredCount = marked + noTarget + unmarked;
        break;
    case VideoStateUnmarked:
        m_filteredCount = unmarked;
        break;
    case VideoStateBehavior:
        m_filteredCount = marked;
        break;
    case VideoStateNoTarget:
        m_filteredCount = noTarget;
        break;
    default:
        m_filteredCount = -1;
        break;
    }
    // Overrides the switch: counts that were not read must not pass for an empty filter in
    // showVideoInfo().
    if (!read)
        m_filteredCount = -1;
    return read;
}

void VideoDataSetPage::removePicInfo(int PicID)
{
    m_store.remove(PicID);
}

// ---- Search ------------------------------------------------------------------------

void VideoDataSetPage::GetCurretSetTagInfo(DataSetVerInfo record)
{
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(record, tags, false);
    saveSearchString(tags.basicTags);
}

void VideoDataSetPage::saveSearchString(std::vector<BasicTag> tags)
{
    BrowsingPaging::fillSearchLineWithTags(m_searchLine, m_searchTable, tags);
}

bool VideoDataSetPage::setModelTypeByModelKey(const QMap<QString, QString> &table, const QString &key,
                                              DownloadPicParam &request)
{
    return BrowsingPaging::tagRequest(table, key, m_dataSet.dataSetID, VideoStateBehavior, request);
}

void VideoDataSetPage::onSearchButtonClicked()
{
    onSearch(m_searchLine->text());
}

void VideoDataSetPage::onSearch(int)
{
    // The number sent with the signal is not used; the text is read from the line instead.
    onSearch(m_searchLine->text());
}

void VideoDataSetPage::onSearch(const QString &text)
{
    // Tags are searched among the videos with behaviour marks.
    DownloadPicParam request;
    if (!takeSearch(text, VideoStateBehavior, request))
        return;
    // Stops the list and resets the paging before the search request starts; the filter state and
    // the search survive this call.
    clearLoacalTipsView();
    updateViewState(request);
}

void VideoDataSetPage::updateViewState(DownloadPicParam &request)
{
    // With both fields equal, a click on the tab of this state is ignored by requestState() and
    // leaves the search result standing.
    m_requestedState = m_currentState;
    request.PicState = m_currentState;
    startList(request, "VideoDataSetPage::updateViewState");
}

void VideoDataSetPage::searchTextChanged(const QString &text)
{
    // Typing alone starts no search; only emptying the line has an effect, and that ends the
    // search.
    if (text.isEmpty())
        onSearchClearButtonClicked();
}

void VideoDataSetPage::onSearchClearButtonClicked()
{
    // Both are cleared before the reload, because showVideoInfo() would otherwise put the tag into
    // the new request again. The filter state is kept.
    m_searchTagId.clear();
    m_searchTagName.clear();
    showVideoInfo(m_dataSet.dataSetID, QString(), QString(), QString(), m_currentState);
}

// ---- Clearing ----------------------------------------------------------------------

void VideoDataSetPage::clearTipsView()
{
    // The full reset: state, tab and search return to their start as well. clearLoacalTipsView()
    // leaves those three alone and serves a change of filter within the same data set.
    dropList();
    resetShowPicnumer();
    m_currentState = VideoStateAll;
    m_requestedState = VideoStateAll;
    m_tabs->setChecked(0);
    clearSearch();
}

void VideoDataSetPage::clearLoacalTipsView()
{
    // Makes the next accepted record put the flow back into the scroll area, unless
    // showVideoInfo() has done so by then.
    m_listShown = false;
    BrowsingPaging::stopList(m_store, m_flow);
    resetShowPicnumer();
}

void VideoDataSetPage::resetShowPicnumer()
{
    BrowsingPaging::resetControl(m_pageCtrl);
    // 10 is also the number of thumbnails a ThumbnailFlow starts with.
    m_flow->updateShowVideoNumber(10);
}

// ---- Actions -----------------------------------------------------------------------

void VideoDataSetPage::slotshowTipDialog()
{
    // At most one dialog exists: the previous one goes before the next is made, and the destructor
    // deletes the last.
    delete m_tipsDialog;
    m_tipsDialog = new AIModelTipsWidget(this);
    m_tipsDialog->setWindowModality(Qt::WindowModal);
    connect(m_tipsDialog->GetConfirmBtn(), &QPushButton::clicked, this, &VideoDataSetPage::slotShowUploadBtnClicked,
            Qt::UniqueConnection);
    m_tipsDialog->SetConfirmBtnText(tr("开始上传"));
    m_tipsDialog->SetCancelBtnText(tr("取消"));
    m_tipsDialog->setTitleText(tr("视频上传提示"));
    m_tipsDialog->setContentText(QString::fromUtf8(
        "\n上传要求:\n1、支持视频格式为 mp4,编码格式为 H.264，单个视频大小不超过50MB;\n"
        "2、视频分辨率不低于352像素*388像素（即CIF），最大不超过3264像素*2448像素（即800W);\n"
        "3、视频长度建议不超过15s，但不能少于0.5s，请优先使用视频剪辑工具对原始视频进行截取;\n"
        "4、压缩包上传，压缩包格式为zip，大小不超过5GB。\n"));
    m_tipsDialog->show();
    const QRect frame = m_tipsDialog->geometry();
    // Keeps the dialog's horizontal place and lifts it by about half its height. At y 300 and 200
    // high its centre is at 399, so it moves to 199.
    m_tipsDialog->move(frame.center().x() - frame.width() / 2, frame.center().y() - frame.height());
}

void VideoDataSetPage::slotShowUploadBtnClicked()
{
    const QString path = chooseFile(tr("选择图片文件"), QStringLiteral("*.zip *.ZIP"));
    // Behaviour sets take the zip as material, classification sets under the
    // page's tag.
    const int type = CDataCenter::instance()->getApplicationType();
    // Both flags are true for type 7, only the first for type 6, and neither for other types.
    uploadZip(path, type == 7 || type == 6, type == 7, m_localTagName, tr("未选择视频zip包，上传视频失败"),
              tr("视频压缩包上传成功"), "VideoDataSetPage::slotShowUploadBtnClicked");
}

void VideoDataSetPage::slotshowMarkFileTipDialog()
{
    QString content;
    if (CDataCenter::instance()->getApplicationType() == 7)
        content = QString::fromUtf8("上传要求:\n1、进行模型训练前，要保证数据集下的已标注视频不少于300个;\n"
                                    "2、标注文件存储路径：视频文件夹/Result/json格式文件。");
    BrowsingActions::showMarkFileTip(this, content, [this]() { slotUploadMarkFileBtnClicked(); });
}

void VideoDataSetPage::slotsDeleteBtnClicked(int PicID)
{
    if (m_store.isEmpty())
        return;
    // The file id comes from the stored record, so the lookup has to happen before
    // removePicInfo(). When the deletion does not go through, the store, counts and page stay as
    // they are.
    if (!BrowsingActions::deleteRecordFile(this, m_scrollArea, m_dataSetId, findPicInfo(PicID).fileID))
        return;
    removePicInfo(PicID);
    updateFilterTabs();
    ReloadPicView();
}

void VideoDataSetPage::slotssignalPartClicked(int PicID)
{
    if (!viewerCanOpen(PicID))
        return;
    // Builds the list for the viewer from the page's records that have both a local path and a
    // video id. If the second of five is still missing, a click on the fifth gives number 4.
    QList<DownloadPicInfo> shown;
    int number = 0;
    for (const DownloadPicInfo &record : currentPageRecords()) {
        if (record.localPath.empty() || record.videoInfo.id.empty())
            continue;
        shown.append(record);
        // The number is the video's place in the list handed over, which
        // holds only the downloaded videos of the page.
        if (record.PicID == PicID)
            number = shown.size();
    }
    // Numbers start at 1, so 0 means the clicked video is not among the downloaded ones and there
    // is nothing to open.
    if (number == 0)
        return;
    openBigPicViewer(m_store.size(), number, shown);
}

void VideoDataSetPage::openBigPicViewer(int total, int number, const QList<DownloadPicInfo> &page)
{
    // The total is used only in the log line, which is written when the viewer call reports
    // success; the viewer itself gets just the page's list.
    if (BrowsingActions::openInViewer(m_dataSet, number, page))
        tarnetLog(TARNET_INFO, kModule, "[%s line=%d] open video %d of %d (%d on the page)",
                  "VideoDataSetPage::openBigPicViewer", __LINE__, number, total, page.size());
}

void VideoDataSetPage::slotsMarkVideoBtnClicked()
{
    emit signalMarkVideoBtnClicked(m_dataSet.dataSetID);
}
