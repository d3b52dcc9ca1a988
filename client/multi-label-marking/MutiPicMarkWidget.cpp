/*
 * Runs the marking page of a multi-label data set: a strip of pictures, the picture shown large
 * and its tags at the side. Opening a data set or changing the filter starts a download, whose
 * pictures enter m_pictures through a queued slot. Clicks, next, previous and the opening picture
 * all end in slotsShowParticularIndexWidget, which saves unsaved tags before it moves on. The
 * chosen tags live in m_tagModel, and m_savedTags holds the last stored state; the difference
 * between the two decides whether there is something to save. A change to either is therefore
 * followed by noteTagChanges. Tag dialogs change the model through their signals and store nothing
 * for the picture themselves.
 */
#include "multi-label-marking/MutiPicMarkWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/DeletedTag.h"
#include "hub/DownloadedPictureList.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "hub/widgets/PCFilePreviewWidget.h"
#include "hub/widgets/WidgetResources.h"
#include "multi-label-marking/CMultiClassifyMarkWidget.h"
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"
#include "picture-marking/MarkingTexts.h"
#include "picture-marking/PictureMarkingResources.h"
#include "tags/MarkSideBar.h"

#include "CBaseDialog.h"
#include "CIconPushButton.h"
#include "CNomalMessage.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "LumafoldGlobal.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

// Compares without regard to order: equal sizes first, then each shown pair is looked up in the
// saved list. Shown A, B against saved B, A gives false; shown A against saved A, B gives true by
// size alone.
bool MutiPicMarkWidget::tagPairsDiffer(const QList<TagPair> &shown, const QList<TagPair> &saved)
{
    if (shown.isEmpty() && saved.isEmpty())
        return false;
    if (shown.size() != saved.size())
        return true;
    return std::any_of(shown.begin(), shown.end(), [&saved](const TagPair &pair) { return !saved.contains(pair); });
}

// The steps depend on each other: buildForm creates the widgets that get their texts here, and
// connectParts needs both those widgets and m_core.
MutiPicMarkWidget::MutiPicMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    initPictureMarkingResources();
    initWidgetResources();  // also WindowClose.svg
    buildForm();
    // A queued connection copies its arguments and needs their types known to Qt's meta-object
    // system, so this stands before connectParts, which queues downloadPicRes.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    qRegisterMetaType<QList<_DownloadPicInfo_>>("QList<DownloadPicInfo >");
    m_chooseTagsButton->setText(QString::fromUtf8("选择标签"));
    for (const char *text : {"全部", "已标注", "未标注"})
        m_filters->setButtons(QString::fromUtf8(text));
    // Checked before connectParts, so this first choice does not reach onFilterButtonClicked and
    // starts no download.
    m_filters->setChecked(0);
    m_core = CDataCenter::instance()->getCore();
    connectParts();
    CDataCenter::instance()->addWorkThread(this);
}

// The list is a child object and goes only in the base class destructor, so its work is stopped
// here, while the strip and the mark page still exist.
MutiPicMarkWidget::~MutiPicMarkWidget()
{
    m_pictures->stopAndWait();
}

namespace {

const int kMarkPageMinHeight = 440;

}  // namespace

// Nests the layouts as scroll area, contents, then one column of filter row, strip and marking
// row. The marking row gives its spare width to the picture, because the tag column has stretch 0
// and parts of fixed width 200.
void MutiPicMarkWidget::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MutiPicMarkWidget"));
    resize(1157, 665);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // No horizontal bar is needed because eventFilter ties the width of the contents to the
    // viewport.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_contents = new QWidget;
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setAttribute(Qt::WA_StyledBackground, true);
    m_contents->setStyleSheet(QStringLiteral("#scrollAreaWidgetContents{background-color: #FFFFFF;}"));
    m_scrollArea->setWidget(m_contents);
    // The filter sits on the viewport because its size, unlike that of the scroll area, shrinks
    // when a vertical scroll bar appears.
    m_scrollArea->viewport()->installEventFilter(this);
    page->addWidget(m_scrollArea);

    auto *column = new QVBoxLayout(m_contents);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *top = new QHBoxLayout;
    m_filters = new CAIRadioGroup(m_contents);
    m_filters->setObjectName(QStringLiteral("m_TableTitleFrame"));
    // As wide as its buttons: a wider frame shows an empty box after them.
    m_filters->setFixedHeight(32);
    m_filters->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    top->addWidget(m_filters);
    top->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_tagManagerButton = new Lumafold::CPushButton(QString::fromUtf8("标签管理"), m_contents);
    m_tagManagerButton->setObjectName(QStringLiteral("TagPopManger"));
    m_tagManagerButton->setFixedSize(96, 32);
    // Icon and text fit the fixed width only with narrow padding.
    m_tagManagerButton->setStyleSheet(QStringLiteral("QPushButton#TagPopManger{padding: 0 6px;}"));
    top->addWidget(m_tagManagerButton);
    column->addLayout(top);

    m_strip = new ShareWidget::PCFilePreviewWidget(m_contents);
    m_strip->setObjectName(QStringLiteral("videoFileWidget"));
    m_strip->setFixedHeight(73);
    column->addWidget(m_strip);

    auto *marking = new QHBoxLayout;
    marking->setSpacing(16);
    auto *pictureColumn = new QVBoxLayout;
    pictureColumn->setSpacing(8);
    auto *caption = new QLabel(QString::fromUtf8("图片"), m_contents);
    caption->setObjectName(QStringLiteral("label"));
    pictureColumn->addWidget(caption);
    auto *emptyLabel = new QLabel(m_contents);
    emptyLabel->setObjectName(QStringLiteral("label_2"));
    emptyLabel->hide();
    pictureColumn->addWidget(emptyLabel);
    m_markPage = new CMultiClassifyMarkWidget(m_contents);
    m_markPage->setObjectName(QStringLiteral("showPICWidget"));
    // Low enough that the page, its strip and the picture's "保存" fit the
    // default window without scrolling; the picture takes any height beyond.
    m_markPage->setMinimumSize(800, kMarkPageMinHeight);
    m_markPage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pictureColumn->addWidget(m_markPage, 1);
    marking->addLayout(pictureColumn, 1);

    auto *tagColumn = new QVBoxLayout;
    tagColumn->setSpacing(8);
    auto *tagCaption = new QLabel(QString::fromUtf8("当前图片标签"), m_contents);
    tagCaption->setObjectName(QStringLiteral("label_3"));
    tagCaption->setMinimumSize(90, 20);
    tagColumn->addWidget(tagCaption);
    m_chooseTagsButton = new Lumafold::CPushButton(m_contents);
    m_chooseTagsButton->setObjectName(QStringLiteral("ChooseTipsBtn"));
    m_chooseTagsButton->setFixedSize(200, 32);
    tagColumn->addWidget(m_chooseTagsButton);
    m_sideBar = new MarkSideBar(m_contents);
    m_sideBar->setObjectName(QStringLiteral("MarkTagWidget"));
    m_sideBar->setFixedWidth(200);
    tagColumn->addWidget(m_sideBar, 1);
    marking->addLayout(tagColumn);
    column->addLayout(marking, 1);

    m_strip->setItemSize(128, 60, 8);
    m_strip->setLoadingPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_vedio_B_s.png")));
    m_strip->setFailedPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/default_fail_s.png")), QString());
    m_strip->setShowStateBadges(true);

    // Created last, since it is attached to the strip built above; the parent owns it.
    m_pictures = new DownloadedPictureList(this);
    m_pictures->attachStrip(m_strip);
}

void MutiPicMarkWidget::connectParts()
{
    // Without a core the page still works as a form, but no picture arrives through this signal.
    // Queued delivery brings the picture to the thread of this widget, whichever thread emits it.
    if (m_core)
        connect(m_core, &TalveroCore::downloadPicRes, this, &MutiPicMarkWidget::slotdownloadPicRes,
                Qt::QueuedConnection);
    // The id is read at the click and not at the connection, so the chooser follows the data set
    // opened last.
    connect(m_chooseTagsButton, &QPushButton::clicked, this, [this]() { openTagChooser(m_dataSet.dataSetID); });
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::signalCurPageChanged, this,
            &MutiPicMarkWidget::slotsShowParticularIndexWidget);
    // Shares its slot with the strip's own signal; being queued, it runs only after the code that
    // emitted it has returned to the event loop.
    connect(this, &MutiPicMarkWidget::SignalLoadCurPic, this, &MutiPicMarkWidget::slotsShowParticularIndexWidget,
            Qt::QueuedConnection);
    connect(m_markPage, &CMultiClassifyMarkWidget::SignalNextPicture, this, &MutiPicMarkWidget::slotNextPicture);
    connect(m_markPage, &CMultiClassifyMarkWidget::SignalPrePicture, this, &MutiPicMarkWidget::slotPrePicture);
    connect(m_strip, &ShareWidget::PCFilePreviewWidget::ItemviewRangeChanged, this,
            &MutiPicMarkWidget::onDownLoadPicFromParIndex);
    connect(m_markPage, &CMultiClassifyMarkWidget::signalPageChange, this, &MutiPicMarkWidget::delSelectedListPics);
    connect(m_markPage, &CMultiClassifyMarkWidget::signalUnsavedTagsDropped, this,
            &MutiPicMarkWidget::showSavedTags);
    connect(m_markPage, &CMultiClassifyMarkWidget::signalDeleteStateChange, this,
            &MutiPicMarkWidget::onDeleteStateChange);
    connect(m_markPage, &CMultiClassifyMarkWidget::SignalClickSaveMark, this,
            &MutiPicMarkWidget::slots_MutiTagMarkWidget_saveBtnClicked);
    // Queued: setChecked reports its tab too, and only the tab still checked
    // when the report arrives counts.
    connect(m_filters, &CAIRadioGroup::buttonClicked, this, &MutiPicMarkWidget::onFilterButtonClicked,
            Qt::QueuedConnection);
    m_tagManagerButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/ico_set._black.svg")));
    m_tagManagerButton->setIconSize(QSize(24, 24));
    connect(m_tagManagerButton, &QPushButton::clicked, this, &MutiPicMarkWidget::onShowPopTagMangerWidget);
    connect(AISignalStation::instance(), &AISignalStation::tagDeleted, this, &MutiPicMarkWidget::dropDeletedTag);
    // The worker's steps are done; the picture to open comes through the
    // queued selection like a click.
    connect(m_pictures, &DownloadedPictureList::openingPictureArrived, this, [this](int position) {
        // With -1 as both the current and the previous position, the slot cannot take the opening
        // picture for the one already shown and skip it.
        m_currentPosition = -1;
        emit SignalLoadCurPic(-1, position);
    });
}

void MutiPicMarkWidget::stopWork()
{
    m_pictures->stopAndWait();
}

// The worker is tied to visibility: it starts with each showing and stops with each hiding, so a
// page in the background does not keep it going.
void MutiPicMarkWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_pictures->startWorker();
}

void MutiPicMarkWidget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_pictures->stopWorker();
}

// The filter is installed on the viewport, whose parent is the scroll area. The event is only
// observed: the base class result is returned, so the viewport still handles its own resize.
bool MutiPicMarkWidget::eventFilter(QObject *watched, QEvent *event)
{
    // The page scrolls only vertically: its contents take the width of the
    // viewport, which leaves room for the scroll bar when one shows.
    if (event->type() == QEvent::Resize && watched->parent() == m_scrollArea)
        m_contents->setFixedWidth(static_cast<QResizeEvent *>(event)->size().width());
    return QWidget::eventFilter(watched, event);
}

// ---- Opening -------------------------------------------------------------------------

bool MutiPicMarkWidget::showPicMarkWithAlreadySet(int setID, int state)
{
    // A position left by an earlier opening does not carry over.
    m_pictures->setOpeningPosition(-1);
    return openDataSet(setID, state);
}

// Here the second argument is a position, while in the overload with two arguments it is the
// state. The position may be set after the download has started, because pictures come through a
// queued connection and cannot be offered before this call returns to the event loop. It is set
// even if opening fails.
bool MutiPicMarkWidget::showPicMarkWithAlreadySet(int setID, int position, int state)
{
    const bool opened = openDataSet(setID, state);
    m_pictures->setOpeningPosition(position);
    return opened;
}

// Returns false for another application type or an unknown data set. A download that cannot start
// is only logged and still counts as opened, with an empty list and fresh counts.
bool MutiPicMarkWidget::openDataSet(int setID, int state)
{
    m_scrollArea->verticalScrollBar()->setValue(0);
    CDataCenter *center = CDataCenter::instance();
    if (center->getApplicationType() != APPLICATION_MULTI_CLASSIFY)
        return false;
    m_dataSet = _DataSetVerInfo_();
    // Pictures still arriving for an earlier list are dropped from now on.
    m_pictures->setTask(-1, -1);
    if (!center->getDataSetByID(setID, m_dataSet)) {
        // The failed lookup may have written into the record, so it is emptied once more.
        m_dataSet = _DataSetVerInfo_();
        TARNET_LOG(TARNET_ERROR, kModule, "getDataSetByID error, DatasetID is %d", setID);
        return false;
    }
    m_tags = _DataSetTagInfo_();
    center->getDataSetTag(m_dataSet, m_tags, false);

    _DownloadPicParam_ request;
    request.dataSetID = setID;
    request.PicState = state;
    // The old download stops and the list is emptied before the new one starts, so the new
    // pictures meet an empty list.
    center->stopDownloadPic();
    clearList();
    // Set before the tab is checked: setChecked reports its tab later through the queue, and
    // changeFilter must then find the state unchanged. Opened with state 2, the report of tab 2
    // arrives, m_filterState is already 2 and nothing is fetched twice.
    m_filterState = state;
    // A state outside 0 to 2 has no tab; it still goes into the request, and the checked tab stays
    // as it is.
    if (state >= 0 && state <= 2 && m_filters->checkedId() != state)
        m_filters->setChecked(state);
    int taskId = -1;
    if (center->startDownloadPic(request, taskId)) {
        // The new task id replaces the -1 set above, and from here on the list can match arriving
        // pictures to this download.
        m_pictures->setTask(setID, taskId);
        TARNET_LOG(TARNET_INFO, kModule, "start dowload pics");
    } else {
        TARNET_LOG(TARNET_ERROR, kModule, "can not dowload pics");
    }
    refreshCounts();
    return true;
}

// Drops unsaved tags without asking or saving. A caller that wants to keep them has to call
// storeShownTags first, as changeFilter does.
void MutiPicMarkWidget::clearList()
{
    m_pictures->clear();
    m_strip->clearItems();
    m_markPage->clearPicture();
    // The flags went with the list: nothing holds the user any more.
    m_markPage->setChanged(false);
    clearTags();
    m_currentPosition = -1;
    m_currentPicture = _DownloadPicInfo_();
}

// The model and the saved pairs are emptied together, so the comparison sees two empty lists and
// reports nothing unsaved. The model does not exist until the first picture or choice needs it.
void MutiPicMarkWidget::clearTags()
{
    if (m_tagModel) {
        m_tagModel->clear();
        m_sideBar->clearSideBar();
    }
    m_savedTags.clear();
    noteTagChanges();
}

// Brings the page back to having no data set. m_filterState becomes 0 before tab 0 is checked, so
// the queued report of that tab ends in changeFilter without a download.
void MutiPicMarkWidget::resetPictureList()
{
    CDataCenter::instance()->stopDownloadPic();
    clearList();
    m_pictures->setOpeningPosition(-1);
    m_filterState = 0;
    m_dataSet = _DataSetVerInfo_();
    m_pictures->setTask(-1, -1);
    m_filters->setChecked(0);
    refreshCounts();
}

// Reads the data set record again, so m_dataSet is refreshed as well. If either query fails, the
// counts stay 0.
void MutiPicMarkWidget::refreshCounts()
{
    CDataCenter *center = CDataCenter::instance();
    _DataSetPicInfo_ counts;
    _DataSetVerInfo_ record;
    int marked = 0;
    int unmarked = 0;
    int all = 0;
    if (center->getDataSetByID(m_dataSet.dataSetID, record)) {
        m_dataSet = record;
        if (center->GetDateSetPicInfoAPI(m_dataSet.dataSetID, counts)) {
            // With 5 validly labelled, 2 without a tag, 3 unlabelled and 1 waiting for
            // confirmation, the tabs show 7 marked, 3 unmarked and 11 in all. The waiting ones
            // count only in the total, which can therefore exceed the sum of the other two.
            marked = counts.validLabelFileNum + counts.noTagFileNum;
            unmarked = counts.noLabelFileNum;
            all = marked + unmarked + counts.waitConfirmFileNum;
        }
    }
    m_filters->setButtonText(0, QString::fromUtf8("全部(%1)").arg(all));
    m_filters->setButtonText(1, QString::fromUtf8("已标注(%1)").arg(marked));
    m_filters->setButtonText(2, QString::fromUtf8("未标注(%1)").arg(unmarked));
}

// ---- Filters -------------------------------------------------------------------------

void MutiPicMarkWidget::onFilterButtonClicked(int id)
{
    if (id != m_filters->checkedId())
        return;
    // The ids follow the order in which the constructor added the buttons, and the same numbers
    // serve as PicState in the download request.
    switch (id) {
    case 0:
        slotsshowALLbtnClicked();
        break;
    case 1:
        slotsshowMarkedPic();
        break;
    case 2:
        slotsshowNeedMarkedPic();
        break;
    default:
        break;
    }
}

void MutiPicMarkWidget::slotsshowALLbtnClicked()
{
    changeFilter(0);
}

void MutiPicMarkWidget::slotsshowMarkedPic()
{
    changeFilter(1);
}

void MutiPicMarkWidget::slotsshowNeedMarkedPic()
{
    changeFilter(2);
}

// The early return also ends the queued reports that setChecked causes when code, not the user,
// changes the tab.
void MutiPicMarkWidget::changeFilter(int state)
{
    if (m_filterState == state)
        return;
    // The list is fetched again without the shown picture: its unsaved tags
    // are saved first, and a refused save keeps the filter (and the tags).
    if (!storeShownTags()) {
        // Puts the tab back on the filter still in force; the report this causes carries
        // m_filterState and ends at the first check.
        m_filters->setChecked(m_filterState);
        return;
    }
    m_filterState = state;
    CDataCenter::instance()->stopDownloadPic();
    // The task id -1 detaches the list from the stopped download while the data set stays known
    // for the deletion that follows.
    m_pictures->setTask(m_dataSet.dataSetID, -1);
    // Flagged pictures go before the list is fetched again without them.
    delSelectedListPics();
    clearList();
    showPicMarkWithAlreadySet(m_dataSet.dataSetID, state);
}

// ---- Pictures ------------------------------------------------------------------------

void MutiPicMarkWidget::slotdownloadPicRes(const DownloadPicInfo &localDownloadPicInfo)
{
    // Because delivery is queued, a picture can still arrive after its download was stopped; the
    // ids given to setTask let the list tell it from the current ones.
    m_pictures->offer(localDownloadPicInfo);
}

// Positions count from 1, rows of the strip from 0. The tags must be stored before any member
// changes, because saveTags writes to m_currentPosition and saves through the mark page, which
// still holds the old picture.
void MutiPicMarkWidget::slotsShowParticularIndexWidget(int pre_Index, int cur_Index)
{
    // This check also bounds next and previous. With 10 pictures, next at position 10 asks for 11
    // and is ignored; with no picture shown the position is -1, so next asks for 0 and is ignored
    // too.
    if (cur_Index < 1 || cur_Index > m_pictures->total() || cur_Index == pre_Index)
        return;
    if (!storeShownTags()) {
        // The chosen tags stay with the picture they were chosen for.
        m_strip->setCurrentRow(m_currentPosition - 1);
        return;
    }
    const _DownloadPicInfo_ picture = m_pictures->pictureAt(cur_Index);
    m_currentPicture = picture;
    m_markPage->setPictureInfo(picture);
    m_currentPosition = cur_Index;
    m_strip->setCurrentRow(cur_Index - 1);
    showPictureTags(picture);
    // The baseline is taken from the model after showPictureTags has renamed tags and dropped
    // deleted ones, so those corrections do not count as changes by the user.
    m_savedTags = collectTagPairs();
    // Needed although showPictureTags already reported: that report compared the new rows with the
    // saved tags of the previous picture.
    noteTagChanges();
}

void MutiPicMarkWidget::slotNextPicture()
{
    slotsShowParticularIndexWidget(m_currentPosition, m_currentPosition + 1);
}

void MutiPicMarkWidget::slotPrePicture()
{
    slotsShowParticularIndexWidget(m_currentPosition, m_currentPosition - 1);
}

// Restarts the download at the first position in view, so that scrolling far ahead need not wait
// for the pictures before it. A negative data set id means that nothing is open, and then the
// download is stopped and detached instead.
void MutiPicMarkWidget::onDownLoadPicFromParIndex(int BeginIndex, int EndIndex)
{
    Q_UNUSED(EndIndex);
    if (m_dataSet.dataSetID < 0) {
        CDataCenter::instance()->stopDownloadPic();
        m_pictures->setTask(-1, -1);
        return;
    }
    m_pictures->restartDownloadAt(m_dataSet.dataSetID, m_filterState, BeginIndex);
}

// ---- Deleting ------------------------------------------------------------------------

void MutiPicMarkWidget::onDeleteStateChange(QString strPicID, bool bDelete)
{
    // The list returns the picture's position counted from 1; without a positive one there is no
    // strip item to mark.
    const int position = m_pictures->setDeleteFlag(strPicID.toStdString(), bDelete);
    if (position > 0)
        m_strip->setItemDeleted(position - 1, bDelete);
    // Asks the whole list and not just this picture: with two pictures flagged, unflagging one
    // keeps the page marked as changed.
    m_markPage->setChanged(IsExistDeletePic());
}

bool MutiPicMarkWidget::IsExistDeletePic()
{
    return m_pictures->hasFlagged();
}

void MutiPicMarkWidget::delSelectedListPics()
{
    if (m_pictures->isEmpty())
        return;
    // However many deletions fail, one toast appears, with the text for the first error.
    const DownloadedPictureList::DeletionResult result = m_pictures->deleteFlagged(m_dataSet.dataSetID);
    if (result.failed())
        showToast(coreFailureText(result.firstError), Lumafold::MessageFailure);
    // Pictures whose deletion failed stay flagged for the next attempt, but
    // never hold the user on the page.
    m_markPage->setChanged(false);
}

// ---- Toast ---------------------------------------------------------------------------

void MutiPicMarkWidget::showToast(const QString &text, int state)
{
    // At most one toast exists: a new one replaces the old even if that is still showing, and
    // deleting a null pointer does nothing.
    delete m_toast;
    m_toast = new Lumafold::CNomalMessage(this);
    m_toast->setFixedSize(320, 48);
    const QPoint centre = m_strip->mapToGlobal(m_strip->rect().center());
    // Goes through global coordinates because the strip lies inside the scroll area and moves with
    // it. 160 is half the toast's width of 320, so a strip centre at x 578 puts the toast from 418
    // to 738, with its top edge at the middle of the strip.
    m_toast->move(mapFromGlobal(QPoint(centre.x() - 160, centre.y())));
    m_toast->setMsgText(QStringLiteral("%1").arg(text));
    m_toast->setState(state);
    m_toast->show();
    // The toast is a sibling of the scroll area and must lie above it to be seen.
    m_toast->raise();
}

// ---- Tags of the current picture -------------------------------------------------------

QStandardItemModel *MutiPicMarkWidget::ensureTagModel()
{
    // Created on first use and owned by the widget; methods that only read the tags treat a
    // missing model as no tags.
    if (!m_tagModel)
        m_tagModel = new QStandardItemModel(this);
    return m_tagModel;
}

// Adds one chosen pair as a first-level item with a single child. The model must exist, so callers
// go through ensureTagModel first. The second-level name is kept twice, as the item's text and
// under RoleNames, and collectTagPairs reads the latter. The model takes ownership of the items.
void MutiPicMarkWidget::appendTagRow(int row, const std::string &setName, const std::string &setId,
                                     const std::string &itemName, const std::string &itemId)
{
    auto *top = new QStandardItem(QString::fromUtf8(setName.c_str()));
    top->setData(row, RoleRow);
    top->setData(QString::fromUtf8(setId.c_str()), RoleTagId);
    auto *child = new QStandardItem(QString::fromUtf8(itemName.c_str()));
    child->setData(QStringList{QString::fromUtf8(itemName.c_str())}, RoleNames);
    child->setData(row, RoleRow);
    child->setData(QString::fromUtf8(itemId.c_str()), RoleTagId);
    top->appendRow(child);
    m_tagModel->appendRow(top);
}

// The row number advances per mark and not per label item. A picture saved here holds one mark
// with all its items, so three tags become three model rows that all carry 0 under RoleRow.
void MutiPicMarkWidget::showPictureTags(const _DownloadPicInfo_ &picture)
{
    ensureTagModel()->clear();
    int row = 0;
    for (const _PicMark_ &mark : picture.marks) {
        for (const _MarkLabelItem_ &item : mark.markLabel.labelItems)
            appendTagRow(row, item.labelSetName, item.labelTagSetId, item.labelItemName, item.labelTagItemId);
        ++row;
    }
    // The platform's names of the saved ids, and no row of a deleted tag;
    // the side bar follows.
    slotsUpdateTagWidget();
}

// Turns the model back into plain pairs, one for each child item, in the order shown. It is the
// common source for comparing, saving and preselecting tags in the chooser.
QList<MutiPicMarkWidget::TagPair> MutiPicMarkWidget::collectTagPairs() const
{
    QList<TagPair> pairs;
    if (!m_tagModel)
        return pairs;
    for (int row = 0; row < m_tagModel->rowCount(); ++row) {
        const QStandardItem *top = m_tagModel->item(row);
        if (!top)
            continue;
        for (int childRow = 0; childRow < top->rowCount(); ++childRow) {
            const QStandardItem *child = top->child(childRow);
            if (!child)
                continue;
            TagPair pair;
            pair.setName = top->text().toStdString();
            pair.setId = top->data(RoleTagId).toString().toStdString();
            pair.itemId = child->data(RoleTagId).toString().toStdString();
            // value(0) gives an empty string when the item holds no names, where direct indexing
            // would be out of range.
            pair.itemName = child->data(RoleNames).toStringList().value(0).toStdString();
            pairs.append(pair);
        }
    }
    return pairs;
}

bool MutiPicMarkWidget::isTagChanged() const
{
    return tagPairsDiffer(collectTagPairs(), m_savedTags);
}

// The flag is computed only at this moment, so it goes stale if the model or m_savedTags changes
// without this call afterwards.
void MutiPicMarkWidget::noteTagChanges()
{
    m_markPage->setTagsUnsaved(isTagChanged());
}

// Undoes the user's choice by rebuilding the model from the baseline; the two are then equal and
// the page is told that nothing is unsaved.
void MutiPicMarkWidget::showSavedTags()
{
    ensureTagModel()->clear();
    int row = 0;
    for (const TagPair &pair : m_savedTags)
        appendTagRow(row++, pair.setName, pair.setId, pair.itemName, pair.itemId);
    m_sideBar->initSideBarItems(m_tagModel, -1);
    noteTagChanges();
}

// Takes the deleted tag out of the current picture's marks, the saved pairs and the shown rows.
// Because baseline and model lose it together, the deletion alone does not look like an edit:
// saved and shown A/a, B/b both become B/b. A choice the user has changed elsewhere stays unsaved.
void MutiPicMarkWidget::dropDeletedTag(const DeletedTag &tag)
{
    if (tag.dataSetId < 0 || tag.dataSetId != m_dataSet.dataSetID)
        return;
    const auto covered = [&tag](const std::string &setId, const std::string &itemId) {
        // The label item exists only to ask coversItem; just its two ids are filled in.
        _MarkLabelItem_ item;
        item.labelTagSetId = setId;
        item.labelTagItemId = itemId;
        return tag.coversItem(item);
    };
    tag.dropFrom(m_currentPicture.marks);
    const int savedBefore = m_savedTags.size();
    m_savedTags.erase(std::remove_if(m_savedTags.begin(), m_savedTags.end(),
                                     [&covered](const TagPair &pair) { return covered(pair.setId, pair.itemId); }),
                      m_savedTags.end());
    bool shownChanged = false;
    if (m_tagModel) {
        // Each row is one chosen pair: a first-level tag over its second-level tag.
        for (int row = m_tagModel->rowCount() - 1; row >= 0; --row) {
            const QStandardItem *top = m_tagModel->item(row);
            const QStandardItem *child = top ? top->child(0) : nullptr;
            if (!child)
                continue;
            const std::string setId = top->data(RoleTagId).toString().toStdString();
            if (covered(setId, child->data(RoleTagId).toString().toStdString())) {
                // Rows are visited from last to first, so a removal shifts only rows already
                // checked.
                m_tagModel->removeRow(row);
                shownChanged = true;
            }
        }
    }
    // Either side can change alone, for instance when the user had already replaced the deleted
    // tag in the shown rows but not yet saved.
    if (!shownChanged && savedBefore == m_savedTags.size())
        return;
    m_sideBar->initSideBarItems(m_tagModel, -1);
    noteTagChanges();
}

// Keyed by first-level id, so of two pairs under the same first-level tag the later one replaces
// the earlier. This is the form in which the chooser takes its preselection.
QMap<std::string, std::string> MutiPicMarkWidget::collectTagSelection() const
{
    QMap<std::string, std::string> selection;
    for (const TagPair &pair : collectTagPairs())
        selection.insert(pair.setId, pair.itemId);
    return selection;
}

// Saves even when nothing has changed, unlike storeShownTags. After success the tags equal the
// baseline, so the move to the next picture does not save a second time.
bool MutiPicMarkWidget::slots_MutiTagMarkWidget_saveBtnClicked()
{
    const bool stored = saveTags();
    if (stored)
        slotNextPicture();
    return stored;
}

// True means that the page may leave the picture, either because nothing was unsaved or because
// the save succeeded. On false the callers keep the picture and its tags.
bool MutiPicMarkWidget::storeShownTags()
{
    return !isTagChanged() || saveTags();
}

// Builds two forms of the same pairs: for the mark page one entry per pair, for the local list one
// mark holding all items. Three pairs give three entries of one item each and one mark with three
// items. With no pairs an empty list is still sent, which is how the last tag is taken off a
// picture.
bool MutiPicMarkWidget::saveTags()
{
    const QList<TagPair> pairs = collectTagPairs();
    std::vector<_PicMarkInfo_> marks;
    _PicMark_ saved;
    for (const TagPair &pair : pairs) {
        _PicMarkInfo_ mark;
        _MarkLabelItem_ item;
        item.labelTagSetId = pair.setId;
        item.labelTagItemId = pair.itemId;
        // The item is copied here, before its names are filled in below, so the marks to be saved
        // carry ids only.
        mark.items.push_back(item);
        marks.push_back(mark);
        // The stored record keeps the names as well, for the next showing.
        item.labelSetName = pair.setName;
        item.labelItemName = pair.itemName;
        saved.markLabel.labelItems.push_back(item);
    }
    const bool stored = m_markPage->saveMarks(marks);
    if (stored) {
        // The baseline moves only after success; after a failure the tags still count as unsaved
        // and the next attempt to leave the picture tries again.
        m_savedTags = pairs;
        noteTagChanges();
        // The list keeps its own copy of the marks; without this update, coming back to the
        // picture would show the tags from before the save.
        if (m_pictures->contains(m_currentPosition)) {
            std::vector<_PicMark_> savedMarks;
            // No pairs must leave an empty list of marks, not one mark without items.
            if (!pairs.isEmpty())
                savedMarks.push_back(saved);
            m_pictures->updateMarks(m_currentPosition, savedMarks);
        }
        showToast(QString::fromUtf8("保存成功"), Lumafold::MessageSuccess);
    } else {
        showToast(QString::fromUtf8("保存失败"), Lumafold::MessageFailure);
    }
    refreshCounts();
    return stored;
}

// Gives the page at most one tag dialog. Closing merely hides it, and it is deleted when the next
// one is made, so the accessors below can still return a hidden dialog.
Lumafold::CBaseDialog *MutiPicMarkWidget::newTagDialog(Qt::WindowModality modality)
{
    delete m_tagDialog;
    auto *dialog = new Lumafold::CBaseDialog(this);
    dialog->setObjectName(QStringLiteral("m_BaseDialog"));
    dialog->setWindowModality(modality);
    // Dialog and content have the same fixed size, so the content fills the frame; the dialog's
    // own title is hidden because the content brings its title and close button.
    dialog->setFixedSize(633, 651);
    dialog->HideTitle();
    m_tagDialog = dialog;
    m_tagDialogContent = new MultiClassfyTipsShowLayOut(dialog->GetSetUpUiWidget());
    m_tagDialogContent->setFixedSize(633, 651);
    // Escape and a close of the window close it as its own close button
    // does: the tag list is read again and the page takes the keyboard back.
    dialog->setEscapeButton(m_tagDialogContent->closeButton());
    return dialog;
}

// Gives the keyboard to the chooser, which has search lines to type in; the slots connected here
// take it back for the mark page.
void MutiPicMarkWidget::openTagChooser(int setID)
{
    if (CDataCenter::instance()->getDataSetType() == DATASET_MULTI_CLASSIFY)
        m_markPage->releaseMarkKeyboard();
    Lumafold::CBaseDialog *dialog = newTagDialog(Qt::ApplicationModal);
    MultiClassfyTipsShowLayOut *chooser = m_tagDialogContent;
    chooser->initWithSelectedTags(setID, collectTagSelection(), MultiClassfyTipsShowLayOut::ModeChoose);
    connect(chooser, &MultiClassfyTipsShowLayOut::closeDialog, dialog, &QWidget::hide);
    connect(chooser, &MultiClassfyTipsShowLayOut::signalsSelectPictureTag, this,
            &MutiPicMarkWidget::slotsSelectPictureTag);
    // Connected after the hiding, and Qt calls slots in the order of connection, so the dialog is
    // gone before the tags are read again. The chooser may have renamed or deleted tags that the
    // picture shows.
    connect(chooser, &MultiClassfyTipsShowLayOut::closeDialog, this, &MutiPicMarkWidget::slotsUpdateTagWidget);
    // Blocks until the dialog closes, so the preselection and all connections have to be in place
    // before it.
    dialog->exec();
}

// Replaces the shown tags by the confirmed choice without storing them; that happens with the save
// button or on leaving the picture. An empty map leaves the shown tags as they are.
void MutiPicMarkWidget::slotsSelectPictureTag(QMap<std::string, std::string> selectedMap)
{
    if (CDataCenter::instance()->getDataSetType() == DATASET_MULTI_CLASSIFY)
        m_markPage->grabMarkKeyboard();
    if (selectedMap.isEmpty())
        return;
    ensureTagModel()->clear();
    // The tags are read again because some of the chosen ones may have been created or renamed in
    // the chooser a moment ago.
    m_tags = _DataSetTagInfo_();
    CDataCenter::instance()->getDataSetTag(m_dataSet, m_tags, false);
    int row = 0;
    // The rows follow the order of the map's keys, that is of the first-level ids, and not the
    // order of the data set's tags. A pair whose ids are not found, or whose names are empty, gets
    // no row.
    for (auto it = selectedMap.cbegin(); it != selectedMap.cend(); ++it) {
        for (const _ClassifyOfBlendTag_ &classify : m_tags.classifyTags) {
            if (classify.tagID != it.key())
                continue;
            for (const _BasicTag_ &item : classify.items) {
                if (item.tagID != it.value() || classify.tagName.empty() || item.tagName.empty())
                    continue;
                appendTagRow(row, classify.tagName, classify.tagID, item.tagName, item.tagID);
                ++row;
            }
        }
    }
    m_sideBar->initSideBarItems(m_tagModel, -1);
    noteTagChanges();
}

// Brings the shown rows in line with the data set's current tags: names are looked up by id, and
// rows whose id is gone are removed. It runs after a dialog closes and also at each showing of a
// picture, where the saved names may be out of date.
void MutiPicMarkWidget::slotsUpdateTagWidget()
{
    if (!m_tagModel)
        return;
    if (CDataCenter::instance()->getDataSetType() == DATASET_MULTI_CLASSIFY)
        m_markPage->grabMarkKeyboard();
    m_tags = _DataSetTagInfo_();
    CDataCenter::instance()->getDataSetTag(m_dataSet, m_tags, false);
    // Ids of both levels share one map. Empty ids are left out, so a row without an id is not
    // found below and is removed.
    QMap<QString, QString> names;
    for (const _ClassifyOfBlendTag_ &classify : m_tags.classifyTags) {
        if (!classify.tagID.empty())
            names.insert(QString::fromUtf8(classify.tagID.c_str()), QString::fromUtf8(classify.tagName.c_str()));
        for (const _BasicTag_ &item : classify.items) {
            if (!item.tagID.empty())
                names.insert(QString::fromUtf8(item.tagID.c_str()), QString::fromUtf8(item.tagName.c_str()));
        }
    }
    // Unreadable tags change nothing shown.
    if (!names.isEmpty()) {
        // Backwards, as rows may be removed on the way; the same holds for the child rows.
        for (int row = m_tagModel->rowCount() - 1; row >= 0; --row) {
            QStandardItem *top = m_tagModel->item(row);
            const QString topId = top->data(RoleTagId).toString();
            if (!names.contains(topId)) {
                m_tagModel->removeRow(row);
                continue;
            }
            top->setText(names.value(topId));
            for (int childRow = top->rowCount() - 1; childRow >= 0; --childRow) {
                QStandardItem *child = top->child(childRow);
                const QString childId = child->data(RoleTagId).toString();
                if (!names.contains(childId)) {
                    top->removeRow(childRow);
                    continue;
                }
                // Both copies of the name have to change: the text alone would leave
                // collectTagPairs with the old name.
                child->setData(QStringList{names.value(childId)}, RoleNames);
                child->setText(names.value(childId));
            }
            // A first-level tag whose second-level tag is gone is no choice.
            if (top->rowCount() == 0)
                m_tagModel->removeRow(row);
        }
    }
    m_sideBar->initSideBarItems(m_tagModel, -1);
    noteTagChanges();
}

// Unlike the chooser, the dialog is modal only to its window and show returns at once. No
// selection signal is connected, since managing tags chooses none for the picture; the shown names
// are refreshed when it closes.
void MutiPicMarkWidget::onShowPopTagMangerWidget()
{
    if (CDataCenter::instance()->getDataSetType() == DATASET_MULTI_CLASSIFY)
        m_markPage->releaseMarkKeyboard();
    Lumafold::CBaseDialog *dialog = newTagDialog(Qt::WindowModal);
    MultiClassfyTipsShowLayOut *manager = m_tagDialogContent;
    manager->initTagTree(m_dataSet.dataSetID, MultiClassfyTipsShowLayOut::ModeManage);
    connect(manager, &MultiClassfyTipsShowLayOut::closeDialog, dialog, &QWidget::hide);
    connect(manager, &MultiClassfyTipsShowLayOut::closeDialog, this, &MutiPicMarkWidget::slotsUpdateTagWidget);
    dialog->show();
}

Lumafold::CBaseDialog *MutiPicMarkWidget::tagDialog() const
{
    return m_tagDialog;
}

MultiClassfyTipsShowLayOut *MutiPicMarkWidget::tagDialogContent() const
{
    return m_tagDialogContent;
}

Lumafold::CNomalMessage *MutiPicMarkWidget::toast() const
{
    return m_toast;
}
