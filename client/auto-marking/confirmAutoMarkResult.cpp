/*
 * Lets the user go through the downloaded pictures of one data set, correct their marks and save
 * them one picture at a time. showAutoMarkResult loads the record, the tag tree and the picture
 * list and sets the pager, whose index signal puts a picture into the mark tool. A click in the
 * tree gives the mark tool its tag, and confirmMarkResult takes the marks back and sends them
 * through CDataCenter. m_currentIndex ties these steps together: it indexes m_pictures and is -1
 * until the pager reports a picture. Other pages are requested by signal from whoever owns this
 * widget.
 */
#include "auto-marking/confirmAutoMarkResult.h"

#include "auto-marking/AutoMarkResources.h"
#include "auto-marking/MarkTagTree.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "hub/widgets/CPictureTabPager.h"
#include "mark-editing/MarkWidget.h"

#include "CLabel.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CTreeView.h"
#include "Tarnet.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSpacerItem>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Used both by the pager and by the page arithmetic in showAutoMarkResult; with two different
// sizes they would disagree on where a page ends.
constexpr int kConfirmPageSize = 8;
// Compared byte for byte with label names, which this code treats as UTF-8, so this source has to
// be compiled as UTF-8 too.
const char kNoTargetName[] = "无目标";

// A file name that is not in the resources gives an icon that draws nothing, without any error.
QIcon confirmTagIcon(const char *file)
{
    return QIcon(QStringLiteral(":/picture/Resources/picture/") + QString::fromLatin1(file));
}

}  // namespace

confirmAutoMarkResult::confirmAutoMarkResult(QWidget *parent)
    : QWidget(parent)
{
    initAutoMarkResources();
    // The order matters: buildForm creates the background and the tree view, initWidget places the
    // mark tool over that background, and initTreeView puts a model on that tree view. The pager
    // exists only after initWidget, so its settings and connections come last.
    buildForm();
    initWidget();
    initTreeView();
    m_pager->setPageMode(1);
    m_pager->setArrowStyle(2);
    m_pager->setPageSize(kConfirmPageSize);
    connect(m_pager, &CPictureTabPager::changeShowPicIndex, this, &confirmAutoMarkResult::SlotShowAppointIndexPicture);
    connect(m_pager, &CPictureTabPager::prePage, this, &confirmAutoMarkResult::SlotPrePagePic);
    connect(m_pager, &CPictureTabPager::nextPage, this, &confirmAutoMarkResult::SlotNextPagePic);
    connect(m_targetBtn, &QPushButton::clicked, this, &confirmAutoMarkResult::slotsTargetBtnClicked);
    connect(m_confirmBtn, &QPushButton::clicked, this, &confirmAutoMarkResult::confirmMarkResult);
}

confirmAutoMarkResult::~confirmAutoMarkResult()
{
    // Both are children of this widget and would be deleted by QWidget's destructor anyway.
    // Deleting them here ends them while this object's own members still exist; a deleted child
    // leaves its parent's list, so it is not deleted twice.
    delete m_markTool;
    delete m_pager;
}

void confirmAutoMarkResult::buildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("confirmAutoMarkResult"));
    setWindowTitle(QStringLiteral("confirmAutoMarkResult"));
    resize(1048, 443);

    // The grid has a fixed strip on top, the picture area below it on the left and the tag column
    // on the right. The pager and the mark tool are not in the grid: the spacer and m_background
    // hold their places, and placeChildren lays them over these.
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    // The 72 pixels are the pager's height and must match the values in initWidget and
    // placeChildren, or the pager would cover the picture area or leave a gap above it.
    grid->addItem(new QSpacerItem(20, 72, QSizePolicy::Minimum, QSizePolicy::Fixed), 0, 0);
    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("BackgroundWidget"));
    m_background->setMinimumSize(712, 0);
    m_background->setMaximumSize(16650, 16777215);
    grid->addWidget(m_background, 1, 0);

    auto *side = new QVBoxLayout;
    side->setObjectName(QStringLiteral("verticalLayout"));
    side->setSpacing(0);
    grid->addLayout(side, 1, 1);

    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    titleRow->setSpacing(0);
    titleRow->setContentsMargins(24, 0, 0, 0);
    auto *titleFrame = new QFrame(this);
    titleFrame->setObjectName(QStringLiteral("m_TipsTitleFrame"));
    titleFrame->setFixedSize(240, 36);
    // The object name in the selector keeps the border to the frame itself; a bare rule would also
    // reach the widgets inside it.
    titleFrame->setStyleSheet(
        QStringLiteral("QFrame#m_TipsTitleFrame{border:none;\nborder-bottom: 1px solid #e2e2e2;}"));
    auto *titleInner = new QHBoxLayout(titleFrame);
    titleInner->setObjectName(QStringLiteral("horizontalLayout"));
    titleInner->setSpacing(6);
    titleInner->setContentsMargins(0, 8, 0, 8);
    m_titleLabel = new Lumafold::CLabel(QString::fromUtf8("标签："), titleFrame);
    m_titleLabel->setObjectName(QStringLiteral("confirmTitleLabel"));
    m_titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_titleLabel->setFixedHeight(20);
    titleInner->addWidget(m_titleLabel);
    titleInner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    titleRow->addWidget(titleFrame);
    titleRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    side->addLayout(titleRow);

    auto *targetRow = new QHBoxLayout;
    targetRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    targetRow->setSpacing(0);
    targetRow->setContentsMargins(0, 16, 0, 16);
    targetRow->addItem(new QSpacerItem(17, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_targetBtn = new Lumafold::CPushButton(QString::fromUtf8("设置为无目标"), this);
    m_targetBtn->setObjectName(QStringLiteral("TargetBtn"));
    m_targetBtn->setFixedSize(116, 32);
    targetRow->addWidget(m_targetBtn);
    targetRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    side->addLayout(targetRow);

    auto *treeRow = new QHBoxLayout;
    treeRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    treeRow->setSpacing(0);
    treeRow->addItem(new QSpacerItem(17, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_treeView = new Lumafold::CTreeView(this);
    m_treeView->setObjectName(QStringLiteral("treeView"));
    // Together with the 17 pixel spacer before it this makes 327, the width of the bottom frame,
    // so the line above the confirm button spans the whole column.
    m_treeView->setFixedWidth(310);
    m_treeView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    treeRow->addWidget(m_treeView);
    side->addLayout(treeRow, 1);

    auto *bottomFrame = new QFrame(this);
    bottomFrame->setObjectName(QStringLiteral("m_TitleBottomFrame"));
    bottomFrame->setFixedSize(327, 49);
    bottomFrame->setStyleSheet(
        QStringLiteral("QFrame#m_TitleBottomFrame{border:none;\nborder-top: 1px solid #e2e2e2;}"));
    auto *bottomRow = new QHBoxLayout(bottomFrame);
    bottomRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    bottomRow->setSpacing(0);
    bottomRow->setContentsMargins(24, 9, 0, 8);
    m_confirmBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("确认"), bottomFrame);
    m_confirmBtn->setObjectName(QStringLiteral("MarkResultConfirmBtn"));
    m_confirmBtn->setFixedSize(96, 32);
    bottomRow->addWidget(m_confirmBtn);
    bottomRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    side->addWidget(bottomFrame);
}

void confirmAutoMarkResult::initWidget()
{
    m_pager = new CPictureTabPager(this);
    m_pager->setFixedHeight(72);
    m_markTool = new MarkWidget(this);
    placeChildren();
}

// Runs once at construction and again after a resize, since no layout moves these two widgets. The
// pager takes the full width, including the part above the tag column. The background's geometry
// can be used unchanged because it and the mark tool have the same parent.
void confirmAutoMarkResult::placeChildren()
{
    m_pager->setGeometry(0, 0, width(), 72);
    m_markTool->setGeometry(m_background->geometry());
}

void confirmAutoMarkResult::resizeEvent(QResizeEvent *event)
{
    // Qt lets the layout handle a resize before this handler is called, so m_background already
    // has its new geometry when placeChildren reads it.
    QWidget::resizeEvent(event);
    placeChildren();
}

void confirmAutoMarkResult::initTreeView()
{
    // Creates m_tagModel, which is still null here; initTagTree and TreeViewClicked use it without
    // a check.
    marktags::setUpTagTree(m_treeView, m_tagModel);
    connect(m_treeView, &QAbstractItemView::clicked, this, &confirmAutoMarkResult::TreeViewClicked);
}

// clickPartID is the position of the clicked picture counted from 1, across the whole list and not
// within a page. When the data set id is unknown, the page keeps what it showed before.
void confirmAutoMarkResult::showAutoMarkResult(int clickPartID, QList<DownloadPicInfo> localDownloadPicList,
                                               int localDatasetID)
{
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(localDatasetID, record))
        return;
    m_dataSet = record;
    // Reads m_dataSet, so the record has to be stored first.
    initTagTree();

    // Position 10 gives index 9 and page 9 / 8 + 1 = 2.
    const int index = clickPartID - 1;
    // Integer division rounds towards zero: a position before the list
    // still counts as the first page.
    m_currentPage = index / kConfirmPageSize + 1;
    const int count = localDownloadPicList.size();
    // Rounds up: 17 pictures give (17 + 7) / 8 = 3 pages. An empty list gives 0, which qMax raises
    // to 1, so there is no page count below the first page.
    m_pageCount = qMax(1, (count + kConfirmPageSize - 1) / kConfirmPageSize);

    // Filled before the pager is touched, because the slot for its index signal looks the picture
    // up in this list.
    m_pictures.assign(localDownloadPicList.begin(), localDownloadPicList.end());
    std::vector<std::string> paths;
    paths.reserve(m_pictures.size());
    for (const _DownloadPicInfo_ &picture : m_pictures)
        paths.push_back(picture.localPath);
    // An index from the previous list must not be used with the new one; until the pager reports a
    // picture, confirmMarkResult does nothing.
    m_currentIndex = -1;

    // Undoes the lock that SlotPrePagePic or SlotNextPagePic set while the new page was awaited.
    m_pager->setPagerEnabled(true);
    m_pager->setPicList(paths);
    m_pager->setCurrentIndex(index, true);
}

void confirmAutoMarkResult::initTagTree()
{
    _DataSetTagInfo_ tags;
    CDataCenter::instance()->getDataSetTag(m_dataSet, tags, true);
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    const DATASET_BIRD_TYPE subKind = CDataCenter::instance()->getDataSetBirdType();
    // Decides between a flat list and a tree. TreeViewClicked repeats the same tests to know which
    // id roles a row carries, so a kind added here has to be added there as well.
    const bool oneLevel = kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION
        || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND_DETECTION);
    const bool threeLevel = kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND;
    if (oneLevel || threeLevel) {
        // An empty list still clears the tree, so that tags of the data set shown before cannot be
        // picked for this one.
        const bool empty = oneLevel ? tags.basicTags.empty() : tags.blendTags.empty();
        if (empty) {
            m_tagModel->clear();
        } else {
            marktags::styleTagTree(m_treeView, !oneLevel);
            m_tagModel->clear();
            if (oneLevel)
                fillOneLevelTags(tags.basicTags);
            else
                fillThreeLevelTags(tags.blendTags);
        }
    }
    if (threeLevel) {
        // The tree shown leaves out the set's "无目标" tag, which no box is
        // given by hand; the mark tool still needs its id to save a picture
        // as holding no target.
        _DataSetTagInfo_ whole;
        CDataCenter::instance()->getBlendDataSetTag(m_dataSet, whole, false);
        m_markTool->setMarkTypeInfo(m_dataSet.taggingMode, whole);
        return;
    }
    m_markTool->setMarkTypeInfo(m_dataSet.taggingMode, tags);
}

// Unlike the trees of marktags these rows have no check boxes: a click picks the one tag for the
// mark tool. They are not editable, since a double click could otherwise rename a tag on screen,
// and TreeViewClicked takes the name from the row's text.
void confirmAutoMarkResult::fillOneLevelTags(const std::vector<_BasicTag_> &tags)
{
    // In object detection the first tag of the list is the platform's own
    // no-target tag, which the no-target button stands for.
    const bool skipFirst = CDataCenter::instance()->getApplicationType() == APPLICATION_DETECTION;
    for (size_t i = skipFirst ? 1 : 0; i < tags.size(); ++i) {
        auto *item = new QStandardItem(QString::fromStdString(tags[i].tagName));
        item->setData(QString::fromStdString(tags[i].tagID), marktags::kFirstLevelIdRole);
        item->setIcon(confirmTagIcon("LabelIcon.png"));
        item->setEditable(false);
        m_tagModel->appendRow(item);
    }
}

void confirmAutoMarkResult::fillThreeLevelTags(const std::vector<_BlendOfBlendTag_> &tags)
{
    // The data set's name forms an extra top row without ids, so the tags start at the second
    // level. A click on it is ignored, even when it has no tags below it, because it lacks the id
    // roles.
    auto *root = new QStandardItem(QString::fromStdString(m_dataSet.dataName));
    root->setIcon(confirmTagIcon("modelIcon.png"));
    root->setEditable(false);
    m_tagModel->appendRow(root);
    for (const _BlendOfBlendTag_ &tag : tags) {
        const QString tagId = QString::fromStdString(tag.tagID);
        auto *top = new QStandardItem(QString::fromStdString(tag.tagName));
        top->setData(tagId, marktags::kFirstLevelIdRole);
        top->setEditable(false);
        root->appendRow(top);
        for (const _ClassifyOfBlendTag_ &sub : tag.tags) {
            const QString subId = QString::fromStdString(sub.tagID);
            auto *middle = new QStandardItem(QString::fromStdString(sub.tagName));
            middle->setData(tagId, marktags::kFirstLevelIdRole);
            middle->setData(subId, marktags::kSecondLevelIdRole);
            middle->setEditable(false);
            top->appendRow(middle);
            for (const _BasicTag_ &label : sub.items) {
                auto *leaf = new QStandardItem(QString::fromStdString(label.tagName));
                leaf->setData(tagId, marktags::kFirstLevelIdRole);
                leaf->setData(subId, marktags::kSecondLevelIdRole);
                leaf->setData(QString::fromStdString(label.tagID), marktags::kThirdLevelIdRole);
                leaf->setIcon(confirmTagIcon("LabelIcon.png"));
                leaf->setEditable(false);
                middle->appendRow(leaf);
            }
        }
    }
}

// Only asks the pager to move. m_currentIndex follows through changeShowPicIndex, so the pager and
// the shown picture cannot drift apart.
void confirmAutoMarkResult::SlotPrePic()
{
    m_pager->selectPrevPic();
}

void confirmAutoMarkResult::SlotNextPic()
{
    m_pager->selectNextPic();
}

void confirmAutoMarkResult::SlotPrePagePic()
{
    if (m_currentPage > 1) {
        // Locked before the signal: a directly connected receiver may call showAutoMarkResult at
        // once, which unlocks the pager, and locking afterwards would leave it disabled. The lock
        // also keeps a second click from asking twice. On the first page nothing is asked for.
        m_pager->setPagerEnabled(false);
        emit getPrePagePic();
    }
}

void confirmAutoMarkResult::SlotNextPagePic()
{
    // With 17 pictures there are 3 pages, so a request goes out from pages 1 and 2 but not from
    // page 3.
    if (m_currentPage < m_pageCount) {
        m_pager->setPagerEnabled(false);
        emit getNextPagePic();
    }
}

void confirmAutoMarkResult::SlotShowAppointIndexPicture(int iPicIndex)
{
    // The index comes from outside, and showAutoMarkResult may itself pass -1 to the pager for a
    // position of 0; the picture shown before then stays current.
    if (iPicIndex < 0 || iPicIndex >= static_cast<int>(m_pictures.size()))
        return;
    m_currentIndex = iPicIndex;
    const _DownloadPicInfo_ &picture = m_pictures[static_cast<size_t>(iPicIndex)];
    m_markTool->setPictureInfo(picture);
    // The flag is worked out anew for the picture, so a switch made on the previous one does not
    // carry over. The button text names what the next click does, not the present state.
    m_noTarget = isNoTargetPicture(picture);
    m_targetBtn->setText(m_noTarget ? QString::fromUtf8("取消设置") : QString::fromUtf8("设置为无目标"));
    // Removes the highlight, so that no tag looks chosen for the new picture before the user
    // clicks one.
    m_treeView->setCurrentIndex(QModelIndex());
}

// A picture counts as holding no target when its single mark bears the reserved name. One without
// marks does not count, nor does one with two marks, even if one of them has that name. The
// tagging mode decides whether the rectangle's or the quadrilateral's label is read.
bool confirmAutoMarkResult::isNoTargetPicture(const _DownloadPicInfo_ &picture) const
{
    if (picture.marks.size() != 1)
        return false;
    const _PicMark_ &mark = picture.marks.front();
    const std::string &name =
        m_dataSet.taggingMode == MARKTYPE_RECT ? mark.rect.markLabel.labelName : mark.quad.markLabel.labelName;
    return name == kNoTargetName;
}

void confirmAutoMarkResult::slotsTargetBtnClicked()
{
    // Changes the flag and the mark tool only; the platform learns of it when the user confirms.
    m_noTarget = !m_noTarget;
    m_markTool->setNoTarget(m_noTarget);
    m_targetBtn->setText(m_noTarget ? QString::fromUtf8("取消设置") : QString::fromUtf8("设置为无目标"));
}

void confirmAutoMarkResult::TreeViewClicked(QModelIndex index)
{
    // Rows with children are headings. A sub-tag without labels passes this test but is turned
    // away below, as it has no third-level id.
    if (!index.isValid() || m_tagModel->hasChildren(index))
        return;
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    const DATASET_BIRD_TYPE subKind = CDataCenter::instance()->getDataSetBirdType();
    _MarkLabel_ tag;
    if (kind == DATASET_SINGLE_CLASSIFY || kind == DATASET_DETECTION
        || (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND_DETECTION)) {
        if (!index.data(marktags::kFirstLevelIdRole).isValid())
            return;
        tag.labelTagId = index.data(marktags::kFirstLevelIdRole).toString().toStdString();
        tag.labelName = index.data(Qt::DisplayRole).toString().toStdString();
    } else if (kind == DATASET_BLEND && subKind == BIRD_TYPE_BLEND) {
        if (!index.data(marktags::kFirstLevelIdRole).isValid() || !index.data(marktags::kSecondLevelIdRole).isValid()
            || !index.data(marktags::kThirdLevelIdRole).isValid())
            return;
        // A leaf carries the ids of its whole path but only its own name, so the other names are
        // read from the rows above. For "red" under "colour" under "car", labelName is "car",
        // labelSetName "colour" and labelItemName "red".
        const QModelIndex parent = index.parent();
        const QModelIndex grandparent = parent.parent();
        if (grandparent.isValid()) {
            tag.labelTagId = index.data(marktags::kFirstLevelIdRole).toString().toStdString();
            tag.labelName = grandparent.data(Qt::DisplayRole).toString().toStdString();
        }
        _MarkLabelItem_ item;
        if (parent.isValid()) {
            item.labelSetName = parent.data(Qt::DisplayRole).toString().toStdString();
            item.labelTagSetId = index.data(marktags::kSecondLevelIdRole).toString().toStdString();
        }
        item.labelItemName = index.data(Qt::DisplayRole).toString().toStdString();
        item.labelTagItemId = index.data(marktags::kThirdLevelIdRole).toString().toStdString();
        tag.labelItems.push_back(item);
    } else {
        return;
    }
    m_markTool->setSelectTag(tag);
}

void confirmAutoMarkResult::confirmMarkResult()
{
    // Nothing to save before a picture is shown.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(m_pictures.size()))
        return;
    const int dataSetId = m_dataSet.dataSetID;
    const DATASET_TYPE kind = CDataCenter::instance()->getDataSetType();
    // A reference into m_pictures, not a copy: what the mark tool writes stays in the list and is
    // shown again when the user returns to this picture.
    _DownloadPicInfo_ &picture = m_pictures[static_cast<size_t>(m_currentIndex)];
    QString message;
    // On false nothing is sent, and message tells the user why; on true the same text serves as
    // the success notice once the save has worked.
    if (!m_markTool->getMarkInfo(picture, message)) {
        showFailTip(message);
        return;
    }
    std::string error;
    if (CDataCenter::instance()->MarkDataSetPic(dataSetId, kind, picture, error)) {
        showSuccessTip(message);
        return;
    }
    // The error may be empty, in which case failureText supplies the general network hint. The
    // picture stays current, so the user can confirm again.
    showFailTip(marktags::failureText(error));
    TARNET_LOG(TARNET_ERROR, kModule, "confirmMarkResult falied ,lDataSetID is %d, iPictureIndex is %d", dataSetId,
               picture.PicID);
}

void confirmAutoMarkResult::showSuccessTip(const QString &text)
{
    showToast(text, 0);
}

void confirmAutoMarkResult::showFailTip(const QString &text)
{
    showToast(text, 1);
}

// State 0 is used for success and 1 for failure. The notice deletes itself on closing; otherwise
// each one would live as long as this page.
void confirmAutoMarkResult::showToast(const QString &text, int state)
{
    auto *message = new Lumafold::CNomalMessage(this);
    message->setAttribute(Qt::WA_DeleteOnClose);
    message->setFixedSize(320, 48);
    // The middle of the pager's lower edge. With a pager 1048 wide the notice starts 524 - 160 =
    // 364 pixels from its left edge, which centres its 320 pixels. The size must be set before
    // this, as its width enters the sum.
    const QPoint centre = m_pager->mapToGlobal(QPoint(m_pager->width() / 2, m_pager->height()));
    message->move(centre.x() - message->width() / 2, centre.y());
    message->setMsgText(text);
    message->setState(state);
    message->show();
}
