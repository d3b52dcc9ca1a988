/*
 * Shows the videos of a data set, opens one for marking and keeps its list of behaviours up to
 * date. showSetInfo starts a download, whose results pass through slotdownloadPicRes into m_videos
 * and onto the strip; picking a strip entry leads to slotsShowParticularIndexWidget, which loads
 * the video into the marking widget. Changed marks come back as sigMarkChanged and make
 * refreshBehaviorList rebuild the side bar, whose signals in turn select or remove marks.
 * m_currentIndex counts videos from 1, while m_filterState holds the state last requested from the
 * download. The strip sits in a panel that slides over the page, with a mask below it.
 */
#include "video-marking/VideoMarkedWidget.h"

#include "video-marking/MarkVideoWidget.h"
#include "video-marking/VideoMarkSiderBar.h"
#include "video-marking/VideoMarkSiderSubctrl.h"
#include "video-marking/VideoMarkingResources.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/AILabel.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/CMaskingWidget.h"
#include "hub/widgets/PCFilePreviewWidget.h"

#include "CCheckBox.h"
#include "CModalTipDialog.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"
#include "TalveroCore.h"

#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QToolTip>
#include <QVBoxLayout>
#include "CNomalMessage.h"

namespace {

// The panel's fixed height and the start and end rectangles of both slides use this value, so the
// panel moves without changing its height.
constexpr int kSwitchPanelHeight = 121;

// The index is the id of the filter button. showCounts puts the number in place of %1, and its
// values array has the same order.
const char *const kVideoFilterTexts[4] = {"全部(%1)", "有行为标注(%1)", "无目标标注(%1)", "未标注(%1)"};

}  // namespace

// buildForm has to run before wire, which configures and connects the widgets through m_ui.
VideoMarkedWidget::VideoMarkedWidget(QWidget *parent)
    : QWidget(parent)
{
    initVideoMarkingResources();
    buildForm();
    wire();
    CDataCenter::instance()->addWorkThread(this);
}

// The worker is stopped and waited for while the strip attached to it still exists; the child
// widgets go after this body. Deleting a null dialog pointer does nothing, so no check is needed.
VideoMarkedWidget::~VideoMarkedWidget()
{
    m_videos->stopAndWait();
    delete m_tipDialog.data();
}

// Creates the widgets and layouts without connecting anything. The page has two layers: the scroll
// area with the marking widget and the side bar, and the switch-video panel on top of it.
void VideoMarkedWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VideoMarkedWidget"));
    resize(1125, 831);
    setMinimumSize(0, 48);
    setWindowTitle(QStringLiteral("VideoMarkedWidget"));
    m_ui.gridLayout_2 = new QGridLayout(this);
    m_ui.gridLayout_2->setSpacing(6);
    m_ui.gridLayout_2->setHorizontalSpacing(0);
    m_ui.gridLayout_2->setContentsMargins(0, 0, 0, 0);
    m_ui.scrollArea = new Lumafold::CScrollArea(this);
    m_ui.scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_ui.scrollArea->setWidgetResizable(true);
    // Made without a parent; setWidget at the end of this method hands it to the scroll area,
    // which then owns it.
    m_ui.scrollAreaWidgetContents = new QWidget();
    m_ui.scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_ui.scrollAreaWidgetContents->setGeometry(0, 0, 1123, 829);
    m_ui.scrollAreaWidgetContents->setStyleSheet(
        QStringLiteral("#scrollAreaWidgetContents\n{\nbackground-color:#ffffff;\n}"));

    // The panel is a child of the page but in no layout, so the animation can move it freely by
    // its geometry.
    m_ui.titleContentFrame = new QFrame(this);
    m_ui.titleContentFrame->setObjectName(QStringLiteral("titleContentFrame"));
    m_ui.titleContentFrame->setGeometry(0, 0, 1081, kSwitchPanelHeight);
    m_ui.titleContentFrame->setStyleSheet(
        QStringLiteral("QFrame#titleContentFrame\n{\nbackground-color: rgb(255, 255, 255);\n}"));
    auto *panel = new QVBoxLayout(m_ui.titleContentFrame);
    panel->setSpacing(6);
    panel->setContentsMargins(0, 0, 0, 0);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(0);
    m_ui.m_TableTitleFrame = new CAIRadioGroup(m_ui.titleContentFrame);
    m_ui.m_TableTitleFrame->setObjectName(QStringLiteral("m_TableTitleFrame"));
    // As wide as its buttons: a wider frame shows an empty box after them.
    m_ui.m_TableTitleFrame->setFixedHeight(32);
    m_ui.m_TableTitleFrame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_ui.m_TableTitleFrame->setFrameShape(QFrame::StyledPanel);
    m_ui.m_TableTitleFrame->setFrameShadow(QFrame::Raised);
    filters->addWidget(m_ui.m_TableTitleFrame);
    filters->addStretch(1);
    panel->addLayout(filters);
    m_ui.videoFileWidget = new ShareWidget::PCFilePreviewWidget(m_ui.titleContentFrame);
    m_ui.videoFileWidget->setObjectName(QStringLiteral("videoFileWidget"));
    m_ui.videoFileWidget->setFixedHeight(73);
    m_ui.videoFileWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    panel->addWidget(m_ui.videoFileWidget);

    auto *contents = new QGridLayout(m_ui.scrollAreaWidgetContents);
    contents->setSpacing(6);
    contents->setContentsMargins(11, 11, 11, 11);
    auto *columns = new QHBoxLayout;
    columns->setSpacing(0);
    auto *left = new QVBoxLayout;
    left->setSpacing(12);
    m_ui.showPICWidget = new MarkVideoWidget(m_ui.scrollAreaWidgetContents);
    m_ui.showPICWidget->setObjectName(QStringLiteral("showPICWidget"));
    m_ui.showPICWidget->setMinimumSize(816, 557);
    left->addWidget(m_ui.showPICWidget);
    left->setStretch(0, 1);
    auto *right = new QVBoxLayout;
    right->setSpacing(15);
    right->setContentsMargins(22, 0, 0, 0);
    auto *managerRow = new QHBoxLayout;
    managerRow->setSpacing(0);
    managerRow->addStretch(1);
    m_ui.TagPopManger = new Lumafold::CPushButton(QString::fromUtf8("标签管理"), m_ui.scrollAreaWidgetContents);
    m_ui.TagPopManger->setObjectName(QStringLiteral("TagPopManger"));
    m_ui.TagPopManger->setFixedSize(96, 24);
    managerRow->addWidget(m_ui.TagPopManger);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(0);
    m_ui.label_3 = new QLabel(QString::fromUtf8("视频行为"), m_ui.scrollAreaWidgetContents);
    m_ui.label_3->setObjectName(QStringLiteral("label_3"));
    m_ui.label_3->setFixedSize(90, 20);
    m_ui.label_3->setStyleSheet(QStringLiteral(
        "#label_3\n{\nfont-family: Microsoft YaHei UI;\nfont-size: 14px;\ncolor: rgba(0,0,0,0.90);\nline-height: 20px;\n}"));
    headingRow->addWidget(m_ui.label_3);
    headingRow->addStretch(1);
    auto *barColumn = new QVBoxLayout;
    barColumn->setSpacing(9);
    m_ui.BriftlessnessBtn = new Lumafold::CPushButton(QString::fromUtf8("不包含目标"), m_ui.scrollAreaWidgetContents);
    m_ui.BriftlessnessBtn->setObjectName(QStringLiteral("BriftlessnessBtn"));
    m_ui.BriftlessnessBtn->setFixedSize(200, 32);
    auto *checkRow = new QHBoxLayout;
    checkRow->setSpacing(4);
    m_ui.hideTagCheck = new Lumafold::CCheckBox(QString::fromUtf8("隐藏不在当前帧的行为"), m_ui.scrollAreaWidgetContents);
    m_ui.hideTagCheck->setObjectName(QStringLiteral("hideTagCheck"));
    m_ui.hideTagCheck->setFixedHeight(24);
    m_ui.label_4 = new AILabel(m_ui.scrollAreaWidgetContents);
    m_ui.label_4->setObjectName(QStringLiteral("label_4"));
    m_ui.label_4->setFixedSize(24, 24);
    m_ui.label_4->setStyleSheet(
        QStringLiteral("#label_4\n{\n\tborder-image: url(:/picture/Resources/picture/TipsLabels.svg);\n}"));
    checkRow->addWidget(m_ui.hideTagCheck);
    checkRow->addWidget(m_ui.label_4);
    checkRow->addStretch(1);
    m_ui.VideoTagWidget = new VideoMarkSiderBar(m_ui.scrollAreaWidgetContents);
    m_ui.VideoTagWidget->setObjectName(QStringLiteral("VideoTagWidget"));
    m_ui.VideoTagWidget->setFixedWidth(200);
    m_ui.VideoTagWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    barColumn->addWidget(m_ui.BriftlessnessBtn);
    barColumn->addLayout(checkRow);
    barColumn->addWidget(m_ui.VideoTagWidget);
    // Item 2 of the column is the side bar, which takes the height left over by the button and the
    // check box.
    barColumn->setStretch(2, 1);
    right->addLayout(managerRow);
    right->addLayout(headingRow);
    right->addLayout(barColumn);
    columns->addLayout(left);
    columns->addLayout(right);
    // Column 0 holds the marking widget, so extra width goes to the video and not to the side bar.
    columns->setStretch(0, 1);
    contents->addLayout(columns, 1, 0);
    m_ui.scrollArea->setWidget(m_ui.scrollAreaWidgetContents);
    m_ui.gridLayout_2->addWidget(m_ui.scrollArea, 0, 0);
}

// Connects the strip, the download list, the marking widget and the side bar, then prepares the
// sliding panel and its mask. It is called once, from the constructor.
void VideoMarkedWidget::wire()
{
    ShareWidget::PCFilePreviewWidget *strip = m_ui.videoFileWidget;
    strip->setItemSize(129, 69, 8);
    strip->setLoadingPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    strip->setFailedPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_fail_s.png")), QString());
    strip->setShowStateBadges(true);
    m_videos = new DownloadedPictureList(this);
    m_videos->attachStrip(strip);

    m_ui.BriftlessnessBtn->setText(QString::fromUtf8("设置为无目标"));
    connect(m_ui.BriftlessnessBtn, &QPushButton::clicked, this, &VideoMarkedWidget::slotsSetBriftlessness);
    // A queued connection copies its arguments, for which Qt must know the types under the names
    // the signals use, here including the reference sign.
    qRegisterMetaType<DownloadPicInfo>("DownloadPicInfo&");
    qRegisterMetaType<QList<DownloadPicInfo>>("QList<DownloadPicInfo >");
    // The side bar's selection reaches the page queued.
    qRegisterMetaType<QVector<int>>("QVector<int>&");
    // The order has to match kVideoFilterTexts and the switch on the button id further down.
    // showCounts later replaces these texts with ones that carry a number.
    for (const char *text : {"全部视频", "有行为标注", "无目标标注", "未标注"})
        m_ui.m_TableTitleFrame->addButton(QString::fromUtf8(text));
    m_ui.m_TableTitleFrame->setChecked(0);
    m_ui.label_4->setToolTip(QString::fromUtf8("勾选后即隐藏在其他帧中出现但未在当前帧出现的行为"));

    // Without a core the connection is left out and no download results reach the page. With one,
    // the queued type makes the slot run in the page's own thread.
    m_core = CDataCenter::instance()->getCore();
    if (m_core)
        connect(m_core, &TalveroCore::downloadPicRes, this, &VideoMarkedWidget::slotdownloadPicRes,
                Qt::QueuedConnection);
    connect(strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &VideoMarkedWidget::slotsShowParticularIndexWidget);
    // The queued type lets the code that emits the signal finish before the video is opened.
    connect(this, &VideoMarkedWidget::SignalLoadCurPic, this, &VideoMarkedWidget::slotsShowParticularIndexWidget,
            Qt::QueuedConnection);
    connect(this, &VideoMarkedWidget::signalAddOnePic, this, &VideoMarkedWidget::slotsAddOnePic, Qt::QueuedConnection);
    // The list's worker has placed the entry on the strip; video 1 opens
    // through the queued selection like a click.
    connect(m_videos, &DownloadedPictureList::openingPictureArrived, this, [this](int position) {
        // With the index reset, slotsShowParticularIndexWidget cannot take the arriving position
        // for the video already shown and return early.
        m_currentIndex = -1;
        emit SignalLoadCurPic(-1, position);
    });
    MarkVideoWidget *page = m_ui.showPICWidget;
    connect(page, &MarkVideoWidget::signalsAlreadySelectTag, this, &VideoMarkedWidget::slotsAlreadySelectTag);
    connect(page, &MarkVideoWidget::signalVideoNoTarget, this, &VideoMarkedWidget::slotsMarkVideoNoTarget);
    // Queued, so that removing marks, and the rebuild of the rows that may follow, starts after
    // the bar is done with the click.
    connect(m_ui.VideoTagWidget, &VideoMarkSiderBar::Tagdelete, this, &VideoMarkedWidget::slotsTagFrameDeleted,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_ui.VideoTagWidget, &VideoMarkSiderBar::rootTagDelete, this,
            &VideoMarkedWidget::slotsRootTagFrameDeleted,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(m_ui.TagPopManger, &QPushButton::clicked, page, &MarkVideoWidget::onShowPopTagMangerWidget);
    // The check box's state argument is dropped, as refreshBehaviorList reads the box itself. A
    // change of marks leads to the same full rebuild.
    connect(m_ui.hideTagCheck, &QCheckBox::stateChanged, this, &VideoMarkedWidget::refreshBehaviorList);
    connect(page, &MarkVideoWidget::sigMarkChanged, this, &VideoMarkedWidget::refreshBehaviorList);
    // The first selected id decides which mark is selected on the video; an empty selection, as
    // for a tag without behaviours, changes nothing there.
    connect(m_ui.VideoTagWidget, &VideoMarkSiderBar::select, this,
            [this](QVector<int> &selected, QVector<int> &) {
                if (!selected.isEmpty())
                    m_ui.showPICWidget->selectBehaviorMark(selected.first());
            },
            Qt::QueuedConnection);
    connect(m_ui.m_TableTitleFrame, &CAIRadioGroup::buttonClicked, this, [this](int id) {
        switch (id) {
        case 0: slotsshowALLVideo(); break;
        case 1: slotsshowBehaviorVideo(); break;
        case 2: slotsshowNoTargetVideo(); break;
        case 3: slotsshowNoBehaviorVideo(); break;
        default: break;
        }
    });

    m_ui.titleContentFrame->setFixedHeight(kSwitchPanelHeight);
    m_ui.titleContentFrame->hide();
    if (!m_titleAnimation) {
        // The panel waits just above the page's top edge, hidden, until the first slide.
        m_ui.titleContentFrame->setGeometry(0, -kSwitchPanelHeight, width(), kSwitchPanelHeight);
        m_titleAnimation = new QPropertyAnimation(m_ui.titleContentFrame, "geometry", this);
        connect(page, &MarkVideoWidget::signalChangeVideoFile, this, &VideoMarkedWidget::onStartSwitchVideoAnimation);
        connect(m_titleAnimation, &QPropertyAnimation::finished, this, &VideoMarkedWidget::onAnimationFinished);
    }
    if (!m_maskWidget) {
        m_maskWidget = new CMaskingWidget(this);
        m_maskWidget->setToolTip(QString::fromUtf8("点击收起蒙版"));
        // The filter lets eventFilter show the mask's tooltip as soon as the mouse enters it.
        m_maskWidget->installEventFilter(this);
        connect(m_maskWidget, &CMaskingWidget::sigMaskFrameClicked, this, &VideoMarkedWidget::onHideSwitchVideoFrame,
                Qt::QueuedConnection);
        m_maskWidget->hide();
    }
}

int VideoMarkedWidget::videoCount() const
{
    return m_videos->total();
}

int VideoMarkedWidget::taskId() const
{
    return m_videos->taskId();
}

// ---- Lists -----------------------------------------------------------------------------

bool VideoMarkedWidget::showSetInfo(int dataSetId, int state)
{
    // A new list begins at the top of the page. The method returns false when the data set is not
    // found or the download does not start, and true otherwise.
    m_ui.scrollArea->verticalScrollBar()->setValue(m_ui.scrollArea->verticalScrollBar()->minimum());
    CDataCenter *center = CDataCenter::instance();
    const int application = center->getApplicationType();
    _DownloadPicParam_ request;
    // Emptied before the lookup, so a failed lookup does not leave the former data set in place
    // for slotdownloadPicRes to compare against.
    m_dataSet = _DataSetVerInfo_();
    _DataSetVerInfo_ record;
    if (!center->getDataSetByID(dataSetId, record)) {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID error, DatasetID is %d", dataSetId);
        m_videos->setTask(-1, -1);
        return false;
    }
    m_dataSet = record;
    // Outside the video behaviour application the request keeps its default data set id, and
    // setTask below is given that same value.
    if (application == APPLICATION_VIDEO_BEHAVIOR)
        request.dataSetID = dataSetId;
    // The running download is stopped before the list and the strip are emptied, and both are
    // empty before the new request starts, so the entries of two filters do not mix.
    center->stopDownloadPic();
    m_videos->clear();
    m_ui.videoFileWidget->clearItems();
    // The filter slots use 0 for every video, 2 for unmarked ones, 3 for those with behaviours and
    // 4 for those without a target.
    request.PicState = state;
    m_filterState = state;
    int taskId = -1;
    if (!center->startDownloadPic(request, taskId)) {
        // The task id -1 records that no download is running for this data set.
        m_videos->setTask(request.dataSetID, -1);
        TARNET_LOG(TARNET_ERROR, kModule, "can not dowload pics");
        return false;
    }
    m_videos->setTask(request.dataSetID, taskId);
    TARNET_LOG(TARNET_INFO, kModule, "start dowload pics");
    updateMarkNUmber();
    return true;
}

void VideoMarkedWidget::slotdownloadPicRes(DownloadPicInfo &record)
{
    // Entries of another data set or an earlier download never reach the list.
    if (record.dataSetID != m_dataSet.dataSetID)
        return;
    m_videos->offer(record);
}

// Opens video cur_Index, counted from 1. The video already shown and positions outside the list
// are ignored: with 10 videos, 0 and 11 do nothing.
void VideoMarkedWidget::slotsShowParticularIndexWidget(int pre_Index, int cur_Index)
{
    Q_UNUSED(pre_Index);
    if (cur_Index == m_currentIndex || cur_Index < 1 || cur_Index > m_videos->total())
        return;
    MarkVideoWidget *page = m_ui.showPICWidget;
    page->clearVideoInfo();
    // Button and flag go back to the plain state before the load, so that a signalVideoNoTarget
    // emitted during the load has the last word.
    m_ui.BriftlessnessBtn->setText(QString::fromUtf8("设置为无目标"));
    m_isNoTarget = false;
    // Set before setVideoInfo, so that the check after it can notice when another video was opened
    // in the meantime.
    m_currentIndex = cur_Index;
    // A copy of the entry, so it stays usable even if the list changes while the video loads.
    const _DownloadPicInfo_ entry = m_videos->pictureAt(cur_Index);
    page->setVideoInfo(m_dataSet, entry.videoInfo);
    // Another video opened while this one waited on the platform: it is the
    // one shown, and the strip and the switch tile name it already.
    if (m_currentIndex != cur_Index)
        return;
    // The strip counts from 0 and the list from 1: video 3 is strip item 2.
    m_ui.videoFileWidget->setCurrentItem(cur_Index - 1);
    page->setSwitchVideoInfo(entry);
    refreshBehaviorList();
}

// Reads the counts afresh and shows them. If either lookup fails the four numbers are shown as 0
// and the result is false.
bool VideoMarkedWidget::updateMarkNUmber()
{
    int all = 0, behaviors = 0, noTarget = 0, unmarked = 0;
    bool ok = false;
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    if (center->getDataSetByID(m_dataSet.dataSetID, record)) {
        m_dataSet = record;
        _DataSetPicInfo_ counts;
        if (center->GetDateSetPicInfoAPI(m_dataSet.dataSetID, counts)) {
            behaviors = counts.validLabelFileNum;
            noTarget = counts.noTagFileNum;
            unmarked = counts.noLabelFileNum;
            // The total also contains videos waiting for confirmation, which have no filter of
            // their own. With 5 behaviour videos, 2 without target, 3 unmarked and 1 waiting, the
            // first button shows 11 and the others 5, 2 and 3.
            all = counts.validLabelFileNum + counts.noTagFileNum + counts.noLabelFileNum + counts.waitConfirmFileNum;
            ok = true;
        } else {
            TARNET_LOG(TARNET_ERROR, kModule, "GetDateSetPicInfoAPI error,lDataSetID is %d", m_dataSet.dataSetID);
        }
    } else {
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID error,lDataSetID is %d", m_dataSet.dataSetID);
    }
    showCounts(all, behaviors, noTarget, unmarked);
    return ok;
}

void VideoMarkedWidget::showCounts(int all, int behaviors, int noTarget, int unmarked)
{
    const int values[4] = {all, behaviors, noTarget, unmarked};
    for (int id = 0; id < 4; ++id)
        m_ui.m_TableTitleFrame->setButtonText(id, QString::fromUtf8(kVideoFilterTexts[id]).arg(values[id]));
    // The empty cover follows the count of the filter in use and not the total: with filter 4 and
    // no video without target it appears even if the data set holds others. State 0 uses the
    // total.
    int current = all;
    if (m_filterState == 2)
        current = unmarked;
    else if (m_filterState == 3)
        current = behaviors;
    else if (m_filterState == 4)
        current = noTarget;
    m_ui.videoFileWidget->showEmptyCover(current == 0);
}

// showSetInfo empties the lists too, but only after it has found the data set. Doing it here first
// leaves the strip empty even when that lookup fails.
void VideoMarkedWidget::reloadWithFilter(int dataSetId, int state)
{
    CDataCenter::instance()->stopDownloadPic();
    m_videos->clear();
    m_ui.videoFileWidget->clearItems();
    showSetInfo(dataSetId, state);
}

// As in the three slots after it, a click on the filter already in use does nothing, so the
// download is not restarted.
void VideoMarkedWidget::slotsshowALLVideo()
{
    if (m_filterState != 0)
        reloadWithFilter(m_dataSet.dataSetID, 0);
}

void VideoMarkedWidget::slotsshowBehaviorVideo()
{
    if (m_filterState != 3)
        reloadWithFilter(m_dataSet.dataSetID, 3);
}

void VideoMarkedWidget::slotsshowNoTargetVideo()
{
    if (m_filterState != 4)
        reloadWithFilter(m_dataSet.dataSetID, 4);
}

void VideoMarkedWidget::slotsshowNoBehaviorVideo()
{
    if (m_filterState != 2)
        reloadWithFilter(m_dataSet.dataSetID, 2);
}

// Brings the page back to its state without a data set. The download is stopped first, then the
// list, the strip, the marking widget and the side bar are emptied.
void VideoMarkedWidget::resetVideoList()
{
    CDataCenter::instance()->stopDownloadPic();
    m_videos->clear();
    m_videos->setTask(-1, -1);
    m_ui.videoFileWidget->clearItems();
    m_ui.showPICWidget->clearVideoInfo();
    m_ui.VideoTagWidget->clearRows();
    m_filterState = 0;
    m_dataSet = _DataSetVerInfo_();
    m_ui.BriftlessnessBtn->setText(QString::fromUtf8("设置为无目标"));
    m_isNoTarget = false;
    // Button 0 belongs to m_filterState 0 set above; the two have to agree, or the next click on a
    // filter would be judged against the wrong state.
    m_ui.m_TableTitleFrame->setChecked(0);
    // Emptied, the page has no data set to count: every count is 0.
    showCounts(0, 0, 0, 0);
    // The mask and the panel are hidden directly, without the slide, so onAnimationFinished is not
    // needed to put them away.
    if (m_maskWidget && m_maskWidget->isVisible())
        m_maskWidget->hide();
    if (m_ui.titleContentFrame->isVisible())
        m_ui.titleContentFrame->hide();
}

void VideoMarkedWidget::stopWork()
{
    m_videos->stopAndWait();
}

// The list's worker is started whenever the page is shown and told to stop when it is hidden, so
// list work goes with the visible page.
void VideoMarkedWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_videos->startWorker();
}

void VideoMarkedWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Uses stopWorker, whereas stopWork and the destructor call stopAndWait.
    m_videos->stopWorker();
}

void VideoMarkedWidget::slotsAddOnePic(QString picPath)
{
    m_ui.videoFileWidget->appendItemPicture(picPath);
}

// ---- No target and marks ---------------------------------------------------------------

Lumafold::CModalTipDialog *VideoMarkedWidget::newWarning(int model, const QString &content)
{
    // One warning exists at a time. Deleting the former dialog also removes the connections made
    // to its confirm button, so an old action cannot run from a new warning. The caller connects
    // the button and runs the dialog.
    delete m_tipDialog.data();
    auto *dialog = new Lumafold::CModalTipDialog(this);
    dialog->setObjectName(QStringLiteral("videoListWarning"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setDialogModel(model);
    dialog->SetConfirmBtnVisible(true);
    dialog->SetConfirmBtnText(QString::fromUtf8("确认"));
    dialog->setContentTitle(QString::fromUtf8("警告"));
    dialog->setContentText(content);
    dialog->setDialogSize(2);
    dialog->setFixedSize(363, 168);
    m_tipDialog = dialog;
    return dialog;
}

// Reached directly for a video without behaviours, or from the confirm button of the warning. The
// flag, the marking widget, the side bar and the button text change together; the text then offers
// the way back.
void VideoMarkedWidget::setNoTargetOn()
{
    m_isNoTarget = true;
    m_ui.showPICWidget->setVideoNoTarget(true);
    m_ui.VideoTagWidget->clearRows();
    m_ui.BriftlessnessBtn->setText(QString::fromUtf8("取消设置为无目标"));
}

// The argument is the present state and not the wanted one: true takes the mark for no target
// away, false sets it. Without an open video nothing happens.
void VideoMarkedWidget::slotSetLocalPictureBriftlessness(bool IsBriftlessness)
{
    if (m_currentIndex < 1)
        return;
    if (IsBriftlessness) {
        m_isNoTarget = false;
        m_ui.showPICWidget->setVideoNoTarget(false);
        m_ui.BriftlessnessBtn->setText(QString::fromUtf8("设置为无目标"));
        return;
    }
    std::vector<BasicBehaviorTag> rows;
    int largest = 0;
    m_ui.showPICWidget->getCurFrameBehaviors(rows, largest);
    // No behaviours means nothing is lost, so the video is marked at once. Otherwise the user is
    // asked first.
    if (rows.empty()) {
        setNoTargetOn();
        return;
    }
    Lumafold::CModalTipDialog *dialog =
        newWarning(Lumafold::TipModelWarning, QString::fromUtf8("当前视频已标注，是否清空标注并设置为无目标？"));
    dialog->setDialogPicture(QStringLiteral(":/GuiPublic/Common/common_feedback_warning_lg.svg"));
    // The change hangs on the confirm button alone; closing the dialog another way keeps the
    // marks.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, &VideoMarkedWidget::setNoTargetOn);
    dialog->exec();
}

void VideoMarkedWidget::slotsSetBriftlessness()
{
    slotSetLocalPictureBriftlessness(m_isNoTarget);
}

void VideoMarkedWidget::slotsClearCurMarkInfo()
{
    Lumafold::CModalTipDialog *dialog =
        newWarning(Lumafold::TipModelAsk, QString::fromUtf8("确定删除当前视频片段的全部标注信息吗？"));
    // The marks and the rows are cleared when the user confirms, while exec is still running.
    connect(dialog->GetConfirmBtn(), &QPushButton::clicked, this, [this]() {
        m_ui.showPICWidget->clearVideoMarks();
        m_ui.VideoTagWidget->clearRows();
    });
    dialog->exec();
}

void VideoMarkedWidget::slotsSelectPictureTag(std::string strTagID, std::string strItemID)
{
    if (strTagID.empty() || strItemID.empty())
        return;
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(m_dataSet, tags, false);
    if (tags.classifyTags.empty())
        TARNET_LOG(TARNET_INFO, kModule, "stDataSetTagInfo.vTwoTagList is empty , DataSetID is %d",
                   m_dataSet.dataSetID);
}

void VideoMarkedWidget::slotsAlreadySelectTag(BasicBehaviorTag tag)
{
    // The side bar follows the marks through sigMarkChanged already.
    Q_UNUSED(tag);
}

// The marking widget reports a state it already has, so this slot updates the flag and the button
// and, unlike setNoTargetOn, does not call setVideoNoTarget again.
void VideoMarkedWidget::slotsMarkVideoNoTarget()
{
    m_ui.BriftlessnessBtn->setText(QString::fromUtf8("取消设置为无目标"));
    m_isNoTarget = true;
}

// Moves on to the next video after saving. On the last one the range check in
// slotsShowParticularIndexWidget refuses the step and the video stays open.
void VideoMarkedWidget::slotsSaveVideoMarkSucc()
{
    slotsShowParticularIndexWidget(m_currentIndex, m_currentIndex + 1);
}

// The behaviour id alone says what to remove; the tag in the record stays empty.
void VideoMarkedWidget::slotsTagFrameDeleted(int iBehaviorNo)
{
    BasicBehaviorTag behavior;
    behavior.behaviorId = iBehaviorNo;
    m_ui.showPICWidget->removeBehaviorMarks(behavior);
}

void VideoMarkedWidget::slotsRootTagFrameDeleted(QString TagID)
{
    // The opposite case of slotsTagFrameDeleted: the tag id is filled in and the behaviour id is
    // -1, so the request names a tag and no single behaviour.
    BasicBehaviorTag behavior;
    behavior.tag.tagID = TagID.toStdString();
    behavior.behaviorId = -1;
    m_ui.showPICWidget->removeBehaviorMarks(behavior);
}

// Compares names exactly and looks at the top-level rows only. Null means the tag has no row yet.
// The model must exist, which refreshBehaviorList sees to before calling.
QStandardItem *VideoMarkedWidget::findTagRow(const QString &name) const
{
    for (int row = 0; row < m_behaviorModel->rowCount(); ++row) {
        QStandardItem *item = m_behaviorModel->item(row);
        if (item && item->text() == name)
            return item;
    }
    return nullptr;
}

// Rebuilds the side bar from the behaviours of the open video, grouped by tag name in order of
// first appearance. Behaviours 1 and 3 of one tag and 2 of another give a first tag row with 1 and
// 3 and a second with 2.
void VideoMarkedWidget::refreshBehaviorList()
{
    std::vector<BasicBehaviorTag> rows;
    int largest = 0;
    m_ui.showPICWidget->getCurFrameBehaviors(rows, largest);
    const bool showAll = !m_ui.hideTagCheck->isChecked();
    // The bar drops its rows before the model behind them is cleared and filled again.
    m_ui.VideoTagWidget->clearRows();
    if (!m_behaviorModel)
        m_behaviorModel = new QStandardItemModel(this);
    m_behaviorModel->clear();
    for (const BasicBehaviorTag &row : rows) {
        // Skipping here, before a tag row is looked up or made, means a tag whose behaviours are
        // all hidden gets no empty row.
        if (!showAll && !row.inCurrentFrame)
            continue;
        const QString text = QString::fromUtf8("行为ID:") + QString::number(row.behaviorId);
        auto *item = new QStandardItem(text);
        // The role holds a list because the bar makes one label per entry; here it is a single
        // line.
        item->setData(QStringList{text}, VideoSideBarRoles::TextsRole);
        item->setData(row.behaviorId, VideoSideBarRoles::IdRole);
        item->setData(row.inCurrentFrame, VideoSideBarRoles::InFrameRole);
        item->setData(row.spanComplete, VideoSideBarRoles::SpanCompleteRole);
        const QString name = QString::fromStdString(row.tag.tagName);
        QStandardItem *tagRow = findTagRow(name);
        // Tags are matched by name, so two tags with the same name share a row, which then carries
        // the id of the behaviour added last.
        if (tagRow) {
            tagRow->setData(QString::fromStdString(row.tag.tagID), VideoSideBarRoles::IdRole);
            tagRow->appendRow(item);
        } else {
            tagRow = new QStandardItem(name);
            tagRow->setData(QString::fromStdString(row.tag.tagID), VideoSideBarRoles::IdRole);
            tagRow->appendRow(item);
            m_behaviorModel->appendRow(tagRow);
        }
    }
    // -1 asks for no particular minimum width.
    m_ui.VideoTagWidget->setModel(m_behaviorModel, -1);
}

// ---- Switch-video panel ------------------------------------------------------------------

void VideoMarkedWidget::onStartSwitchVideoAnimation()
{
    if (!m_titleAnimation)
        return;
    // Shown and raised before the slide, so the panel moves in above the page contents.
    m_ui.titleContentFrame->show();
    m_ui.titleContentFrame->raise();
    m_titleAnimation->setDuration(500);
    m_titleAnimation->setEasingCurve(QEasingCurve::Linear);
    // Slides from y = -121 to y = 0. The width is taken when the slide starts, so the panel fits
    // the page's present size.
    m_titleAnimation->setStartValue(QRect(0, -kSwitchPanelHeight, width(), kSwitchPanelHeight));
    m_titleAnimation->setEndValue(QRect(0, 0, width(), kSwitchPanelHeight));
    m_titleAnimation->start();
}

// Runs the same animation object backwards. The panel ends above the top edge, out of sight,
// without being hidden.
void VideoMarkedWidget::onHideSwitchVideoFrame()
{
    if (!m_maskWidget)
        return;
    m_titleAnimation->setDuration(500);
    m_titleAnimation->setEasingCurve(QEasingCurve::Linear);
    m_titleAnimation->setStartValue(QRect(0, 0, width(), kSwitchPanelHeight));
    m_titleAnimation->setEndValue(QRect(0, -kSwitchPanelHeight, width(), kSwitchPanelHeight));
    m_titleAnimation->start();
}

void VideoMarkedWidget::onAnimationFinished()
{
    if (!m_maskWidget)
        return;
    // Both slides end here, and the mask tells them apart: if it is visible, the panel has just
    // slid out and the mask goes too; if not, the panel has come in and the mask appears.
    if (m_maskWidget->isVisible()) {
        m_maskWidget->hide();
    } else {
        m_maskWidget->show();
        // The mask covers the page below the panel that slid in.
        m_ui.titleContentFrame->raise();
    }
    m_ui.videoFileWidget->update();
}

bool VideoMarkedWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Shows the tooltip at once on entering, without Qt's usual delay. The event itself is passed
    // on to the base class.
    if (watched == m_maskWidget && event->type() == QEvent::Enter) {
        m_maskWidget->setCursor(Qt::PointingHandCursor);
        QToolTip::showText(QCursor::pos(), m_maskWidget->toolTip(), m_maskWidget);
    }
    return QWidget::eventFilter(watched, event);
}

void VideoMarkedWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The contents are kept as wide as the scroll area, so they follow the page's width. The panel
    // is not resized here; it gets the new width with its next slide.
    m_ui.scrollAreaWidgetContents->setFixedWidth(m_ui.scrollArea->width());
    if (m_maskWidget)
        m_maskWidget->setGeometry(0, 0, width(), height());
}
