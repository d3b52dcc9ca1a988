/*
 * Shows the two-level tag tree of a data set, either to manage it or to choose second-level tags
 * from it. m_entries holds the tree together with the chips that display it; selecting a
 * first-level chip moves m_currentClassifyId and fills the right pane. A chosen tag is a chip in
 * lock state, mirrored by a title chip that m_titleChips ties to it, and the confirm button
 * collects the locked chips into a map. Additions, renamings and deletions are sent through
 * CDataCenter, and m_entries changes only when they are accepted. initTagTree has to run first.
 */
#include "multi-label-marking/MultiClassfyTipsShowLayOut.h"

#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "picture-marking/MarkingTexts.h"
#include "tags/ChildTagFrame.h"
#include "tags/TagDeleteQuestion.h"
#include "tags/TagLimitLine.h"
#include "tags/TagPopDefaultWidget.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CLabelWidget.h"
#include "CModalTipDialog.h"
#include "CMultipleLabelWidget.h"
#include "CNomalMessage.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"
#include "CScrollArea.h"
#include "CSearchLine.h"
#include "LumafoldGlobal.h"
#include "Tarnet.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRegExp>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char kChooserSearchPlaceholder[] = "创建/搜索标签";
const char kChooserLimitMessage[] = "标签数不能大于%1";
const char kChooserHighlight[] = "#3569F4";
constexpr int kChooserChipWidth = 244;
constexpr int kChooserChipHeight = 32;
constexpr int kChooserTitleChipsMinWidth = 458;

// Names are UTF-8 in both directions: this reads them, and QString::toStdString writes them for
// the calls to CDataCenter.
QString chooserText(const std::string &text)
{
    return QString::fromUtf8(text.c_str());
}

// A style sheet is evaluated when a widget is polished, so a changed sheet or colour mode shows
// reliably only after unpolish and polish.
void repolishChooserLine(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

}  // namespace

MultiClassfyTipsShowLayOut::MultiClassfyTipsShowLayOut(QWidget *parent)
    : QWidget(parent)
{
    // A queued connection copies its arguments through Qt's meta type system; a type not
    // registered there cannot be queued and the call is lost.
    qRegisterMetaType<std::string>("std::string");
    qRegisterMetaType<ChildTagFrame *>("ChildTagFrame*");
    buildForm();

    // Each search line does two jobs: its button and Enter create a tag from the text, while every
    // change of the text filters the chips of its pane.
    connect(m_leftSearchLine, &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &MultiClassfyTipsShowLayOut::searchLineAddBtnClicked_Classify);
    connect(m_leftSearchLine, &Lumafold::CSearchLine::SignalEnterClicked, this,
            &MultiClassfyTipsShowLayOut::searchLineAddBtnClicked_Classify);
    connect(m_rightSearchLine, &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &MultiClassfyTipsShowLayOut::searchLineAddBtnClicked_Basic);
    connect(m_rightSearchLine, &Lumafold::CSearchLine::SignalEnterClicked, this,
            &MultiClassfyTipsShowLayOut::searchLineAddBtnClicked_Basic);
    connect(m_leftSearchLine, &QLineEdit::textChanged, this, &MultiClassfyTipsShowLayOut::searchTextChanged_Classify);
    connect(m_rightSearchLine, &QLineEdit::textChanged, this, &MultiClassfyTipsShowLayOut::searchTextChanged_Basic);
    connect(m_confirmBtn, &QPushButton::clicked, this, &MultiClassfyTipsShowLayOut::slotsConfirmBtnClicked);
    connect(this, &MultiClassfyTipsShowLayOut::setconfirmBtnEnabled, m_confirmBtn, &QWidget::setEnabled);
    connect(m_closeBtn, &QPushButton::clicked, this, &MultiClassfyTipsShowLayOut::closeDialog);
    connect(m_cancelBtn, &QPushButton::clicked, this, &MultiClassfyTipsShowLayOut::closeDialog);
    // The title strip reports a closed label by its number, so the int overload is picked; the
    // overload taking a chip serves the calls from this class.
    connect(m_multiLabelWidget, &Lumafold::CMultipleLabelWidget::labelClosed, this,
            qOverload<int>(&MultiClassfyTipsShowLayOut::DelMarkTagsOnTitle));

    // Each hint is a child of the same frame as the scroll area it covers. That is why showHint
    // can hand it the scroll area's geometry without converting coordinates.
    m_leftHint = new TagPopDefaultWidget(m_leftFrame);
    m_leftHint->hide();
    m_rightHint = new TagPopDefaultWidget(m_rightFrame);
    m_rightHint->hide();
    // The hints exist by now. eventFilter reads them whenever m_contentFrame is resized or laid
    // out again, so the filter must not be installed before they are made.
    m_contentFrame->installEventFilter(this);
    installEventFilter(this);
    m_leftSearchLine->installEventFilter(this);
    m_rightSearchLine->installEventFilter(this);
}

MultiClassfyTipsShowLayOut::~MultiClassfyTipsShowLayOut()
{
    delete m_deleteDialog;
}

// Builds the rows from top to bottom for both modes; setDialogMode later hides the ones a mode
// does not use. m_contentFrame is the only row with a stretch factor, so the two panes take the
// spare height.
void MultiClassfyTipsShowLayOut::buildForm()
{
    setObjectName(QStringLiteral("MultiClassfyTipsShowLayOut"));
    setWindowTitle(QStringLiteral("MultiClassfyTipsShowLayOut"));
    // A QWidget subclass paints a style sheet background only with this attribute. The selector
    // below names the object, which keeps the white background from being applied to the children
    // as well.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#MultiClassfyTipsShowLayOut{background-color: #FFFFFF;}"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 24);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    m_titleLabel = new Lumafold::CLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("TitleLable"));
    QFont titleFont = m_titleLabel->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_titleLabel->setFont(titleFont);
    titleRow->addWidget(m_titleLabel);
    titleRow->addStretch(1);
    m_closeBtn = new Lumafold::CIconPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    m_closeBtn->setIconSize(QSize(24, 24));
    m_closeBtn->setFixedSize(24, 24);
    titleRow->addWidget(m_closeBtn);
    column->addLayout(titleRow);

    m_titleTipFrame = new QFrame(this);
    m_titleTipFrame->setObjectName(QStringLiteral("TitleTipFrame"));
    auto *tipRow = new QHBoxLayout(m_titleTipFrame);
    tipRow->setContentsMargins(0, 0, 0, 0);
    tipRow->setSpacing(6);
    auto *tipIcon = new QLabel(m_titleTipFrame);
    tipIcon->setPixmap(QIcon(QStringLiteral(":/picture/Resources/picture/img_task_alarm.svg")).pixmap(16, 16));
    tipRow->addWidget(tipIcon);
    tipRow->addWidget(new Lumafold::CLabel(QString::fromUtf8("以下编辑操作将作用于数据集整体"), m_titleTipFrame));
    tipRow->addStretch(1);
    column->addWidget(m_titleTipFrame);

    m_multiLabelFrame = new QFrame(this);
    m_multiLabelFrame->setObjectName(QStringLiteral("MultiLabelFrame"));
    auto *chosenRow = new QHBoxLayout(m_multiLabelFrame);
    chosenRow->setContentsMargins(0, 0, 0, 0);
    chosenRow->setSpacing(8);
    chosenRow->addWidget(new Lumafold::CLabel(QString::fromUtf8("已选标签："), m_multiLabelFrame), 0,
                         Qt::AlignTop);
    // The strip's widget is not resizable by its scroll area, so its width is set by hand in
    // updateMultiLabelScrollWidth. Labels beyond the visible width are reached with the horizontal
    // bar.
    m_multiLabelScrollArea = new Lumafold::CScrollArea(m_multiLabelFrame);
    m_multiLabelScrollArea->setObjectName(QStringLiteral("MultiLabelscrollArea"));
    m_multiLabelScrollArea->setScrollBarAlwaysShow(true);
    m_multiLabelScrollArea->setFixedHeight(48);
    m_multiLabelScrollArea->setFrameShape(QFrame::NoFrame);
    m_multiLabelScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_multiLabelScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_multiLabelWidget = new Lumafold::CMultipleLabelWidget;
    m_multiLabelWidget->setObjectName(QStringLiteral("MultiLabelWidget"));
    m_multiLabelWidget->setEditable(false);
    m_multiLabelWidget->setFixedSize(kChooserTitleChipsMinWidth, 28);
    m_multiLabelScrollArea->setWidget(m_multiLabelWidget);
    chosenRow->addWidget(m_multiLabelScrollArea, 1);
    column->addWidget(m_multiLabelFrame);

    m_contentFrame = new QFrame(this);
    m_contentFrame->setObjectName(QStringLiteral("contentFrame"));
    auto *panes = new QHBoxLayout(m_contentFrame);
    panes->setContentsMargins(0, 0, 0, 0);
    panes->setSpacing(12);
    // Builds both panes from one pattern. The reference parameters hand the new frame, line,
    // scroll area, contents and layout back into the members, so each call must be given the
    // members of its own side.
    auto makePane = [this, panes](const char *frameName, const char *caption, const char *lineName,
                                  const char *scrollName, QFrame *&frame, Lumafold::CSearchLine *&line,
                                  Lumafold::CScrollArea *&scroll, QWidget *&contents, QVBoxLayout *&chips,
                                  const char *layoutName) {
        frame = new QFrame(m_contentFrame);
        frame->setObjectName(QLatin1String(frameName));
        // The selector carries the frame's name because labels and scroll areas are QFrames too
        // and would otherwise get the border as well.
        frame->setStyleSheet(QStringLiteral("QFrame#%1{border: 1px solid #E4E7ED; border-radius: 4px;}")
                                 .arg(QLatin1String(frameName)));
        auto *paneColumn = new QVBoxLayout(frame);
        paneColumn->setContentsMargins(12, 12, 12, 12);
        paneColumn->setSpacing(8);
        paneColumn->addWidget(new Lumafold::CLabel(QString::fromUtf8(caption), frame));
        line = new Lumafold::CSearchLine(frame);
        line->setObjectName(QStringLiteral("PopsearchLine"));
        line->setProperty("paneLine", QLatin1String(lineName));
        line->setPlaceholder(QString::fromUtf8(kChooserSearchPlaceholder));
        line->setFixedHeight(32);
        paneColumn->addWidget(line);
        scroll = new Lumafold::CScrollArea(frame);
        scroll->setObjectName(QLatin1String(scrollName));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Made without a parent; setWidget below gives it to the scroll area.
        contents = new QWidget;
        contents->setObjectName(QStringLiteral("%1Contents").arg(QLatin1String(scrollName)));
        chips = new QVBoxLayout(contents);
        chips->setObjectName(QLatin1String(layoutName));
        chips->setContentsMargins(0, 0, 0, 0);
        chips->setSpacing(8);
        // Keeps a short list at the top of the pane instead of spreading the chips over its
        // height.
        chips->setAlignment(Qt::AlignTop);
        scroll->setWidget(contents);
        paneColumn->addWidget(scroll, 1);
        panes->addWidget(frame, 1);
    };
    makePane("LeftFrame", "一级标签", "LeftSearchLine", "LeftscrollArea", m_leftFrame, m_leftSearchLine,
             m_leftScrollArea, m_leftContents, m_addFirstTipsLayOut, "AddFirstTipsLayOut");
    makePane("RightFrame", "二级标签", "RightSearchLine", "RightscrollArea", m_rightFrame, m_rightSearchLine,
             m_rightScrollArea, m_rightContents, m_addThirdTipsLayout, "AddThirdTipsLayout");
    column->addWidget(m_contentFrame, 1);

    m_bottomFrame = new QFrame(this);
    m_bottomFrame->setObjectName(QStringLiteral("m_bottomFrame"));
    auto *bottomRow = new QHBoxLayout(m_bottomFrame);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->setSpacing(12);
    bottomRow->addStretch(1);
    m_cancelBtn = new Lumafold::CPushButton(QString::fromUtf8("取消"), m_bottomFrame);
    m_cancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    m_cancelBtn->setFixedSize(80, 32);
    m_confirmBtn = new Lumafold::CPrimaryButton(QString::fromUtf8("确定"), m_bottomFrame);
    m_confirmBtn->setObjectName(QStringLiteral("ConfirmBtn"));
    m_confirmBtn->setFixedSize(80, 32);
    bottomRow->addWidget(m_cancelBtn);
    bottomRow->addWidget(m_confirmBtn);
    column->addWidget(m_bottomFrame);
}

// ---- Opening -------------------------------------------------------------------------

void MultiClassfyTipsShowLayOut::initTagTree(long dataSetId, int mode)
{
    // The right line has no use until a first-level tag is selected; updateSearchLineState shows
    // it again then.
    m_rightSearchLine->hide();
    // Set before the tree is read, since newChip takes the buttons of each chip from m_mode.
    m_mode = mode;
    m_dataSet = _DataSetVerInfo_();
    // The entries hold only pointers to their chips, so the chips are deleted before the list is
    // cleared. deleteChip also removes their title chips, so a second call of initTagTree starts
    // without old choices.
    for (ClassifyTagEntry &entry : m_entries)
        deleteEntryChips(entry);
    m_entries.clear();
    m_currentClassifyId.clear();
    CDataCenter *center = CDataCenter::instance();
    _DataSetVerInfo_ record;
    // If the data set is not found, the tree stays empty and updateSearchLineState shows the hint
    // that there are no tags.
    if (center->getDataSetByID(static_cast<int>(dataSetId), record)) {
        m_dataSet = record;
        _DataSetTagInfo_ tagInfo;
        center->getDataSetTag(record, tagInfo, true);
        QList<ClassifyTagEntry> entries;
        TransformStructure(tagInfo.classifyTags, entries);
        m_entries = entries;
    }
    setDialogMode(mode);
    updateSearchLineState();
}

// The tree must be complete before the choices are applied, because they are looked up among its
// entries by tag id.
void MultiClassfyTipsShowLayOut::initWithSelectedTags(long dataSetId, QMap<std::string, std::string> selectedMap,
                                                      int mode)
{
    initTagTree(dataSetId, mode);
    applySelectedTags(selectedMap);
}

void MultiClassfyTipsShowLayOut::TransformStructure(const std::vector<_ClassifyOfBlendTag_> &classifyTags,
                                                    QList<ClassifyTagEntry> &entries)
{
    // An empty source leaves entries as they are; the caller passes a new list, so the result is
    // empty.
    if (classifyTags.empty())
        return;
    for (ClassifyTagEntry &entry : entries)
        deleteEntryChips(entry);
    entries.clear();
    for (const _ClassifyOfBlendTag_ &classify : classifyTags) {
        ClassifyTagEntry entry;
        entry.tag = classify;
        entry.chip = newChip(m_leftContents, chooserText(classify.tagName), true);
        // Each new chip goes on top: the pane lists the tags last first.
        m_addFirstTipsLayOut->insertWidget(0, entry.chip);
        // The second-level chips are made when their first-level tag is
        // first shown: a tree of a thousand tags opens at once.
        for (const _BasicTag_ &basic : classify.items) {
            BasicTagEntry basicEntry;
            basicEntry.tag = basic;
            entry.basicTags.append(basicEntry);
        }
        entries.append(entry);
    }
    m_leftContents->adjustSize();
    m_rightContents->adjustSize();
}

// The connections are queued because a slot may end in the deletion of the chip that sent the
// signal. By then the chip's own code has returned; with a direct call it would continue in a
// deleted object. The slots find their chip through sender(), so they work only when called by a
// signal.
ChildTagFrame *MultiClassfyTipsShowLayOut::newChip(QWidget *parent, const QString &name, bool classify)
{
    auto *chip = new ChildTagFrame(parent);
    chip->setTagName(name);
    chip->setFixedSize(kChooserChipWidth, kChooserChipHeight);
    setTagFrameMode(chip, m_mode);
    const auto kind = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);
    if (classify) {
        connect(chip, &ChildTagFrame::TagSelected, this, &MultiClassfyTipsShowLayOut::onClassifyTagSelected, kind);
        connect(chip, &ChildTagFrame::TagClicked, this, &MultiClassfyTipsShowLayOut::onClassifyTagClicked, kind);
        connect(chip, &ChildTagFrame::TagDelected, this, &MultiClassfyTipsShowLayOut::confirmDeleteClassifyTag, kind);
        connect(chip, &ChildTagFrame::TagEditFinshed, this, &MultiClassfyTipsShowLayOut::slotsModifyClasifyTags,
                kind);
    } else {
        connect(chip, &ChildTagFrame::TagSelected, this, &MultiClassfyTipsShowLayOut::onBasicTagSelected, kind);
        connect(chip, &ChildTagFrame::TagClicked, this, &MultiClassfyTipsShowLayOut::onBasicTagClicked, kind);
        connect(chip, &ChildTagFrame::TagDelected, this, &MultiClassfyTipsShowLayOut::confirmDeleteBasicTag, kind);
        connect(chip, &ChildTagFrame::TagEditFinshed, this, &MultiClassfyTipsShowLayOut::slotaModifyBasicTags, kind);
    }
    return chip;
}

// A null chip is normal: second-level chips are missing until their first-level tag is shown. The
// title chip goes first, because m_titleChips stores the plain pointer and would keep it after the
// deletion.
void MultiClassfyTipsShowLayOut::deleteChip(ChildTagFrame *chip, QVBoxLayout *layout)
{
    if (!chip)
        return;
    DelMarkTagsOnTitle(chip);
    layout->removeWidget(chip);
    chip->setParent(nullptr);
    delete chip;
}

// The pointers are set to null, so the entry can be kept, searched or passed here again without
// touching deleted chips.
void MultiClassfyTipsShowLayOut::deleteEntryChips(ClassifyTagEntry &entry)
{
    for (BasicTagEntry &basic : entry.basicTags) {
        deleteChip(basic.chip, m_addThirdTipsLayout);
        basic.chip = nullptr;
    }
    deleteChip(entry.chip, m_addFirstTipsLayOut);
    entry.chip = nullptr;
}

// Applies a map from first-level to second-level tag ids. With {A: a2}, chip A is selected, the
// right pane is filled with A's tags, a2 is locked and the title shows "A/a2". With several pairs
// the entries are taken in the order of m_entries, and the last match stays as the current tag.
void MultiClassfyTipsShowLayOut::applySelectedTags(const QMap<std::string, std::string> &selectedMap)
{
    if (selectedMap.isEmpty())
        return;
    for (ClassifyTagEntry &entry : m_entries) {
        if (!selectedMap.contains(entry.tag.tagID) || !entry.chip)
            continue;
        // The selected state comes first: selectClassifyTag only unselects the others, and the
        // filter of the right pane looks for the selected chip.
        entry.chip->setSelected();
        // This call creates the second-level chips. Without it the loop below would find null
        // chips for a tag that has not been shown and skip the wanted one.
        selectClassifyTag(entry.chip);
        if (m_mode == ModeChoose)
            entry.chip->setLockState(true);
        const std::string wanted = selectedMap.value(entry.tag.tagID);
        for (BasicTagEntry &basic : entry.basicTags) {
            if (basic.tag.tagID != wanted || !basic.chip)
                continue;
            basic.chip->setSelected();
            if (basic.chip->isLockState()) {
                basic.chip->setLockState(false);
                entry.chip->setLockState(false);
                DelMarkTagsOnTitle(basic.chip);
            } else if (m_mode == ModeChoose) {
                // Both chips are locked together, because slotsConfirmBtnClicked counts a choice
                // only when the first-level and the second-level chip are locked.
                basic.chip->setLockState(true);
                entry.chip->setLockState(true);
                showMarkedTagsOnTitle(basic.chip);
            }
        }
    }
    updateSearchLineState();
}

// Switches the rows around the panes only. The chips got their buttons from newChip, so changing
// the mode of a loaded tree needs initTagTree. An unknown mode leaves the rows as they are.
void MultiClassfyTipsShowLayOut::setDialogMode(int mode)
{
    if (mode == ModeManage) {
        m_titleLabel->setText(QString::fromUtf8("标签管理"));
        m_titleTipFrame->show();
        m_multiLabelFrame->hide();
        m_bottomFrame->hide();
    } else if (mode == ModeChoose) {
        m_titleLabel->setText(QString::fromUtf8("选择标签"));
        m_titleTipFrame->hide();
        m_multiLabelFrame->show();
        m_bottomFrame->show();
    }
}

// Editing and deleting chips belongs to managing; when choosing, both buttons are hidden. The
// search lines are not touched, so tags can be added in either mode.
void MultiClassfyTipsShowLayOut::setTagFrameMode(ChildTagFrame *chip, int mode)
{
    if (!chip || (mode != ModeManage && mode != ModeChoose))
        return;
    chip->HideStickAndLockBtn(true);
    chip->setEditButtonHidden(mode != ModeManage);
    chip->setDeleteButtonHidden(mode != ModeManage);
}

// ---- Selecting and choosing ----------------------------------------------------------------

int MultiClassfyTipsShowLayOut::classifyIndexOf(const QObject *chip) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (chip && m_entries.at(i).chip == chip)
            return i;
    }
    return -1;
}

// The null check matters here: a second-level tag not yet shown has a null chip, and a null
// argument would match the first of those.
int MultiClassfyTipsShowLayOut::classifyIndexOfBasic(const QObject *basicChip) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        for (const BasicTagEntry &basic : m_entries.at(i).basicTags) {
            if (basicChip && basic.chip == basicChip)
                return i;
        }
    }
    return -1;
}

// Goes by the stored id, so it does not depend on the state of the chips. It returns -1 before the
// first selection and also after the current tag has been deleted, as its id is then no longer
// found.
int MultiClassfyTipsShowLayOut::currentClassifyIndex() const
{
    if (m_currentClassifyId.empty())
        return -1;
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).tag.tagID == m_currentClassifyId)
            return i;
    }
    return -1;
}

// Goes by what the chips show, unlike currentClassifyIndex. Choosing and filtering in the right
// pane use this one, while changes of the tree use the stored id.
int MultiClassfyTipsShowLayOut::selectedClassifyIndex() const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).chip && m_entries.at(i).chip->isSelected())
            return i;
    }
    return -1;
}

// Counts over the whole tree, whether or not the chips exist yet: 3 tags under A and 2 under B
// give 5.
int MultiClassfyTipsShowLayOut::basicTagTotal() const
{
    int total = 0;
    for (const ClassifyTagEntry &entry : m_entries)
        total += entry.basicTags.size();
    return total;
}

void MultiClassfyTipsShowLayOut::onClassifyTagSelected()
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    selectClassifyTag(chip);
    updateSearchLineState();
}

// The order in the matching branch matters. Going from A to B, resetRightSelectState still sees A
// in m_currentClassifyId and hides A's chips, then the right pane is filled from B, and only then
// does the id become B's. For a chip that is not in m_entries, the id stays and the other chips
// are merely unselected.
void MultiClassfyTipsShowLayOut::selectClassifyTag(ChildTagFrame *chip)
{
    for (ClassifyTagEntry &entry : m_entries) {
        if (entry.chip != chip) {
            if (entry.chip)
                entry.chip->setUnselected();
            continue;
        }
        resetRightSelectState(chip);
        UpdateBasicTagsLayout(chip);
        m_currentClassifyId = entry.tag.tagID;
        updateBasicBtn(chip);
    }
}

void MultiClassfyTipsShowLayOut::resetRightSelectState(ChildTagFrame *ClassifyFrame)
{
    Q_UNUSED(ClassifyFrame);
    const int current = currentClassifyIndex();
    if (current < 0)
        return;
    for (BasicTagEntry &basic : m_entries[current].basicTags) {
        if (basic.chip)
            basic.chip->hide();
    }
}

// Fills the right pane for the given first-level chip and shows or hides its hint. Called again
// after an addition or deletion, it also serves as the refresh of the pane.
void MultiClassfyTipsShowLayOut::UpdateBasicTagsLayout(ChildTagFrame *ClassifyFrame)
{
    const int index = classifyIndexOf(ClassifyFrame);
    if (index < 0)
        return;
    m_rightSearchLine->setEnabled(true);
    resetRightGridLayout(ClassifyFrame);
    if (!m_entries.at(index).basicTags.isEmpty()) {
        if (m_rightHint->isVisible())
            m_rightHint->hide();
    } else if (m_rightHint->isHidden()) {
        showBasicDefaultTip();
    }
    // A filter typed before keeps applying to the tags now listed.
    if (!m_rightSearchLine->text().isEmpty())
        searchTextChanged_Basic(m_rightSearchLine->text());
}

void MultiClassfyTipsShowLayOut::resetRightGridLayout(ChildTagFrame *ClassifyFrame)
{
    // takeAt gives up the layout item, which must be deleted here. The chip itself is only hidden,
    // since its entry still owns it and will show it again with its state kept.
    while (QLayoutItem *item = m_addThirdTipsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->hide();
        delete item;
    }
    const int index = classifyIndexOf(ClassifyFrame);
    if (index < 0)
        return;
    for (BasicTagEntry &basic : m_entries[index].basicTags) {
        // The first display of a tag creates its chips; later ones reuse them. Inserting at the
        // top lists the tags last first: a1, a2, a3 appear as a3, a2, a1.
        if (!basic.chip)
            basic.chip = newChip(m_rightContents, chooserText(basic.tag.tagName), false);
        basic.chip->clearSearchHighlight();
        basic.chip->show();
        m_addThirdTipsLayout->insertWidget(0, basic.chip);
    }
}

void MultiClassfyTipsShowLayOut::updateBasicBtn(ChildTagFrame *ClassifyFrame)
{
    Q_UNUSED(ClassifyFrame);
    TagLimitLine::apply(m_rightSearchLine, basicTagTotal() >= kBasicLimit, kBasicLimit,
                        QString::fromUtf8(kChooserSearchPlaceholder), QString::fromUtf8(kChooserLimitMessage));
}

// A click on a first-level chip withdraws the choice made under it. If "A/a2" is in the title, a
// click on A unlocks A and a2 and removes that title chip.
void MultiClassfyTipsShowLayOut::onClassifyTagClicked()
{
    const int index = classifyIndexOf(sender());
    if (index < 0)
        return;
    ClassifyTagEntry &entry = m_entries[index];
    if (entry.chip->isLockState())
        entry.chip->setLockState(false);
    for (BasicTagEntry &basic : entry.basicTags) {
        if (basic.chip && basic.chip->isSelected() && basic.chip->isLockState()) {
            basic.chip->setLockState(false);
            DelMarkTagsOnTitle(basic.chip);
        }
    }
}

// Switches a choice on and off. A click on the locked a2 unlocks it and A; a click on an unlocked
// a2 locks both, but only when choosing. When managing, nothing gets locked.
void MultiClassfyTipsShowLayOut::onBasicTagClicked()
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    const int index = selectedClassifyIndex();
    if (!chip || index < 0)
        return;
    ClassifyTagEntry &entry = m_entries[index];
    for (BasicTagEntry &basic : entry.basicTags) {
        if (basic.chip != chip)
            continue;
        if (chip->isLockState()) {
            chip->setLockState(false);
            entry.chip->setLockState(false);
            DelMarkTagsOnTitle(chip);
        } else if (m_mode == ModeChoose) {
            chip->setLockState(true);
            entry.chip->setLockState(true);
            showMarkedTagsOnTitle(chip);
        }
        return;
    }
}

// Keeps to one choice per first-level tag. Selecting a3 after a2 unselects and unlocks a2 and
// takes "A/a2" from the title; choices under other first-level tags are not touched.
void MultiClassfyTipsShowLayOut::onBasicTagSelected()
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    const int index = selectedClassifyIndex();
    if (!chip || index < 0)
        return;
    emit setconfirmBtnEnabled(true);
    for (BasicTagEntry &basic : m_entries[index].basicTags) {
        if (!basic.chip || basic.chip == chip)
            continue;
        basic.chip->setUnselected();
        basic.chip->setLockState(false);
        DelMarkTagsOnTitle(basic.chip);
    }
}

// ---- Title chips ---------------------------------------------------------------------------

void MultiClassfyTipsShowLayOut::showMarkedTagsOnTitle(ChildTagFrame *BasicFrame)
{
    const int index = classifyIndexOfBasic(BasicFrame);
    if (index < 0)
        return;
    const QString text = QStringLiteral("%1/%2").arg(m_entries.at(index).chip->getTagName(), BasicFrame->getTagName());
    // The counter only goes up, so a label number is not used again after its label is gone. The
    // same number is the key in m_titleChips and the id in the strip, which lets either side find
    // the other.
    ++m_titleChipCounter;
    m_titleChips.insert(m_titleChipCounter, BasicFrame);
    m_multiLabelWidget->addLabel(text, m_titleChipCounter, true);
    if (Lumafold::CLabelWidget *label = m_multiLabelWidget->getLabelWidgetPointer(m_titleChipCounter)) {
        label->setColorMode(2);
        label->setCustomColor(QColor(QString::fromLatin1(kChooserHighlight)));
        label->setLabelText(QString(), text);
    }
    updateMultiLabelScrollWidth();
}

// Called with the chip, so the label number has to be searched for by value. A chip without a
// title chip is fine: nothing is removed and only the width is computed again.
void MultiClassfyTipsShowLayOut::DelMarkTagsOnTitle(ChildTagFrame *BasicFrame)
{
    for (auto it = m_titleChips.begin(); it != m_titleChips.end(); ++it) {
        if (it.value() == BasicFrame) {
            m_multiLabelWidget->deleteLabel(it.key());
            m_titleChips.erase(it);
            break;
        }
    }
    updateMultiLabelScrollWidth();
}

// The way back from the strip: the user closed a title chip, so the tag behind it loses its
// choice. Both chips are unlocked, otherwise the confirm button would still report the pair.
void MultiClassfyTipsShowLayOut::DelMarkTagsOnTitle(int Index)
{
    if (Index == -1 || !m_titleChips.contains(Index))
        return;
    ChildTagFrame *basicChip = m_titleChips.take(Index);
    const int index = classifyIndexOfBasic(basicChip);
    if (index < 0)
        return;
    if (basicChip->isLockState()) {
        basicChip->setLockState(false);
        m_entries[index].chip->setLockState(false);
    }
    updateMultiLabelScrollWidth();
}

void MultiClassfyTipsShowLayOut::updateMultiLabelScrollWidth()
{
    // The strip never gets narrower than 458: labels taking 300 leave it at 458, labels taking 620
    // widen it to 620 and it can be scrolled.
    m_multiLabelWidget->setFixedWidth(std::max(kChooserTitleChipsMinWidth, m_multiLabelWidget->labelWidgetWidth()));
}

// ---- Confirm ---------------------------------------------------------------------------------

void MultiClassfyTipsShowLayOut::slotsConfirmBtnClicked()
{
    // One second-level id is kept per first-level id. A first-level chip that is locked without a
    // locked chip below it adds nothing, so the map can be empty although something looks chosen.
    QMap<std::string, std::string> selected;
    for (const ClassifyTagEntry &entry : m_entries) {
        if (!entry.chip || !entry.chip->isLockState())
            continue;
        for (const BasicTagEntry &basic : entry.basicTags) {
            if (basic.chip && basic.chip->isLockState())
                selected.insert(entry.tag.tagID, basic.tag.tagID);
        }
    }
    if (selected.isEmpty()) {
        // The dialog stays open, so the user can still choose.
        showTipDialog(QString::fromUtf8("请选择标签"));
        return;
    }
    // The choice is sent before the request to close, so a directly connected receiver has it
    // while the dialog still exists.
    emit signalsSelectPictureTag(selected);
    emit closeDialog();
}

// ---- Search filters, limits and hints --------------------------------------------------------

void MultiClassfyTipsShowLayOut::filterChips(const QList<ChildTagFrame *> &chips, const QString &text,
                                             bool &anyShown) const
{
    // The user's pattern as typed: a dot matches any character and case
    // counts; a pattern that does not compile matches nothing.
    const QRegExp pattern(text, Qt::CaseSensitive, QRegExp::RegExp);
    // The match may lie anywhere in the name: "at" shows "cat" and "later" and hides "dog". Chips
    // that do not match are only hidden and stay in the layout. Callers treat an empty text
    // themselves, as a reset.
    anyShown = false;
    for (ChildTagFrame *chip : chips) {
        const bool match = pattern.isValid() && chip->getTagName().contains(pattern);
        chip->setVisible(match);
        if (match) {
            chip->setSearchHighlight(text, QString::fromLatin1(kChooserHighlight));
            anyShown = true;
        }
    }
}

void MultiClassfyTipsShowLayOut::searchTextChanged_Classify(QString fliterText)
{
    QList<ChildTagFrame *> chips;
    for (const ClassifyTagEntry &entry : m_entries) {
        if (entry.chip)
            chips.append(entry.chip);
    }
    // An emptied line ends the search: each chip loses its highlight and is shown again, and the
    // hint remains only for a tree without tags.
    if (fliterText.isEmpty()) {
        for (ChildTagFrame *chip : chips) {
            chip->clearSearchHighlight();
            chip->show();
        }
        if (m_entries.isEmpty())
            showClassifyDefaultTip();
        else
            m_leftHint->hide();
        return;
    }
    bool anyShown = false;
    filterChips(chips, fliterText, anyShown);
    if (anyShown)
        m_leftHint->hide();
    else
        showClassifyDefaultTip();
}

// Works on the chips of the selected first-level tag. With nothing selected the list is empty and
// the hint appears. Chips not made yet are left out, which is why UpdateBasicTagsLayout calls this
// after it has created them.
void MultiClassfyTipsShowLayOut::searchTextChanged_Basic(QString fliterText)
{
    const int current = selectedClassifyIndex();
    QList<ChildTagFrame *> chips;
    if (current >= 0) {
        for (const BasicTagEntry &basic : m_entries.at(current).basicTags) {
            if (basic.chip)
                chips.append(basic.chip);
        }
    }
    if (fliterText.isEmpty()) {
        for (ChildTagFrame *chip : chips) {
            chip->clearSearchHighlight();
            chip->show();
        }
        if (!chips.isEmpty())
            m_rightHint->hide();
        else
            showBasicDefaultTip();
        return;
    }
    bool anyShown = false;
    filterChips(chips, fliterText, anyShown);
    if (anyShown)
        m_rightHint->hide();
    else
        showBasicDefaultTip();
}

// Sets the search lines and hints from the present tree instead of following single changes, so it
// can be called after any of them. An empty tree offers only the left line, as a second-level tag
// needs a first-level one.
void MultiClassfyTipsShowLayOut::updateSearchLineState()
{
    const QString placeholder = QString::fromUtf8(kChooserSearchPlaceholder);
    const QString message = QString::fromUtf8(kChooserLimitMessage);
    if (m_entries.isEmpty()) {
        m_leftSearchLine->show();
        TagLimitLine::apply(m_leftSearchLine, false, kClassifyLimit, placeholder, message);
        m_rightSearchLine->hide();
        showClassifyDefaultTip();
        showBasicDefaultTip();
        return;
    }
    m_leftSearchLine->show();
    const bool overClassify = m_entries.size() > kClassifyLimit;
    TagLimitLine::apply(m_leftSearchLine, overClassify, kClassifyLimit, placeholder, message);
    if (!overClassify)
        m_leftHint->hide();

    const int current = currentClassifyIndex();
    // Without a current tag the right pane is left as it was.
    if (current < 0)
        return;
    const int basics = m_entries.at(current).basicTags.size();
    m_rightSearchLine->show();
    if (basics == 0) {
        TagLimitLine::apply(m_rightSearchLine, false, kBasicLimit, placeholder, message);
        showBasicDefaultTip();
    } else if (basics <= kBasicLimit) {
        m_rightHint->hide();
    } else {
        TagLimitLine::apply(m_rightSearchLine, true, kBasicLimit, placeholder, message);
        m_rightHint->hide();
    }
}

void MultiClassfyTipsShowLayOut::showHint(TagPopDefaultWidget *hint, Lumafold::CSearchLine *line, QWidget *over)
{
    // The same hint serves two cases. With text in the line the search found nothing; with an
    // empty line there are no tags to list.
    const bool searching = !line->text().isEmpty();
    hint->setResultText(QString::fromUtf8(searching ? "搜索无结果" : "暂无标签"));
    hint->setTipsHidden(!searching);
    // Over the chip list, below the pane's caption and search line.
    hint->setGeometry(over->geometry());
    // The chip list lies in the same frame, so the hint has to be raised to cover it.
    hint->raise();
    hint->show();
}

void MultiClassfyTipsShowLayOut::showClassifyDefaultTip()
{
    showHint(m_leftHint, m_leftSearchLine, m_leftScrollArea);
}

void MultiClassfyTipsShowLayOut::showBasicDefaultTip()
{
    showHint(m_rightHint, m_rightSearchLine, m_rightScrollArea);
}

bool MultiClassfyTipsShowLayOut::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == m_leftSearchLine || watched == m_rightSearchLine)) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The event is not consumed: the filter returns the base result, so the line still handles
        // the key itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            emit static_cast<Lumafold::CSearchLine *>(watched)->SignalEnterClicked();
    }
    if (watched == m_contentFrame && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        // The hints follow the lists they cover.
        if (m_leftHint->isVisible())
            m_leftHint->setGeometry(m_leftScrollArea->geometry());
        if (m_rightHint->isVisible())
            m_rightHint->setGeometry(m_rightScrollArea->geometry());
    }
    return QWidget::eventFilter(watched, event);
}

void MultiClassfyTipsShowLayOut::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Typing can start at once in the first-level line each time the dialog is shown.
    m_leftSearchLine->setFocus(Qt::OtherFocusReason);
}

void MultiClassfyTipsShowLayOut::keyPressEvent(QKeyEvent *event)
{
    // Stops Enter here. Passed on, it could reach a surrounding QDialog, which answers it by
    // clicking its default button, while in this dialog Enter means adding a tag.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- Messages ----------------------------------------------------------------------------------

void MultiClassfyTipsShowLayOut::showTipDialog(const QString &text)
{
    // show returns at once, so callers go on and refresh the search lines while the tip is still
    // open. The tip deletes itself when it is closed.
    auto *tip = new Lumafold::CModalTipDialog(this);
    tip->setAttribute(Qt::WA_DeleteOnClose);
    tip->setWindowModality(Qt::WindowModal);
    tip->setModal(false);
    tip->setDialogModel(Lumafold::TipModelFailure);
    tip->setContentText(text);
    tip->show();
    m_lastTip = tip;
}

void MultiClassfyTipsShowLayOut::showToast(const QString &text)
{
    // One toast at a time: a new message replaces the one before it.
    delete m_toast;
    m_toast = new Lumafold::CNomalMessage(this);
    m_toast->setFixedSize(320, 48);
    const QPoint centre = m_contentFrame->mapToGlobal(m_contentFrame->rect().center());
    const QPoint topLeft = mapToGlobal(QPoint((width() - 320) / 2, 0));
    // The toast is centred across this widget, and its top edge lies at the middle height of the
    // panes: in a widget 800 wide it starts at x = (800 - 320) / 2 = 240. Both points go through
    // global coordinates because they are measured in different widgets.
    m_toast->move(mapFromGlobal(QPoint(topLeft.x(), centre.y())));
    m_toast->setMsgText(QStringLiteral("%1").arg(text));
    m_toast->setState(Lumafold::MessageFailure);
    m_toast->show();
}

// ---- Changes of the tag tree on the platform ---------------------------------------------------

namespace {

// The add action of a search line: an empty name marks the line red and
// creates nothing.
bool takeChooserTagName(Lumafold::CSearchLine *line, QWidget *dialog, QString &name)
{
    name = line->text();
    if (name.isEmpty()) {
        line->ShowTooltip(QString::fromUtf8("请输入要添加的标签名称"));
        line->setModelColor(31, Qt::red);
        line->setStyleSheet(QStringLiteral("Lumafold--CSearchLine > Lumafold--CLineEdit{border-clor:red;}"));
        repolishChooserLine(line);
        dialog->update();
        return false;
    }
    // A usable name clears the tooltip left by an earlier refusal.
    line->ShowTooltip(QString());
    line->setModelColor(47, Qt::red);
    repolishChooserLine(line);
    return true;
}

}  // namespace

void MultiClassfyTipsShowLayOut::searchLineAddBtnClicked_Classify()
{
    QString name;
    if (takeChooserTagName(m_leftSearchLine, this, name))
        slotAddClassifyTags(name);
}

void MultiClassfyTipsShowLayOut::searchLineAddBtnClicked_Basic()
{
    QString name;
    if (takeChooserTagName(m_rightSearchLine, this, name))
        slotAddBasicTags(name);
}

// The tag is created on the platform first, and the id it returns goes into the new entry, so
// later renaming and deleting can address it. On failure neither the tree nor the typed text
// changes.
void MultiClassfyTipsShowLayOut::slotAddClassifyTags(QString TagName)
{
    if (TagName.isEmpty())
        return;
    // Names are compared exactly, case included, and before the request is sent.
    for (const ClassifyTagEntry &entry : m_entries) {
        if (entry.chip && entry.chip->getTagName() == TagName) {
            m_leftSearchLine->ShowTooltip(QString::fromUtf8("存在重名标签"));
            return;
        }
    }
    std::string newId;
    std::string error;
    if (!CDataCenter::instance()->CreateBlendTag(m_dataSet.dataSetID, CDataCenter::instance()->getDataSetBirdType(),
                                                 TagName.toStdString(), std::string(), newId, error)) {
        showTipDialog(QString::fromUtf8("创建失败\n%1").arg(coreFailureText(error)));
        return;
    }
    ClassifyTagEntry entry;
    entry.tag.tagName = TagName.toStdString();
    entry.tag.tagID = newId;
    entry.chip = newChip(m_leftContents, TagName, true);
    // The chip goes to the top while the entry goes to the end of m_entries, the same order as in
    // TransformStructure.
    m_addFirstTipsLayOut->insertWidget(0, entry.chip);
    m_entries.append(entry);
    if (m_leftHint->isVisible())
        m_leftHint->hide();
    // Clearing runs searchTextChanged_Classify, which ends the filter and shows all chips again.
    // The entry must be in m_entries by then, or the first tag of a tree would bring the hint
    // back.
    m_leftSearchLine->clear();
}

// Adds under the current first-level tag, and names have to differ only there: "red" may exist
// under both A and B. Without a current tag nothing is created.
void MultiClassfyTipsShowLayOut::slotAddBasicTags(QString TagName)
{
    if (m_entries.isEmpty())
        return;
    const int current = currentClassifyIndex();
    if (current >= 0) {
        for (const BasicTagEntry &basic : m_entries.at(current).basicTags) {
            if (basic.chip && basic.chip->getTagName() == TagName) {
                m_rightSearchLine->ShowTooltip(QString::fromUtf8("存在重名标签"));
                return;
            }
        }
    }
    if (current < 0)
        return;
    ClassifyTagEntry &entry = m_entries[current];
    std::string newId;
    std::string error;
    if (!CDataCenter::instance()->CreateBlendItem(m_dataSet.dataSetID, CDataCenter::instance()->getDataSetBirdType(),
                                                  TagName.toStdString(), std::string(), entry.tag.tagID, newId,
                                                  error)) {
        showTipDialog(QString::fromUtf8("创建失败\n%1").arg(coreFailureText(error)));
        return;
    }
    BasicTagEntry basic;
    basic.tag.tagName = TagName.toStdString();
    basic.tag.tagID = newId;
    basic.chip = newChip(m_rightContents, TagName, false);
    // The new chip is not in the layout yet. UpdateBasicTagsLayout below rebuilds the pane and
    // puts it on top.
    entry.basicTags.append(basic);
    m_rightSearchLine->clear();
    UpdateBasicTagsLayout(entry.chip);
}

void MultiClassfyTipsShowLayOut::slotsModifyClasifyTags(QString editedName, bool isFocusOut)
{
    Q_UNUSED(isFocusOut);
    const int index = classifyIndexOf(sender());
    if (index < 0)
        return;
    ChildTagFrame *chip = m_entries.at(index).chip;
    // A name already used by another chip is refused before slotsSaveEditResult, so the edit is
    // not taken over and no request is sent.
    for (const ClassifyTagEntry &other : m_entries) {
        if (other.chip && other.chip != chip && other.chip->getTagName() == editedName) {
            showToast(QString::fromUtf8("存在重名标签"));
            updateSearchLineState();
            return;
        }
    }
    // The chip takes over its edit here, and the name is then read from the chip rather than from
    // editedName. If it equals the stored name, no request is sent.
    chip->slotsSaveEditResult();
    ClassifyTagEntry &entry = m_entries[index];
    const std::string newName = chip->getTagName().toStdString();
    if (newName != entry.tag.tagName) {
        std::string error;
        if (CDataCenter::instance()->ModifyBlendTag(m_dataSet.dataSetID, CDataCenter::instance()->getDataSetBirdType(),
                                                    newName, std::string(), entry.tag.tagID, error)) {
            entry.tag.tagName = newName;
        } else {
            // The chip shows the name the platform still has.
            chip->setTagName(chooserText(entry.tag.tagName));
            showTipDialog(QString::fromUtf8("修改失败\n%1").arg(coreFailureText(error)));
            TARNET_LOG(TARNET_ERROR, kModule, "modify tag failed,SetID = %d,errorMsg = %s", m_dataSet.dataSetID,
                       error.c_str());
        }
    }
    updateSearchLineState();
}

// Like slotsModifyClasifyTags, but within the current first-level tag, whose id goes into the
// request together with the tag's own. A chip that does not belong to that tag changes nothing.
void MultiClassfyTipsShowLayOut::slotaModifyBasicTags(QString editedName, bool isFocusOut)
{
    Q_UNUSED(isFocusOut);
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    const int current = currentClassifyIndex();
    if (!chip || current < 0)
        return;
    ClassifyTagEntry &entry = m_entries[current];
    for (const BasicTagEntry &other : entry.basicTags) {
        if (other.chip && other.chip != chip && other.chip->getTagName() == editedName) {
            showToast(QString::fromUtf8("存在重名标签"));
            updateSearchLineState();
            return;
        }
    }
    for (BasicTagEntry &basic : entry.basicTags) {
        if (basic.chip != chip) {
            updateBasicBtn(entry.chip);
            continue;
        }
        chip->slotsSaveEditResult();
        const std::string newName = chip->getTagName().toStdString();
        if (newName == basic.tag.tagName)
            break;
        std::string error;
        if (CDataCenter::instance()->ModifyBlendItem(m_dataSet.dataSetID,
                                                     CDataCenter::instance()->getDataSetBirdType(), newName,
                                                     std::string(), entry.tag.tagID, basic.tag.tagID, error)) {
            basic.tag.tagName = newName;
        } else {
            // The refused name is taken back, so the chip agrees with the entry again.
            chip->setTagName(chooserText(basic.tag.tagName));
            showTipDialog(QString::fromUtf8("修改失败\n%1").arg(coreFailureText(error)));
            TARNET_LOG(TARNET_ERROR, kModule, "modify tag item failed,SetID = %d,errorMsg = %s",
                       m_dataSet.dataSetID, error.c_str());
        }
        break;
    }
    updateSearchLineState();
}

void MultiClassfyTipsShowLayOut::confirmDeleteClassifyTag()
{
    confirmDelete(qobject_cast<ChildTagFrame *>(sender()), true);
}

void MultiClassfyTipsShowLayOut::confirmDeleteBasicTag()
{
    confirmDelete(qobject_cast<ChildTagFrame *>(sender()), false);
}

void MultiClassfyTipsShowLayOut::confirmDelete(ChildTagFrame *chip, bool classify)
{
    if (!chip)
        return;
    // The dialog of the previous question is removed before a new one is made.
    delete m_deleteDialog;
    m_deleteDialog = new Lumafold::CModalTipDialog(this);
    m_deleteDialog->setWindowModality(Qt::ApplicationModal);
    m_deleteDialog->setContentTitle(QString::fromUtf8("警告"));
    m_deleteDialog->setDialogModel(Lumafold::TipModelAsk);
    m_deleteDialog->SetConfirmBtnVisible(true);
    m_deleteDialog->SetConfirmBtnText(QString::fromUtf8("确定"));
    m_deleteDialog->SetCancelBtnVisible(true);
    m_deleteDialog->SetCancelBtnText(QString::fromUtf8("取消"));
    m_deleteDialog->setContentText(tagDeleteQuestion(chip->getTagName()));
    m_deleteDialog->setDialogSize(Lumafold::TipSizeSmall);
    m_deleteDialog->setFixedSize(363, 168);
    // exec runs an event loop, in which the chip may be deleted, for instance by a new
    // initTagTree. The QPointer is then null and the delete slots return without doing anything,
    // where a plain pointer would dangle.
    QPointer<ChildTagFrame> target(chip);
    connect(m_deleteDialog->GetConfirmBtn(), &QPushButton::clicked, this, [this, target, classify]() {
        if (classify)
            slotsDeleteClassiFyTags(target.data());
        else
            slotsDeleteBasicTags(target.data());
    });
    m_deleteDialog->exec();
}

// Deletes on the platform first. After a refusal the entry and its chips stay, so the pane still
// shows what exists.
void MultiClassfyTipsShowLayOut::slotsDeleteClassiFyTags(ChildTagFrame *chip)
{
    if (!chip || m_entries.isEmpty())
        return;
    const int index = classifyIndexOf(chip);
    if (index < 0)
        return;
    std::string error;
    if (CDataCenter::instance()->DeleteBlendTag(m_dataSet.dataSetID, CDataCenter::instance()->getDataSetBirdType(),
                                                std::string(), m_entries.at(index).tag.tagID, error)) {
        // The chips go before the entry, which holds the only pointers to them. The second-level
        // chips go along with their first-level chip.
        deleteEntryChips(m_entries[index]);
        m_entries.removeAt(index);
    } else {
        showTipDialog(QString::fromUtf8("删除失败\n%1").arg(coreFailureText(error)));
        TARNET_LOG(TARNET_ERROR, kModule, "DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s",
                   m_dataSet.dataSetID, m_entries.at(index).tag.tagName.c_str(), error.c_str());
    }
    updateSearchLineState();
}

// Looks only among the tags of the current first-level tag, whose id the request needs as well.
void MultiClassfyTipsShowLayOut::slotsDeleteBasicTags(ChildTagFrame *chip)
{
    const int current = currentClassifyIndex();
    if (!chip || current < 0)
        return;
    ClassifyTagEntry &entry = m_entries[current];
    for (int i = 0; i < entry.basicTags.size(); ++i) {
        if (entry.basicTags.at(i).chip != chip)
            continue;
        std::string error;
        if (CDataCenter::instance()->DeleteBlendItem(m_dataSet.dataSetID,
                                                     CDataCenter::instance()->getDataSetBirdType(), std::string(),
                                                     entry.tag.tagID, entry.basicTags.at(i).tag.tagID, error)) {
            deleteChip(chip, m_addThirdTipsLayout);
            entry.basicTags.removeAt(i);
            updateBasicBtn(entry.chip);
            // Lists the remaining tags again. If a1 was the only tag under A, the list is now
            // empty and the hint comes up when it was hidden.
            UpdateBasicTagsLayout(entry.chip);
        } else {
            showTipDialog(QString::fromUtf8("删除失败\n%1").arg(coreFailureText(error)));
            TARNET_LOG(TARNET_ERROR, kModule, "DELE OPERATOR ERROR,SetID = %d,TipsID = %s,errorMsg = %s",
                       m_dataSet.dataSetID, entry.basicTags.at(i).tag.tagName.c_str(), error.c_str());
        }
        // Leaves the loop at once, as removeAt has shifted the positions behind i and the chip
        // occurs only once.
        break;
    }
    updateSearchLineState();
}

Lumafold::CNomalMessage *MultiClassfyTipsShowLayOut::toast() const
{
    return m_toast;
}

Lumafold::CModalTipDialog *MultiClassfyTipsShowLayOut::lastTip() const
{
    return m_lastTip;
}

Lumafold::CModalTipDialog *MultiClassfyTipsShowLayOut::deleteConfirmation() const
{
    return m_deleteDialog;
}
