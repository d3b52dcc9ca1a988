/*
 * Lets the user search, pick, add, rename, delete and reorder the tags of one data set, shown as a
 * column of chips. m_listTagFrame pairs each chip with its tag and is kept in the same order as
 * m_chipLayout, so a change to one needs the same change to the other. Chip signals arrive queued,
 * and the slots find their entry through sender(). New names, renames and deletions go to the
 * platform through CDataCenter, and a refusal is shown with showTip(). The pick is held in
 * m_stSelectedTag until onConfirm() passes it on.
 */
#include "tags/TagChooserBase.h"

#include "hub/ClientConstants.h"
#include "tags/ChildTagFrame.h"
#include "tags/TagDeleteQuestion.h"
#include "tags/TagPopDefaultWidget.h"
#include "tags/TagResources.h"

#include "hub/CDataCenter.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "CModalTipDialog.h"
#include "CNomalMessage.h"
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
#include <QRegExp>
#include <QRegExpValidator>
#include <QStyle>
#include <QVBoxLayout>

#include <cstdarg>
#include <new>
#include <cstdio>

namespace {

const QString kHighlightColour = QStringLiteral("#3569F4");
// Queued, so a slot that removes or moves a chip runs after the chip has finished handling its own
// event. Unique, so connecting the same chip twice does not run a slot twice.
const Qt::ConnectionType kChipConnection = static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection);

void setFixed(QWidget *widget, int width, int height)
{
    widget->setFixedSize(width, height);
    widget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Style sheet rules that select by object name are matched when a widget is polished, so a renamed
// widget keeps its old look until it is polished again.
void repolish(QWidget *widget)
{
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

} // namespace

TagChooserBase::TagChooserBase(Variant variant, QWidget *parent)
    : QWidget(parent)
    , m_variant(variant)
{
    initTagResources();
    resize(481, 658);
    m_outerLayout = new QGridLayout(this);
    m_outerLayout->setObjectName(QStringLiteral("gridLayout_2"));

    // Top bar: title with the mode-1 warning beside it, close button right.
    auto *topBar = new QHBoxLayout;
    topBar->setObjectName(QStringLiteral("horizontalLayout_4"));
    topBar->setSpacing(0);
    topBar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *titleColumn = new QVBoxLayout;
    titleColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    titleColumn->setSpacing(0);
    titleColumn->addSpacerItem(new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *titleRow = new QHBoxLayout;
    titleRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    titleRow->setSpacing(14);
    m_titleLabel = new Lumafold::CLabel(tr("选择标签"), this);
    m_titleLabel->setObjectName(QStringLiteral("TitleLable"));
    setFixed(m_titleLabel, 67, 20);
    m_titleLabel->setStyleSheet(QStringLiteral(
        "font-family: Microsoft YaHei UI;\nfont-size: 16px;\ncolor: rgba(0,0,0,0.90);\nline-height: 24px;"));
    titleRow->addWidget(m_titleLabel);
    m_titleTipFrame = new QFrame(this);
    m_titleTipFrame->setObjectName(QStringLiteral("TitleTipFrame"));
    m_titleTipFrame->setLineWidth(0);
    setFixed(m_titleTipFrame, 208, 24);
    auto *tipRow = new QHBoxLayout(m_titleTipFrame);
    tipRow->setObjectName(QStringLiteral("horizontalLayout"));
    tipRow->setSpacing(4);
    tipRow->setContentsMargins(0, 0, 0, 0);
    auto *iconLabel = new Lumafold::CLabel(m_titleTipFrame);
    iconLabel->setObjectName(QStringLiteral("IconLabel"));
    setFixed(iconLabel, 24, 24);
    iconLabel->setPixmap(QPixmap(QStringLiteral(":/picture/Resources/picture/img_task_alarm.svg")));
    iconLabel->setScaledContents(true);
    tipRow->addWidget(iconLabel);
    auto *tipText = new QLabel(tr("以下编辑操作将作用于数据集整体"), m_titleTipFrame);
    tipText->setObjectName(QStringLiteral("label"));
    setFixed(tipText, 180, 24);
    tipText->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei UI;\nfont-size: 12px;\ncolor: #F99A49;"));
    tipRow->addWidget(tipText);
    titleRow->addWidget(m_titleTipFrame);
    titleColumn->addLayout(titleRow);
    topBar->addLayout(titleColumn);
    topBar->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *closeColumn = new QHBoxLayout;
    closeColumn->setObjectName(QStringLiteral("horizontalLayout_2"));
    closeColumn->setSpacing(0);
    closeColumn->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *closeBox = new QVBoxLayout;
    closeBox->setObjectName(QStringLiteral("verticalLayout"));
    closeBox->setSpacing(4);
    // This expanding spacer and its twin below the button share the spare height, which keeps the
    // button centred.
    closeBox->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_closeBtn = new Lumafold::CIconPushButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    setFixed(m_closeBtn, 24, 24);
    closeBox->addWidget(m_closeBtn);
    closeBox->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    closeColumn->addLayout(closeBox);
    closeColumn->addSpacerItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    topBar->addLayout(closeColumn);
    // Kept for topBar(); the constructor adds neither this layout nor m_bodyLayout to
    // m_outerLayout.
    m_topBar = topBar;

    // Body: the search line above the scrolled chip list.
    m_bodyLayout = new QVBoxLayout;
    m_bodyLayout->setObjectName(QStringLiteral("verticalLayout_5"));
    m_bodyLayout->setSpacing(16);
    m_searchLine = new Lumafold::CSearchLine(this);
    m_searchLine->setObjectName(QStringLiteral("PopsearchLine"));
    setFixed(m_searchLine, 401, 32);
    m_bodyLayout->addWidget(m_searchLine);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setWidgetResizable(true);
    // The chips fill the width; a sideways scroll bar would only show the
    // frame's two pixels.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget() below hands it to the scroll area, which then owns it.
    m_scrollContents = new QWidget;
    m_scrollContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_scrollContents->setGeometry(0, 0, 399, variant == Variant::Picture ? 505 : 413);
    m_scrollContents->setStyleSheet(
        QStringLiteral("#scrollAreaWidgetContents\n{\n\t\n\tbackground-color: rgb(255, 255, 255);\n}"));
    auto *contentsGrid = new QGridLayout(m_scrollContents);
    contentsGrid->setObjectName(QStringLiteral("gridLayout"));
    contentsGrid->setSpacing(6);
    // Has to follow setSpacing(), which sets both directions and would bring the 6 back.
    contentsGrid->setHorizontalSpacing(0);
    contentsGrid->setContentsMargins(0, 0, 0, 0);
    auto *listColumn = new QVBoxLayout;
    listColumn->setObjectName(QStringLiteral("verticalLayout_4"));
    listColumn->setSpacing(16);
    // The chips have a layout of their own, apart from the spacer below, so position i in it
    // matches entry i of m_listTagFrame.
    m_chipLayout = new QVBoxLayout;
    m_chipLayout->setObjectName(QStringLiteral("AddUIWidget"));
    m_chipLayout->setSpacing(8);
    listColumn->addLayout(m_chipLayout);
    // Takes up the spare height, so that a few chips stay packed at the top instead of spreading
    // out.
    listColumn->addSpacerItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    contentsGrid->addLayout(listColumn, 0, 0);
    m_scrollArea->setWidget(m_scrollContents);
    m_bodyLayout->addWidget(m_scrollArea);

    initUi();
}

TagChooserBase::~TagChooserBase()
{
    // Deleting a child here also takes it off this widget's list of children, so QWidget's
    // destructor does not delete it a second time.
    delete m_pMessage;
    m_pMessage = nullptr;
}

QLayout *TagChooserBase::topBar() const
{
    return m_topBar;
}

void TagChooserBase::initUi()
{
    installEventFilter(this);
    m_searchLine->installEventFilter(this);
    m_closeBtn->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/WindowClose.svg")));
    m_closeBtn->setIconSize(QSize(24, 24));
    m_searchLine->setPlaceholder(tr("创建/搜索标签"));
    // Accepts up to 32 letters, digits, underscores and Chinese characters. None of these is
    // special in a regular expression, which matters because onSearch() uses the typed text as a
    // pattern.
    m_searchLine->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[a-z0-9A-Z_\\x4e00-\\x9fa5]{0,32}"), Qt::CaseSensitive), this));

    // The picture variant builds its message once and showTip() reuses it. The video variant
    // leaves the pointer to showTip(), which builds a new message for each tip.
    if (m_variant == Variant::Picture) {
        m_pMessage = new Lumafold::CNomalMessage(this);
        m_pMessage->setFixedSize(320, 48);
        m_pMessage->setState(1);
        m_pMessage->hide();
    }

    connect(m_searchLine, &QLineEdit::textChanged, this, &TagChooserBase::searchTextChanged);
    connect(m_searchLine, &Lumafold::CSearchLine::SignalSearchButtonClicked, this,
            &TagChooserBase::searchLineBtnClicked);
    // Passes the click on as this widget's own signal. onConfirm() emits the same one, so a
    // listener handles closing and a finished pick in one place.
    connect(m_closeBtn, &QPushButton::clicked, this, &TagChooserBase::CloseBtnClicked);
    // onTagAdd() has two overloads: this one takes the name from the search line, the one without
    // arguments opens a blank chip for typing.
    connect(this, &TagChooserBase::signalSearchText, this, qOverload<QString>(&TagChooserBase::onTagAdd));

    // The placeholder lies over the scroll area and is in no layout, so resizeEvent() has to give
    // it its geometry again.
    m_pDefaultWidget = new TagPopDefaultWidget(this);
    m_pDefaultWidget->setGeometry(m_scrollArea->geometry());
    m_pDefaultWidget->hide();
}

QList<ChildTagFrame *> TagChooserBase::tagFrames() const
{
    QList<ChildTagFrame *> chips;
    for (const auto &entry : m_listTagFrame)
        chips.append(entry.first);
    return chips;
}

QList<_BasicTag_> TagChooserBase::tags() const
{
    QList<_BasicTag_> list;
    for (const auto &entry : m_listTagFrame)
        list.append(entry.second);
    return list;
}

// metaObject() is virtual, so the log names the class of the actual object, which may be a
// subclass.
QString TagChooserBase::functionName(const char *function) const
{
    return QStringLiteral("%1::%2").arg(QLatin1String(metaObject()->className()), QLatin1String(function));
}

// The arguments must match the format as in printf. A message longer than 511 bytes is cut off,
// and vsnprintf still ends it with a zero.
void TagChooserBase::logFailure(const char *function, LogPoint point, const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    tarnetLog(TARNET_ERROR, kModule, "[%s line=%d] %s", functionName(function).toUtf8().constData(), logLine(point),
              text);
}

bool TagChooserBase::readDataSet(long setId)
{
    // Clearing a filled line emits textChanged, so searchTextChanged() ends a running search
    // before the new set is read.
    m_searchLine->clear();
    _DataSetVerInfo_ record;
    if (!CDataCenter::instance()->getDataSetByID(static_cast<int>(setId), record)) {
        logFailure("InitDtataSet", LogPoint::LoadFailed, " can not get dataset setid= %d", static_cast<int>(setId));
        showTip(tr("获取数据集失败"));
        return false;
    }
    // Reached only after a successful read: on failure the former data set stays in place.
    m_stDataSetInfo = record;
    return true;
}

// Appends to the chips already listed and does not remove them. The tags keep their given order,
// and the first one gets no move-to-front button.
void TagChooserBase::fillTags(const _DataSetTagInfo_ &tagInfo)
{
    m_vTagList = tagInfo.basicTags;
    // Done before the emptiness test, so a set holding nothing but this tag shows the placeholder
    // too.
    removeNoTargetLabel(m_vTagList);
    if (m_vTagList.empty()) {
        m_pDefaultWidget->setResultText(tr("暂无标签"));
        m_pDefaultWidget->setTipsHidden(true);
        m_pDefaultWidget->show();
        m_pDefaultWidget->raise();
        return;
    }
    for (size_t i = 0; i < m_vTagList.size(); ++i)
        addTagFrame(m_vTagList[i], i == 0);
}

void TagChooserBase::removeNoTargetLabel(std::vector<BasicTag> &vTagList)
{
    for (auto it = vTagList.begin(); it != vTagList.end(); ++it) {
        if (QString::fromStdString(it->tagName) == kNoTarget) {
            // Erasing invalidates the iterator, so the loop must end here; just the first match is
            // removed.
            vTagList.erase(it);
            return;
        }
    }
}

// An unknown mode changes nothing. Mode 2 also hides the search button, and through addAllowed()
// this stops Enter from adding a tag.
void TagChooserBase::setPopMode(int mode)
{
    QString objectName;
    switch (mode) {
    case 1:
        m_titleLabel->setText(tr("标签管理"));
        m_titleTipFrame->show();
        objectName = QStringLiteral("PopsearchLine");
        break;
    case 2:
        m_titleLabel->setText(tr("选择标签"));
        m_titleTipFrame->hide();
        objectName = QStringLiteral("PopsearchLineNobtn");
        m_searchLine->HideSearchBtn(true);
        break;
    case 3:
        m_titleLabel->setText(tr("选择标签"));
        m_titleTipFrame->hide();
        objectName = QStringLiteral("PopsearchLine");
        break;
    default:
        return;
    }
    // The style sheet can tell the two looks apart by object name, so the name has to be set
    // before the repolish.
    m_searchLine->setObjectName(objectName);
    repolish(m_searchLine);
}

void TagChooserBase::setTagEditable(bool editable)
{
    // Hiding the button also turns off adding by Enter, because addAllowed() reads the button.
    m_searchLine->HideSearchBtn(!editable);
    setChipsEditable(editable);
}

// Reaches the chips listed now; one added later takes its looks from setTagFrameMode().
void TagChooserBase::setChipsEditable(bool editable)
{
    for (const auto &entry : m_listTagFrame) {
        entry.first->setDeleteButtonEnabled(editable);
        entry.first->setEditButtonEnabled(editable);
    }
}

void TagChooserBase::connectChip(ChildTagFrame *chip)
{
    connect(chip, &ChildTagFrame::TagDelected, this, &TagChooserBase::onTagDeleted, kChipConnection);
    connect(chip, &ChildTagFrame::TagEditFinshed, this, &TagChooserBase::onEditorModified, kChipConnection);
    connect(chip, &ChildTagFrame::TagSelected, this, &TagChooserBase::onTagSelected, kChipConnection);
    connect(chip, &ChildTagFrame::TagUpFirst, this, &TagChooserBase::onTagToFront, kChipConnection);
    connect(chip, &ChildTagFrame::TagLocked, this, &TagChooserBase::onTagLocked, kChipConnection);
}

// Puts the chip into the layout but not into m_listTagFrame. The caller must prepend the entry, or
// the two orders no longer match. The function name and log point tell the log which caller
// failed.
ChildTagFrame *TagChooserBase::newChipOnTop(const char *function, LogPoint point)
{
    auto *chip = new (std::nothrow) ChildTagFrame(m_scrollArea);
    if (!chip) {
        logFailure(function, point, "create ChildTagFrame pointer failed!");
        return nullptr;
    }
    // Only the first chip has nowhere to move to.
    if (!m_listTagFrame.isEmpty())
        m_listTagFrame.first().first->setTopFirstBtnEnabled(true);
    m_chipLayout->insertWidget(0, chip);
    chip->setTopFirstBtnEnabled(false);
    return chip;
}

// The chip goes first, because its pointer is read from the entry. After index 0 of A B C is
// removed, B leads and loses its move-to-front button.
void TagChooserBase::removeEntry(int index)
{
    removeTagFrame(m_listTagFrame.at(index).first);
    m_listTagFrame.removeAt(index);
    // The new first chip has nowhere to move to.
    if (index == 0 && !m_listTagFrame.isEmpty())
        m_listTagFrame.first().first->setTopFirstBtnEnabled(false);
}

ChildTagFrame *TagChooserBase::addTagFrame(const _BasicTag_ &tag, bool isFirst)
{
    auto *chip = new (std::nothrow) ChildTagFrame(m_scrollArea);
    if (!chip)
        return nullptr;
    chip->setTagName(QString::fromStdString(tag.tagName));
    chip->show();
    // Layout and list both grow at the end here, which keeps their positions equal.
    m_chipLayout->addWidget(chip);
    setTagFrameMode(chip, m_iPopMode);
    if (isFirst)
        chip->setTopFirstBtnEnabled(false);
    connectChip(chip);
    m_listTagFrame.append(qMakePair(chip, tag));
    updateAddState();
    return chip;
}

// Gives -1 for a chip no longer listed. This can happen because signals are queued: the chip may
// have been removed before its slot runs.
int TagChooserBase::indexOfChip(const QObject *chip) const
{
    for (int i = 0; i < m_listTagFrame.size(); ++i) {
        if (m_listTagFrame.at(i).first == chip)
            return i;
    }
    return -1;
}

void TagChooserBase::removeTagFrame(QWidget *chip)
{
    if (!chip)
        return;
    m_chipLayout->removeWidget(chip);
    chip->setParent(nullptr);
    // Deleted later, so a slot that got this chip from sender() can still use the pointer until it
    // returns.
    chip->deleteLater();
}

void TagChooserBase::onTagSelected()
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    // Confirming waits until the loop is done: by then the pick is stored and the other chips are
    // unmarked, whatever listeners do when the chooser closes.
    bool confirm = false;
    for (const auto &entry : m_listTagFrame) {
        if (entry.first == chip) {
            m_stSelectedTag = entry.second;
            confirm = confirmsOnSelect();
        } else {
            entry.first->setUnselected();
        }
    }
    if (confirm)
        onConfirm();
}

void TagChooserBase::onConfirm()
{
    // Nothing is picked when both ID and name are empty. A name without an ID is a tag the
    // platform does not hold yet, and it is created below.
    if (m_stSelectedTag.tagID.empty() && m_stSelectedTag.tagName.empty()) {
        showTip(tr("请选择标签"));
        return;
    }
    if (m_stSelectedTag.tagID.empty()) {
        std::string newId;
        std::string error;
        if (CDataCenter::instance()->CreateCheckLabel(m_stDataSetInfo.dataSetID, m_stSelectedTag.tagName, newId,
                                                      error))
            m_stSelectedTag.tagID = newId;
        else
            showTip(QString::fromStdString(error));
        return;
    }
    emitTagSelected();
    emit CloseBtnClicked();
}

bool TagChooserBase::addAllowed() const
{
    // The search button says whether a tag may be added: hidden in the pick
    // mode or when editing is off, disabled at the tag limit.
    const QPushButton *button = m_searchLine->searchButton();
    // isHidden() tells whether the button itself was hidden, so a hidden parent does not count.
    return button && !button->isHidden() && button->isEnabled();
}

void TagChooserBase::searchLineBtnClicked()
{
    const QString text = m_searchLine->text();
    // An empty name is marked in red and goes no further; signalSearchText is not emitted.
    if (text.isEmpty()) {
        m_searchLine->ShowTooltip(tr("请输入要添加的标签名称"));
        m_searchLine->setModelColor(31, Qt::red);
        m_searchLine->setStyleSheet(QStringLiteral("Lumafold--CSearchLine > Lumafold--CLineEdit{border-color:red;}"));
        repolish(m_searchLine);
        update();
        return;
    }
    // Cleared before the signal: onTagAdd() runs inside the emit and may set the duplicate-name
    // tooltip, which clearing afterwards would wipe out.
    m_searchLine->ShowTooltip(QString());
    m_searchLine->setModelColor(47, Qt::red);
    repolish(m_searchLine);
    update();
    emit signalSearchText(text);
}

// Both variants leave a chip with a stored ID on top, but in a different order. Picture asks the
// platform first and builds the chip on success. Video builds the chip first, then fills in its
// entry or removes it again.
void TagChooserBase::onTagAdd(QString text)
{
    if (text.isEmpty())
        return;
    const std::string name = text.toStdString();
    for (const auto &entry : m_listTagFrame) {
        // The comparison is exact, so "car" and "Car" are two names.
        if (entry.second.tagName == name) {
            m_searchLine->ShowTooltip(tr("存在重名标签"));
            return;
        }
    }
    if (m_listTagFrame.size() >= kTagLimit)
        return;

    std::string newId;
    std::string error;
    if (m_variant == Variant::Picture
        && !CDataCenter::instance()->CreateCheckLabel(m_stDataSetInfo.dataSetID, name, newId, error)) {
        showTip(tr("标签创建失败\n%1").arg(QString::fromStdString(error)));
        return;
    }

    // The chooser lists a set's tags newest first, the way the page lists
    // them when the chooser is opened again: the new tag goes on top.
    ChildTagFrame *chip = newChipOnTop("onTagAdd", LogPoint::NewChipFromSearch);
    if (!chip)
        return;
    chip->setTagName(text);
    setTagFrameMode(chip, m_iPopMode);
    connectChip(chip);
    chip->show();
    _BasicTag_ tag;
    if (m_variant == Variant::Picture) {
        tag.tagID = newId;
        tag.tagName = name;
    }
    m_listTagFrame.prepend(qMakePair(chip, tag));

    if (m_variant == Variant::Video) {
        if (!CDataCenter::instance()->CreateCheckLabel(m_stDataSetInfo.dataSetID, name, newId, error)) {
            showTip(tr("标签创建失败\n%1").arg(QString::fromStdString(error), 0, QLatin1Char(' ')));
            // The new entry was prepended just above, so it is entry 0. removeEntry() also takes
            // the move-to-front button from the former first chip again.
            removeEntry(0);
            return;
        }
        m_listTagFrame.first().second.tagID = newId;
        m_listTagFrame.first().second.tagName = name;
    }
    m_stSelectedTag = m_listTagFrame.first().second;
    showPick(chip);
    updateAddState();
    // Must come after the entry is listed, since searchTextChanged() does nothing for an empty
    // list. Clearing the text ends the search: it shows the chips hidden by the filter and hides
    // the placeholder.
    m_searchLine->clear();
}

void TagChooserBase::showPick(ChildTagFrame *chip)
{
    // A chip shown selected takes no click as a new pick, so the former
    // pick must not stay marked: a click on it takes it back. Where a click
    // is itself the confirmation the new chip stays unmarked and clickable.
    for (const auto &entry : m_listTagFrame) {
        if (entry.first != chip)
            entry.first->setUnselected();
    }
    if (!confirmsOnSelect())
        chip->setSelected();
}

void TagChooserBase::onTagAdd()
{
    // On top, as a tag made from the search line; its entry leads the list
    // too, so a later reordering keeps it where it is shown.
    ChildTagFrame *chip = newChipOnTop("onTagAdd", LogPoint::NewChipInEditor);
    if (!chip)
        return;
    chip->show();
    chip->setEditMode(true);
    chip->setTagName(QString());
    setTagFrameMode(chip, m_iPopMode);
    connectChip(chip);
    // The empty tag marks a chip whose name is still being typed. onEditorModified() later fills
    // it in or removes the entry.
    m_listTagFrame.prepend(qMakePair(chip, _BasicTag_()));
}

void TagChooserBase::onEditorModified(QString qstrEditedName, bool IsFocusOut)
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    const int index = indexOfChip(chip);
    if (index < 0)
        return;
    const std::string edited = qstrEditedName.toStdString();
    bool duplicate = false;
    if (!qstrEditedName.isEmpty()) {
        // The chip's own entry is skipped, so saving a name unchanged is no duplicate. Empty names
        // are not compared.
        for (int i = 0; i < m_listTagFrame.size() && !duplicate; ++i)
            duplicate = i != index && m_listTagFrame.at(i).second.tagName == edited;
    }
    if (duplicate) {
        showTip(tr("存在重名标签"));
        // A duplicate normally ends here with the edit not saved. If the focus has left a chip
        // without a title, the name is dropped instead, and a new chip with no ID is then removed
        // below.
        if (!(chip->getTagName().isEmpty() && IsFocusOut))
            return;
        qstrEditedName.clear();
    } else {
        chip->slotsSaveEditResult();
    }
    const std::string name = qstrEditedName.toStdString();

    // A reference into the list: it must not be used once removeEntry() has run, and the branches
    // that remove the entry do not touch it afterwards.
    _BasicTag_ &tag = m_listTagFrame[index].second;
    // ID and title decide what happens. With neither, the blank chip is removed; with both, a
    // changed name is sent as a rename; a title alone creates the tag; an ID alone puts the stored
    // name back.
    const QString title = chip->getTagName();
    std::string error;
    if (tag.tagID.empty() && title.isEmpty()) {
        removeEntry(index);
    } else if (!tag.tagID.empty() && !title.isEmpty()) {
        if (title.toStdString() != tag.tagName) {
            if (CDataCenter::instance()->ModifyCheckLabel(m_stDataSetInfo.dataSetID, name, tag.tagID, error)) {
                // The entry takes the new name after the platform has accepted it, so on failure
                // it still holds the name to restore.
                tag.tagName = name;
                m_stSelectedTag = tag;
            } else {
                // The chip committed the edit before the platform was asked:
                // show the name the platform still holds.
                chip->setTagName(QString::fromStdString(tag.tagName));
                showTip(tr("标签修改失败\n%1").arg(QString::fromStdString(error)));
            }
        }
    } else if (tag.tagID.empty()) {
        std::string newId;
        if (CDataCenter::instance()->CreateCheckLabel(m_stDataSetInfo.dataSetID, name, newId, error)) {
            tag.tagID = newId;
            tag.tagName = name;
            m_stSelectedTag = tag;
        } else {
            showTip(tr("标签创建失败\n%1").arg(QString::fromStdString(error)));
            removeEntry(index);
        }
    } else {
        // A stored tag edited down to nothing keeps its name: the platform
        // still holds it, and an empty name could not be picked or saved.
        chip->setTagName(QString::fromStdString(tag.tagName));
    }
    updateAddState();
}

void TagChooserBase::onTagDeleted()
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    const int index = indexOfChip(chip);
    if (index < 0)
        return;
    // The platform knows nothing of a tag without an ID, so the chip goes without a question.
    if (m_listTagFrame.at(index).second.tagID.empty()) {
        removeEntry(index);
        updateAddState();
        return;
    }
    // The last dialog is kept after it closes and deleted when the next one is needed. A new one
    // each time also means its confirm button has a single connection, to this tag.
    delete m_pDeleteDialog;
    m_pDeleteDialog = new Lumafold::CModalTipDialog(this);
    m_pDeleteDialog->setWindowModality(Qt::ApplicationModal);
    m_pDeleteDialog->setDialogModel(3);
    m_pDeleteDialog->SetConfirmBtnVisible(true);
    m_pDeleteDialog->SetConfirmBtnText(tr("确认"));
    m_pDeleteDialog->SetCancelBtnText(tr("取消"));
    const QString name = QString::fromStdString(m_listTagFrame.at(index).second.tagName);
    m_pDeleteDialog->setContentText(tagDeleteQuestion(name));
    m_pDeleteDialog->setDialogSize(2);
    m_pDeleteDialog->setFixedSize(363, 168);
    // Copies, because exec() runs an event loop in which the list can change. deleteTag() then
    // finds the entry by its ID, not by the index from before.
    const _BasicTag_ tag = m_listTagFrame.at(index).second;
    const _DataSetVerInfo_ dataSet = m_stDataSetInfo;
    connect(m_pDeleteDialog->GetConfirmBtn(), &QPushButton::clicked, this,
            [this, dataSet, tag]() { deleteTag(dataSet, tag); });
    m_pDeleteDialog->exec();
    updateAddState();
}

void TagChooserBase::deleteTag(const _DataSetVerInfo_ &dataSet, _BasicTag_ tag)
{
    if (!tag.tagID.empty()) {
        std::string error;
        // The platform goes first: if it refuses, chip and entry stay.
        if (!CDataCenter::instance()->DeleteCheckLabel(dataSet.dataSetID, tag.tagID, error)) {
            showTip(QString::fromStdString(error));
            return;
        }
    }
    for (int i = 0; i < m_listTagFrame.size(); ++i) {
        if (m_listTagFrame.at(i).second.tagID != tag.tagID)
            continue;
        removeEntry(i);
        return;
    }
}

// Moves the entry, then fills the layout again from the list. With A B C and a click on C the
// order becomes C A B; C loses its move-to-front button, while A and B have theirs enabled.
void TagChooserBase::onTagToFront()
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    const int index = indexOfChip(chip);
    if (index < 0)
        return;
    m_listTagFrame.move(index, 0);
    chip->setTopFirstBtnEnabled(false);
    clearAllWidgets();
    for (int i = 0; i < m_listTagFrame.size(); ++i) {
        ChildTagFrame *each = m_listTagFrame.at(i).first;
        if (i > 0)
            each->setTopFirstBtnEnabled(true);
        each->setParent(m_scrollContents);
        m_chipLayout->addWidget(each);
        // Changing the parent hides a widget, so each chip has to be shown again.
        each->show();
    }
    _DataSetTagInfo_ info;
    collectTagOrder(info);
    emit tagOrderChange(info);
}

void TagChooserBase::collectTagOrder(_DataSetTagInfo_ &info) const
{
    // With no chips, info is left as it came in. Otherwise its former tags are replaced by those
    // listed, in the order shown.
    if (m_listTagFrame.isEmpty())
        return;
    info.clearTags();
    for (const auto &entry : m_listTagFrame)
        info.basicTags.push_back(entry.second);
}

void TagChooserBase::onTagLocked(bool IsLocked)
{
    auto *chip = qobject_cast<ChildTagFrame *>(sender());
    if (!chip)
        return;
    // The other chips are unlocked in the same pass, so the lock moves to the chip that sent the
    // signal. The signal carries that chip's tag and its new state.
    for (const auto &entry : m_listTagFrame) {
        if (entry.first == chip) {
            emit tagLocked(entry.second, IsLocked);
            chip->selectTag();
        } else {
            entry.first->setLockButtonChecked(false);
        }
    }
}

void TagChooserBase::searchTextChanged(QString fliterKey)
{
    if (m_listTagFrame.isEmpty())
        return;
    if (fliterKey.isEmpty())
        clearSearch();
    else
        onSearch(fliterKey);
}

void TagChooserBase::onSearch(QString fliterKey)
{
    int matches = 0;
    if (!fliterKey.isEmpty()) {
        // Matches anywhere in the name and minds case: "ar" finds "car" but not "Art".
        const QRegExp pattern(fliterKey, Qt::CaseSensitive, QRegExp::RegExp);
        for (const auto &entry : m_listTagFrame) {
            const QString name = QString::fromStdString(entry.second.tagName);
            if (pattern.indexIn(name) >= 0) {
                entry.first->show();
                entry.first->setSearchHighlight(fliterKey, kHighlightColour);
                ++matches;
            } else {
                entry.first->hide();
            }
        }
    }
    if (matches > 0) {
        m_pDefaultWidget->hide();
        return;
    }
    // No match has two messages: an empty search line means there are no tags to show, a filled
    // one that the search found nothing.
    if (m_searchLine->text().isEmpty()) {
        m_pDefaultWidget->setResultText(tr("暂无标签"));
        m_pDefaultWidget->setTipsHidden(true);
    } else {
        m_pDefaultWidget->setResultText(tr("搜索无结果"));
        m_pDefaultWidget->setTipsHidden(false);
    }
    m_pDefaultWidget->show();
    m_pDefaultWidget->raise();
}

void TagChooserBase::clearSearch()
{
    for (const auto &entry : m_listTagFrame) {
        entry.first->clearSearchHighlight();
        entry.first->show();
    }
    m_pDefaultWidget->hide();
}

void TagChooserBase::clearAllWidgets()
{
    // Takes the chips out without deleting them; m_listTagFrame still points to them, and
    // onTagToFront() puts them back.
    while (QLayoutItem *item = m_chipLayout->takeAt(0)) {
        if (QWidget *widget = item->widget())
            widget->setParent(nullptr);
        delete item;
    }
}

// Has to run after the number of entries changes. The button's state is also what addAllowed()
// reads, so at the limit both the click and Enter are off.
void TagChooserBase::updateAddState()
{
    QPushButton *button = m_searchLine->searchButton();
    if (!button)
        return;
    if (m_listTagFrame.size() < kTagLimit) {
        button->setToolTip(QString());
        button->setEnabled(true);
    } else {
        button->setToolTip(tr("标签数量已达上限"));
        button->setEnabled(false);
    }
}

void TagChooserBase::showTip(const QString &text)
{
    if (m_variant == Variant::Video) {
        delete m_pMessage;
        m_pMessage = new Lumafold::CNomalMessage(this);
        m_pMessage->setFixedSize(320, 48);
    }
    // The search line was made as a child of this widget, so its geometry is in the coordinates
    // mapToGlobal() expects.
    const QPoint centre = mapToGlobal(m_searchLine->geometry().center());
    // Centred on the search line: with the centre at x = 700 and a width of 320 the message starts
    // at 540.
    m_pMessage->move(centre.x() - m_pMessage->width() / 2, centre.y());
    m_pMessage->setMsgText(text);
    m_pMessage->setState(1);
    m_pMessage->show();
}

bool TagChooserBase::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_searchLine) {
        if (event->type() == QEvent::FocusOut) {
            m_searchLine->ShowTooltip(tr(""));
            m_searchLine->setModelColor(47, Qt::red);
            update();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter takes the same path as a click on the search button. It is checked here
            // because emitting the signal directly would pass over a hidden or disabled button.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && addAllowed())
                emit m_searchLine->SignalSearchButtonClicked();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Enter stops here, so it does not reach a parent such as a QDialog, where it would press the
// default button.
void TagChooserBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TagChooserBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set at each showing, so the user can type a name straight away.
    m_searchLine->setFocus(Qt::OtherFocusReason);
}

void TagChooserBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The chips' width follows the scroll area's, since sideways scrolling has no bar.
    m_scrollContents->setFixedWidth(m_scrollArea->width());
    m_pDefaultWidget->setGeometry(m_scrollArea->geometry());
}
