/*
 * Shows the pictures of one data set as pages of thumbnails, with the filters, tag search,
 * uploads, deletions and marking that its kind offers. The widgets are made in numbered steps,
 * either all in the constructor or one per call. showPicInfo sets up a list: it reads the set,
 * adjusts the buttons, starts the listing and then asks for the counts. Records arrive in
 * slotdownloadPicRes, and updatashowPicWidget passes those of the current page to the flow. Some
 * requests let user input in while they wait, so m_setUps, m_countAsks and m_tagAsks number them
 * and an overtaken answer is dropped.
 */
#include "data-set-browsing/viewDataSetPgae.h"

#include "data-set-browsing/BrowsingResources.h"

#include "hub/ClientConstants.h"

#include "data-set-browsing/BrowsingActions.h"
#include "data-set-browsing/BrowsingPaging.h"
#include "data-set-browsing/EmptyReLoadPictureWidget.h"
#include "data-set-browsing/PicFlowOutWidget.h"
#include "data-set-browsing/viewMultiSelectFrame.h"
#include "CUserInputInWaits.h"
#include "media-viewer/CPlayVideoWidget.h"
#include "hub/CDataCenter.h"
#include "hub/CSlicedSteps.h"
#include "hub/ZipUploadStarter.h"
#include "hub/widgets/AIModelTipsWidget.h"
#include "hub/widgets/CAIPagingCtrl.h"
#include "hub/widgets/CAIRadioGroup.h"
#include "mark-editing/selectMarkTypeWidget.h"
#include "tags/TagListOrder.h"
#include "tags/singleTagPopWidget.h"

#include "CBaseDialog.h"
#include "CCheckMenu.h"
#include "CComboButton.h"
#include "CDialogWithBottom.h"
#include "CDropDownTextButton.h"
#include "CIconTextPushButton.h"
#include "CLinkButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"
#include "TalveroCore.h"
#include "Tarnet.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSpacerItem>
#include <QVBoxLayout>

using namespace Lumafold;

namespace {

// These two captions are also the state of the mark-file button: setMarkFileMode compares the
// shown text with them to tell which action a click runs. Setting another text on the left button
// elsewhere would break that test.
const char kUploadMarkText[] = "上传标注文件";
const char kDownloadMarkText[] = "下载标注文件";
const char kMarkShapeRefused[] = "修改标注方式失败,只有当数据集下没有已标注和待确认图片时才能修改标注方式";

// The values are sent as PicState and also index the byState array in showFilterCounts, so a new
// or moved value must be matched there. They are not the tab ids, which TitleFrameClicked
// translates.
enum PicState { StateAll = 0, StateMarked = 1, StateUnmarked = 2, StateWithTargets = 3, StateWithoutTargets = 4 };

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

void setIcon(CPushButton *button, const char *path)
{
    button->setIcon(QIcon(QString::fromLatin1(path)));
    button->setIconSize(QSize(24, 24));
    button->showHoverCursor(true);
}

// Tag search is offered by the kinds whose lists carry detection tags.
bool searchesByTag(int type)
{
    return type == 1 || type == 2 || type == 4;
}

CIconTextPushButton *actionButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new CIconTextPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(96, 32);
    return button;
}

} // namespace

// Builds the whole page at once by running the same steps as the stepwise page. m_inSteps is
// cleared before the loop, so buildStep skips polishBuilt and the widgets take their style in the
// usual way when shown.
viewDataSetPgae::viewDataSetPgae(QWidget *parent)
    : viewDataSetPgae(parent, InSteps)
{
    m_inSteps = false;
    while (buildStep()) {
    }
}

// Makes only the shell: the size, the layouts and the type registrations. The other widgets do not
// exist until buildStep has made them, so a caller has to go on calling it until it returns false.
viewDataSetPgae::viewDataSetPgae(QWidget *parent, BuildInSteps)
    : BrowsingListPage(parent)
    , m_inSteps(true)
{
    initBrowsingResources();
    setObjectName(QStringLiteral("viewDataSetPgae"));
    setWindowTitle(QStringLiteral("viewDataSetPgae"));
    resize(1285, 492);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A queued connection copies its arguments and needs their types registered under the names
    // used in the signal. UpdataWidget and signalBeginToGetTargetInfo are both delivered that way.
    qRegisterMetaType<_DownloadPicInfo_>("DownloadPicInfo&");
    qRegisterMetaType<QList<_DownloadPicInfo_>>("QList<DownloadPicInfo >");
    qRegisterMetaType<DataSetVerInfo>("DataSetVerInfo");

    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 15, 0, 0);
    m_column = new QVBoxLayout;
    m_column->setSpacing(8);
    grid->addLayout(m_column, 0, 0);
    // In its place from the start: a page dropped before its steps frees it.
    m_topRow = new QHBoxLayout;
    m_topRow->setSpacing(8);
    m_column->addLayout(m_topRow);
}

// The steps run in the order of the form, each a few widgets, so that a
// page built in steps ends exactly as one built at once. The shown
// thumbnails come last, one a step, into the flow already in its place.
bool viewDataSetPgae::buildStep()
{
    // Does one step per call and returns true while more are needed; once the page is whole,
    // further calls change nothing.
    if (isWhole())
        return false;
    // m_built marks the end of the widget steps. From then on each call makes one thumbnail, and
    // m_flowReady turns true at the first call where buildNextShownThumbnail returns false.
    if (m_built) {
        m_flowReady = !m_flow->buildNextShownThumbnail();
    } else {
        // The order matters beyond the looks: buildPagingCtrl connects the search line made in
        // buildTitleRow, and buildFlow puts the flow into the area made in buildScrollArea. m_step
        // moves on before the step runs, so no step is done twice.
        switch (m_step++) {
        case 0:
            buildTopButtons();
            break;
        case 1:
            buildTopRest();
            break;
        case 2:
            buildTitleRow();
            break;
        case 3:
            buildScrollArea();
            break;
        case 4:
            buildPagingCtrl();
            break;
        case 5:
            buildFlow();
            break;
        // Last of the widget steps, since the wiring touches the buttons, tabs, bars and flow of
        // all the steps before it.
        default:
            buildWiring();
            m_built = true;
            break;
        }
    }
    if (m_inSteps)
        polishBuilt();
    return !isWhole();
}

// Draws the fixed parts once ahead of their first showing, one per call, and returns true while
// some are left. The first call only activates the layout and fills the list; with its eight
// widgets, calls two to eight return true and the ninth draws the last one and returns false.
// m_rehearsed then keeps the emptied list from being filled again.
bool viewDataSetPgae::rehearseStep()
{
    if (!isWhole() || m_rehearsed)
        return false;
    if (m_rehearsal.empty()) {
        // Laid out first, at the size it has until it shows: parts drawn
        // at their own places and sizes.
        if (QLayout *form = layout())
            form->activate();
        m_rehearsal = {m_uploadBtn, m_setTipsBtn, m_markBtn, m_markFileBtn, m_confirmBtn,
                       m_batchBtn,  m_tableTitleFrame, m_pageCtrl};
        return true;
    }
    drawOnceUnseen(m_rehearsal.front());
    m_rehearsal.erase(m_rehearsal.begin());
    m_rehearsed = m_rehearsal.empty();
    return !m_rehearsed;
}

// What a step made takes its style now, in the step, rather than all at
// once when the page first shows: parents first, each widget once.
void viewDataSetPgae::polishBuilt()
{
    ensurePolished();
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    // The list also holds the widgets of earlier steps. ensurePolished does nothing for a widget
    // that already has its style, so the repeated walk costs little.
    for (QWidget *widget : widgets)
        widget->ensurePolished();
}

void viewDataSetPgae::buildTopButtons()
{
    m_uploadBtn = actionButton(QStringLiteral("UploadPicbtn"), tr("上传图片"), this);
    m_setTipsBtn = actionButton(QStringLiteral("setTipsBtn"), tr("设置标签"), this);
    m_markBtn = actionButton(QStringLiteral("MarkPicBtn"), tr("标注图片"), this);
    m_topRow->addWidget(m_uploadBtn);
    m_topRow->addWidget(m_setTipsBtn);
    m_topRow->addWidget(m_markBtn);
    m_markFileBtn = new CComboButton(this);
    m_markFileBtn->setObjectName(QStringLiteral("UpLoadMarkFileBtn"));
    m_markFileBtn->setFixedSize(63, 32);
    m_topRow->addWidget(m_markFileBtn);
}

void viewDataSetPgae::buildTopRest()
{
    m_confirmBtn = new CDropDownTextButton(tr("自动标注结果批量确认"), this);
    m_confirmBtn->setObjectName(QStringLiteral("confirmMarkResultNBtn"));
    m_confirmBtn->setFixedSize(180, 32);
    m_topRow->addWidget(m_confirmBtn);
    m_batchBtn = actionButton(QStringLiteral("BatchOperationBtn"), tr("批量操作"), this);
    m_batchBtn->setFixedSize(120, 32);
    m_topRow->addWidget(m_batchBtn);
    // The stretching spacer pushes the statistics link and the upper batch bar to the right edge,
    // whichever buttons on the left are hidden.
    m_topRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_qualityBtn = new CLinkButton(tr("查看统计面板>>"), this);
    m_qualityBtn->setObjectName(QStringLiteral("ViewDataQualitybtn"));
    // At least the form's width; wider where the font needs it.
    m_qualityBtn->setFixedHeight(32);
    m_qualityBtn->setMinimumWidth(std::max(105, m_qualityBtn->sizeHint().width()));
    m_qualityBtn->hide();
    m_topRow->addWidget(m_qualityBtn);
    // There are two batch bars. This one sits in the top row and serves kinds 0 and 3, whose title
    // row stays hidden; the other kinds use m_multiBar beside the tabs. showListState chooses
    // between them.
    m_multiBarUpper = new viewMultiSelectFrame(this);
    m_multiBarUpper->setObjectName(QStringLiteral("MultiDeleteFrame_2"));
    m_multiBarUpper->setMinimumSize(111, 0);
    m_multiBarUpper->setMaximumSize(204, 32);
    m_topRow->addWidget(m_multiBarUpper);
}

void viewDataSetPgae::buildTitleRow()
{
    m_tableTitleFrame = new QFrame(this);
    m_tableTitleFrame->setObjectName(QStringLiteral("tableTitleFrame"));
    auto *titleRow = new QHBoxLayout(m_tableTitleFrame);
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(0, 8, 0, 0);
    m_tabs = addFilterTabs(m_tableTitleFrame, titleRow);
    titleRow->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_multiBar = new viewMultiSelectFrame(m_tableTitleFrame);
    m_multiBar->setObjectName(QStringLiteral("MultiDeleteFrame"));
    m_multiBar->setMinimumSize(190, 0);
    m_multiBar->setMaximumSize(190, 32);
    titleRow->addWidget(m_multiBar);
    m_searchLine = addSearchLine(m_tableTitleFrame, titleRow);
    m_tableTitleFrame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_column->addWidget(m_tableTitleFrame);
}

void viewDataSetPgae::buildScrollArea()
{
    m_scrollArea = new CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    m_column->addWidget(m_scrollArea, 1);
}

void viewDataSetPgae::buildPagingCtrl()
{
    m_pageCtrl = new CAIPagingCtrl(this);
    m_pageCtrl->setObjectName(QStringLiteral("pagectrl"));
    m_pageCtrl->setFixedHeight(56);
    m_column->addWidget(m_pageCtrl);

    setUpSearchAndPaging(tr("请输入标签名称"));
    connect(m_searchLine, &CSearchLine::SignalSearchButtonClicked, this, &viewDataSetPgae::onSearchButtonClicked);
    connect(m_searchLine, SIGNAL(signalSearch(int)), this, SLOT(onSearch(int)));
    connect(m_searchLine, SIGNAL(signalSearchText(const QString &)), this, SLOT(onSearch(const QString &)));
    connect(m_searchLine, &QLineEdit::textChanged, this, &viewDataSetPgae::searchTextChanged);
    connectPageNumber();
    connectCurrentPage();

    // Queued, so the thumbnail is filled from the event loop and not inside the code that reports
    // the record. The page may have been turned by then, which is why updatashowPicWidget checks
    // the position.
    connect(this, &viewDataSetPgae::UpdataWidget, this, &viewDataSetPgae::updatashowPicWidget, Qt::QueuedConnection);

    InitMarkFileOperateBtn(m_markFileBtn);
}

void viewDataSetPgae::buildFlow()
{
    // Its thumbnails are built once it is in the scroll area, so that they
    // take their style there once.
    m_flow = new PicFlowOutWidget(nullptr, false);
    styleFlow(m_flow);
    m_scrollArea->setWidget(m_flow);
    // Made without a parent and kept aside until a set or a filter turns out empty. While it is
    // outside the scroll area the page owns it, and the destructor deletes it in that case.
    m_ReLoadPictureWidget = new EmptyReLoadPictureWidget;
}

void viewDataSetPgae::buildWiring()
{
    m_core = CDataCenter::instance()->getCore();
    if (m_core)
        connect(m_core, &TalveroCore::downloadPicRes, this, &viewDataSetPgae::slotdownloadPicRes,
                Qt::QueuedConnection);

    connect(m_uploadBtn, &QPushButton::clicked, this, &viewDataSetPgae::slotshowTipDialog);
    connect(m_markBtn, &QPushButton::clicked, this, &viewDataSetPgae::slotsMarkBtnClicked);
    connect(m_setTipsBtn, &QPushButton::clicked, this, &viewDataSetPgae::setTipsView);
    connect(m_flow, &PicFlowOutWidget::signalPartClicked, this, &viewDataSetPgae::slotssignalPartClicked);
    connect(m_flow, &PicFlowOutWidget::signalDeleteBtnClicked, this, &viewDataSetPgae::slotsDeleteBtnClicked);
    connect(m_flow, &PicFlowOutWidget::signalMultiDeleteChoosed, this, &viewDataSetPgae::slotsMultiDeleteChoosed);
    // Both bars report to the same slots, so these must work whichever bar is showing.
    for (viewMultiSelectFrame *bar : {m_multiBar, m_multiBarUpper}) {
        connect(bar, &viewMultiSelectFrame::signalDeleteBtnClicked, this,
                &viewDataSetPgae::slotsMutiFrmaeDeleteBtnClicked);
        connect(bar, &viewMultiSelectFrame::signalMultiSelectBegin, this, &viewDataSetPgae::slotsMultiSelectBegin);
        connect(bar, &viewMultiSelectFrame::signalMultiSelectEnd, this, &viewDataSetPgae::slotsMultiSelectEnd);
        connect(bar, &viewMultiSelectFrame::signalSelectAllStateChanged, this,
                &viewDataSetPgae::onSelectAllStateChanged);
    }
    setIcon(m_setTipsBtn, ":/picture/Resources/picture/SetTag.svg");
    setIcon(m_markBtn, ":/picture/Resources/picture/mark_rect_unselect.svg");
    setIcon(m_uploadBtn, ":/picture/Resources/picture/common_upload.svg");

    createAutoMarkMenu(m_confirmBtn);
    createBatchMenu(m_batchBtn);
    setIcon(m_batchBtn, ":/picture/Resources/picture/exportAuth_black.svg");
    m_batchBtn->setExpand(false, 96, 192);
    m_batchBtn->hide();

    // The order of these four calls gives the indexes that showFilterCounts writes captions to and
    // the ids that TitleFrameClicked receives. The captions get their numbers once the counts have
    // been read.
    m_tabs->setButtons(tr("全部"));
    m_tabs->setButtons(tr("有目标标注"));
    m_tabs->setButtons(tr("无目标标注"));
    m_tabs->setButtons(tr("未标注"));
    // Checked before the connection below is made, so this first choice cannot start a listing
    // while the page is still being built.
    m_tabs->setChecked(0);
    connect(m_tabs, &CAIRadioGroup::buttonClicked, this, &viewDataSetPgae::TitleFrameClicked);

    m_multiBar->show();
    m_multiBarUpper->hide();
    m_searchLine->hide();
    m_confirmBtn->hide();
    m_qualityBtn->setMode(1);
    m_qualityBtn->hide();
    connect(m_qualityBtn, &CLinkButton::clicked, this, &viewDataSetPgae::slotsSkipToStatisticsPanel);

    // Queued, so that prepareDownloadParam does not wait for the tags: the listing is started
    // first and the lookup runs later from the event loop.
    connect(this, &viewDataSetPgae::signalBeginToGetTargetInfo, this, &viewDataSetPgae::GetCurretSetTagInfo,
            Qt::QueuedConnection);

    // The large viewer asks for marking at the picture it shows.
    if (auto *viewer = qobject_cast<CPlayVideoWidget *>(CDataCenter::instance()->getBigPicViewer()))
        connect(viewer, &CPlayVideoWidget::sigSkipToMarkWidget, this, &viewDataSetPgae::onSkipParIndexMarkWidget,
                Qt::QueuedConnection);
}

viewDataSetPgae::~viewDataSetPgae()
{
    // The panel is not in the scroll area while the flow is (nor made yet
    // while a page built in steps is not whole).
    if (m_scrollArea && m_scrollArea->widget() != m_ReLoadPictureWidget)
        delete m_ReLoadPictureWidget;
    delete m_tipsDialog;
    if (m_markTypeChooser) {
        // The chooser is a child of the dialog's widget. It is detached and deleted before the
        // dialog, which would otherwise delete it as its own child and leave this delete to hit it
        // a second time.
        m_markTypeChooser->setParent(nullptr);
        delete m_markTypeChooser;
    }
    delete m_markTypeDialog;
}

ThumbnailFlow *viewDataSetPgae::thumbnailFlow() const
{
    return m_flow;
}

// Opens a data set with a tag and a filter state. Returns false when the set cannot be read, when
// the page is gone after the wait for the counts, or when a newer set-up has taken over; in the
// last two cases nothing further is touched. A set without pictures is no failure: it shows the
// empty panel and returns true.
bool viewDataSetPgae::showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState)
{
    DownloadPicParam request;
    // The ticket of this set-up. It is compared again after the wait for the counts, and
    // GetCurretSetTagInfo uses the same counter to notice that its set-up has been replaced.
    const quint64 setUp = ++m_setUps;
    m_dataSetId = setID;
    m_tagId = setTipsID;
    m_tagName = setTipsName;
    m_tagLabel = Tagname;
    m_TipsName = setTipsName;
    // Taken before readDataSet, after which m_dataSet stands for the new set. Reloading the same
    // set keeps its mark counts until the fresh ones come.
    const int shownBefore = m_dataSet.dataSetID;
    if (!readDataSet(setID))
        return false;
    // The marks counted for another set are not this one's: until its own
    // counts come, "标注图片" must not take it for a set with marks.
    if (setID != shownBefore)
        forgetMarkCounts();
    prepareDownloadParam(request, m_dataSet);

    BrowsingPaging::stopList(m_store, m_flow);

    request.PicState = picState;
    // Set before updateSearchLine, which decides by this state whether a search may stand. The
    // search tag is looked at only afterwards: going to state 2, unmarked, drops the search, and
    // the request must not carry its tag.
    m_requestedState = picState;
    updateSearchLine();
    if (!m_searchTagId.isEmpty()) {
        request.tagFilter = m_searchTagId.toStdString();
        request.labelText = m_searchTagName.toStdString();
    }
    request.startIndex = BrowsingPaging::pageStart(m_pageCtrl);
    request.endIndex = BrowsingPaging::pageEnd(m_pageCtrl);
    startList(request, "viewDataSetPgae::showPicInfo");

    if (m_dataSet.fileNum >= 1) {
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_flow);
        m_listShown = true;
        showListState(true);
        // The user's keys and clicks are answered while the platform counts.
        // A set-up they start meanwhile (a filter, another set) stands: this
        // one ends here; counts asked again meanwhile (after a deletion) are
        // newer than these.
        const QPointer<viewDataSetPgae> self(this);
        const quint64 ask = ++m_countAsks;
        _DataSetPicInfo_ counts;
        bool read = false;
        {
            // The extra braces end userInput together with the call, so input is let in during
            // this wait and not in the code after it.
            CUserInputInWaits userInput;
            read = CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSetId, counts);
        }
        // The pointer is tested first because m_setUps is itself a member of the page. Example:
        // set-up 7 waits here, the user clicks a tab and showPicInfo runs again as 8; back in the
        // first call 8 differs from 7, and it leaves the newer list alone.
        if (!self || m_setUps != setUp)
            return false;
        // If updateFilterTabs ran during the wait it raised m_countAsks and has shown newer
        // counts, so these are discarded. The set-up itself still stands and the method goes on
        // with the m_filteredCount already there.
        if (m_countAsks == ask)
            showFilterCounts(read, counts);
        // No picture will come for an empty filter: the old pages must not stay.
        if (m_filteredCount == 0 && m_searchTagId.isEmpty())
            showEmptyFilter();
        return true;
    }
    m_ReLoadPictureWidget->setEmptyState(CDataCenter::instance()->getApplicationType());
    BrowsingPaging::putIntoScrollArea(m_scrollArea, m_ReLoadPictureWidget);
    m_listShown = false;
    showListState(false);
    // A set without pictures has none marked or waiting for confirmation.
    forgetMarkCounts();
    // showFilterCounts, which normally decides on this button, is not reached for a set without
    // pictures.
    m_confirmBtn->hide();
    return true;
}

// The buttons a set offers follow from its kind alone, whichever set the
// page showed before and whether it holds pictures or not: each opening
// sets every one of them.
void viewDataSetPgae::showActionsOfKind()
{
    _ClientConfigPrama_ config;
    CDataCenter::instance()->getClientConfig(config);
    const int type = CDataCenter::instance()->getApplicationType();
    const bool classification = type == 0 || type == 3;
    // Kind 0 ends up with the upload button alone out of these five. Kind 1 gets all five,
    // provided config.clientEditions is set, and kind 4 has tags and marking but no upload. The
    // mark-file button goes by getDataSetType() instead.
    m_setTipsBtn->setVisible(!classification && type != 5);
    m_markBtn->setVisible(type != 0);
    m_uploadBtn->setVisible(type <= 3 || type == 5);
    m_qualityBtn->setVisible(type == 1);
    m_batchBtn->setVisible((type == 1 || type == 2 || type == 5) && config.clientEditions);
    changeMarkFileOperateBtn(m_markFileBtn);
}

// Fills in the part of the request that depends on the kind, and prepares the page for the set on
// the way. Kinds 0 and 3 list by the page's tag. The others, except 5, clear m_TipsName and ask
// for the set's tags, which fill the search line later. Kind 5 gets neither.
void viewDataSetPgae::prepareDownloadParam(DownloadPicParam &request, const DataSetVerInfo &record)
{
    showActionsOfKind();
    const int type = CDataCenter::instance()->getApplicationType();
    const bool byTag = type == 0 || type == 3;
    request.dataSetID = m_dataSetId;
    // Tags of another data set never stay searchable.
    m_searchTable.clear();
    if (byTag) {
        request.tagFilter = m_tagId.toStdString();
        request.labelText = m_tagName.toStdString();
    } else if (type != 5) {
        m_TipsName.clear();
        emit signalBeginToGetTargetInfo(record);
    }
}

// Outside the states 0, 1 and 3 the search is cleared as well as hidden; otherwise showPicInfo
// would still put a tag into the request that the user can no longer see or remove.
void viewDataSetPgae::updateSearchLine()
{
    const int type = CDataCenter::instance()->getApplicationType();
    const bool shown = searchesByTag(type)
        && (m_requestedState == StateAll || m_requestedState == StateMarked || m_requestedState == StateWithTargets);
    if (!shown)
        clearSearch();
    m_searchLine->setVisible(shown);
}

// Asks for the counts at once, without letting user input in. Raising m_countAsks makes a
// showPicInfo that is still waiting for older counts drop them. Returns whether the counts could
// be read.
bool viewDataSetPgae::updateFilterTabs()
{
    ++m_countAsks;
    _DataSetPicInfo_ counts;
    const bool read = CDataCenter::instance()->GetDateSetPicInfoAPI(m_dataSetId, counts);
    showFilterCounts(read, counts);
    return read;
}

// Zero counts make slotsMarkBtnClicked ask for the marking shape of a kind 4 set instead of
// opening the marking tool directly.
void viewDataSetPgae::forgetMarkCounts()
{
    m_markedCount = 0;
    m_waitingCount = 0;
}

// Writes the tab captions and keeps the counts other methods rely on. Example: 5 with targets, 2
// without, 10 unmarked and 3 waiting give a total of 20 and 7 marked. The waiting ones count in
// the total only, so the other tabs add up to 17.
void viewDataSetPgae::showFilterCounts(bool read, const _DataSetPicInfo_ &asked)
{
    const _DataSetPicInfo_ counts = read ? asked : _DataSetPicInfo_();
    const int with = counts.validLabelFileNum;
    const int without = counts.noTagFileNum;
    const int unmarked = counts.noLabelFileNum;
    const int waiting = counts.waitConfirmFileNum;
    const int total = with + without + unmarked + waiting;
    m_markedCount = with + without;
    m_waitingCount = waiting;
    m_tabs->setButtonText(0, tr("全部 (%1)").arg(total));
    if (CDataCenter::instance()->getApplicationType() == 5) {
        m_tabs->setButtonText(1, tr("已标注 (%1)").arg(m_markedCount));
        m_tabs->setButtonText(2, tr("未标注 (%1)").arg(unmarked));
        // Kind 5 has three filters, so the fourth caption is emptied; its marked pictures are not
        // split by targets.
        m_tabs->setButtonText(3, QString());
    } else {
        m_tabs->setButtonText(1, tr("有目标标注 (%1)").arg(with));
        m_tabs->setButtonText(2, tr("无目标标注 (%1)").arg(without));
        m_tabs->setButtonText(3, tr("未标注 (%1)").arg(unmarked));
    }
    m_confirmBtn->setVisible(m_waitingCount >= 1);
    const int byState[] = {total, m_markedCount, unmarked, with, without};
    // -1 stands for unknown: the read failed or the state is outside the array. showPicInfo shows
    // the empty panel only for 0, so a failed read does not pass for an empty filter. With the
    // numbers above, state 4 picks the last entry, 2.
    m_filteredCount = read && m_requestedState >= StateAll && m_requestedState <= StateWithoutTargets
                          ? byState[m_requestedState]
                          : -1;
}

void viewDataSetPgae::showEmptyFilter()
{
    BrowsingPaging::showEmptyFilter(m_pageCtrl, m_ReLoadPictureWidget, CDataCenter::instance()->getApplicationType(),
                                    tr("当前筛选条件下暂无图片"), m_scrollArea);
    // The next pictures that come put the list back.
    m_listShown = false;
}

// The tab row and the batch bars of the kind: a set without pictures shows
// neither bar, whatever the set before it showed.
void viewDataSetPgae::showListState(bool hasPictures)
{
    const int type = CDataCenter::instance()->getApplicationType();
    const bool byTag = type == 0 || type == 3;
    m_tabs->setVisible(!byTag);
    m_multiBar->setVisible(!byTag);
    // The tabs and m_multiBar are children of this frame and vanish with it, so only the frame has
    // to look at hasPictures. The upper bar is in the top row and needs its own test.
    m_tableTitleFrame->setVisible(hasPictures && !byTag);
    m_multiBarUpper->setVisible(hasPictures && byTag);
    m_tabs->updateBorderStyle(3, type == 4 || type == 5);
}

void viewDataSetPgae::slotdownloadPicRes(DownloadPicInfo &record)
{
    // Records are delivered through the event loop, so some of an earlier listing can still arrive
    // after a new one has begun. Example: with m_taskId at 12, a record of task 11 is dropped even
    // if it belongs to the same set. A negative m_taskId means no listing is awaited.
    if (record.dataSetID != m_dataSet.dataSetID || record.taskId != m_taskId || m_taskId < 0)
        return;
    // The first record after a reset or an empty panel brings the list back, on the first page.
    // m_listShown is then true, so the records after it skip this block.
    if (!m_listShown) {
        showActionsOfKind();
        BrowsingPaging::putIntoScrollArea(m_scrollArea, m_flow);
        m_pageCtrl->setCurrentPageSilent(0);
        m_listShown = true;
        showListState(true);
    }
    takeRecord(record, m_multiSelect, "viewDataSetPgae::slotdownloadPicRes");
}

void viewDataSetPgae::updatashowPicWidget(DownloadPicInfo &record)
{
    if (onCurrentPage(record.PicID))
        m_flow->enqueuePicture(record);
}

void viewDataSetPgae::showRecords(const QList<DownloadPicInfo> &page)
{
    m_flow->excuteShowPicTask(page);
}

// The new size is read from the control, not from the argument. The flow is given its number of
// thumbnails before the page is asked for again, so that the records find their places.
void viewDataSetPgae::slotpageNumberChange(int)
{
    m_flow->updateShowPicNumber(m_pageCtrl->pageSize());
    ReloadPicView();
}

// Asks for the current page again with the same filter and tag. The selection is dropped because a
// PicID is a position in the list: after a deletion the same number can mean another picture.
void viewDataSetPgae::ReloadPicView()
{
    const DownloadPicParam request = restartPage(m_requestedState, m_tagId, m_tagName);
    if (!m_selection.isEmpty()) {
        m_selection.clear();
        for (viewMultiSelectFrame *bar : {m_multiBar, m_multiBarUpper})
            if (!bar->isHidden())
                bar->setSelectAllState(0);
    }
    startPageList(request, "viewDataSetPgae::ReloadPicView");
}

void viewDataSetPgae::resetShowPicnumer()
{
    BrowsingPaging::resetControl(m_pageCtrl);
    m_flow->updateShowPicNumber(10);
}

void viewDataSetPgae::updateScrollAera()
{
    m_scrollArea->verticalScrollBar()->setValue(0);
}

// Puts the page back to its starting state: first filter, no selection, no search, mark-file
// button on upload. It is called before the page is left, so the next set does not open with the
// choices of this one.
void viewDataSetPgae::clearTipsView()
{
    dropList();
    resetShowPicnumer();
    m_requestedState = StateAll;
    m_tabs->setChecked(0);
    m_shownState = StateAll;
    m_confirmBtn->hide();
    m_selection.clear();
    resetMultiSelectBar();
    m_batchBtn->hide();
    // isHidden rather than isVisible: a bar on a page that is not showing is not visible, yet it
    // may be the one in use. isHidden is true only for the bar that was itself hidden.
    for (viewMultiSelectFrame *bar : {m_multiBar, m_multiBarUpper})
        if (!bar->isHidden())
            bar->slotsDeleteFinshed();
    clearSearch();
    setMarkFileMode(false);
}

// The smaller reset, for a new filter or search within the same set: it stops the list and returns
// to the first page, but keeps the chosen filter and the page size. With m_listShown false, the
// next record puts the flow back.
void viewDataSetPgae::clearLoacalTipsView()
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] clearLoacalTipsView", "viewDataSetPgae::clearLoacalTipsView",
              __LINE__);
    m_listShown = false;
    BrowsingPaging::stopList(m_store, m_flow);
    m_pageCtrl->setCurrentPage(0);
    resetMultiSelectBar();
}

void viewDataSetPgae::resetMultiSelectBar()
{
    m_multiBar->setSelectAllState(0);
    m_multiBar->reset();
}

void viewDataSetPgae::ReloadPic()
{
    m_tabs->setChecked(0);
    showPicInfo(m_dataSetId, m_tagId, m_tagName, m_tagLabel, StateAll);
}

// Leaves the tabs as they are, since the click that led here has already moved them. The overload
// without a state checks the first tab itself.
void viewDataSetPgae::ReloadPic(int state)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] ReloadPic", "viewDataSetPgae::ReloadPic", __LINE__);
    showPicInfo(m_dataSetId, m_tagId, m_tagName, m_tagLabel, state);
}

void viewDataSetPgae::updateViewState(int state)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] updateViewState", "viewDataSetPgae::updateViewState", __LINE__);
    m_shownState = state;
    ReloadPic(state);
}

// Starts the listing straight from a request that takeSearch has filled in. Unlike the overload
// taking a state it does not pass through showPicInfo, so neither the data set nor the counts are
// read again.
void viewDataSetPgae::updateViewState(DownloadPicParam &request)
{
    m_shownState = m_requestedState;
    request.PicState = m_requestedState;
    startList(request, "viewDataSetPgae::updateViewState");
}

void viewDataSetPgae::showStateSlot(int state)
{
    // Clicking the current tab again does nothing. Both values are compared because showPicInfo
    // changes only m_requestedState: after clearTipsView and an opening with state 1, m_shownState
    // is still 0, and a click on the first tab must load the list.
    if (m_shownState == state && m_requestedState == state)
        return;
    clearLoacalTipsView();
    m_requestedState = state;
    updateViewState(state);
}

void viewDataSetPgae::slotsshowALLbtnClicked()
{
    showStateSlot(StateAll);
}

void viewDataSetPgae::slotsshowMarkedWidget()
{
    showStateSlot(StateMarked);
}

void viewDataSetPgae::slotsshowUnmarkedBtnClicked()
{
    showStateSlot(StateUnmarked);
}

void viewDataSetPgae::slotsshowMarkedWithTargetsPic()
{
    showStateSlot(StateWithTargets);
}

void viewDataSetPgae::slotsshowMarkedWithtoutTargetsPic()
{
    showStateSlot(StateWithoutTargets);
}

// Translates a tab id into a filter state. For kind 5 the ids 1 and 2 mean the states 1 and 2; for
// the others the ids 1, 2 and 3 mean the states 3, 4 and 2. This has to agree with the captions
// set in showFilterCounts.
void viewDataSetPgae::TitleFrameClicked(int id)
{
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] TitleFrameClicked: ClickValue = %d, checkedItem = %d",
              "viewDataSetPgae::TitleFrameClicked", __LINE__, id, m_tabs->checkedId());
    const bool ocr = CDataCenter::instance()->getApplicationType() == 5;
    switch (id) {
    case 0:
        slotsshowALLbtnClicked();
        break;
    case 1:
        ocr ? slotsshowMarkedWidget() : slotsshowMarkedWithTargetsPic();
        break;
    case 2:
        ocr ? slotsshowUnmarkedBtnClicked() : slotsshowMarkedWithtoutTargetsPic();
        break;
    case 3:
        slotsshowUnmarkedBtnClicked();
        break;
    default:
        break;
    }
}

// ---- Opening a picture ---------------------------------------------------------

void viewDataSetPgae::slotssignalPartClicked(int PicID)
{
    // The viewer wants the number within the page, while PicID counts through the whole list.
    // Example: with 10 pictures a page and currentPage 2, counted from 0, picture 23 becomes
    // number 3.
    if (!viewerCanOpen(PicID))
        return;
    // The list's own total: the first record may still be a placeholder.
    openBigPicViewer(m_store.size(), PicID - m_pageCtrl->pageSize() * m_pageCtrl->currentPage(),
                     currentPageRecords());
}

void viewDataSetPgae::openBigPicViewer(int total, int number, const QList<DownloadPicInfo> &page)
{
    CPlayVideoWidget *viewer = BrowsingActions::openInViewer(m_dataSet, number, page);
    if (!viewer)
        return;
    tarnetLog(TARNET_INFO, kModule, "[%s line=%d] open picture %d of %d (%d on the page)",
              "viewDataSetPgae::openBigPicViewer", __LINE__, number, total, page.size());
    // The viewer then reports list positions when the user asks to mark.
    viewer->setPageInfo(m_pageCtrl->pageSize(), m_pageCtrl->currentPage());
}

void viewDataSetPgae::onSkipParIndexMarkWidget(int picIndex)
{
    // The state goes along because picIndex is a position in the filtered list; without the filter
    // the same number could name another picture.
    emit sigSkipParIndexMarkWidget(m_dataSet.dataSetID, picIndex, m_requestedState);
}

// ---- Uploads and mark files -------------------------------------------------------

void viewDataSetPgae::slotshowTipDialog()
{
    // The tip is made anew each time, since both its text and the slot behind its confirm button
    // depend on the kind of the set now open.
    delete m_tipsDialog;
    m_tipsDialog = new AIModelTipsWidget(this);
    m_tipsDialog->setWindowModality(Qt::WindowModal);
    m_tipsDialog->SetConfirmBtnText(tr("开始上传"));
    m_tipsDialog->SetCancelBtnText(tr("取消"));
    m_tipsDialog->setTitleText(tr("图片上传提示"));
    m_tipsDialog->setFixedWidth(450);
    const int type = CDataCenter::instance()->getApplicationType();
    if (type == 1 || type == 2 || type == 5) {
        connect(m_tipsDialog->GetConfirmBtn(), &QPushButton::clicked, this,
                &viewDataSetPgae::slotUploadmMterialPicture, Qt::UniqueConnection);
        m_tipsDialog->setContentText(utf8(
            "上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n2、图片最大为4096像素*4096像素，"
            "最小为32像素*32像素;\n3、建议上传图片的宽高比为16：9;\n4、压缩包上传，压缩包格式为zip。"));
    } else {
        connect(m_tipsDialog->GetConfirmBtn(), &QPushButton::clicked, this,
                &viewDataSetPgae::slotShowUploadBtnClicked, Qt::UniqueConnection);
        m_tipsDialog->setContentText(utf8(
            "上传要求:\n1、支持图片格式为jpg、jpeg、png、bmp，大小不超过4MB;\n2、图片最大为4096像素*4096像素，"
            "最小为32像素*32像素;\n3、建议上传图片的宽高比为16：9;\n4、单次上传图片数量不超过30000张；\n"
            "5、进行模型训练前，要保证每个分类标签下的图片不少于40张；\n6、压缩包上传，压缩包格式为zip。"));
    }
    m_tipsDialog->show();
}

void viewDataSetPgae::slotShowUploadBtnClicked()
{
    const QString path = chooseFile(tr("选择图片文件"), QStringLiteral("*.zip *.ZIP"));
    // Multi-label sets take the zip as material, single-label sets under the
    // page's tag.
    const int type = CDataCenter::instance()->getApplicationType();
    uploadZip(path, type == 0 || type == 3, type == 3, m_TipsName, tr("未选择图片zip包，上传图片失败"), tr("图片上传中"),
              "viewDataSetPgae::slotShowUploadBtnClicked");
}

// Uploads a zip as material for the whole set. The page is reset and left only once the upload has
// started; after a refusal it stays as it was, so the user can try again.
void viewDataSetPgae::slotUploadmMterialPicture()
{
    const QString path = chooseFile(tr("选择图片文件"), QStringLiteral("*.zip *.ZIP"));
    auto refused = [this, path](const QString &error) {
        // An empty path means that no file was chosen: that is logged, but no error is shown.
        if (!path.isEmpty())
            showErrInfo(error);
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d]  UPLOAD PICTURE FAILED strListFilePath=[%s] , m_TipsName = [%s]",
                  "viewDataSetPgae::slotUploadmMterialPicture", __LINE__, path.toUtf8().constData(),
                  m_TipsName.toUtf8().constData());
    };
    if (path.isEmpty()) {
        refused(QString());
        return;
    }
    // Copies are captured, so the upload keeps its set and path even if the page has turned to
    // another set before the first function runs.
    const DataSetVerInfo dataSet = m_dataSet;
    const std::string zipPath = path.toStdString();
    zipStarter()->start([dataSet, zipPath](TalveroCore &core, std::string &error) {
        return core.uploadMaterialPic(dataSet, zipPath, error);
    }, [this, refused](bool started, const QString &error) {
        if (!started) {
            refused(error);
            return;
        }
        clearTipsView();
        emit signalReturnToPrimaryWidget();
        showSuccInfo(tr("图片上传中"));
    });
}

// Sets up a button in two halves: the left one acts, and the menu on the right one only chooses
// what the left one will do. The unique connection and the test for an existing menu keep a second
// call from doubling either.
void viewDataSetPgae::InitMarkFileOperateBtn(CComboButton *button)
{
    if (!button)
        return;
    button->setObjectName(QStringLiteral("AIComboBtn"));
    CPushButton *left = button->leftButton();
    left->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/ico_file_upload.svg")));
    left->setIconSize(QSize(24, 24));
    left->showHoverCursor(true);
    left->setText(tr(kUploadMarkText));
    button->rightButton()->setExpand(true, 0, 16);
    button->rightButton()->setFixedWidth(16);
    connect(left, &QPushButton::clicked, this, &viewDataSetPgae::slotshowMarkFileTipDialog, Qt::UniqueConnection);
    if (button->rightButton()->menu())
        return;
    auto *menu = new CMenu(button->rightButton());
    QAction *upload = menu->addAction(tr(kUploadMarkText));
    QAction *download = menu->addAction(tr(kDownloadMarkText));
    button->rightButton()->setMenu(menu);
    connect(upload, &QAction::triggered, this, [this]() { setMarkFileMode(false); });
    connect(download, &QAction::triggered, this, [this]() { setMarkFileMode(true); });
}

// Switches the left half between uploading and downloading mark files. The old slot is
// disconnected before the new one is connected, otherwise one click would run both.
void viewDataSetPgae::setMarkFileMode(bool download)
{
    QPushButton *left = m_markFileBtn->leftButton();
    const QString text = download ? tr(kDownloadMarkText) : tr(kUploadMarkText);
    if (left->text() == text)
        return;
    left->setText(text);
    if (download) {
        disconnect(left, &QPushButton::clicked, this, &viewDataSetPgae::slotshowMarkFileTipDialog);
        connect(left, &QPushButton::clicked, this, &viewDataSetPgae::slotsExportPic, Qt::UniqueConnection);
    } else {
        disconnect(left, &QPushButton::clicked, this, &viewDataSetPgae::slotsExportPic);
        connect(left, &QPushButton::clicked, this, &viewDataSetPgae::slotshowMarkFileTipDialog,
                Qt::UniqueConnection);
    }
}

void viewDataSetPgae::changeMarkFileOperateBtn(CComboButton *button)
{
    if (!button)
        return;
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    if (kind == 0 || kind == 1) {
        button->hide();
    } else if (kind == 2 || kind == 3) {
        button->show();
        button->rightButton()->show();
        button->setFixedWidth(150);
    } else {
        // Here only the left half is left, in a narrower button. The menu goes with the right
        // half, so the user cannot switch between upload and download.
        button->rightButton()->hide();
        button->setFixedWidth(128);
        button->show();
    }
}

void viewDataSetPgae::slotshowMarkFileTipDialog()
{
    const int type = CDataCenter::instance()->getApplicationType();
    if (type == 1 || type == 2 || type == 5) {
        emit skipTo_MaualMark_Widget(m_dataSetId);
        return;
    }
    BrowsingActions::showMarkFileTip(this,
                                     utf8("上传要求:\n1、进行模型训练前，要保证每个标签下的图片不少于40张;\n"
                                          "2、标注文件存储路径：图片文件夹/Result/json格式文件。"),
                                     [this]() { slotUploadMarkFileBtnClicked(); });
}

void viewDataSetPgae::slotsExportPic()
{
    // With an empty filter the answer is used as a folder, here as in BatchUpload; with a filter
    // such as *.zip it is used as a file. An empty answer ends the action without a message.
    const QString folder = chooseFile(tr("请选择图片保存路径..."), QString());
    if (folder.isEmpty())
        return;
    QString error;
    if (CDataCenter::instance()->ExportDataSetMark(m_dataSet, folder, error))
        showSuccInfo(tr("开始下载标注文件"));
    else
        showErrInfo(error);
}

// ---- Batch work, deletion and automatic marks -----------------------------------

void viewDataSetPgae::createBatchMenu(CIconTextPushButton *button)
{
    // A menu already on the button is extended; the cast also gives null for a menu of another
    // class, which is then replaced. The actions are children of the menu and are deleted with it.
    CMenu *menu = qobject_cast<CMenu *>(button->menu());
    if (!menu)
        menu = new CCheckMenu(button);
    auto *remove = new QAction(QIcon(QStringLiteral(":/picture/Resources/picture/Delete.svg")), tr("批量删除（json）"), menu);
    auto *upload = new QAction(QIcon(QStringLiteral(":/picture/Resources/picture/common_upload.svg")), tr("批量上传文件"), menu);
    connect(remove, &QAction::triggered, this, &viewDataSetPgae::BatchDelete);
    connect(upload, &QAction::triggered, this, &viewDataSetPgae::BatchUpload);
    menu->addAction(remove);
    menu->addAction(upload);
    if (button->menu() != menu)
        button->setMenu(menu);
}

void viewDataSetPgae::createAutoMarkMenu(QPushButton *button)
{
    CMenu *menu = qobject_cast<CMenu *>(button->menu());
    if (!menu)
        menu = new CCheckMenu(button);
    const QIcon icon(QStringLiteral(":/picture/Resources/picture/exportAuth.svg"));
    auto *accept = new QAction(icon, tr("确认全部自动标注结果"), menu);
    auto *reject = new QAction(icon, tr("删除全部自动标注结果"), menu);
    connect(accept, &QAction::triggered, this, &viewDataSetPgae::confirmAllMarkResult);
    connect(reject, &QAction::triggered, this, &viewDataSetPgae::deleteAllMarkResult);
    menu->addAction(accept);
    menu->addAction(reject);
    if (button->menu() != menu)
        button->setMenu(menu);
}

void viewDataSetPgae::BatchUpload()
{
    const QString folder = chooseFile(tr("选择需要上传的文件夹"), QString());
    if (folder.isEmpty())
        return;
    CDataCenter::instance()->BatchUploadMarkFile(m_dataSet, folder.toStdString());
    // The page is reset before the signal, so that whoever shows another page in answer finds this
    // one already cleared.
    clearTipsView();
    emit signalReturnToPrimaryWidget();
    showSuccInfo(tr("图片开始批量上传"));
}

void viewDataSetPgae::BatchDelete()
{
    const QString path = chooseFile(tr("选择需要删除的标注文件"), QStringLiteral("*.json *.JSON"));
    if (path.isEmpty())
        return;
    CDataCenter::instance()->BatchDeleteFileByMarkFile(m_dataSet, path.toStdString());
    // The deletion runs in the background and reports no outcome.
    ReloadPic();
    showSuccInfo(tr("图片删除成功"));
}

// The list is reloaded after a failure too, so that it shows what the platform holds now.
// ReloadPic goes back to the first tab.
void viewDataSetPgae::optMarkResult(int operation)
{
    std::string error;
    if (!CDataCenter::instance()->OptAutoMarkResultAPI(m_dataSet.dataSetID, static_cast<OptMarkResult>(operation),
                                                      error))
        showErrInfo(QString::fromStdString(error));
    ReloadPic();
}

void viewDataSetPgae::confirmAllMarkResult(bool)
{
    optMarkResult(OPT_MARK_ACCEPT_ALL);
}

void viewDataSetPgae::deleteAllMarkResult(bool)
{
    optMarkResult(OPT_MARK_REJECT_ALL);
}

// Deletes the files of the given positions on the platform and, only if that succeeded, takes the
// positions out of the store. Returns false when there was nothing to delete or the platform
// refused.
bool viewDataSetPgae::deleteFiles(const QList<int> &ids)
{
    QStringList fileIds;
    for (int id : ids) {
        // A placeholder has no file yet: nothing to delete for it.
        const std::string fileId = findPicInfo(id).fileID;
        if (!fileId.empty())
            fileIds << QString::fromStdString(fileId);
    }
    if (fileIds.isEmpty())
        return false;
    std::string error;
    // The number sent is that of the joined file ids, not of the positions. Example: for 4, 5 and
    // 6, where 5 is still a placeholder, two ids are joined and the count is 2.
    if (!CDataCenter::instance()->DeleteDataSetFile(m_dataSetId, fileIds.join(QLatin1Char(',')).toStdString(),
                                                   fileIds.size(), error)) {
        showErrInfo(QString::fromStdString(error));
        return false;
    }
    showSuccInfo(tr("删除成功"));
    for (int id : ids)
        deleteParticularIndexPicture(id);
    return true;
}

void viewDataSetPgae::slotsDeleteBtnClicked(int PicID)
{
    if (m_store.isEmpty())
        return;
    if (!deleteFiles({PicID}))
        return;
    updateFilterTabs();
    ReloadPicView();
}

// Removes the entry without moving the others up, which leaves a gap in the positions. Both
// callers of deleteFiles therefore follow a success with ReloadPicView.
bool viewDataSetPgae::deleteParticularIndexPicture(int PicID)
{
    return m_store.remove(PicID) > 0;
}

void viewDataSetPgae::slotsMultiSelectBegin()
{
    // The mode is kept in three places: the flag for records still to come, the records already
    // stored, and the thumbnails now showing. All three have to change together, or pictures would
    // lose the mode when a page is turned.
    m_multiSelect = true;
    for (DownloadPicInfo &record : m_store)
        record.multiSelect = true;
    m_flow->setMultiSelectMode(true);
}

void viewDataSetPgae::slotsMultiSelectEnd()
{
    m_multiSelect = false;
    for (DownloadPicInfo &record : m_store)
        record.multiSelect = false;
    m_flow->setMultiSelectMode(false);
    m_selection.clear();
}

// Keeps each position once in m_selection, even if a thumbnail reports itself twice, so that
// deleteFiles does not send the same file id again.
void viewDataSetPgae::slotsMultiDeleteChoosed(bool selected, int PicID)
{
    if (selected && !m_selection.contains(PicID))
        m_selection.append(PicID);
    else if (!selected)
        m_selection.removeAll(PicID);
}

// Checks or unchecks the thumbnails of the current page only. m_selection is not touched here; it
// follows from what the thumbnails report to slotsMultiDeleteChoosed.
void viewDataSetPgae::onSelectAllStateChanged(int state)
{
    const int start = BrowsingPaging::pageStart(m_pageCtrl);
    // The last page may be partly filled. Example: with 23 pictures and a page from 21 to 30, the
    // loop ends at 23 and asks for no positions that do not exist.
    const int end = std::min(BrowsingPaging::pageEnd(m_pageCtrl), m_store.size());
    if (m_store.size() < start)
        return;
    for (int key = start; key <= end; ++key)
        m_flow->setThumbnailChecked(m_store.value(key).PicID, state == Qt::Checked);
}

void viewDataSetPgae::slotsMutiFrmaeDeleteBtnClicked()
{
    if (m_selection.isEmpty() || m_store.isEmpty())
        return;
    // A copy, so that the positions being deleted stay the same while deleteFiles runs, whatever
    // the thumbnails report meanwhile.
    const QList<int> chosen = m_selection;
    if (!deleteFiles(chosen))
        return;
    m_selection.clear();
    ReloadPicView();
    updateFilterTabs();
    // m_selection was emptied before ReloadPicView, which therefore skipped its own reset of the
    // bars; the select-all box is unchecked here instead.
    if (m_multiBar->selectAllState() == Qt::Checked)
        m_multiBar->setSelectAllState(0);
}

// ---- Tag search -----------------------------------------------------------------------

void viewDataSetPgae::GetCurretSetTagInfo(DataSetVerInfo record)
{
    // Answered as the filter counts are: the tags of a set-up or a request
    // started meanwhile are the ones the search offers.
    const QPointer<viewDataSetPgae> self(this);
    // m_setUps is only read, since a lookup belongs to a set-up and does not start one. m_tagAsks
    // numbers the lookups themselves: if lookup 4 begins while 3 waits, 3 finds the counter at 4
    // and discards its tags.
    const quint64 setUp = m_setUps;
    const quint64 ask = ++m_tagAsks;
    _DataSetTagInfo_ tags;
    {
        CUserInputInWaits userInput;
        CDataCenter::instance()->getDataSetTag(record, tags, false);
    }
    if (!self || m_setUps != setUp || m_tagAsks != ask)
        return;
    const int type = CDataCenter::instance()->getApplicationType();
    if (type == 2)
        saveSearchString(tags.blendTags);
    else if (type == 1 || type == 4)
        saveSearchString(tags.basicTags);
}

void viewDataSetPgae::saveSearchString(std::vector<_BlendOfBlendTag_> tags)
{
    BrowsingPaging::fillSearchLineWithTags(m_searchLine, m_searchTable, tags);
}

void viewDataSetPgae::saveSearchString(std::vector<BasicTag> tags)
{
    BrowsingPaging::fillSearchLineWithTags(m_searchLine, m_searchTable, tags);
}

void viewDataSetPgae::onSearchButtonClicked()
{
    DownloadPicParam request;
    // Asked before anything is reset, so a text that takeSearch refuses leaves the present list
    // untouched.
    if (!takeSearch(m_searchLine->text(), m_requestedState, request))
        return;
    clearLoacalTipsView();
    updateViewState(request);
}

void viewDataSetPgae::onSearch(int)
{
    onSearch(m_searchLine->text());
}

void viewDataSetPgae::onSearch(const QString &text)
{
    DownloadPicParam request;
    if (!takeSearch(text, m_requestedState, request))
        return;
    m_listShown = false;
    BrowsingPaging::stopList(m_store, m_flow);
    resetMultiSelectBar();
    updateViewState(request);
}

// Typing does not search; only emptying the line acts, by bringing back the full list of the
// current filter. The search tag is cleared first, because showPicInfo would otherwise put it into
// the new request.
void viewDataSetPgae::searchTextChanged(const QString &text)
{
    if (!text.isEmpty())
        return;
    m_searchTagId.clear();
    m_searchTagName.clear();
    showPicInfo(m_dataSet.dataSetID, QString(), QString(), QString(), m_requestedState);
}

// ---- Marking -----------------------------------------------------------------------------

void viewDataSetPgae::slotsMarkBtnClicked()
{
    switch (CDataCenter::instance()->getApplicationType()) {
    case 1:
        slotSelectManualMarkType();
        break;
    case 2:
    case 5:
        emit skipTo_ObjectCheck_PicMarkWidget(m_dataSet.dataSetID);
        break;
    case 3:
        emit skipTo_MultiTips_PicMarkWidget(m_dataSet.dataSetID);
        break;
    case 4:
        // Waiting marks count as well as confirmed ones: with 0 marked and 3 waiting the tool
        // opens directly in the set's shape. Only a set with neither is asked for a shape.
        if (m_markedCount > 0 || m_waitingCount > 0)
            OpenMarquellExe(m_dataSet.taggingMode);
        else
            slotSelectManualMarkType();
        break;
    default:
        break;
    }
}

// Kind 1 goes straight to the marking page. Kind 4 gets a dialog in which the shape is chosen
// first, and the marking tool opens only after the platform has accepted that shape.
void viewDataSetPgae::slotSelectManualMarkType()
{
    const int type = CDataCenter::instance()->getApplicationType();
    if (type == 1) {
        emit skipTo_ObjectCheck_PicMarkWidget(m_dataSet.dataSetID);
        return;
    }
    if (type != 4)
        return;
    if (m_markTypeChooser) {
        m_markTypeChooser->setParent(nullptr);
        delete m_markTypeChooser;
        m_markTypeChooser = nullptr;
    }
    delete m_markTypeDialog;
    m_markTypeDialog = new CDialogWithBottom(this);
    m_markTypeDialog->setObjectName(QStringLiteral("m_CDialogWithBottom"));
    m_markTypeDialog->setWindowModality(Qt::ApplicationModal);
    m_markTypeDialog->SetCloseBtnVisible(false);
    m_markTypeDialog->SetTitle(tr("标注示例说明"));
    m_markTypeDialog->SetConfirmBtnVisible(true);
    m_markTypeDialog->SetConfirmBtnText(tr("开始标注"));
    m_markTypeDialog->SetCancelBtnVisible(false);
    m_markTypeDialog->setFixedSize(700, 435);
    m_markTypeDialog->setTitleContentsMargins(25, 0, 0, 8);
    m_markTypeDialog->setTitleHeight(44);
    auto *column = new QVBoxLayout(m_markTypeDialog->GetSetUpUiWidget());
    column->setContentsMargins(0, 0, 0, 0);

    m_markTypeChooser = new selectMarkTypeWidget(m_markTypeDialog->GetSetUpUiWidget());
    connect(m_markTypeDialog->GetConfirmBtn(), &QPushButton::clicked, this, [this]() {
        const auto shape = static_cast<MARKTYPE>(m_markTypeChooser->getMarkType());
        // Once marks exist the platform keeps the data set's shape; the tool
        // must not then produce marks of another shape.
        if (!CDataCenter::instance()->ModifyDateSetMarkTypeAPI(m_dataSet.dataSetID, shape)) {
            showErrInfo(utf8(kMarkShapeRefused));
            return;
        }
        // Remembered only after the platform has agreed, so the next dialog preselects the
        // accepted shape and slotsMarkBtnClicked passes it on.
        m_dataSet.taggingMode = shape;
        OpenMarquellExe(shape);
    }, Qt::UniqueConnection);
    m_markTypeChooser->setFixedSize(700, 334);
    m_markTypeChooser->setTitleText(
        tr("单个模型的标注过程中只可采用一种标注方式，请根据标注内容选择合适的标注方式"));
    m_markTypeChooser->setMarkType(m_dataSet.taggingMode);
    m_markTypeChooser->setOptionEnabled(true);
    auto *row = new QHBoxLayout;
    row->addItem(new QSpacerItem(30, 19, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(m_markTypeChooser);
    column->addLayout(row);
    // Blocks until the dialog is closed; the function connected to the confirm button runs inside
    // this call and reads the chooser through the member.
    m_markTypeDialog->exec();
}

// Opens the marking tool and returns true only if it was started. The tags and the shape are
// handed over by configTag before the start, and a tool already running is refused, as the user
// must first save and close it.
bool viewDataSetPgae::OpenMarquellExe(MARKTYPE shape)
{
    if (CDataCenter::instance()->IsMarquellRunning()) {
        showErrInfo(tr("图片标注程序正在运行，请保存并关闭图片标注程序"));
        return false;
    }
    DataSetVerInfo record;
    if (!CDataCenter::instance()->getDataSetByID(m_dataSet.dataSetID, record))
        return false;
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(record, tags, false);
    std::string error;
    if (!CDataCenter::instance()->configTag(tags, shape, error)) {
        showErrInfo(QString::fromStdString(error));
        return false;
    }
    if (!CDataCenter::instance()->openMarquell())
        return false;
    emit openMarquellExeSucc();
    return true;
}

// Only kind 1 edits its tags in a dialog over this page. For the others the page is cleared and
// the signal asks for the separate tag page.
void viewDataSetPgae::setTipsView()
{
    if (CDataCenter::instance()->getApplicationType() != 1) {
        clearTipsView();
        emit skiptToSetTipsViewWidget(m_dataSet.dataSetID);
        return;
    }
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(m_dataSet, tags, false);
    // In the order of the marking page's manager, a tag made here on top.
    tags.basicTags = taglistorder::newestFirst(tags.basicTags);
    delete m_tagDialog;
    m_tagDialog = new CBaseDialog(this);
    m_tagDialog->setObjectName(QStringLiteral("m_BaseDialog"));
    m_tagDialog->setWindowModality(Qt::ApplicationModal);
    m_tagDialog->setFixedSize(481, 660);
    m_tagDialog->HideTitle();
    auto *chooser = new singleTagPopWidget(m_tagDialog->GetSetUpUiWidget());
    chooser->setFixedSize(481, 660);
    connect(chooser, SIGNAL(CloseBtnClicked()), m_tagDialog, SLOT(accept()));
    // Its close button only closes it: so do Escape and a close of the window.
    m_tagDialog->setEscapeRejectsWithoutButton(true);
    chooser->InitDtataSet(m_dataSet.dataSetID, tags, 1);
    chooser->setTagEditable(true);
    m_tagDialog->show();
}

void viewDataSetPgae::slotsSkipToStatisticsPanel()
{
    emit skipTo_DataQualityDiagnosis_Widget(m_dataSetId);
}
