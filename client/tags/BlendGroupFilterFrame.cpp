/*
 * Lets the user pick a tag through three columns: detection tags, their first-level tags and the
 * second-level tags below those. A three-level item model holds the data, and its rows also carry
 * pointers to their chips, so the code walks the model to find, show, hide and reset widgets. What
 * is chosen is read from the chips' checked flags, while m_curBlendTagID and m_curClassifyTagID
 * remember what was last opened so that it can be cleared. Chip signals arrive queued, update the
 * columns and the row of closable labels, and closing a label there comes back to uncheck chips.
 */
#include "tags/BlendGroupFilterFrame.h"

#include "hub/ClientConstants.h"
#include "tags/TagLimitLine.h"
#include "tags/AIBlendTips.h"
#include "tags/AICloseTagScrollFrame.h"
#include "tags/AIMultiLabelWidget.h"
#include "tags/AIMultipleShowFrame.h"
#include "tags/MultipleTagsLabel.h"
#include "tags/QStandardItemModelEx.h"
#include "tags/TagPopDefaultWidget.h"

#include "CSearchLine.h"
#include "Tarnet.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegExp>
#include <QVBoxLayout>

using namespace AIBlendTips;

namespace {

const QString kSearchHighlightColour = QStringLiteral("#3569F4");
// Queued, so a slot runs after the chip has finished handling its own press and has its new state
// and colours; unique, so connecting the same pair again adds no second call.
const Qt::ConnectionType kTagChipConnection = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);

// The widget of a row: its level's frame role holds a valid, non-null
// pointer and its level's id role is valid.
template <typename Chip>
Chip *chipAt(const QModelIndex &index, int frameRole, int idRole)
{
    // Callers may pass the invalid index that a lookup without a result returns; they get null
    // back.
    if (!index.isValid())
        return nullptr;
    const QVariant frame = index.data(frameRole);
    // The frame role tells the levels apart: a second-level row also holds the ids of the tags
    // above it, but its widget is stored under BasicTipsFrameRole alone.
    if (!frame.isValid() || !index.data(idRole).isValid())
        return nullptr;
    // Gives null when the stored value cannot be converted to the requested chip class.
    return qvariant_cast<Chip *>(frame);
}

AIMultiLabelWidget *blendChip(const QModelIndex &index)
{
    return chipAt<AIMultiLabelWidget>(index, BlendTipsFrameRole, BlendTipsIdRole);
}

AIMultiLabelWidget *classifyChip(const QModelIndex &index)
{
    return chipAt<AIMultiLabelWidget>(index, ClassifyTipsFrameRole, ClassifyTipsIdRole);
}

MultipleTagsLabel *basicLabel(const QModelIndex &index)
{
    return chipAt<MultipleTagsLabel>(index, BasicTipsFrameRole, BasicTipsIdRole);
}

QString textOf(const QModelIndex &index, int role)
{
    return index.data(role).toString();
}

// Writes the id and name of one level. buildTagModel calls it on a row once for its own tag and
// once for each tag above it, with that level's roles.
void setRoles(QStandardItem *item, const _BasicTag_ &tag, int idRole, int nameRole)
{
    item->setData(QString::fromStdString(tag.tagID), idRole);
    item->setData(QString::fromStdString(tag.tagName), nameRole);
}

// Calls visit(row, chip) for each row below parent whose chip is made; rows
// whose chip is not made yet (second-level labels before their first-level
// tag is chosen) are passed over.
template <typename Chip, typename Visit>
void eachChip(const QAbstractItemModel *model, const QModelIndex &parent, int frameRole, int idRole, Visit visit)
{
    // Rows are visited in model order. A visit may set data on rows or make labels below them, as
    // choosing a first-level tag does, but adding or removing rows of this parent would upset the
    // running index.
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex row = model->index(r, 0, parent);
        if (Chip *chip = chipAt<Chip>(row, frameRole, idRole))
            visit(row, chip);
    }
}

template <typename Visit>
void eachBlend(const QAbstractItemModel *model, Visit visit)
{
    eachChip<AIMultiLabelWidget>(model, QModelIndex(), BlendTipsFrameRole, BlendTipsIdRole, visit);
}

// The detection tags the user has chosen (at most one is checked at a time).
template <typename Visit>
void eachCheckedBlend(const QAbstractItemModel *model, Visit visit)
{
    eachBlend(model, [&visit](const QModelIndex &row, AIMultiLabelWidget *chip) {
        // The flag is read when the walk reaches the row, so a visit that checks or unchecks a
        // later chip changes whether that one is visited.
        if (chip->isChecked())
            visit(row, chip);
    });
}

template <typename Visit>
void eachClassify(const QAbstractItemModel *model, const QModelIndex &blend, Visit visit)
{
    eachChip<AIMultiLabelWidget>(model, blend, ClassifyTipsFrameRole, ClassifyTipsIdRole, visit);
}

template <typename Visit>
void eachBasic(const QAbstractItemModel *model, const QModelIndex &classify, Visit visit)
{
    eachChip<MultipleTagsLabel>(model, classify, BasicTipsFrameRole, BasicTipsIdRole, visit);
}

// Fills a column with the made chips of the rows below parent. Each is keyed
// by its first-level tag: a second-level row holds its parent's id too.
template <typename Chip>
void showChipsOf(AIMultipleShowFrame *column, const QAbstractItemModel *model, const QModelIndex &parent,
                 int frameRole, int idRole)
{
    // Clearing first takes the chips of the previously opened tag out of the flow and hides them;
    // the rows below then show their own chips again, including ones this clearing has just
    // hidden.
    column->clearShowWidgets();
    eachChip<Chip>(model, parent, frameRole, idRole, [column](const QModelIndex &row, Chip *chip) {
        chip->show();
        column->addShowWidget(chip, textOf(row, ClassifyTipsIdRole));
    });
}

// The two overloads give lastChecked one question to ask of both chip classes, whose own methods
// for it differ in name.
bool isChipChecked(const AIMultiLabelWidget *chip)
{
    return chip->isChecked();
}

bool isChipChecked(const MultipleTagsLabel *label)
{
    return label->isRadioChecked();
}

// The last row below parent whose chip is checked; an invalid index when none is.
template <typename Chip>
QModelIndex lastChecked(const QAbstractItemModel *model, const QModelIndex &parent, int frameRole, int idRole)
{
    QModelIndex found;
    eachChip<Chip>(model, parent, frameRole, idRole, [&found](const QModelIndex &row, Chip *chip) {
        // Later rows overwrite earlier ones: with rows 1 and 3 checked the result is row 3.
        if (isChipChecked(chip))
            found = row;
    });
    return found;
}

} // namespace

// The order matters: initWidget works on the search lines and column frames that setupUi makes.
BlendGroupFilterFrame::BlendGroupFilterFrame(QWidget *parent)
    : QFrame(parent)
{
    setupUi();
    initWidget();
}

BlendGroupFilterFrame::~BlendGroupFilterFrame() = default;

// Builds one column: a title, a search line and a scrolling chip area below them. The index picks
// the layouts' object names and must be 0, 1 or 2, the bounds of the tables below.
BlendGroupFilterFrame::Column BlendGroupFilterFrame::makeColumn(const QString &frameName, const QString &frameStyle,
                                                                const QString &titleName, const QString &title,
                                                                const QString &lineName, const QString &chipsName,
                                                                int index)
{
    static const char *const kGrids[] = {"gridLayout", "gridLayout_2", "gridLayout_3"};
    static const char *const kOuter[] = {"verticalLayout_2", "verticalLayout_3", "verticalLayout_5"};
    static const char *const kInner[] = {"verticalLayout", "verticalLayout_4", "verticalLayout_6"};
    Column column;
    column.frame = new QFrame(this);
    column.frame->setObjectName(frameName);
    column.frame->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Three columns of 351 fill the 1053 set in setupUi. Side margins of 16 leave 319 inside,
    // enough for the search line's 318.
    column.frame->setFixedSize(351, 310);
    column.frame->setStyleSheet(frameStyle);
    column.frame->setFrameShape(QFrame::StyledPanel);
    column.frame->setFrameShadow(QFrame::Raised);
    auto *grid = new QGridLayout(column.frame);
    grid->setObjectName(QLatin1String(kGrids[index]));
    grid->setSpacing(6);
    // The bottom margin stays as the style gives it; the other three are replaced.
    const QMargins margins = grid->contentsMargins();
    grid->setContentsMargins(16, 7, 16, margins.bottom());
    auto *outer = new QVBoxLayout;
    outer->setObjectName(QLatin1String(kOuter[index]));
    outer->setSpacing(6);
    auto *inner = new QVBoxLayout;
    inner->setObjectName(QLatin1String(kInner[index]));
    inner->setSpacing(16);
    column.title = new QLabel(title, column.frame);
    column.title->setObjectName(titleName);
    column.title->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column.title->setMinimumSize(0, 20);
    // 16777215 is Qt's largest widget size, so the title's width is left open while its height is
    // held at 20.
    column.title->setMaximumSize(16777215, 20);
    column.title->setStyleSheet(
        QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 12px;\ncolor: rgba(41,47,66,0.60);"));
    column.title->setAlignment(Qt::AlignCenter);
    inner->addWidget(column.title);
    column.searchLine = new Lumafold::CSearchLine(column.frame);
    column.searchLine->setObjectName(lineName);
    column.searchLine->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column.searchLine->setFixedSize(318, 28);
    inner->addWidget(column.searchLine);
    outer->addLayout(inner);
    column.chips = new AIMultipleShowFrame(column.frame);
    column.chips->setObjectName(chipsName);
    column.chips->setFrameShape(QFrame::StyledPanel);
    column.chips->setFrameShadow(QFrame::Raised);
    // The stretch of 1 gives the chip area the height left over by the title and the search line.
    outer->addWidget(column.chips, 1);
    grid->addLayout(outer, 0, 0);
    return column;
}

void BlendGroupFilterFrame::setupUi()
{
    // The sheet set below selects by this object name, so without it the background and border
    // rules would not match.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("BlendGroupFilterFrame"));
    resize(1053, 310);
    setWindowTitle(tr("BlendGroupFilterFrame"));
    setStyleSheet(QStringLiteral("#BlendGroupFilterFrame\n{\nbackground-color: #F3F5FC;\nborder:none;\n}"));
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_left = makeColumn(QStringLiteral("BlendTagFrame"),
                        QStringLiteral("QFrame#BlendTagFrame\n{\nborder-top:1px solid #D8DBE6;\nborder-right:1px solid "
                                       "#D8DBE6;\nborder-bottom-left-radius:8px;\n}"),
                        QStringLiteral("TitleFrame"), tr("检测标签"), QStringLiteral("LeftSearchLine"),
                        QStringLiteral("BlendContentFrame"), 0);
    m_middle = makeColumn(QStringLiteral("ClassfyTagFrame"),
                          QStringLiteral("QFrame#ClassfyTagFrame\n{\nborder-top:1px solid #D8DBE6;\nborder-right:1px "
                                         "solid #D8DBE6;\n}"),
                          QStringLiteral("TitleFrame_2"), tr("一级标签"), QStringLiteral("MiddleSearchLine"),
                          QStringLiteral("ClassfyContentFrame"), 1);
    m_right = makeColumn(QStringLiteral("BasicTagFrame"),
                         QStringLiteral("QFrame#BasicTagFrame\n{\nborder-top:1px solid #D8DBE6;\nborder-right:1px solid "
                                        "#D8DBE6;\nborder-bottom-right-radius:8px;\n}"),
                         QStringLiteral("TitleFrame_3"), tr("二级标签"), QStringLiteral("RightSearchLine"),
                         QStringLiteral("BasicContentFrame"), 2);
    grid->addWidget(m_left.frame, 0, 0);
    grid->addWidget(m_middle.frame, 0, 1);
    grid->addWidget(m_right.frame, 0, 2);
}

// Finishes what setupUi built: prompts, the model, one hidden hint per column and the search
// connections. The model and the hints are made only where they do not exist yet.
void BlendGroupFilterFrame::initWidget()
{
    m_left.searchLine->setPlaceholder(tr("搜索检测标签名称"));
    m_middle.searchLine->setPlaceholder(tr("搜索一级标签名称"));
    m_right.searchLine->setPlaceholder(tr("搜索二级标签名称"));
    // Replaces the separate names given by makeColumn with a shared one, so the three lines can no
    // longer be told apart by object name.
    for (Column *column : {&m_left, &m_middle, &m_right})
        column->searchLine->setObjectName(QStringLiteral("filterSearchLine"));
    if (!m_privateModel)
        m_privateModel = new QStandardItemModelEx(this);
    // Pointers to the members themselves, so that the loop can fill them in; the entries of both
    // arrays must stay in the same order.
    TagPopDefaultWidget **hints[] = {&m_blendDefaultWidget, &m_classifyDefaultWidget, &m_basicDefaultWidget};
    Column *columns[] = {&m_left, &m_middle, &m_right};
    for (int i = 0; i < 3; ++i) {
        if (*hints[i])
            continue;
        *hints[i] = new TagPopDefaultWidget(columns[i]->frame);
        (*hints[i])->setGeometry(columns[i]->frame->geometry());
        (*hints[i])->hide();
    }
    connect(m_left.searchLine, &QLineEdit::textChanged, this, &BlendGroupFilterFrame::searchTextChanged_Blend);
    connect(m_middle.searchLine, &QLineEdit::textChanged, this, &BlendGroupFilterFrame::searchTextChanged_Classify);
    connect(m_right.searchLine, &QLineEdit::textChanged, this, &BlendGroupFilterFrame::searchTextChanged_Basic);
}

// Stores the row that chosen tags are shown in. Until this is called the add and remove methods
// for labels return without doing anything; a null row leaves the present one in place.
void BlendGroupFilterFrame::setCloseTagFrame(AICloseTagScrollFrame *tagRow)
{
    if (!tagRow)
        return;
    m_closeTagFrame = tagRow;
    // Both slots receive each closing, in this order, and tell by the id whether it concerns them:
    // the first looks among second-level tags, the second among detection tags. Queued, so the row
    // finishes its own handling first.
    connect(tagRow, &AICloseTagScrollFrame::siglabelClosed, this, &BlendGroupFilterFrame::onPathLabelClosed,
            Qt::QueuedConnection);
    connect(tagRow, &AICloseTagScrollFrame::siglabelClosed, this, &BlendGroupFilterFrame::onBlendLabelClosed,
            Qt::QueuedConnection);
}

// Loads a data set: the model is rebuilt first and the chips are then made from its rows. An empty
// tag list makes buildTagModel return false, and the three columns show their hints instead.
void BlendGroupFilterFrame::showParticularTagInfo(_DataSetTagInfo_ tagInfo)
{
    if (!m_privateModel) {
        tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] m_privateModel's pointer is empty",
                  "BlendGroupFilterFrame::showParticularTagInfo", __LINE__);
        return;
    }
    // Nothing is chosen in a freshly loaded set, so there is nothing to search in these two
    // columns; updateCurviewPortDefault shows the lines again once a choice is made.
    m_middle.searchLine->hide();
    m_right.searchLine->hide();
    m_privateModel->clear();
    if (buildTagModel(tagInfo.blendTags, m_privateModel)) {
        createTagFrames();
    } else {
        showBlendDefaultpic();
        showClassifyDefaultpic();
        showBasicDefaultpic();
    }
}

// Turns the nested lists into a tree of rows: detection tag, first-level tag, second-level tag. On
// an empty list it returns false before the model is cleared. No widgets are made here, so the
// frame roles stay unset until createTagFrames and createBasicLabels run.
bool BlendGroupFilterFrame::buildTagModel(std::vector<_BlendOfBlendTag_> tags, QStandardItemModel *model)
{
    if (!m_privateModel || !model || tags.empty())
        return false;
    model->clear();
    for (const _BlendOfBlendTag_ &blend : tags) {
        auto *blendItem = new QStandardItem(QString::fromStdString(blend.tagName));
        setRoles(blendItem, blend, BlendTipsIdRole, BlendTipsNameRole);
        for (const _ClassifyOfBlendTag_ &classify : blend.tags) {
            auto *classifyItem = new QStandardItem(QString::fromStdString(classify.tagName));
            // Rows repeat the ids and names of the tags above them. addPathLabel reads the
            // detection id from a second-level row, and showChipsOf reads the first-level id from
            // it, both without climbing to the parent.
            setRoles(classifyItem, blend, BlendTipsIdRole, BlendTipsNameRole);
            setRoles(classifyItem, classify, ClassifyTipsIdRole, ClassifyTipsNameRole);
            for (const _BasicTag_ &basic : classify.items) {
                auto *basicItem = new QStandardItem(QString::fromStdString(basic.tagName));
                setRoles(basicItem, blend, BlendTipsIdRole, BlendTipsNameRole);
                setRoles(basicItem, classify, ClassifyTipsIdRole, ClassifyTipsNameRole);
                setRoles(basicItem, basic, BasicTipsIdRole, BasicTipsNameRole);
                // The parent item takes ownership of the row.
                classifyItem->appendRow(basicItem);
            }
            blendItem->appendRow(classifyItem);
        }
        // Appended last, with its whole subtree in place, so the model announces one inserted row
        // per detection tag instead of one for each row below it.
        model->appendRow(blendItem);
    }
    return true;
}

// The detection and first-level chips are made here; the second-level labels
// of a first-level tag only when it is first chosen (createBasicLabels): a
// data set may hold tens of thousands of them, and a label that was never
// shown has no state to keep. Chips are made on the column's flow itself, so
// that adding them does not move them into it and style them a second time.
void BlendGroupFilterFrame::createTagFrames()
{
    if (!m_privateModel)
        return;
    QStandardItemModel *model = m_privateModel;
    for (int b = 0; b < model->rowCount(); ++b) {
        const QModelIndex blend = model->index(b, 0);
        // Made as a child of the flow's own widget, which then owns it; the model holds a plain
        // pointer.
        auto *blendWidget = new AIMultiLabelWidget(m_left.chips->showParent());
        blendWidget->setText(blend.data().toString());
        m_left.chips->addShowWidget(blendWidget, textOf(blend, BlendTipsIdRole));
        // From here on eachBlend finds the chip: the walks pass over rows whose frame role is not
        // set.
        model->setData(blend, QVariant::fromValue(blendWidget), BlendTipsFrameRole);
        connect(blendWidget, &AIMultiLabelWidget::clicked, this, &BlendGroupFilterFrame::onSelectedBlendTags,
                kTagChipConnection);
        for (int c = 0; c < model->rowCount(blend); ++c) {
            const QModelIndex classify = model->index(c, 0, blend);
            auto *classifyWidget = new AIMultiLabelWidget(m_middle.chips->showParent());
            classifyWidget->setText(classify.data().toString());
            // At first the middle column takes the chips of all detection tags;
            // resetMiddleGridLayout later empties it and puts back those of the chosen one.
            m_middle.chips->addShowWidget(classifyWidget, textOf(classify, ClassifyTipsIdRole));
            model->setData(classify, QVariant::fromValue(classifyWidget), ClassifyTipsFrameRole);
            // Stays hidden until its detection tag is chosen, when showChipsOf shows it.
            classifyWidget->hide();
            connect(classifyWidget, &AIMultiLabelWidget::clicked, this, &BlendGroupFilterFrame::onSelectClassiFyTags,
                    kTagChipConnection);
        }
    }
}

// Makes the labels missing below a first-level tag. It can be called each time the tag is chosen:
// a row that has its label is skipped, so the label keeps its mark and is not connected again.
void BlendGroupFilterFrame::createBasicLabels(const QModelIndex &classify)
{
    for (int s = 0; s < m_privateModel->rowCount(classify); ++s) {
        const QModelIndex basic = m_privateModel->index(s, 0, classify);
        if (basic.data(BasicTipsFrameRole).isValid())
            continue;
        auto *label = new MultipleTagsLabel(m_right.chips->showParent());
        // Shown later by showChipsOf, after the previous tag's labels have left the column.
        label->hide();
        label->setText(basic.data().toString());
        // As resetAllMarkState, which ran when the detection tag was chosen,
        // would have left a label made with the others.
        label->setRadioChecked(false);
        m_privateModel->setData(basic, QVariant::fromValue(label), BasicTipsFrameRole);
        // One click runs two slots in the order they are connected: onBasicTagSelected first
        // clears the sibling labels and their paths, then onBasicTagClicked adds or removes the
        // path of the clicked one.
        connect(label, &MultipleTagsLabel::radioHotSpotClicked, this, &BlendGroupFilterFrame::onBasicTagSelected,
                kTagChipConnection);
        // qOverload<> picks the version without arguments; the other one takes the two rows and
        // the label.
        connect(label, &MultipleTagsLabel::radioHotSpotClicked, this,
                qOverload<>(&BlendGroupFilterFrame::onBasicTagClicked), kTagChipConnection);
    }
}

// ---- Detection tags ----------------------------------------------------------------

void BlendGroupFilterFrame::onSelectedBlendTags()
{
    auto *chip = qobject_cast<AIMultiLabelWidget *>(sender());
    if (!chip)
        return;
    // Must come before setSelectBlendTags, which overwrites m_curBlendTagID: this reset uses that
    // id to find what the previous choice left on show.
    resetAllSelectState();
    resetAllMarkState();
    setSelectBlendTags(chip);
    setBlendTagClicked(chip);
    // Comes last because it decides from the chips' checked flags which search lines and hints to
    // show.
    updateCurviewPortDefault();
}

// Clears and hides what the last choice opened, found by the remembered ids. Before a first choice
// no row is expected to carry those ids, and the walk then changes nothing.
void BlendGroupFilterFrame::resetAllSelectState()
{
    if (!m_privateModel)
        return;
    const QStandardItemModel *model = m_privateModel;
    eachBlend(model, [&](const QModelIndex &blend, AIMultiLabelWidget *blendWidget) {
        if (textOf(blend, BlendTipsIdRole) != m_curBlendTagID)
            return;
        eachClassify(model, blend, [&](const QModelIndex &classify, AIMultiLabelWidget *classifyWidget) {
            // The labels on show belong to the first-level tag opened last, so the second-level
            // rows of other tags need no hiding.
            if (textOf(classify, ClassifyTipsIdRole) == m_curClassifyTagID) {
                eachBasic(model, classify, [](const QModelIndex &, MultipleTagsLabel *label) {
                    label->hide();
                    label->resetState();
                });
            }
            classifyWidget->resetChecked();
            classifyWidget->hide();
        });
        blendWidget->resetChecked();
    });
}

// Unlike resetAllSelectState this covers the whole tree, whatever the remembered ids are, and
// takes the labels' paths off the tag row. It hides nothing.
void BlendGroupFilterFrame::resetAllMarkState()
{
    if (!m_privateModel)
        return;
    const QStandardItemModel *model = m_privateModel;
    eachBlend(model, [&](const QModelIndex &blend, AIMultiLabelWidget *blendWidget) {
        eachClassify(model, blend, [&](const QModelIndex &classify, AIMultiLabelWidget *classifyWidget) {
            eachBasic(model, classify, [this](const QModelIndex &basic, MultipleTagsLabel *label) {
                label->setRadioChecked(false);
                // Asked for whether or not the label was marked; the tag row is searched by the
                // second-level id.
                removePathLabel(basic);
            });
            classifyWidget->setChecked(false);
        });
        blendWidget->setChecked(false);
    });
}

// Checks the chosen chip, unchecks the others and opens its first-level tags in the middle column.
void BlendGroupFilterFrame::setSelectBlendTags(AIMultiLabelWidget *targetFrame)
{
    if (!targetFrame || !m_privateModel)
        return;
    eachBlend(m_privateModel, [&](const QModelIndex &blend, AIMultiLabelWidget *blendWidget) {
        if (blendWidget != targetFrame) {
            blendWidget->setChecked(false);
            return;
        }
        UpdateClassiFyTagsLayout(blend);
        resetMiddleGridLayout(blend);
        // Remembered for the next choice, when resetAllSelectState and resetRightSelectState use
        // it to find this row.
        m_curBlendTagID = textOf(blend, BlendTipsIdRole);
        // Needed because the resets that ran before have unchecked this chip too.
        blendWidget->setChecked(true);
    });
}

// Brings the tag row in line with the chosen detection tag: labels of the other detection tags go,
// its own is added. The chip is taken from sender() and not from the argument, so the method works
// only while a slot called by that chip is running.
void BlendGroupFilterFrame::setBlendTagClicked(AIMultiLabelWidget *targetFrame)
{
    Q_UNUSED(targetFrame);
    auto *chip = qobject_cast<AIMultiLabelWidget *>(sender());
    if (!chip || !m_privateModel)
        return;
    eachBlend(m_privateModel, [&](const QModelIndex &blend, AIMultiLabelWidget *blendWidget) {
        if (blendWidget != chip) {
            blendWidget->setChecked(false);
            removeBlendLabel(blend);
            return;
        }
        const QModelIndex classify = selectedClassifyIndex(blend);
        if (classify.isValid()) {
            AIMultiLabelWidget *classifyWidget = classifyChip(classify);
            if (classifyWidget && classifyWidget->isChecked())
                classifyWidget->setChecked(false);
            const QModelIndex basic = selectedBasicIndex(classify);
            // When no second-level tag is marked the index is invalid, basicLabel returns null and
            // the block below is passed over.
            MultipleTagsLabel *label = basicLabel(basic);
            if (label && label->isSelected()) {
                label->setRadioChecked(false);
                removePathLabel(basic);
            }
        }
        addBlendLabel(blend);
    });
}

// Decides on the hint of the middle column by the number of rows in the model, so chips hidden by
// a search still count as tags.
void BlendGroupFilterFrame::UpdateClassiFyTagsLayout(QModelIndex parIndex)
{
    if (!parIndex.isValid())
        return;
    if (m_privateModel->rowCount(parIndex) > 0) {
        m_classifyDefaultWidget->hide();
    } else if (m_classifyDefaultWidget && m_classifyDefaultWidget->isHidden()) {
        showClassifyDefaultpic();
    }
}

void BlendGroupFilterFrame::resetMiddleGridLayout(QModelIndex parIndex)
{
    if (!parIndex.isValid())
        return;
    // Places the chips of this detection tag alone; those of the others stay hidden and off the
    // flow, with their pointers still in the model.
    showChipsOf<AIMultiLabelWidget>(m_middle.chips, m_privateModel, parIndex, ClassifyTipsFrameRole,
                                    ClassifyTipsIdRole);
}

// ---- First-level tags ----------------------------------------------------------------

void BlendGroupFilterFrame::onSelectClassiFyTags()
{
    auto *chip = qobject_cast<AIMultiLabelWidget *>(sender());
    if (!chip)
        return;
    setSelectClassiFyTags(chip);
    updateCurviewPortDefault();
}

// Looks for the chip below the checked detection tag, unchecks its siblings and lists its
// second-level tags on the right. The chip itself keeps the state its press gave it: a second
// press leaves it unchecked, and updateCurviewPortDefault then hides the right search line.
void BlendGroupFilterFrame::setSelectClassiFyTags(AIMultiLabelWidget *targetFrame)
{
    if (!targetFrame || !m_privateModel)
        return;
    const QStandardItemModel *model = m_privateModel;
    eachCheckedBlend(model, [&](const QModelIndex &blend, AIMultiLabelWidget *) {
        eachClassify(model, blend, [&](const QModelIndex &classify, AIMultiLabelWidget *classifyWidget) {
            if (classifyWidget != targetFrame) {
                classifyWidget->resetChecked();
                return;
            }
            // Must run before m_curClassifyTagID changes, since it hides the labels of the tag
            // that id still names.
            resetRightSelectState(blend);
            UpdateBasicTagsLayout(classify);
            m_curClassifyTagID = textOf(classify, ClassifyTipsIdRole);
        });
    });
}

// Hides the labels of the first-level tag opened before, provided the given row is the current
// detection tag. Their marks are kept and are there again when that tag is reopened.
void BlendGroupFilterFrame::resetRightSelectState(QModelIndex parIndex)
{
    if (!blendChip(parIndex) || textOf(parIndex, BlendTipsIdRole) != m_curBlendTagID)
        return;
    const QStandardItemModel *model = m_privateModel;
    eachClassify(model, parIndex, [&](const QModelIndex &classify, AIMultiLabelWidget *) {
        if (textOf(classify, ClassifyTipsIdRole) != m_curClassifyTagID)
            return;
        eachBasic(model, classify, [](const QModelIndex &, MultipleTagsLabel *label) { label->hide(); });
    });
}

// Lists the second-level tags of the row and shows the column's hint when the model has none below
// it.
void BlendGroupFilterFrame::UpdateBasicTagsLayout(QModelIndex parindex)
{
    if (!parindex.isValid())
        return;
    resetRightGridLayout(parindex);
    if (!m_privateModel || !m_basicDefaultWidget)
        return;
    if (m_privateModel->rowCount(parindex) > 0) {
        if (!m_basicDefaultWidget->isHidden())
            m_basicDefaultWidget->hide();
    } else if (m_basicDefaultWidget->isHidden()) {
        // Shown with whatever text and size it has; updateCurviewPortDefault sets both through
        // showDefault when the checked tag is empty.
        m_basicDefaultWidget->show();
    }
}

void BlendGroupFilterFrame::resetRightGridLayout(QModelIndex parIndex)
{
    if (!parIndex.isValid())
        return;
    // Must come first: showChipsOf passes over rows without a label, so a tag opened for the first
    // time would otherwise give an empty column.
    createBasicLabels(parIndex);
    showChipsOf<MultipleTagsLabel>(m_right.chips, m_privateModel, parIndex, BasicTipsFrameRole, BasicTipsIdRole);
}

// ---- Second-level tags ---------------------------------------------------------------

void BlendGroupFilterFrame::onBasicTagSelected()
{
    auto *sent = qobject_cast<MultipleTagsLabel *>(sender());
    if (!sent || !m_privateModel)
        return;
    const QStandardItemModel *model = m_privateModel;
    eachCheckedBlend(model, [&](const QModelIndex &blend, AIMultiLabelWidget *) {
        eachClassify(model, blend, [&](const QModelIndex &classify, AIMultiLabelWidget *classifyWidget) {
            if (!classifyWidget->isChecked())
                return;
            eachBasic(model, classify, [&](const QModelIndex &basic, MultipleTagsLabel *label) {
                if (label == sent) {
                    m_curBasicTagID = textOf(basic, BasicTipsIdRole);
                    return;
                }
                label->resetState();
                label->setRadioChecked(false);
                // Takes the path of the earlier choice off the row before onBasicTagClicked adds
                // the new one.
                removePathLabel(basic);
            });
        });
    });
}

// Works out which rows the click belongs to from the checked chips, then passes them on. Without a
// checked detection tag and a checked first-level tag the click has no effect on the tag row.
void BlendGroupFilterFrame::onBasicTagClicked()
{
    auto *sent = qobject_cast<MultipleTagsLabel *>(sender());
    if (!sent)
        return;
    const QModelIndex blend = selectedBlendIndex();
    if (!blend.isValid())
        return;
    const QModelIndex classify = selectedClassifyIndex(blend);
    if (classify.isValid())
        onBasicTagClicked(blend, classify, sent);
}

// Carries the label's new state up to the two chips above it and to the tag row. Marking it checks
// both chips and adds the path; unmarking it unchecks both and removes the path.
void BlendGroupFilterFrame::onBasicTagClicked(QModelIndex BlendIndex, QModelIndex ClassifyIndex,
                                              MultipleTagsLabel *targetFrame)
{
    // The label is matched by pointer, so one that does not belong to this first-level tag leaves
    // the row invalid and ends the call.
    QModelIndex row;
    eachBasic(m_privateModel, ClassifyIndex, [&](const QModelIndex &basic, MultipleTagsLabel *label) {
        if (label == targetFrame)
            row = basic;
    });
    if (!row.isValid())
        return;
    MultipleTagsLabel *label = basicLabel(row);
    AIMultiLabelWidget *classifyWidget = classifyChip(ClassifyIndex);
    AIMultiLabelWidget *blendWidget = blendChip(BlendIndex);
    if (!label || !classifyWidget || !blendWidget)
        return;
    // Read after the click has been handled by the label, since the connection is queued.
    const bool checked = label->isRadioChecked();
    classifyWidget->setChecked(checked);
    blendWidget->setChecked(checked);
    if (checked)
        addPathLabel(row);
    else
        removePathLabel(row);
}

// ---- The tag row -----------------------------------------------------------------------

void BlendGroupFilterFrame::addBlendLabel(const QModelIndex &row)
{
    if (!row.isValid() || !row.data(BlendTipsFrameRole).isValid() || !m_closeTagFrame || !blendChip(row))
        return;
    const QVariant name = row.data(BlendTipsNameRole);
    if (!name.isValid() || name.isNull())
        return;
    // Choosing the tag that already stands on the row adds no second label.
    if (m_closeTagFrame->containsLabelText(name.toString()))
        return;
    // The id travels with the label as its value; it is what removeLabel looks for and what
    // onBlendLabelClosed gets back when the label is closed.
    m_closeTagFrame->addLabel(QStringLiteral("%1").arg(name.toString()), row.data(BlendTipsIdRole));
}

void BlendGroupFilterFrame::removeBlendLabel(const QModelIndex &row)
{
    removeRowLabel(row, BlendTipsNameRole, BlendTipsIdRole);
}

// Shows a second-level choice as its full path and puts it in place of the detection tag's own
// label. A missing name or parent at any level ends the call before the row is touched.
void BlendGroupFilterFrame::addPathLabel(const QModelIndex &row)
{
    if (!row.isValid() || !row.data(BasicTipsFrameRole).isValid() || !m_closeTagFrame || !basicLabel(row))
        return;
    const QVariant name = row.data(BasicTipsNameRole);
    const QModelIndex classify = row.parent();
    const QModelIndex blend = classify.parent();
    if (!name.isValid() || name.isNull() || !classify.isValid() || !blend.isValid())
        return;
    const QVariant classifyName = classify.data(ClassifyTipsNameRole);
    const QVariant blendName = blend.data(BlendTipsNameRole);
    if (!classifyName.isValid() || classifyName.isNull() || !blendName.isValid() || blendName.isNull())
        return;
    // The path begins with the detection tag, so the separate label would repeat it. For tags A, B
    // and C the label A goes and A/B/C is added with the id of C. The row holds the id of A
    // because buildTagModel copied it there.
    m_closeTagFrame->removeLabel(row.data(BlendTipsIdRole));
    m_closeTagFrame->addLabel(
        QStringLiteral("%1/%2/%3").arg(blendName.toString(), classifyName.toString(), name.toString()),
        row.data(BasicTipsIdRole));
}

// Does not put back the detection tag's own label that addPathLabel removed.
void BlendGroupFilterFrame::removePathLabel(const QModelIndex &row)
{
    removeRowLabel(row, BasicTipsNameRole, BasicTipsIdRole);
}

void BlendGroupFilterFrame::removeRowLabel(const QModelIndex &row, int nameRole, int idRole)
{
    if (!row.isValid() || !m_closeTagFrame)
        return;
    const QVariant name = row.data(nameRole);
    // The adding methods refuse rows without a name too, so such a row has no label to remove. The
    // search itself goes by id.
    if (!name.isValid() || name.isNull())
        return;
    m_closeTagFrame->removeLabel(row.data(idRole));
}

// Undoes a second-level choice whose label the user closed: the mark goes, and the detection and
// first-level chips above it are unchecked. The value is the id that addPathLabel gave the label;
// an id that matches no second-level label changes nothing here.
void BlendGroupFilterFrame::onPathLabelClosed(QVariant value)
{
    if (!value.isValid() || !value.canConvert<QString>() || !m_privateModel)
        return;
    const QString id = value.toString();
    const QStandardItemModel *model = m_privateModel;
    // The walk covers the whole tree, because the closed path may lie below a first-level tag that
    // is no longer the one on show.
    eachBlend(model, [&](const QModelIndex &blend, AIMultiLabelWidget *blendWidget) {
        eachClassify(model, blend, [&](const QModelIndex &classify, AIMultiLabelWidget *classifyWidget) {
            // Only the first label of that id below a first-level tag.
            bool found = false;
            eachBasic(model, classify, [&](const QModelIndex &basic, MultipleTagsLabel *label) {
                // The walk cannot be stopped early, so the flag makes the remaining rows do
                // nothing. It starts anew for each first-level tag.
                if (found || textOf(basic, BasicTipsIdRole) != id)
                    return;
                found = true;
                blendWidget->setChecked(false);
                classifyWidget->setChecked(false);
                label->resetState();
            });
        });
    });
}

// The counterpart for a label that stood for a detection tag alone: it unchecks that chip. An id
// from a second-level label matches here only if a detection tag has the same one.
void BlendGroupFilterFrame::onBlendLabelClosed(QVariant value)
{
    if (!value.isValid() || !value.canConvert<QString>() || !m_privateModel)
        return;
    const QString id = value.toString();
    eachBlend(m_privateModel, [&id](const QModelIndex &blend, AIMultiLabelWidget *blendWidget) {
        if (textOf(blend, BlendTipsIdRole) == id)
            blendWidget->resetChecked();
    });
}

// ---- Search and empty-state hints -----------------------------------------------------------

template <typename Chip>
void BlendGroupFilterFrame::search(const QModelIndex &parent, int frameRole, int idRole, const QString &text,
                                   void (BlendGroupFilterFrame::*showEmpty)(), TagPopDefaultWidget *hint)
{
    // Counts the rows of the model, not the chips made for them. The template serves the three
    // columns, which differ in chip class, roles and hint; showEmpty is the method that shows the
    // column's hint.
    const int rows = m_privateModel->rowCount(parent);
    if (text.isEmpty()) {
        // An empty text ends the search: the plain texts return and the chips below this parent
        // are shown again. Chips of other parents must stay hidden, which is why the walk starts
        // from the chosen row.
        eachChip<Chip>(m_privateModel, parent, frameRole, idRole, [](const QModelIndex &, Chip *chip) {
            chip->clearSearchHighlight();
            chip->show();
        });
        if (rows == 0) {
            (this->*showEmpty)();
            return;
        }
    } else {
        // The typed text is a case-sensitive pattern, not a plain substring: a.c finds abc but not
        // ABC. A pattern QRegExp holds to be invalid, such as [a-z without its closing bracket,
        // matches nothing, and the column shows its hint.
        const QRegExp pattern(text, Qt::CaseSensitive, QRegExp::RegExp);
        int matches = 0;
        eachChip<Chip>(m_privateModel, parent, frameRole, idRole, [&](const QModelIndex &, Chip *chip) {
            // Matched against the chip's plain text, so the markup of an earlier highlight cannot
            // be hit.
            if (pattern.indexIn(chip->text()) < 0) {
                // The chip may keep an old highlight while hidden; the next match replaces it and
                // an empty text clears it.
                chip->hide();
                return;
            }
            chip->show();
            ++matches;
            chip->setSearchHighlight(text, kSearchHighlightColour);
        });
        // Returns before the hint is hidden below, since showEmpty has just put it up.
        if (matches == 0) {
            (this->*showEmpty)();
            return;
        }
    }
    if (hint)
        hint->hide();
}

// Searches the top level, whose parent is the invalid index. With no rows loaded the hint on show
// is left as it is.
void BlendGroupFilterFrame::searchTextChanged_Blend(QString fliterText)
{
    if (!m_privateModel || m_privateModel->rowCount() == 0)
        return;
    search<AIMultiLabelWidget>(QModelIndex(), BlendTipsFrameRole, BlendTipsIdRole, fliterText,
                               &BlendGroupFilterFrame::showBlendDefaultpic, m_blendDefaultWidget);
}

// Searches the first-level tags of the checked detection tag; with none checked the column has no
// parent row to search below.
void BlendGroupFilterFrame::searchTextChanged_Classify(QString fliterText)
{
    const QModelIndex blend = selectedBlendIndex();
    if (!blend.isValid())
        return;
    search<AIMultiLabelWidget>(blend, ClassifyTipsFrameRole, ClassifyTipsIdRole, fliterText,
                               &BlendGroupFilterFrame::showClassifyDefaultpic, m_classifyDefaultWidget);
}

// Needs a checked tag at both levels above, as the labels searched are those of one first-level
// tag.
void BlendGroupFilterFrame::searchTextChanged_Basic(QString fliterText)
{
    const QModelIndex blend = selectedBlendIndex();
    const QModelIndex classify = blend.isValid() ? selectedClassifyIndex(blend) : QModelIndex();
    if (!classify.isValid())
        return;
    search<MultipleTagsLabel>(classify, BasicTipsFrameRole, BasicTipsIdRole, fliterText,
                              &BlendGroupFilterFrame::showBasicDefaultpic, m_basicDefaultWidget);
}

// Puts a column's hint up in one of two forms: no tags at all, or a search without a result. The
// text in the search line decides which one.
void BlendGroupFilterFrame::showDefault(TagPopDefaultWidget *hint, Lumafold::CSearchLine *line, int width)
{
    if (!hint)
        return;
    // A disabled line holds no search of the user's: its text is the limit
    // message, which is not a search.
    if (line->text().isEmpty() || !line->isEnabled()) {
        hint->setTipsHidden(true);
        hint->setResultText(tr("暂无标签"));
    } else {
        hint->setTipsHidden(false);
        hint->setResultText(tr("搜索无结果"));
    }
    hint->setGeometry(0, 0, width, 431);
    hint->show();
    // The chip area is a sibling inside the same frame, so the hint has to be raised to lie above
    // it.
    hint->raise();
}

void BlendGroupFilterFrame::showBlendDefaultpic()
{
    showDefault(m_blendDefaultWidget, m_left.searchLine, 273);
}

void BlendGroupFilterFrame::showClassifyDefaultpic()
{
    showDefault(m_classifyDefaultWidget, m_middle.searchLine, 273);
}

void BlendGroupFilterFrame::showBasicDefaultpic()
{
    showDefault(m_basicDefaultWidget, m_right.searchLine, 274);
}

// ---- Column states --------------------------------------------------------------------------


void BlendGroupFilterFrame::updateCurviewPortDefault()
{
    if (!m_privateModel)
        return;
    // An empty model has nothing to choose from: the left line stays, the lower two are hidden and
    // the three hints are shown.
    if (m_privateModel->rowCount() == 0) {
        m_left.searchLine->show();
        m_middle.searchLine->hide();
        m_right.searchLine->hide();
        showBlendDefaultpic();
        showClassifyDefaultpic();
        showBasicDefaultpic();
        return;
    }
    m_left.searchLine->show();
    m_left.searchLine->setEnabled(true);
    m_blendDefaultWidget->hide();
    m_middle.searchLine->setVisible(selectedBlendIndex().isValid());
    const QString limitText = tr("标签数不能大于%1");
    const QStandardItemModel *model = m_privateModel;
    eachCheckedBlend(model, [&](const QModelIndex &blend, AIMultiLabelWidget *) {
        const int classifyCount = model->rowCount(blend);
        if (classifyCount > 0) {
            // The limit itself counts as reached: a detection tag with exactly kClassifyLimit
            // first-level tags passes true, one fewer passes false.
            TagLimitLine::apply(m_middle.searchLine, classifyCount >= kClassifyLimit, kClassifyLimit,
                          tr("搜索一级标签名称"), limitText);
            m_classifyDefaultWidget->hide();
            if (selectedClassifyIndex(blend).isValid()) {
                m_right.searchLine->show();
                // Provisional: the walk over the first-level chips below hides the hint again if
                // the checked tag has second-level tags.
                showBasicDefaultpic();
            } else {
                m_right.searchLine->hide();
                m_basicDefaultWidget->hide();
            }
        } else {
            // No first-level tags means the limit cannot be reached, so false is passed to undo a
            // limit message left by the tag shown before.
            TagLimitLine::apply(m_middle.searchLine, false, kClassifyLimit, tr("搜索一级标签名称"), limitText);
            m_right.searchLine->hide();
            showClassifyDefaultpic();
            showBasicDefaultpic();
        }
        eachClassify(model, blend, [&](const QModelIndex &classify, AIMultiLabelWidget *classifyWidget) {
            // Siblings are unchecked when a first-level tag is chosen, so the right column is set
            // from the one still checked.
            if (!classifyWidget->isChecked())
                return;
            const int basicCount = model->rowCount(classify);
            TagLimitLine::apply(m_right.searchLine, basicCount >= kBasicLimit, kBasicLimit, tr("搜索二级标签名称"),
                          limitText);
            // At the limit the column still lists its tags: only adding is
            // barred, so the hint that it holds none stays away.
            if (basicCount > 0)
                m_basicDefaultWidget->hide();
            else
                showBasicDefaultpic();
        });
    });
}

// The choice is worked out from the chips each time and not taken from m_curBlendTagID, which
// keeps its value after the chip is unchecked. The result is invalid when no chip is checked.
QModelIndex BlendGroupFilterFrame::selectedBlendIndex()
{
    if (!m_privateModel)
        return QModelIndex();
    return lastChecked<AIMultiLabelWidget>(m_privateModel, QModelIndex(), BlendTipsFrameRole, BlendTipsIdRole);
}

// An invalid parent must be turned away here: to the model it means the top level, and the walk
// would go over detection rows.
QModelIndex BlendGroupFilterFrame::selectedClassifyIndex(QModelIndex BlendIndex)
{
    if (!BlendIndex.isValid())
        return QModelIndex();
    return lastChecked<AIMultiLabelWidget>(m_privateModel, BlendIndex, ClassifyTipsFrameRole, ClassifyTipsIdRole);
}

// Labels not made yet are passed over, so a first-level tag that has not been opened gives an
// invalid index.
QModelIndex BlendGroupFilterFrame::selectedBasicIndex(QModelIndex classifyIndex)
{
    if (!classifyIndex.isValid())
        return QModelIndex();
    return lastChecked<MultipleTagsLabel>(m_privateModel, classifyIndex, BasicTipsFrameRole, BasicTipsIdRole);
}
