/*
 * Runs a three-column tag window over one tree model, in which detection tags hold first-level
 * tags and these hold second-level tags; a row keeps its chip widget under a role of its level.
 * Showing a data set rebuilds the tree and makes the top chips, and selecting a tag lays out its
 * children in the next column. Chip signals arrive in queued slots that find the chip through
 * sender(), change its selected and locked state and keep the strip of closable labels in step. In
 * mode 2 the confirm slot gathers the locked path and emits it as the mark.
 */
#include "tags/BlendMarkTagPopWidget.h"
#include "tags/BlendMarkTagPopWidgetInternal.h"

#include "hub/ClientConstants.h"
#include "tags/ChildTagFrame.h"
#include "tags/QStandardItemModelEx.h"
#include "tags/TagLimitLine.h"
#include "tags/TagPopDefaultWidget.h"

#include "hub/CDataCenter.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLabelWidget.h"
#include "CModalTipDialog.h"
#include "CMultipleLabelWidget.h"
#include "CNomalMessage.h"
#include "CPartAlertMsg.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"
#include "Tarnet.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QRegExp>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

BlendMarkTagPopWidget::BlendMarkTagPopWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    initWidget();
}

BlendMarkTagPopWidget::~BlendMarkTagPopWidget()
{
    // These run before the QWidget destructor deletes the children. The toast is a child of this
    // window, so deleting it here takes it out of the child list and it is not deleted a second
    // time.
    delete m_delConfirmDialog;
    delete m_toastMsg;
}

// ---- Showing a data set ---------------------------------------------------------------------

void BlendMarkTagPopWidget::showParticularTagInfo(int setID, _DataSetTagInfo_ tagInfo, int mode)
{
    // The record is read into a local first, so a failed lookup returns with the former data set,
    // model and mode untouched.
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] Get curSet failed, setID is:%d",
                  "BlendMarkTagPopWidget::showParticularTagInfo", __LINE__, setID);
        return;
    }
    // The two lower search lines need a chosen parent tag. They stay hidden until
    // refreshColumnStates finds a selected row in the column to their left.
    m_searchLine[Classify]->hide();
    m_searchLine[Basic]->hide();
    // The mode must be set before createTagFrames, because newChip reads m_showMode to decide
    // which buttons a chip offers.
    m_showMode = mode;
    m_curSetInfo = record;
    // Cleared here as well as in buildTagModel, which returns before its own clear when the list
    // is empty. Without this line an empty data set would leave the rows of the previous one in
    // the model.
    m_privateModel->clear();
    if (buildTagModel(tagInfo.blendTags, m_privateModel)) {
        createTagFrames();
        for (QWidget *contents : m_scrollContents)
            contents->adjustSize();
    } else {
        for (Level level : {Blend, Classify, Basic})
            showDefault(level);
    }
    applyShowMode(mode);
}

// Shows the set in choosing mode and then replays an existing mark on it. As in
// showParticularTagInfo, a failed lookup changes nothing.
void BlendMarkTagPopWidget::showParMarkedTagInfo(int setID, _MarkLabel_ markInfo, _DataSetTagInfo_ tagInfo)
{
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(setID, record)) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] Get curSet failed, setID is:%d",
                  "BlendMarkTagPopWidget::showParMarkedTagInfo", __LINE__, setID);
        return;
    }
    m_searchLine[Classify]->hide();
    m_searchLine[Basic]->hide();
    m_curSetInfo = record;
    m_privateModel->clear();
    m_showMode = 2;
    if (buildTagModel(tagInfo.blendTags, m_privateModel)) {
        createTagFrames();
        // The width is fixed before applyMarkedTagInfo adds labels, since fitChosenLabelsWidth
        // measures the strip against the viewport of this area.
        m_multiLabelScrollArea->setFixedWidth(700);
        for (QWidget *contents : m_scrollContents)
            contents->adjustSize();
        // Must follow createTagFrames: the mark is matched by visiting chips, and a detection row
        // has none before that call.
        applyMarkedTagInfo(markInfo);
    } else {
        for (Level level : {Blend, Classify, Basic})
            showDefault(level);
    }
}

// Turns the nested tag lists into rows three levels deep. It gives false for a null model or an
// empty list and then leaves the model as it was, which the callers take as the cue to show the
// empty hints. The model owns the rows once they are appended.
bool BlendMarkTagPopWidget::buildTagModel(const std::vector<_BlendOfBlendTag_> &list, QStandardItemModel *model)
{
    if (!model || list.empty())
        return false;
    model->clear();
    for (const _BlendOfBlendTag_ &blend : list) {
        QStandardItem *top = newRow(nullptr, Blend, QString::fromStdString(blend.tagID),
                                    QString::fromStdString(blend.tagName));
        model->appendRow(top);
        for (const _ClassifyOfBlendTag_ &classify : blend.tags) {
            QStandardItem *middle = newRow(top, Classify, QString::fromStdString(classify.tagID),
                                           QString::fromStdString(classify.tagName));
            top->appendRow(middle);
            for (const _BasicTag_ &basic : classify.items)
                middle->appendRow(newRow(middle, Basic, QString::fromStdString(basic.tagID),
                                         QString::fromStdString(basic.tagName)));
        }
    }
    return true;
}

// Makes one chip for a column and wires it up, but neither adds it to the list nor stores it in a
// row; both are left to the caller. A chip made late, on the first layout of its parent, takes the
// mode that is current at that time.
ChildTagFrame *BlendMarkTagPopWidget::newChip(Level level, const QString &name)
{
    // Made on the widget that holds the column's list, so that joining the
    // list does not move the chip and style it again.
    QWidget *holder = m_chipLayout[level]->parentWidget();
    auto *chip = new ChildTagFrame(holder ? holder : m_scrollArea[level]);
    chip->setTagName(name);
    chip->setFixedSize(244, 32);
    applyChipMode(chip, m_showMode);
    // Queued delivery lets the chip finish its own event handling before a slot hides chips or
    // rebuilds a column, and sender() still names the chip when the slot runs. The unique flag
    // keeps the same pair of signal and slot from being connected twice.
    const auto type = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
    // The three columns' chips differ only in the slots they report to.
    using Slot = void (BlendMarkTagPopWidget::*)();
    using EditSlot = void (BlendMarkTagPopWidget::*)(const QString &, bool);
    struct ChipSlots
    {
        Slot selected, clicked, deleted;
        EditSlot edited;
        Slot toFront;
    };
    // Indexed by level, so the rows must stay in the order Blend, Classify, Basic. A swapped row
    // would send the clicks of one column to the slots of another.
    static const ChipSlots kChipSlots[3] = {
        {&BlendMarkTagPopWidget::slotSelectedBlendTags, &BlendMarkTagPopWidget::slotsBlendTagClicked,
         &BlendMarkTagPopWidget::slotsConfirDelBlendTag, &BlendMarkTagPopWidget::slotsModifyBlendTags,
         &BlendMarkTagPopWidget::onBlendTagToFront},
        {&BlendMarkTagPopWidget::slotSelectClassiFyTags, &BlendMarkTagPopWidget::slotsClassifyTagClicked,
         &BlendMarkTagPopWidget::slotsConfirDelClassiFyTag, &BlendMarkTagPopWidget::slotsModifyClasifyTags,
         &BlendMarkTagPopWidget::onClassifyToFront},
        {&BlendMarkTagPopWidget::slotSelectBasicTags, &BlendMarkTagPopWidget::slotsBasicTagClicked,
         &BlendMarkTagPopWidget::slotsConfirDelBasicTag, &BlendMarkTagPopWidget::slotaModifyBasicTags,
         &BlendMarkTagPopWidget::onBasicTagToFront},
    };
    const ChipSlots &to = kChipSlots[level];
    connect(chip, &ChildTagFrame::TagSelected, this, to.selected, type);
    connect(chip, &ChildTagFrame::TagClicked, this, to.clicked, type);
    connect(chip, &ChildTagFrame::TagDelected, this, to.deleted, type);
    connect(chip, &ChildTagFrame::TagEditFinshed, this, to.edited, type);
    connect(chip, &ChildTagFrame::TagUpFirst, this, to.toFront, type);
    return chip;
}

// Only the detection chips are made here. The chips of a tag's children are
// made when the tag is first laid out (createChildChips): a data set may hold
// tens of thousands of tags, and a chip that was never shown has no state.
void BlendMarkTagPopWidget::createTagFrames()
{
    for (int r = 0; r < m_privateModel->rowCount(); ++r) {
        QStandardItem *top = m_privateModel->item(r);
        ChildTagFrame *chip = newChip(Blend, top->text());
        m_chipLayout[Blend]->addWidget(chip);
        // The row now leads to its chip. Later code walks the rows to reach the chips, so a chip
        // missing here would be left out of selecting, searching and confirming.
        top->setData(QVariant::fromValue<QObject *>(chip), BlendTipsFrameRole);
    }
    // With no selection yet, this leaves the first search line visible and hides the other two.
    refreshColumnStates();
}

// Gives a chip to each child row that has none. Rows that already hold one are skipped, so coming
// back to a tag reuses its chips together with their selected and locked state.
void BlendMarkTagPopWidget::createChildChips(QStandardItem *parent, Level level)
{
    for (int r = 0; r < parent->rowCount(); ++r) {
        QStandardItem *row = parent->child(r);
        if (row->data(kFrameRole[level]).isValid())
            continue;
        ChildTagFrame *chip = newChip(level, row->text());
        // Chips start hidden because they are children of the column's widget before they join its
        // layout; layoutChildTags shows them when they are placed.
        chip->hide();
        row->setData(QVariant::fromValue<QObject *>(chip), kFrameRole[level]);
    }
}

// ---- Modes ----------------------------------------------------------------------------------

void BlendMarkTagPopWidget::applyShowMode(int mode)
{
    // Mode 1 manages tags and hides the strip of chosen labels and the bottom bar; mode 2 chooses
    // tags and shows both. Any other value returns early and leaves the window as it is.
    if (mode == 1) {
        m_titleLabel->setText(tr("标签管理"));
        m_titleTipFrame->show();
        m_multiLabelFrame->hide();
        m_bottomFrame->hide();
        m_columnsSpacer->changeSize(20, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else if (mode == 2) {
        m_titleLabel->setText(tr("选择标签"));
        m_titleTipFrame->hide();
        m_multiLabelFrame->show();
        m_bottomFrame->show();
        m_columnsSpacer->changeSize(20, 24, QSizePolicy::Fixed, QSizePolicy::Fixed);
    } else {
        return;
    }
    // A spacer's changeSize does not take effect by itself; the layout has to be invalidated
    // before it computes with the new size.
    layout()->invalidate();
}

// Mode 1 offers editing and deleting on the chip, mode 2 hides both. A null chip or another mode
// changes nothing.
void BlendMarkTagPopWidget::applyChipMode(ChildTagFrame *chip, int mode)
{
    if (!chip)
        return;
    if (mode == 1) {
        chip->HideStickAndLockBtn(true);
        chip->setEditButtonHidden(false);
        chip->setDeleteButtonHidden(false);
    } else if (mode == 2) {
        chip->HideStickAndLockBtn(false);
        // Comes after the joint call for the stick and lock buttons, so that this more specific
        // setting is the one that lasts for the lock button.
        chip->setLockButtonHidden(true);
        chip->setEditButtonHidden(true);
        chip->setDeleteButtonHidden(true);
    }
}

// ---- Columns --------------------------------------------------------------------------------

namespace {

// Empties the layout without deleting its widgets: a layout item does not own the widget it
// places. The chips stay children of the column and keep their visibility, so whoever switches
// columns must hide the old chips separately.
void takeAllItems(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
}

} // namespace

void BlendMarkTagPopWidget::layoutClassifyTags(const QModelIndex &blendIndex)
{
    // The chips are of a fixed size, so the stretch the first-level list has
    // always given them does not move them; it is kept as it was.
    layoutChildTags(blendIndex, Classify, 132);
}

void BlendMarkTagPopWidget::layoutBasicTags(const QModelIndex &classifyIndex)
{
    layoutChildTags(classifyIndex, Basic, 0);
}

// Refills a column with the children of one row. An invalid index returns before the old items are
// taken out, so the column then keeps what it shows. Chips of the previous parent are only dropped
// from the layout here; resetCurrentPath and hideBasicTagFrames are what hide them.
void BlendMarkTagPopWidget::layoutChildTags(const QModelIndex &parentIndex, Level level, int stretch)
{
    if (!parentIndex.isValid())
        return;
    takeAllItems(m_chipLayout[level]);
    QStandardItem *parent = m_privateModel->itemFromIndex(parentIndex);
    // The chips must exist before the walk below, which places the chips it finds in the rows.
    createChildChips(parent, level);
    eachChip(parent, level, [this, level, stretch](QStandardItem *, ChildTagFrame *chip) {
        chip->show();
        m_chipLayout[level]->addWidget(chip, stretch);
    });
}

// Hides the second-level chips of the current first-level tag, but only if blendIndex is the
// current detection tag. It works from the stored ids, so it has to run before m_curClassifyTagID
// moves on to the next tag.
void BlendMarkTagPopWidget::hideBasicTagFrames(const QModelIndex &blendIndex)
{
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    if (!top || !chipAt(top, Blend) || idAt(top, Blend) != m_curBlendTagID)
        return;
    for (int m = 0; m < top->rowCount(); ++m) {
        QStandardItem *middle = top->child(m);
        if (idAt(middle, Classify) == m_curClassifyTagID)
            eachChip(middle, Basic, [](QStandardItem *, ChildTagFrame *chip) { chip->hide(); });
    }
}

void BlendMarkTagPopWidget::UpdateBasicTagsLayout(const QModelIndex &parindex)
{
    if (!parindex.isValid())
        return;
    // Enables the line without looking at the tag count. The callers finish with
    // refreshColumnStates, which applies the limit again, so that call must not be dropped.
    m_searchLine[Basic]->setEnabled(true);
    layoutBasicTags(parindex);
    if (m_privateModel->itemFromIndex(parindex)->rowCount() > 0)
        hideDefault(Basic);
    else
        showDefault(Basic);
}

// Covers a column with its empty hint. The search text decides the wording: with no text the
// column has no tags yet, with text the search found nothing and the extra tips are shown too.
void BlendMarkTagPopWidget::showDefault(Level level)
{
    TagPopDefaultWidget *hint = m_defaultWidget[level];
    const bool empty = m_searchLine[level]->text().isEmpty();
    hint->setTipsHidden(empty);
    hint->setResultText(empty ? tr("暂无标签") : tr("搜索无结果"));
    hint->setGeometry(0, 0, level == Basic ? 274 : 273, 431);
    // The hint covers the column below its search line, so the line stays usable.
    const int top = m_searchLine[level]->geometry().bottom() + 1;
    if (top > 1)
        hint->setGeometry(0, top, hint->width(), 431 - top);
    hint->show();
}

void BlendMarkTagPopWidget::hideDefault(Level level)
{
    m_defaultWidget[level]->hide();
}

// Limits hold at the limit: at 64 detection tags, 16 first-level tags under the
// current detection tag or 1000 second-level tags under the current first-level
// tag that column's search line is disabled, so nothing more can be added.
void BlendMarkTagPopWidget::refreshColumnStates()
{
    if (!m_privateModel)
        return;
    const QString own = tr("创建/搜索标签");
    const QString message = tr("标签数不能大于%1");
    const int blendCount = m_privateModel->rowCount();
    if (blendCount == 0) {
        TagLimitLine::apply(m_searchLine[Blend], false, kBlendLimit, own, message);
        m_searchLine[Blend]->show();
        m_searchLine[Classify]->hide();
        m_searchLine[Basic]->hide();
        for (Level level : {Blend, Classify, Basic})
            showDefault(level);
        return;
    }
    TagLimitLine::apply(m_searchLine[Blend], blendCount >= kBlendLimit, kBlendLimit, own, message);
    m_searchLine[Blend]->show();
    hideDefault(Blend);
    const QModelIndex blendIndex = findSelectedBlendIndex();
    m_searchLine[Classify]->setVisible(blendIndex.isValid());
    if (!blendIndex.isValid()) {
        m_searchLine[Basic]->hide();
        // Without a selected detection tag the lower columns are blank, not empty: no hint is
        // shown, because nothing has been looked for there yet.
        hideDefault(Classify);
        hideDefault(Basic);
        return;
    }
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    const int classifyCount = top->rowCount();
    TagLimitLine::apply(m_searchLine[Classify], classifyCount >= kClassifyLimit, kClassifyLimit, own, message);
    if (classifyCount == 0) {
        m_searchLine[Basic]->hide();
        // A detection tag without first-level tags cannot have second-level ones either, so both
        // columns get the hint and the second-level search line is hidden.
        showDefault(Classify);
        showDefault(Basic);
        return;
    }
    hideDefault(Classify);
    const QModelIndex classifyIndex = findSelectedClassifyIndex(blendIndex);
    m_searchLine[Basic]->setVisible(classifyIndex.isValid());
    if (!classifyIndex.isValid()) {
        hideDefault(Basic);
        return;
    }
    const int basicCount = m_privateModel->itemFromIndex(classifyIndex)->rowCount();
    TagLimitLine::apply(m_searchLine[Basic], basicCount >= kBasicLimit, kBasicLimit, own, message);
    if (basicCount == 0)
        showDefault(Basic);
    else
        hideDefault(Basic);
}

// Flags the first-level tags that have no second-level tags and shows the alert if there is at
// least one. With child counts 3, 0 and 2 the second chip is flagged and the alert appears. A tag
// with no first-level tags at all flags nothing and hides the alert.
void BlendMarkTagPopWidget::checkEmptyClassifyTags(const QModelIndex &blendIndex)
{
    QStandardItem *top = m_privateModel->itemFromIndex(blendIndex);
    if (!top)
        return;
    bool marked = false;
    // Visits chips, so the first-level chips must have been made; onSelectBlendTags therefore lays
    // out the column before it calls this.
    eachChip(top, Classify, [&marked](QStandardItem *middle, ChildTagFrame *chip) {
        const bool empty = middle->rowCount() == 0;
        chip->setAbnormalState(empty ? 1 : 0);
        marked = marked || empty;
    });
    if (marked)
        showAlertMsg(tr("存在空的一级标签，请在一级标签下添加二级标签或删除标签"));
    else
        hideAlertMsg();
}

// The alert is placed by hand, so the spacer below the title makes room for it: 72 is the usual 32
// plus the 40 of the alert's height. Changing that height means changing this number too.
void BlendMarkTagPopWidget::showAlertMsg(const QString &text)
{
    m_titleSpacer->changeSize(20, 72, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout()->invalidate();
    m_alertMsg->setMsgText(text);
    m_alertMsg->setGeometry(0, 80, width(), 40);
    m_alertMsg->show();
    // Raised so that sibling widgets created later do not cover it.
    m_alertMsg->raise();
}

void BlendMarkTagPopWidget::hideAlertMsg()
{
    m_titleSpacer->changeSize(20, 32, QSizePolicy::Minimum, QSizePolicy::Minimum);
    layout()->invalidate();
    m_alertMsg->hide();
}

namespace {

// The last row below parent whose chip of that level is selected.
QModelIndex lastSelected(const QStandardItem *parent, int level)
{
    // Each hit overwrites the one before, so the last selected row wins, and with no hit the index
    // stays invalid.
    QModelIndex found;
    eachSelectedChip(parent, level, [&found](QStandardItem *row, ChildTagFrame *) { found = row->index(); });
    return found;
}

} // namespace

QModelIndex BlendMarkTagPopWidget::findSelectedBlendIndex() const
{
    return lastSelected(m_privateModel->invisibleRootItem(), Blend);
}

// Looks only below the given detection tag; a chip left selected under another one is not found.
QModelIndex BlendMarkTagPopWidget::findSelectedClassifyIndex(const QModelIndex &blendIndex) const
{
    return lastSelected(m_privateModel->itemFromIndex(blendIndex), Classify);
}

QModelIndex BlendMarkTagPopWidget::findSelectedBasicIndex(const QModelIndex &classifyIndex) const
{
    return lastSelected(m_privateModel->itemFromIndex(classifyIndex), Basic);
}

// ---- Search ---------------------------------------------------------------------------------

namespace {

// Shows the chips of the rows below parent that match the text; gives whether any does.
bool filterChips(QStandardItem *parent, QStandardItemModel *model, int level, const QString &text)
{
    bool any = false;
    // The text is read as a case-sensitive regular expression, not as plain text: "t.p" finds
    // "tap", and an invalid pattern such as "[" matches nothing and hides the whole column.
    const QRegExp expression(text, Qt::CaseSensitive, QRegExp::RegExp);
    // A null parent stands for the top level, whose rows hang below the model's invisible root. If
    // there are no chips to visit the result is false even for empty text, and the caller shows
    // the hint.
    eachChip(parent ? parent : model->invisibleRootItem(), level, [&](QStandardItem *, ChildTagFrame *chip) {
        if (text.isEmpty()) {
            chip->clearSearchHighlight();
            chip->show();
            any = true;
        } else if (chip->getTagName().contains(expression)) {
            chip->setSearchHighlight(text, QStringLiteral("#3569F4"));
            chip->show();
            any = true;
        } else {
            chip->hide();
        }
    });
    return any;
}

} // namespace

void BlendMarkTagPopWidget::searchTextChanged_Blend(QString fliterText)
{
    // An empty model keeps the hint that refreshColumnStates has already put up.
    if (m_privateModel->rowCount() == 0)
        return;
    if (filterChips(nullptr, m_privateModel, Blend, fliterText))
        hideDefault(Blend);
    else
        showDefault(Blend);
}

void BlendMarkTagPopWidget::searchTextChanged_Classify(QString fliterText)
{
    // An invalid index gives a null item, so without a selected detection tag the search does
    // nothing.
    QStandardItem *top = m_privateModel->itemFromIndex(findSelectedBlendIndex());
    if (!top)
        return;
    if (filterChips(top, m_privateModel, Classify, fliterText))
        hideDefault(Classify);
    else
        showDefault(Classify);
}

void BlendMarkTagPopWidget::searchTextChanged_Basic(QString fliterText)
{
    // The lookup goes down level by level, and the search touches just the children of the
    // selected first-level tag. Chips of other parents stay hidden and are not shown by a match.
    QStandardItem *middle = m_privateModel->itemFromIndex(findSelectedClassifyIndex(findSelectedBlendIndex()));
    if (!middle)
        return;
    if (filterChips(middle, m_privateModel, Basic, fliterText))
        hideDefault(Basic);
    else
        showDefault(Basic);
}

// ---- Selecting and choosing -----------------------------------------------------------------

void BlendMarkTagPopWidget::slotsBlendTagClicked()
{
    // The slot relies on sender(), so a direct call, with no chip as the sender, returns without
    // effect.
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    // A click on a detection tag leaves either that tag alone or nothing as the choice. With the
    // path A/B/C chosen, a click on A unlocks B and C, removes the path label and unlocks A. A
    // further click in mode 2 locks A again and gives it a label of its own.
    eachChip(m_privateModel->invisibleRootItem(), Blend, [&](QStandardItem *top, ChildTagFrame *chip) {
        if (chip != sender) {
            chip->setLockState(false);
            removeLabelOf(chip);
            // Leaves the visit of this chip, not the loop: the remaining chips still get their
            // turn.
            return;
        }
        // The lower levels are released before the tag itself toggles, so that no second-level tag
        // stays locked below a detection tag that is chosen on its own.
        const QModelIndex classifyIndex = findSelectedClassifyIndex(top->index());
        if (ChildTagFrame *classifyChip = chipAt(classifyIndex, Classify))
            classifyChip->setLockState(false);
        if (ChildTagFrame *basicChip = chipAt(findSelectedBasicIndex(classifyIndex), Basic)) {
            if (basicChip->isLockState()) {
                basicChip->setLockState(false);
                removeLabelOf(basicChip);
            }
        }
        if (chip->isLockState()) {
            chip->setLockState(false);
            removeLabelOf(chip);
        } else if (m_showMode == 2) {
            chip->setLockState(true);
            addBlendLabel(top->index());
        }
    });
}

void BlendMarkTagPopWidget::slotSelectedBlendTags()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    if (m_privateModel->rowCount() == 0)
        emit setconfirmBtnEnabled(false);
    // The order matters. resetCurrentPath finds the old path by the stored ids, which
    // onSelectBlendTags overwrites, and clearAllChosen has to unlock the chips before
    // onSelectBlendTags locks the new one in mode 2.
    resetCurrentPath();
    clearAllChosen();
    onSelectBlendTags(sender);
    refreshColumnStates();
}

// Unselects the current detection tag and takes its chips off the two lower columns. Second-level
// chips are hidden only under the current first-level tag, as that is the one laid out.
void BlendMarkTagPopWidget::resetCurrentPath()
{
    eachChip(m_privateModel->invisibleRootItem(), Blend, [this](QStandardItem *top, ChildTagFrame *blendChip) {
        if (idAt(top, Blend) != m_curBlendTagID)
            return;
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            if (idAt(middle, Classify) == m_curClassifyTagID) {
                eachChip(middle, Basic, [](QStandardItem *, ChildTagFrame *chip) {
                    chip->hide();
                    chip->setUnselected();
                });
            }
            if (ChildTagFrame *chip = chipAt(middle, Classify)) {
                chip->setUnselected();
                chip->hide();
            }
        }
        blendChip->setUnselected();
    });
}

// Unlocks the chips of the whole tree, not just of the current path, and removes the labels of the
// second-level tags. Selection and visibility are not touched here; resetCurrentPath looks after
// those.
void BlendMarkTagPopWidget::clearAllChosen()
{
    eachChip(m_privateModel->invisibleRootItem(), Blend, [this](QStandardItem *top, ChildTagFrame *chip) {
        for (int m = 0; m < top->rowCount(); ++m) {
            QStandardItem *middle = top->child(m);
            eachChip(middle, Basic, [this](QStandardItem *, ChildTagFrame *basicChip) {
                basicChip->setLockState(false);
                removeLabelOf(basicChip);
            });
            if (ChildTagFrame *classifyChip = chipAt(middle, Classify))
                classifyChip->setLockState(false);
        }
        chip->setLockState(false);
    });
}

// Makes targetFrame the current detection tag: the others lose selection and lock, and its
// first-level tags fill the middle column. It does not select targetFrame itself, so callers need
// that chip to be selected already for the lookups that follow.
void BlendMarkTagPopWidget::onSelectBlendTags(ChildTagFrame *targetFrame)
{
    eachChip(m_privateModel->invisibleRootItem(), Blend, [this, targetFrame](QStandardItem *top, ChildTagFrame *chip) {
        if (chip != targetFrame) {
            chip->setUnselected();
            chip->setLockState(false);
            return;
        }
        // Enabled regardless of the tag count; the refreshColumnStates call made by the callers
        // disables the line again if the limit is reached.
        m_searchLine[Classify]->setEnabled(true);
        layoutClassifyTags(top->index());
        checkEmptyClassifyTags(top->index());
        m_curBlendTagID = idAt(top, Blend);
        if (m_showMode == 2)
            chip->setLockState(true);
    });
}

// Keeps a clicked entry for the middle column in the slot table. A first-level tag is not a choice
// by itself: its chip is locked in onBasicTagClicked, together with a second-level tag.
void BlendMarkTagPopWidget::slotsClassifyTagClicked()
{
}

void BlendMarkTagPopWidget::slotSelectClassiFyTags()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    onSelectClassiFyTags(sender);
    refreshColumnStates();
}

// Works below the selected detection tag, so with none selected it does nothing. The other
// first-level chips are unselected, which leaves the target as the single selection of the middle
// column.
void BlendMarkTagPopWidget::onSelectClassiFyTags(ChildTagFrame *targetFrame)
{
    eachSelectedChip(m_privateModel->invisibleRootItem(), Blend, [this, targetFrame](QStandardItem *top, ChildTagFrame *) {
        if (top->rowCount() == 0)
            emit setconfirmBtnEnabled(false);
        eachChip(top, Classify, [&](QStandardItem *middle, ChildTagFrame *classifyChip) {
            if (classifyChip != targetFrame) {
                classifyChip->setUnselected();
                return;
            }
            // Runs before m_curClassifyTagID is changed, because it uses that id to find the
            // second-level chips still on show. After the change it would hide the new tag's chips
            // and leave the old ones visible.
            hideBasicTagFrames(top->index());
            UpdateBasicTagsLayout(middle->index());
            m_curClassifyTagID = idAt(middle, Classify);
        });
    });
}

void BlendMarkTagPopWidget::slotsBasicTagClicked()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    // A second-level choice needs a whole path, so the click is dropped unless both upper levels
    // have a selected tag.
    const QModelIndex blendIndex = findSelectedBlendIndex();
    if (!blendIndex.isValid())
        return;
    const QModelIndex classifyIndex = findSelectedClassifyIndex(blendIndex);
    if (classifyIndex.isValid())
        onBasicTagClicked(blendIndex, classifyIndex, sender);
}

// Toggles the whole path as one choice. If the second-level chip is locked, all three chips are
// unlocked and its label goes; otherwise, in mode 2, all three are locked and a label is added. In
// mode 1 nothing can become locked here.
void BlendMarkTagPopWidget::onBasicTagClicked(const QModelIndex &BlendIndex, const QModelIndex &ClassifyIndex,
                                              ChildTagFrame *targetFrame)
{
    QStandardItem *middle = m_privateModel->itemFromIndex(ClassifyIndex);
    if (!middle)
        return;
    QModelIndex basicIndex;
    // Looks the chip up among the children of ClassifyIndex, so a chip from another branch leaves
    // basicIndex invalid and the call ends before any state is changed.
    eachChip(middle, Basic, [&](QStandardItem *row, ChildTagFrame *chip) {
        if (chip == targetFrame)
            basicIndex = row->index();
    });
    ChildTagFrame *classifyChip = chipAt(ClassifyIndex, Classify);
    ChildTagFrame *blendChip = chipAt(BlendIndex, Blend);
    if (!basicIndex.isValid() || !classifyChip || !blendChip)
        return;
    if (targetFrame->isLockState()) {
        targetFrame->setLockState(false);
        classifyChip->setLockState(false);
        blendChip->setLockState(false);
        removeLabelOf(targetFrame);
    } else if (m_showMode == 2) {
        targetFrame->setLockState(true);
        classifyChip->setLockState(true);
        blendChip->setLockState(true);
        addPathLabel(basicIndex);
    }
}

void BlendMarkTagPopWidget::slotSelectBasicTags()
{
    auto *sender = qobject_cast<ChildTagFrame *>(this->sender());
    if (!sender)
        return;
    // Keeps the choice to one second-level tag: the siblings of the sender are unselected, and a
    // locked one also loses its lock and label. The sender is not locked here; that is the work of
    // the click slot.
    eachSelectedChip(m_privateModel->invisibleRootItem(), Blend, [&](QStandardItem *top, ChildTagFrame *) {
        eachSelectedChip(top, Classify, [&](QStandardItem *middle, ChildTagFrame *) {
            if (middle->rowCount() == 0)
                emit setconfirmBtnEnabled(false);
            eachChip(middle, Basic, [&](QStandardItem *, ChildTagFrame *basicChip) {
                if (basicChip == sender) {
                    // Confirming becomes possible as soon as the sender is met among the children
                    // of the selected path.
                    emit setconfirmBtnEnabled(true);
                    return;
                }
                basicChip->setUnselected();
                if (basicChip->isLockState()) {
                    basicChip->setLockState(false);
                    removeLabelOf(basicChip);
                }
            });
        });
    });
}

// ---- The chosen-path strip ------------------------------------------------------------------

void BlendMarkTagPopWidget::addPathLabel(const QModelIndex &basicIndex)
{
    ChildTagFrame *chip = chipAt(basicIndex, Basic);
    if (!chip)
        return;
    // The names of all three levels are read from the second-level row itself, so a row must carry
    // the names of its ancestors. If one is missing, no label is made.
    const QString blendName = basicIndex.data(BlendTipsNameRole).toString();
    const QString classifyName = basicIndex.data(ClassifyTipsNameRole).toString();
    const QString basicName = basicIndex.data(BasicTipsNameRole).toString();
    if (blendName.isEmpty() || classifyName.isEmpty() || basicName.isEmpty())
        return;
    // A path replaces the label of its detection tag alone.
    const QList<int> ids = m_labelChipMap.keys();
    for (int id : ids) {
        QString first, second;
        // Compares the whole content, so the label "A" is replaced when A/B/C is chosen, while a
        // label such as "A/B/D" does not equal "A" and stays.
        if (!m_multiLabelWidget->labelContent(id, first, second) || second.isEmpty() || second != blendName)
            continue;
        ChildTagFrame *blendChip = m_labelChipMap.value(id);
        m_multiLabelWidget->deleteLabel(id);
        m_labelChipMap.remove(id);
        // The detection tag is part of the new path, so it has to remain locked although its own
        // label is gone.
        if (blendChip)
            blendChip->setLockState(true);
    }
    const QString text = QStringLiteral("%1/%2/%3").arg(blendName, classifyName, basicName);
    addChosenLabel(text, chip);
    // The counter still holds the id that addChosenLabel has just given out, which is how the new
    // label is found again.
    if (Lumafold::CLabelWidget *label = m_multiLabelWidget->getLabelWidgetPointer(m_labelIdSeq))
        label->setObjectName(QStringLiteral("pLabelWidget"));
    fitChosenLabelsWidth();
}

// A chosen path or a detection tag chosen on its own: one closable label of
// the strip, in the choice blue, standing for chip.
void BlendMarkTagPopWidget::addChosenLabel(const QString &text, ChildTagFrame *chip)
{
    // Counted up before use, so a label gets an id higher than those given out before it, and an
    // id still held in the map is not taken twice.
    ++m_labelIdSeq;
    m_labelChipMap.insert(m_labelIdSeq, chip);
    m_multiLabelWidget->addLabel(text, m_labelIdSeq, true);
    if (Lumafold::CLabelWidget *label = m_multiLabelWidget->getLabelWidgetPointer(m_labelIdSeq)) {
        label->setColorMode(Lumafold::CLabelWidget::CustomColorMode);
        label->setCustomColor(QColor(QStringLiteral("#3569F4")));
    }
}

void BlendMarkTagPopWidget::addBlendLabel(const QModelIndex &blendIndex)
{
    ChildTagFrame *chip = chipAt(blendIndex, Blend);
    const QString name = blendIndex.data(BlendTipsNameRole).toString();
    // A name already in the strip is not added again, which keeps repeated choices of the same tag
    // down to one label.
    if (!chip || name.isEmpty() || isChosenLabelName(name))
        return;
    addChosenLabel(name, chip);
    fitChosenLabelsWidth();
}

// Compares with the strip as it stands. A label of a path counts without its first part: "A/B/C"
// is entered as "B/C", so it does not stop detection tag A from getting a label of its own,
// whereas a label "A" does.
bool BlendMarkTagPopWidget::isChosenLabelName(const QString &name) const
{
    if (name.isEmpty() || m_labelChipMap.isEmpty())
        return false;
    QStringList names;
    for (int id : m_labelChipMap.keys()) {
        QString first, content;
        m_multiLabelWidget->labelContent(id, first, content);
        if (content.contains(QLatin1Char('/'))) {
            // Fields count from 0 and -1 means the last one, so this takes everything after the
            // first slash.
            const QString rest = content.section(QLatin1Char('/'), 1, -1);
            if (!rest.isEmpty())
                names << rest;
        } else {
            names << content;
        }
    }
    return names.contains(name);
}

// The last label that stands for the chip leaves the strip.
void BlendMarkTagPopWidget::removeLabelOf(ChildTagFrame *chip)
{
    if (!chip)
        return;
    // -1 means that no label was found, so label ids must not be negative. At most one label goes
    // per call, even if several stand for the chip.
    int last = -1;
    for (auto it = m_labelChipMap.cbegin(); it != m_labelChipMap.cend(); ++it)
        if (it.value() == chip)
            last = it.key();
    if (last >= 0) {
        m_multiLabelWidget->deleteLabel(last);
        m_labelChipMap.remove(last);
    }
    fitChosenLabelsWidth();
}

// The chip of a label the user closed, once the label is forgotten; null when
// the label stands for no chip of that level in the tree.
ChildTagFrame *BlendMarkTagPopWidget::takeClosedLabelChip(int labelId, AITipsRole frameRole)
{
    ChildTagFrame *chip = m_labelChipMap.value(labelId);
    if (labelId == -1 || !chip)
        return nullptr;
    // Reset first, so that a search without a hit cannot pass off the row of an earlier one.
    m_foundIndex = QModelIndex();
    findChipIndex(chip, frameRole);
    // When the chip is not of the wanted level the map entry stays, so the handler for the other
    // kind of label can still claim it.
    if (!m_foundIndex.isValid())
        return nullptr;
    m_labelChipMap.remove(labelId);
    return chip;
}

void BlendMarkTagPopWidget::onPathLabelClosed(int labelId)
{
    ChildTagFrame *chip = takeClosedLabelChip(labelId, BasicTipsFrameRole);
    if (!chip)
        return;
    ChildTagFrame *classifyChip = chipAt(m_foundIndex.parent(), Classify);
    ChildTagFrame *blendChip = chipAt(m_foundIndex.parent().parent(), Blend);
    // The three locks stand for one choice and are released together. The check on the
    // second-level chip keeps a label whose path is already unlocked from releasing the upper
    // tags.
    if (classifyChip && blendChip && chip->isLockState()) {
        chip->setLockState(false);
        classifyChip->setLockState(false);
        blendChip->setLockState(false);
    }
    fitChosenLabelsWidth();
}

void BlendMarkTagPopWidget::onBlendLabelClosed(int labelId)
{
    ChildTagFrame *chip = takeClosedLabelChip(labelId, BlendTipsFrameRole);
    if (!chip)
        return;
    if (chip->isLockState())
        chip->setLockState(false);
    fitChosenLabelsWidth();
}

// The strip is at least as wide as the viewport and grows beyond it when the labels need more. In
// a viewport of 700, labels 300 wide give 700 and labels 900 wide give 900, which makes the area
// scroll. It has to run after labels are added or removed.
void BlendMarkTagPopWidget::fitChosenLabelsWidth()
{
    m_multiLabelWidget->setFixedWidth(
        qMax(m_multiLabelWidget->labelWidgetWidth(), m_multiLabelScrollArea->viewport()->width()));
}

// Replays a stored mark through the same functions that serve the user's clicks, so chips, columns
// and strip end up as if the path had been picked by hand. A mark without a detection tag id
// returns at once.
void BlendMarkTagPopWidget::applyMarkedTagInfo(const _MarkLabel_ &markInfo)
{
    if (markInfo.labelTagId.empty())
        return;
    const QString labelId = QString::fromStdString(markInfo.labelTagId);
    QStandardItem *found = nullptr;
    eachChip(m_privateModel->invisibleRootItem(), Blend, [&](QStandardItem *top, ChildTagFrame *chip) {
        if (idAt(top, Blend) != labelId)
            return;
        // Selected before onSelectBlendTags, which does not do so itself; onSelectClassiFyTags
        // later looks for the selected detection tag.
        chip->setSelected();
        onSelectBlendTags(chip);
        if (m_showMode == 2)
            chip->setLockState(true);
        found = top;
    });
    for (const _MarkLabelItem_ &entry : markInfo.labelItems) {
        const QString classifyId = QString::fromStdString(entry.labelTagSetId);
        const QString basicId = QString::fromStdString(entry.labelTagItemId);
        eachChip(found, Classify, [&](QStandardItem *middle, ChildTagFrame *classifyChip) {
            if (idAt(middle, Classify) != classifyId)
                return;
            classifyChip->setSelected();
            // Lays out the second-level tags and thereby makes their chips. The walk below would
            // find none if it came first.
            onSelectClassiFyTags(classifyChip);
            eachChip(middle, Basic, [&](QStandardItem *row, ChildTagFrame *basicChip) {
                if (idAt(row, Basic) != basicId)
                    return;
                basicChip->setSelected();
                // This call toggles, so it counts on the chip being unlocked at this point: it
                // then locks the path and adds its label.
                onBasicTagClicked(found->index(), middle->index(), basicChip);
            });
        });
    }
    // Comes last, once the selections are in place, and applies the limits to the search lines
    // that were enabled on the way.
    refreshColumnStates();
}

void BlendMarkTagPopWidget::slotsConfirmBtnClicked()
{
    _MarkLabel_ markInfo;
    // The chosen path is the one whose chips are locked, at every level.
    const auto eachLocked = [](const QStandardItem *parent, int level, auto visit) {
        eachChip(parent, level, [&visit](QStandardItem *row, ChildTagFrame *chip) {
            if (chip->isLockState())
                visit(row);
        });
    };
    // With A, B and C locked, labelTagId becomes the id of A and there is one entry with the ids
    // of B and C. A detection tag locked on its own gives its id and an empty list, which is
    // accepted as a mark.
    eachLocked(m_privateModel->invisibleRootItem(), Blend, [&](QStandardItem *top) {
        markInfo.labelTagId = idAt(top, Blend).toStdString();
        std::vector<_MarkLabelItem_> entries;
        eachLocked(top, Classify, [&](QStandardItem *middle) {
            eachLocked(middle, Basic, [&](QStandardItem *row) {
                _MarkLabelItem_ entry;
                entry.labelTagSetId = idAt(middle, Classify).toStdString();
                entry.labelTagItemId = idAt(row, Basic).toStdString();
                entries.push_back(entry);
            });
        });
        markInfo.labelItems = entries;
    });
    // Without a locked detection tag there is nothing to hand over, so the user gets a tip and the
    // window stays open.
    if (markInfo.labelTagId.empty()) {
        showModalTip(tr("请选择检测标签"));
        return;
    }
    // The mark goes out before the request to close, so directly connected receivers have it
    // before the window starts to go away.
    emit signalsSelectPictureTag(markInfo);
    emit closeDialog();
}

// ---- Messages and events --------------------------------------------------------------------

void BlendMarkTagPopWidget::showModalTip(const QString &text)
{
    auto *dialog = new Lumafold::CModalTipDialog(this);
    // show() returns at once and nobody keeps the pointer, so the dialog has to delete itself when
    // it is closed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setModal(false);
    dialog->setDialogModel(1);
    if (QWidget *buttons = dialog->GetConfirmBtn()->parentWidget())
        buttons->setStyleSheet(QStringLiteral("QWidget{border:none;}"));
    dialog->setContentText(text);
    dialog->show();
}

void BlendMarkTagPopWidget::showToast(const QString &text)
{
    // One toast at a time: a new message replaces the one still on show. Deleting a null pointer
    // is harmless, which covers the first call.
    delete m_toastMsg;
    m_toastMsg = new Lumafold::CNomalMessage(this);
    // The size is set before the position, since the x value below uses the width: half of 320
    // puts the toast 160 to the left of the window's centre.
    m_toastMsg->setFixedSize(320, 48);
    const int x = mapToGlobal(rect().center()).x() - m_toastMsg->width() / 2;
    const int y = mapToGlobal(m_searchLine[Classify]->geometry().center()).y();
    m_toastMsg->move(x, y);
    m_toastMsg->setMsgText(QStringLiteral("%1").arg(text));
    m_toastMsg->setState(1);
    m_toastMsg->setTimeOut(500);
    m_toastMsg->show();
}

bool BlendMarkTagPopWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in a search line acts as a press of its button. The event is not consumed, because the
    // base call at the end returns false, so the line still receives the key.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return) {
            for (Lumafold::CSearchLine *line : m_searchLine) {
                // Enter adds only where the add button could: not on a disabled line.
                if (watched == line && line->isEnabled())
                    emit line->SignalSearchButtonClicked();
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BlendMarkTagPopWidget::showEvent(QShowEvent *event)
{
    // The base handler runs first, then the keyboard focus goes to the detection search line, so
    // that typing can start straight away.
    QWidget::showEvent(event);
    m_searchLine[Blend]->setFocus(Qt::OtherFocusReason);
}

void BlendMarkTagPopWidget::keyPressEvent(QKeyEvent *event)
{
    // Accepting the key stops it from travelling on to the parent, where a dialog would take Enter
    // as a press of its default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void BlendMarkTagPopWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The alert is in no position to follow the width by itself. A hidden one is skipped, as
    // showAlertMsg sets its geometry anew, and the null test covers a resize that comes before the
    // alert exists.
    if (m_alertMsg && m_alertMsg->isVisible())
        m_alertMsg->setGeometry(0, 80, width(), 40);
}
