/*
 * Switches a stack of pages for one kind of data set: the list or the empty page at the first
 * level, then creation, pictures or failed uploads, then tags. Choosing a kind goes through
 * slotSelectedTypeChanged, which sets the kind and resets everything to the first level. From
 * there m_pageHistory and the crumbs grow together, one entry per level, and a slot opening a
 * deeper page calls recordPage before anything else. Going back, by crumb, button or cancel, runs
 * through slotsCrumbNodeClicked, which shortens both. Code that changes one of the two must change
 * the other as well, or goBack will pick the wrong level.
 */
#include "eds/CEDSPrimaryWidget.h"

#include "data-set-creation/CMixedModelAddTipsPrimaryContent.h"
#include "data-set-creation/CPrimaryShowContent.h"
#include "data-set-management/showUpLoadFailedPicture.h"
#include "eds/CEDSDataSetCreate.h"
#include "eds/CEDSDataSetTableView.h"
#include "eds/EDSNODataSetWidget.h"
#include "eds/EDSViewDataSetPgae.h"
#include "hub/CDataCenter.h"
#include "hub/widgets/AICrumb.h"

#include "CIconPushButton.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QStackedWidget>

namespace {

// Text of the first crumb, which stays in place while deeper ones come and go.
const char kListTitle[] = "数据集列表";

// Maps a piece of a title to the pair of values that identifies the kind.
struct TitleKind
{
    // UTF-8 text looked for anywhere inside the title, not compared with the whole of it.
    const char *text;
    int type;
    // Tells apart the entries that share DATASET_BLEND.
    int birdType;
};

// In this order: "混合模型" must not catch the two mixed sub-kinds' titles,
// which do not contain it.
const TitleKind kTitleKinds[] = {
    {"物体检测模型", DATASET_DETECTION, BIRD_TYPE_BLEND_DETECTION},
    {"混合模型", DATASET_BLEND, BIRD_TYPE_BLEND},
    {"混合-分类模型", DATASET_BLEND, BIRD_TYPE_ONE_LEVEL},
    {"混合-检测模型", DATASET_BLEND, BIRD_TYPE_BLEND_DETECTION},
    {"图像文字识别模型", DATASET_OCR, BIRD_TYPE_BLEND_DETECTION},
};

} // namespace

// buildForm comes first because initPage uses the widgets it creates. The starting kind equals the
// fallback of kindOfTitle. The list is not asked for rows here; that waits for
// slotSelectedTypeChanged, which also makes the first history entry.
CEDSPrimaryWidget::CEDSPrimaryWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_dataSetType = DATASET_DETECTION;
    m_dataSetBirdType = BIRD_TYPE_BLEND_DETECTION;
    initPage();
}

CEDSPrimaryWidget::~CEDSPrimaryWidget() = default;

// The first entry found in the title wins, and a title that matches none counts as detection. For
// example "混合-检测模型素材" fails the first three entries and matches the fourth, giving DATASET_BLEND
// with BIRD_TYPE_BLEND_DETECTION.
void CEDSPrimaryWidget::kindOfTitle(const QString &title, int &type, int &birdType)
{
    type = DATASET_DETECTION;
    birdType = BIRD_TYPE_BLEND_DETECTION;
    for (const TitleKind &kind : kTitleKinds) {
        if (title.contains(QString::fromUtf8(kind.text))) {
            type = kind.type;
            birdType = kind.birdType;
            return;
        }
    }
}

void CEDSPrimaryWidget::buildForm()
{
    resize(1064, 299);
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("CEDSPrimaryWidget"));
    setWindowTitle(QStringLiteral("CEDSPrimaryWidget"));

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_6"));
    outer->setSpacing(6);
    outer->setContentsMargins(0, 9, 0, 0);
    auto *headerRow = new QGridLayout;
    headerRow->setObjectName(QStringLiteral("gridLayout_4"));
    headerRow->setSpacing(6);
    headerRow->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    auto *header = new QGridLayout;
    header->setObjectName(QStringLiteral("gridLayout"));
    header->setSpacing(6);
    auto *titleRow = new QGridLayout;
    titleRow->setObjectName(QStringLiteral("gridLayout_3"));
    titleRow->setSpacing(6);
    m_returnButton = new Lumafold::CIconPushButton(this);
    m_returnButton->setObjectName(QStringLiteral("ReturnIconButton"));
    m_returnButton->setFixedSize(32, 32);
    titleRow->addWidget(m_returnButton, 0, 0);
    m_crumb = new AICrumb(this);
    m_crumb->setObjectName(QStringLiteral("crumb"));
    m_crumb->setFixedHeight(24);
    m_crumb->setFrameShape(QFrame::StyledPanel);
    m_crumb->setFrameShadow(QFrame::Raised);
    titleRow->addWidget(m_crumb, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    auto *labels = new QGridLayout;
    labels->setObjectName(QStringLiteral("gridLayout_2"));
    labels->setSpacing(6);
    // The text of both labels is a placeholder until slotSelectedTypeChanged fills them in.
    m_typeNameInfo = new QLabel(QStringLiteral("TextLabel"), this);
    m_typeNameInfo->setObjectName(QStringLiteral("typeNameInfo_qlb"));
    m_typeNameInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_typeNameInfo->setMaximumHeight(20);
    labels->addWidget(m_typeNameInfo, 0, 0);
    labels->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    m_concreteInfo = new QLabel(QStringLiteral("TextLabel"), this);
    m_concreteInfo->setObjectName(QStringLiteral("concreteInfo_qlb"));
    m_concreteInfo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_concreteInfo->setMaximumHeight(20);
    labels->addWidget(m_concreteInfo, 2, 0);
    titleRow->addLayout(labels, 0, 2);
    // The labels take the width; in the deeper look the crumb keeps to the left.
    titleRow->setColumnStretch(2, 1);
    header->addLayout(titleRow, 0, 0);
    header->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed), 1, 0);
    m_line = new QFrame(this);
    m_line->setObjectName(QStringLiteral("line"));
    m_line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_line->setMaximumHeight(1);
    m_line->setFrameShape(QFrame::StyledPanel);
    m_line->setFrameShadow(QFrame::Raised);
    header->addWidget(m_line, 2, 0);
    headerRow->addLayout(header, 0, 1);
    headerRow->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    outer->addLayout(headerRow, 0, 0);

    auto *body = new QGridLayout;
    body->setObjectName(QStringLiteral("gridLayout_5"));
    body->setSpacing(6);
    body->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 0);
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    m_stack->setMinimumSize(0, 0);
    body->addWidget(m_stack, 0, 1, 2, 1);
    body->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 2);
    outer->addLayout(body, 1, 0);
    outer->setRowStretch(1, 1);

    // The pages are created without a parent; adding them to the stack below makes it their owner.
    m_createPage = new CEDSDataSetCreate(nullptr);
    m_createPage->setObjectName(QStringLiteral("CEDSDataSetCreateWidget"));
    m_listPage = new CEDSDataSetTableView(nullptr);
    m_listPage->setObjectName(QStringLiteral("CEDSDataSetTableViewWidget"));
    m_picturePage = new EDSViewDataSetPgae(nullptr);
    m_picturePage->setObjectName(QStringLiteral("CEDSViewDataSetPgae"));
    m_noDataSetPage = new EDSNODataSetWidget(nullptr);
    m_noDataSetPage->setObjectName(QStringLiteral("CEDSNODataSetPage"));
    m_failedPage = new showUpLoadFailedPicture(nullptr);
    m_failedPage->setObjectName(QStringLiteral("CEDSUpLoadFailedPicture"));
    m_detectionTags = new CPrimaryShowContent(nullptr);
    m_detectionTags->setObjectName(QStringLiteral("CEDSPrimaryContents"));
    m_mixedTags = new CMixedModelAddTipsPrimaryContent(nullptr);
    m_mixedTags->setObjectName(QStringLiteral("CEDSMixedPrimaryContents"));
    // The order here fixes each page's stack index. The page constants are handed straight to
    // setCurrentIndex, so a page added or moved here needs the same change in them.
    for (QWidget *page : std::initializer_list<QWidget *>{m_createPage, m_listPage, m_picturePage, m_noDataSetPage,
                                                          m_failedPage, m_detectionTags, m_mixedTags})
        m_stack->addWidget(page);
}

// Sets the first-level look and connects the pages. The pages do not switch the stack themselves:
// they emit signals, and the slots here keep the stack, the crumbs and the history in step.
void CEDSPrimaryWidget::initPage()
{
    m_returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    m_returnButton->setIconSize(QSize(32, 32));
    m_returnButton->hide();
    m_returnButton->showHoverCursor(true);
    m_line->show();
    m_line->setStyleSheet(QStringLiteral("border:none;border-top:1px solid rgba(0, 0, 0, 0.12); "));
    m_crumb->hide();
    m_crumb->setEllipsisMode(true);
    // The root crumb is set once; keepCrumbs is called with at least 1, so it survives every
    // return.
    m_crumb->setCrumbList({tr(kListTitle)});
    m_stack->setCurrentWidget(m_listPage);

    connect(m_listPage, &CEDSDataSetTableView::signCreateDataSetViewClicked, this,
            &CEDSPrimaryWidget::slotsCreateDataSetBtnClicked);
    connect(m_listPage, &CEDSDataSetTableView::signalsingleSetViewed, this, &CEDSPrimaryWidget::slotsingleSetViewed);
    connect(m_listPage, &CEDSDataSetTableView::signalSkipToUploadFailedPicture, this,
            &CEDSPrimaryWidget::slotSkipshowUpLoadFailedPicture);
    connect(m_listPage, &CEDSDataSetTableView::signalListEmptied, this, &CEDSPrimaryWidget::slotListEmptied);
    connect(m_crumb, &AICrumb::sig_nodeSelected, this, &CEDSPrimaryWidget::slotsCrumbNodeClicked);
    connect(m_createPage, &CEDSDataSetCreate::signalCancelBtnClicked, this, &CEDSPrimaryWidget::slotsCancelBtnClicked);
    connect(m_createPage, &CEDSDataSetCreate::signalCreateSuccess, this, &CEDSPrimaryWidget::slotGoToViewDataSet);
    connect(m_noDataSetPage, &EDSNODataSetWidget::SwitchToDataSetCreateWidget, this,
            &CEDSPrimaryWidget::slotsCreateDataSetBtnClicked);
    // Handled like a cancel: the user goes back to the first level, where the list is asked for
    // again.
    connect(m_failedPage, &showUpLoadFailedPicture::signalReloadClassfyPicture, this,
            &CEDSPrimaryWidget::slotsCancelBtnClicked);
    connect(m_returnButton, &QPushButton::clicked, this, &CEDSPrimaryWidget::goBack);
    connect(m_picturePage, &EDSViewDataSetPgae::skiptToSetTipsViewWidget, this,
            &CEDSPrimaryWidget::skipToSetTipsViewWithAlreadySetID);
    // The signal's argument is taken as the index of the crumb to return to, here and for the
    // mixed tags page.
    connect(m_detectionTags, &CPrimaryShowContent::signalChangeToSecondLevelView, this,
            &CEDSPrimaryWidget::slotsCrumbNodeClicked);
    connect(m_mixedTags, &CMixedModelAddTipsPrimaryContent::signalChangeToSecondLevelView, this,
            &CEDSPrimaryWidget::slotsCrumbNodeClicked);
}

QStringList CEDSPrimaryWidget::crumbTitles() const
{
    return m_crumb->crumbTexts();
}

// The stack index doubles as the page constant, so the result can be compared with ListPage and
// the others.
int CEDSPrimaryWidget::currentPage() const
{
    return m_stack->currentIndex();
}

// Returns false when the page is already the last one recorded, and the callers then leave
// everything alone. A second request for the page being shown therefore adds no second crumb.
bool CEDSPrimaryWidget::recordPage(int page)
{
    if (!m_pageHistory.isEmpty() && m_pageHistory.last() == page)
        return false;
    m_pageHistory.append(page);
    return true;
}

// Drops levels from the end until at most count are left in both the crumbs and the history. With
// list, pictures and tags open, keepCrumbs(2) leaves list and pictures.
void CEDSPrimaryWidget::keepCrumbs(int count)
{
    while (m_crumb->count() > count)
        m_crumb->removeCrumb(m_crumb->count() - 1);
    while (m_pageHistory.size() > count)
        m_pageHistory.removeLast();
}

// Only turns the stack; recording the page and adding its crumb are up to the caller.
void CEDSPrimaryWidget::showPage(int page)
{
    m_stack->setCurrentIndex(page);
}

// The kind's labels and the line belong to the first level, the crumbs and the return button to
// the deeper ones, so the two groups are shown in turn.
void CEDSPrimaryWidget::showFirstLevelLook(bool firstLevel)
{
    m_typeNameInfo->setVisible(firstLevel);
    m_concreteInfo->setVisible(firstLevel);
    m_line->setVisible(firstLevel);
    m_crumb->setVisible(!firstLevel);
    m_returnButton->setVisible(!firstLevel);
}

// Drops all deeper levels and asks for the list again. The history is emptied altogether, not cut
// to one entry, because the first page may now be a different one.
void CEDSPrimaryWidget::firstLevelReturn()
{
    keepCrumbs(1);
    m_pageHistory.clear();
    // True only means that the rows were asked for. If the kind turns out to have none,
    // slotListEmptied replaces the list with the empty page later.
    const int page = m_listPage->showSetInfo() ? ListPage : NoDataSetPage;
    showPage(page);
    m_pageHistory.append(page);
    showFirstLevelLook(true);
}

// Starts over with another kind, whatever page was open before.
void CEDSPrimaryWidget::slotSelectedTypeChanged(QString typeNameInfo, QString concreteInfo)
{
    m_typeNameInfo->setStyleSheet(QStringLiteral("color:rgba(0,0,0,0.9);font-family: Microsoft YaHei UI;"
                                                 "font-weight:bold;font-size:16px;line-height: 24px;"));
    m_typeNameInfo->setText(typeNameInfo);
    m_concreteInfo->setStyleSheet(QStringLiteral("color:rgba(0,0,0,0.7);font-family: Microsoft YaHei UI;"
                                                 "font-size:12px;line-height: 18px;"));
    m_concreteInfo->setText(concreteInfo);
    m_createPage->resetPage();
    kindOfTitle(typeNameInfo, m_dataSetType, m_dataSetBirdType);
    // The list must know the new kind before firstLevelReturn, which makes it ask for its rows.
    m_listPage->setDataSetType(m_dataSetType, m_dataSetBirdType);
    firstLevelReturn();
}

// Goes back to the level of the given crumb: 0 is the first level and 1 the page opened from it.
// Any other index does nothing.
void CEDSPrimaryWidget::slotsCrumbNodeClicked(int Index)
{
    // With a single crumb the first level is already showing, so only its look is restored.
    if (m_crumb->count() <= 1) {
        m_crumb->hide();
        m_typeNameInfo->show();
        m_concreteInfo->show();
        return;
    }
    if (Index == 0) {
        firstLevelReturn();
        // Comes after firstLevelReturn: should the call lead back here through
        // signalCancelBtnClicked, just one crumb is left and the check at the top ends it.
        m_createPage->slotsClickCancelBtn();
        m_createPage->resetPage();
        return;
    }
    // With exactly two crumbs, index 1 is the page being shown and there is nowhere to go.
    if (Index == 1 && m_crumb->count() > 2) {
        keepCrumbs(2);
        // The second level may hold different pages, so the history decides which one returns;
        // ListPage stands in if the entry is absent.
        const int page = m_pageHistory.value(1, ListPage);
        showPage(page);
        // The pictures are loaded afresh, so the page does not show what it held before the deeper
        // page was opened.
        if (page == PicturePage) {
            m_picturePage->clearPage();
            m_picturePage->reloadPage();
        }
    }
}

void CEDSPrimaryWidget::slotsCancelBtnClicked()
{
    slotsCrumbNodeClicked(0);
}

// The last history entry is the current page, so the one before it sits at size - 2: three levels
// give crumb 1, two give crumb 0. At the first level nothing happens.
void CEDSPrimaryWidget::goBack()
{
    if (m_pageHistory.size() >= 2)
        slotsCrumbNodeClicked(m_pageHistory.size() - 2);
}

// Reached from both the list and the empty page, so the entry below this one in the history may be
// either.
void CEDSPrimaryWidget::slotsCreateDataSetBtnClicked()
{
    if (!recordPage(CreatePage))
        return;
    m_createPage->resetPage();
    m_typeNameInfo->hide();
    m_concreteInfo->hide();
    m_crumb->show();
    showPage(CreatePage);
    m_crumb->addCrumb(tr("创建数据集"));
    // The page is reset first and then given the current kind, so a kind chosen since its last use
    // takes effect.
    m_createPage->setDataSetType(static_cast<DATASET_TYPE>(m_dataSetType),
                                 static_cast<DATASET_BIRD_TYPE>(m_dataSetBirdType));
    m_createPage->initUploadView();
    m_returnButton->show();
    m_line->hide();
}

// Opens the pictures of one data set as the second level, with the set's name as its crumb.
void CEDSPrimaryWidget::slotsingleSetViewed(int setID, QString setTipsID, QString setName)
{
    if (!recordPage(PicturePage))
        return;
    m_crumb->show();
    m_typeNameInfo->hide();
    m_concreteInfo->hide();
    // This also removes the entry recordPage has just added, hence the append that follows. From
    // the list alone the history goes to list and pictures, back to list, then to list and
    // pictures again. Without the append it would be one shorter than the crumbs and goBack would
    // do nothing.
    keepCrumbs(1);
    m_pageHistory.append(PicturePage);
    m_crumb->addCrumb(setName);
    showPage(PicturePage);
    m_picturePage->setDataSetType(static_cast<DATASET_TYPE>(m_dataSetType),
                                  static_cast<DATASET_BIRD_TYPE>(m_dataSetBirdType));
    m_picturePage->showPicInfo(setID, setTipsID, setName);
    m_returnButton->show();
    m_line->hide();
}

// Adds the tag page on top of the picture page that asked for it. The labels and the line are
// already hidden at that point, so only the return button is shown here. Any page other than
// DetectionTagsPage is treated as the mixed one.
void CEDSPrimaryWidget::openTagPage(int page, int DatasetID)
{
    if (!recordPage(page))
        return;
    m_crumb->addCrumb(tr("设置标签"));
    showPage(page);
    if (page == DetectionTagsPage)
        m_detectionTags->showWiddgetWithAlreadySet(DatasetID);
    else
        m_mixedTags->showWiddgetWithAlreadySet(DatasetID);
    m_returnButton->show();
}

// Picks the tag page by the kind held in CDataCenter, not by this widget's own members. Detection
// and mixed detection share one page, and plain mixed has its own. For other kinds, such as
// DATASET_OCR, no page opens and the history stays unchanged.
void CEDSPrimaryWidget::skipToSetTipsViewWithAlreadySetID(int DatasetID)
{
    CDataCenter *center = CDataCenter::instance();
    const int type = center->getDataSetType();
    const int bird = center->getDataSetBirdType();
    if (type == DATASET_DETECTION || (type == DATASET_BLEND && bird == BIRD_TYPE_BLEND_DETECTION))
        openTagPage(DetectionTagsPage, DatasetID);
    else if (type == DATASET_BLEND && bird == BIRD_TYPE_BLEND)
        openTagPage(MixedTagsPage, DatasetID);
}

// Opens the failed uploads of one data set directly above the list, so going back leads to the
// first level.
void CEDSPrimaryWidget::slotSkipshowUpLoadFailedPicture(int setID)
{
    if (!recordPage(FailedUploadPage))
        return;
    showPage(FailedUploadPage);
    m_crumb->addCrumb(tr("查看上传失败图片"));
    m_failedPage->showParticularPicInfo(setID);
    showFirstLevelLook(false);
}

// After a successful creation the list is asked for again, since its old rows predate the new data
// set.
void CEDSPrimaryWidget::slotGoToViewDataSet()
{
    firstLevelReturn();
}

void CEDSPrimaryWidget::slotListEmptied()
{
    // The kind has no data set (the last one was deleted, or the list read
    // came back empty): the first level is the empty page. A user who left
    // the list while it was read stays where he went.
    if (currentPage() != ListPage)
        return;
    keepCrumbs(1);
    // The list's entry is replaced, not followed, by the empty page. The history then still has
    // one entry for the one crumb, and a creation started from here becomes the second level.
    m_pageHistory = {NoDataSetPage};
    showPage(NoDataSetPage);
    showFirstLevelLook(true);
}
