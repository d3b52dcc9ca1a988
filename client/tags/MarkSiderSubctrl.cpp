/*
 * Draws one group of the side bar: a header with an arrow, title and delete button, and below it a
 * row for each usable child item. initSubctrl builds the widgets once, and refillSubctrl later
 * puts another item of the same shape into them; both write the widget addresses into the model,
 * where the owner looks them up. Mouse events of header, rows and arrow meet in eventFilter, which
 * changes looks and emits the signals. Looks are style sheets compared as text, so an unchanged
 * one costs no restyling. m_currentSelected names the frame that hover looks must leave alone.
 */
#include "tags/MarkSiderSubctrl.h"

#include "hub/widgets/HoverLook.h"
#include "tags/TagResources.h"

#include "hub/widgets/AILabel.h"

#include "CIconPushButton.h"
#include "CLabel.h"
#include "LumafoldGlobal.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QVBoxLayout>
#include <QVector>

namespace {

// Polishing at once applies the sheet's font before the caller goes on, so that text shortened
// next is measured in the new look.
void applyStyle(QWidget *widget, const QString &styleSheet)
{
    widget->setStyleSheet(styleSheet);
    widget->style()->polish(widget);
}

// The looks a group is built with; a refilled group gets them back.
const QString &transparentStyle()
{
    static const QString style = QStringLiteral("background-color:transparent;");
    return style;
}

// The build and restoreBuiltLooks both take their sheets from these functions and compare them as
// plain text. A sheet written out by hand with so much as another space would count as a different
// look and be restyled.
QString titleStyle(bool dark)
{
    return dark ? QStringLiteral("background-color:transparent;color: rgba(255,255,255,0.70);")
                : QStringLiteral("background-color:transparent;color: rgba(0,0,0,0.70);");
}

QString headerConfidenceStyle()
{
    return QStringLiteral("padding-left:20px;background-color:transparent;color: rgba(0,0,0,0.70);");
}

QString lineStyle(bool dark)
{
    return dark
        ? QStringLiteral("background-color:transparent; font-family: Microsoft YaHei UI;font-size: 12px;color:rgba(255,255,255,0.70);")
        : QStringLiteral("background-color:transparent; font-family: Microsoft YaHei UI;font-size: 12px;color:rgba(0,0,0,0.70);");
}

QString rowConfidenceStyle()
{
    return QStringLiteral("AILabel{padding-left:20px;background: transparent; color:rgba(0,0,0,0.70); font-size: 12px;"
                          "font-weight:400;border-radius: 4px;}");
}

QString rowIconFile(bool dark)
{
    return dark ? QStringLiteral("Mark_f.svg") : QStringLiteral("Mark.svg");
}

// A child item the group shows as a row: its lines and its ID.
bool rowOfItem(const QModelIndex &child, QStringList *lines, int *id)
{
    if (!child.isValid() || !child.data(SideBarRoles::SideBarLinesRole).isValid())
        return false;
    *lines = child.data(SideBarRoles::SideBarLinesRole).toStringList();
    bool isInt = false;
    *id = child.data(SideBarRoles::SideBarIdRole).toInt(&isInt);
    return !lines->isEmpty() && isInt;
}

} // namespace

MarkSiderSubctrl::MarkSiderSubctrl(QWidget *parent)
    : QFrame(parent)
{
    initTagResources();
    setObjectName(QStringLiteral("MarkSiderSubctrl"));
    // The group watches itself as well: an Enter on the group's own frame makes eventFilter take
    // the hover look off its rows.
    installEventFilter(this);
    m_flexibleLabel = new Lumafold::CLabel(this);
    m_flexibleLabel->setObjectName(QStringLiteral("m_flexibleLabel"));
    m_flexibleLabel->installEventFilter(this);
    m_flexibleLabel->setStyleSheet(QStringLiteral("background-color:transparent;"));
    m_flexibleLabel->setFixedSize(16, 16);
    // Needs m_flexibleLabel, whose image it sets. makeHeader calls it again, since the owner sets
    // the style only after construction.
    setExpandState(true);
}

bool MarkSiderSubctrl::isCtrlHeld()
{
    // True for Ctrl alone: Ctrl with Shift compares unequal and counts as a plain click.
    return QGuiApplication::keyboardModifiers() == Qt::ControlModifier;
}

QList<QFrame *> MarkSiderSubctrl::childRows() const
{
    QList<QFrame *> rows;
    for (const ChildRow &entry : m_childRows)
        rows << entry.frame;
    return rows;
}

// Null when the frame is not a row of this group. The result points into m_childRows, so it is
// good only until that list changes.
MarkSiderSubctrl::ChildRow *MarkSiderSubctrl::childRow(QObject *frame)
{
    for (ChildRow &entry : m_childRows) {
        if (entry.frame == frame)
            return &entry;
    }
    return nullptr;
}

// Call it once per group, after the style is set: makeHeader installs a layout, and a widget takes
// only one. Rows are made before the header because makeHeader lays them out and decides from
// their number whether the arrow and a header confidence are needed.
void MarkSiderSubctrl::initSubctrl(const QModelIndex &index, QStandardItemModel *model, int minWidth)
{
    if (!index.isValid() || !model)
        return;
    const QString title = index.data(Qt::DisplayRole).toString();
    m_groupIds.clear();
    const QVariant ids = index.data(SideBarRoles::SideBarIdRole);
    // An item without a list of IDs leaves m_groupIds empty, and the header then reports an empty
    // list.
    if (ids.canConvert<QList<int>>())
        m_groupIds = ids.value<QList<int>>();
    const QString confidence = index.data(SideBarRoles::SideBarConfidenceRole).toString();

    m_childRows.clear();
    for (int r = 0; r < model->rowCount(index); ++r) {
        const QModelIndex child = model->index(r, 0, index);
        QStringList lines;
        ChildRow row;
        if (!rowOfItem(child, &lines, &row.id) || !makeChildRow(row, lines, confidence, minWidth))
            continue;
        // The owner finds a row by this address when it marks or deletes it. Skipped children get
        // none.
        model->setData(child, QVariant::fromValue(row.frame), SideBarRoles::SideBarWidgetRole);
        m_childRows.append(row);
    }
    makeHeader(title, confidence, minWidth);
    model->setData(index, QVariant::fromValue(this), SideBarRoles::SideBarWidgetRole);

    // Only a group with a header has its rows laid out; a refill must find
    // the widgets as they were made.
    m_refillable = m_headerFrame != nullptr;
    // These three decide colours, label widths and whether confidence labels exist at all. A
    // refill changes none of them, so it has to ask for the same values.
    m_builtStyle = m_styleType;
    m_builtMinWidth = minWidth;
    m_builtConfidence = !confidence.isEmpty();
}

// Works in two passes: the first only reads the item and compares its shape with the widgets, the
// second writes. Returning false therefore leaves the group's contents untouched, and the caller
// can offer it to another item.
bool MarkSiderSubctrl::refillSubctrl(const QModelIndex &index, QStandardItemModel *model, int minWidth)
{
    if (!m_refillable || !index.isValid() || !model || m_styleType != m_builtStyle || minWidth != m_builtMinWidth)
        return false;
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString confidence = index.data(SideBarRoles::SideBarConfidenceRole).toString();
    // Confidence labels can be refilled but not added or taken away. A group built with "0.9"
    // refuses an empty confidence (true == true), and one built without refuses "0.9" (false ==
    // false).
    if (title.isEmpty() || confidence.isEmpty() == m_builtConfidence)
        return false;

    struct Planned
    {
        QModelIndex index;
        QStringList lines;
        int id = 0;
    };
    // Holds what the checks have read until the whole item is known to fit. Say the rows were
    // built with 1 and 2 lines: an item with 1 and 1 fails at its second row, one with three rows
    // at the third, before at() could run past the end, and one with a single row at the count
    // after the loop.
    QVector<Planned> planned;
    planned.reserve(m_childRows.size());
    for (int r = 0; r < model->rowCount(index); ++r) {
        Planned row;
        row.index = model->index(r, 0, index);
        if (!rowOfItem(row.index, &row.lines, &row.id))
            continue;
        // An empty line is left out by a label's text update, not by a build.
        if (planned.size() == m_childRows.size() || m_childRows.at(planned.size()).names.size() != row.lines.size()
            || row.lines.contains(QString()))
            return false;
        planned.append(row);
    }
    if (planned.size() != m_childRows.size())
        return false;

    m_groupIds.clear();
    const QVariant ids = index.data(SideBarRoles::SideBarIdRole);
    if (ids.canConvert<QList<int>>())
        m_groupIds = ids.value<QList<int>>();
    // Were the old selection kept, its frame would refuse the hover look that the Enter at the end
    // may give it.
    m_currentSelected = nullptr;
    // Looks first: a selected row's larger font would shorten the texts.
    restoreBuiltLooks();
    // The pointer may have left a button showing for the old contents. The Enter at the end brings
    // back the one under the pointer.
    m_headerDelete->hide();
    m_titleLabel->elideText(title);
    if (m_headerConfidence)
        m_headerConfidence->elideText(confidence);
    for (int r = 0; r < planned.size(); ++r) {
        ChildRow &row = m_childRows[r];
        // eventFilter reports this ID, so from here on a click on the old widget stands for the
        // new item.
        row.id = planned.at(r).id;
        row.deleteButton->hide();
        for (int line = 0; line < row.names.size(); ++line)
            row.names.at(line)->elideText(planned.at(r).lines.at(line));
        for (AILabel *label : qAsConst(row.confidences))
            label->elideText(confidence);
        model->setData(planned.at(r).index, QVariant::fromValue(row.frame), SideBarRoles::SideBarWidgetRole);
    }
    // A newly built group starts expanded, so one that was folded for its old contents opens
    // again.
    if (!m_expanded) {
        setExpandState(true);
        for (const ChildRow &row : qAsConst(m_childRows))
            row.frame->setVisible(true);
    }
    model->setData(index, QVariant::fromValue(this), SideBarRoles::SideBarWidgetRole);

    // A group built anew under the resting pointer would be entered when
    // shown; this one is entered again.
    QEvent enter(QEvent::Enter);
    // Calling the filter directly runs just this group's handling, hover signal included, and
    // delivers no event to the frame itself.
    if (m_headerFrame->underMouse())
        eventFilter(m_headerFrame, &enter);
    for (const ChildRow &row : qAsConst(m_childRows)) {
        if (row.frame->underMouse())
            eventFilter(row.frame, &enter);
    }
    return true;
}

void MarkSiderSubctrl::restoreBuiltLooks()
{
    // A look left by a selection or a hover goes back now. An unselected
    // one that differs from the built look only in its style text goes back
    // on the next turn of the event loop, before any paint: the marking page
    // clears the bar's selection right after a refill, which would give it
    // that very look again.
    bool deferred = false;
    // A hovered light header, with its rgba(0,0,0,0.04) sheet, matches neither text and is
    // restyled at once. After clearStates the header carries rootHoverStyle(false), so it only
    // enters the pending list. A widget that still has its built look is passed over.
    const auto restore = [&](QWidget *widget, const QString &built, const QString &cleared) {
        const QString current = widget->styleSheet();
        if (current == built)
            return;
        if (current == cleared) {
            m_pendingBuiltLooks.insert(widget, built);
            deferred = true;
        } else {
            setLook(widget, built);
        }
    };
    restore(m_headerFrame, transparentStyle(), rootHoverStyle(false));
    restore(m_titleLabel, titleStyle(dark()), rootTitleStyle(false));
    if (m_headerConfidence)
        restore(m_headerConfidence, headerConfidenceStyle(), rootConfidenceStyle(false));
    for (ChildRow &row : m_childRows) {
        restore(row.frame, transparentStyle(), childHoverStyle(false));
        setRowIconLook(row, rowIconFile(dark()));
        for (AILabel *label : qAsConst(row.names))
            restore(label, lineStyle(dark()), childLabelStyle(false, false));
        for (AILabel *label : qAsConst(row.confidences))
            restore(label, rowConfidenceStyle(), childLabelStyle(false, true));
    }
    // One queued call serves several refills in the same turn. Queued on this object, it is
    // dropped if the group is deleted first.
    if (deferred && !m_builtLooksQueued) {
        m_builtLooksQueued = true;
        QMetaObject::invokeMethod(this, &MarkSiderSubctrl::applyPendingBuiltLooks, Qt::QueuedConnection);
    }
}

void MarkSiderSubctrl::applyPendingBuiltLooks()
{
    m_builtLooksQueued = false;
    // Walks a copy because setLook removes entries from m_pendingBuiltLooks, which would upset an
    // iterator over the member. The member is empty when the loop is done.
    const QHash<QWidget *, QString> pending = m_pendingBuiltLooks;
    for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
        // A changed sheet can change the font, so labels are shortened again from their full text.
        if (setLook(it.key(), it.value()) && qobject_cast<AILabel *>(it.key()))
            static_cast<AILabel *>(it.key())->elideText(static_cast<AILabel *>(it.key())->fullText());
    }
}

// parent is where the button sits, owner the object whose address tagdelete reports. A row passes
// itself for both; the header passes its frame as parent and the group as owner, which is how the
// receiver tells the two cases apart.
QWidget *MarkSiderSubctrl::makeDeleteButton(QWidget *parent, QObject *owner, const QString &styleSheet)
{
    auto *button = new Lumafold::CIconPushButton(parent);
    // The style sheets select by this name and setDeleteBtnVisible finds the button by it, so a
    // new name has to be changed in all of these places.
    button->setObjectName(QStringLiteral("delBtn"));
    button->setFixedSize(24, 24);
    button->setIconSize(QSize(24, 24));
    button->SetNormalIcon(kTagPictureDir + QStringLiteral("ico_trash_B_nor.png"));
    button->SetHoverIcon(kTagPictureDir + QStringLiteral("ico_trash_B_hov.png"));
    button->SetPressedIcon(kTagPictureDir + QStringLiteral("ico_trash_B_hov.png"));
    button->setStyleSheet(styleSheet);
    button->hide();
    connect(button, &QPushButton::clicked, this,
            [this, owner] { emit tagdelete(reinterpret_cast<quintptr>(owner)); });
    return button;
}

void MarkSiderSubctrl::setRowIcon(QLabel *icon, const QString &file)
{
    icon->setPixmap(Lumafold::GetSvgImageByDPR(kTagPictureDir + file, QSize(24, 24), devicePixelRatioF()));
}

// Fills entry with the widgets that later calls refill and restyle. The frame is not placed in the
// group here; makeHeader does that. It returns false before creating anything, so a refused row
// leaves no widget behind.
bool MarkSiderSubctrl::makeChildRow(ChildRow &entry, const QStringList &lines, const QString &confidence,
                                    int minWidth)
{
    if (lines.isEmpty())
        return false;
    auto *row = new QFrame(this);
    entry.frame = row;
    // childHoverStyle selects by this name; with another one the row would show no hover look.
    row->setObjectName(QStringLiteral("TagFrame"));
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    row->setStyleSheet(transparentStyle());
    row->installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(row);

    auto *layout = new QHBoxLayout(row);
    layout->setSpacing(4);
    layout->setContentsMargins(12, 4, 4, 8);

    auto *iconColumn = new QVBoxLayout();
    iconColumn->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(row);
    entry.icon = icon;
    icon->setObjectName(QStringLiteral("childIconLabel"));
    icon->setFixedSize(24, 24);
    icon->setStyleSheet(transparentStyle());
    entry.iconFile = rowIconFile(dark());
    setRowIcon(icon, entry.iconFile);
    iconColumn->addWidget(icon);
    // Keeps the icon at the top when the row is several lines high.
    iconColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(iconColumn);

    auto *linesRow = new QHBoxLayout();
    linesRow->setContentsMargins(0, 0, 0, 0);
    auto *linesColumn = new QVBoxLayout();
    linesColumn->setContentsMargins(0, 0, 0, 0);
    const QString style = lineStyle(dark());
    // Makes one name label per line, and beside it a confidence label when there is a confidence.
    // Three lines with "0.9" give three names and three confidences, all reading "0.9"; without it
    // confidences stays empty. refillSubctrl counts on names matching the lines one to one.
    for (const QString &line : lines) {
        auto *label = new AILabel(row);
        entry.names << label;
        label->setObjectName(QStringLiteral("childNameLabel"));
        label->setStyleSheet(style);
        label->resize(67, 20);
        // Here -1 means that no width was asked for, and the label falls back to 67 pixels. The
        // header title sets no minimum in that case.
        label->setMinimumWidth(minWidth == -1 ? 67 : minWidth);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setFixedHeight(20);
        label->setShowToolTip(true);
        label->elideText(line);
        if (confidence.isEmpty()) {
            linesColumn->addWidget(label);
        } else {
            auto *pair = new QHBoxLayout();
            pair->setContentsMargins(0, 0, 0, 0);
            pair->addWidget(label);
            auto *confidenceLabel = new AILabel(row);
            entry.confidences << confidenceLabel;
            confidenceLabel->setObjectName(QStringLiteral("childconfidenceLabelLabel"));
            confidenceLabel->setStyleSheet(rowConfidenceStyle());
            confidenceLabel->setFixedSize(65, 20);
            confidenceLabel->setShowToolTip(true);
            confidenceLabel->elideText(confidence);
            pair->addWidget(confidenceLabel);
            linesColumn->addLayout(pair);
        }
    }
    linesRow->addLayout(linesColumn);
    linesRow->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(linesRow);

    auto *deleteColumn = new QVBoxLayout();
    deleteColumn->setContentsMargins(0, 0, 0, 0);
    entry.deleteButton = makeDeleteButton(row, row, QStringLiteral(
        "Lumafold--CIconPushButton#delBtn,Lumafold--CIconPushButton#delBtn:hover,"
        "Lumafold--CIconPushButton#delBtn:press{background-color:transparent;};"));
    deleteColumn->addWidget(entry.deleteButton);
    deleteColumn->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    layout->addLayout(deleteColumn);
    return true;
}

// Without a title there is no header and no layout, m_headerFrame stays null and the root style
// functions return early. The rows must already be in m_childRows.
void MarkSiderSubctrl::makeHeader(const QString &title, const QString &confidence, int minWidth)
{
    if (title.isEmpty())
        return;
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 2, 16, 2);

    m_headerFrame = new QFrame(this);
    m_headerFrame->setObjectName(QStringLiteral("blendTagFrame"));
    m_headerFrame->installEventFilter(this);
    // A leave missed under a modal dialog still resets the hover look.
    HoverLook::sendMissingLeaves(m_headerFrame);
    m_headerFrame->setStyleSheet(transparentStyle());
    m_headerFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_headerFrame);

    auto *headerLayout = new QHBoxLayout(m_headerFrame);
    headerLayout->setSpacing(4);
    headerLayout->setContentsMargins(12, 4, 8, 4);
    // The arrow was made as a child of the group; its event filter stays in place through the
    // move.
    m_flexibleLabel->setParent(m_headerFrame);
    headerLayout->addWidget(m_flexibleLabel);

    auto *inner = new QHBoxLayout();
    inner->setSpacing(4);
    inner->setContentsMargins(0, 0, 0, 0);
    m_tagIcon = new QLabel(m_headerFrame);
    m_tagIcon->setFixedSize(24, 24);
    m_tagIcon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_tagIcon->setStyleSheet(QStringLiteral(
        "background-color:transparent; border-image:url(':/picture/Resources/picture/LabelIcon.png')"));
    inner->addWidget(m_tagIcon);

    m_titleLabel = new AILabel(m_headerFrame);
    m_titleLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_titleLabel->setFixedHeight(24);
    if (minWidth != -1)
        m_titleLabel->setMinimumWidth(minWidth);
    m_titleLabel->setShowToolTip(true);
    m_titleLabel->setStyleSheet(titleStyle(dark()));
    m_titleLabel->elideText(title);
    inner->addWidget(m_titleLabel, 1);

    // With rows, the confidence stands beside their lines, so the header shows it only when there
    // are none.
    if (m_childRows.isEmpty() && !confidence.isEmpty()) {
        m_headerConfidence = new AILabel(m_headerFrame);
        m_headerConfidence->setShowToolTip(true);
        m_headerConfidence->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        m_headerConfidence->setFixedSize(65, 24);
        m_headerConfidence->setStyleSheet(headerConfidenceStyle());
        m_headerConfidence->elideText(confidence);
        inner->addWidget(m_headerConfidence);
    }
    headerLayout->addLayout(inner, 1);
    m_headerDelete = makeDeleteButton(m_headerFrame, this, QStringLiteral(
        "Lumafold--CIconPushButton#delBtn,\nLumafold--CIconPushButton#delBtn:hover,\n"
        "Lumafold--CIconPushButton#delBtn:press\n{background-color:transparent;};"));
    headerLayout->addWidget(m_headerDelete);

    setExpandState(true);
    // Nothing to fold, so the arrow is hidden.
    if (m_childRows.isEmpty()) {
        m_flexibleLabel->hide();
        return;
    }
    for (const ChildRow &entry : m_childRows) {
        auto *rowLayout = new QHBoxLayout();
        // The fixed spacer indents the row under the header. Each row gets a layout of its own to
        // hold the two side by side.
        rowLayout->addItem(new QSpacerItem(41, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
        rowLayout->addWidget(entry.frame);
        layout->addLayout(rowLayout);
    }
    // setParent above hides a widget, so the arrow has to be shown explicitly.
    m_flexibleLabel->show();
}

// Changes the arrow and the flag only; showing or hiding the rows is left to the caller. Expanded
// in the dark style, the two arguments give common_angle_down_sm_f.svg, folded in the light one
// common_angle_right_sm.svg.
void MarkSiderSubctrl::setExpandState(bool expanded)
{
    const QString name = expanded ? QStringLiteral("common_angle_down_sm") : QStringLiteral("common_angle_right_sm");
    setLook(m_flexibleLabel, QStringLiteral("background-color:transparent;border-image:url(':/GuiPublic/Common/%1%2.svg')")
                                 .arg(name, dark() ? QStringLiteral("_f") : QString()));
    m_expanded = expanded;
}

bool MarkSiderSubctrl::setLook(QWidget *widget, const QString &styleSheet)
{
    // Done even when the sheet turns out equal: whoever sets a look now overrides the one waiting
    // from a refill, which would otherwise replace it on the next turn. The return value says
    // whether the sheet changed, so callers shorten their text again only then.
    m_pendingBuiltLooks.remove(widget);
    // Restyling repolishes the widget and all its children: the costly part
    // of a selection change, needless when the look stays.
    if (widget->styleSheet() == styleSheet)
        return false;
    applyStyle(widget, styleSheet);
    return true;
}

void MarkSiderSubctrl::setRowIconLook(ChildRow &row, const QString &file)
{
    // The pixmap does not tell which file it came from, so the name is kept to avoid drawing the
    // same icon again.
    if (row.iconFile == file)
        return;
    setRowIcon(row.icon, file);
    row.iconFile = file;
}

void MarkSiderSubctrl::clearSelectState()
{
    // Reset first so that the frame takes hover looks again. The style calls below do not touch
    // this mark when they remove a selection.
    m_currentSelected = nullptr;
    setRootSelectStyle(false);
    for (const ChildRow &entry : m_childRows)
        setChildSelectStyle(entry.frame, false);
}

// The currently selected frame keeps its look, because both hover functions pass it over.
void MarkSiderSubctrl::clearHoverState()
{
    setRootHoverStyle(false);
    for (const ChildRow &entry : m_childRows)
        setChildHoverStyle(entry.frame, false);
}

void MarkSiderSubctrl::clearStates()
{
    // As clearSelectState and then clearHoverState, but the frames, which
    // the first gives an unselected look and the second an unhovered one,
    // are styled once.
    m_currentSelected = nullptr;
    // The sheets set here are the very texts that restoreBuiltLooks treats as cleared. Right after
    // a refill setLook therefore finds them in place, cancels the waiting change and restyles
    // nothing.
    if (m_headerFrame && m_titleLabel) {
        setRootTitleLooks(false);
        setLook(m_headerFrame, rootHoverStyle(false));
    }
    for (ChildRow &entry : m_childRows) {
        setChildLabelLooks(entry, false);
        setLook(entry.frame, childHoverStyle(false));
    }
}

QString MarkSiderSubctrl::rootFrameStyle(bool selected)
{
    return selected ? QStringLiteral("QFrame{background: rgba(53,105,244,0.08); border-radius: 4px;}")
                    : QStringLiteral("QFrame{background: rgba(255,255,255,0.00); border-radius: 4px;}");
}

QString MarkSiderSubctrl::rootTitleStyle(bool selected) const
{
    if (selected)
        return QStringLiteral("AILabel{background: transparent; color: #3569F4; font-weight:500;border-radius: 4px;}");
    const QString colour = dark() ? QStringLiteral("rgba(255,255,255,0.70)") : QStringLiteral("rgba(0,0,0,0.70);");
    return QStringLiteral("AILabel{background: transparent; color: %1; font-weight:400;border-radius: 4px;}").arg(colour);
}

QString MarkSiderSubctrl::rootConfidenceStyle(bool selected) const
{
    if (selected)
        return QStringLiteral(
            "AILabel{padding-left:20px; background: transparent; color: #3569F4; font-weight:500;border-radius: 4px;}");
    const QString colour = dark() ? QStringLiteral("rgba(255,255,255,0.70)") : QStringLiteral("rgba(0,0,0,0.70);");
    return QStringLiteral(
               "AILabel{padding-left:20px; background: transparent; color: %1; font-weight:400;border-radius: 4px;}")
        .arg(colour);
}

QString MarkSiderSubctrl::rootHoverStyle(bool hovered) const
{
    if (!hovered) // Both styles end a hover transparent: Qt rejects a three-value rgba().
        return QStringLiteral("QFrame{background: transparent; border-radius: 4px;}");
    return dark() ? QStringLiteral("QFrame{background: rgba(255,255,255,0.04); border-radius: 4px;}")
                  : QStringLiteral("QFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}");
}

QString MarkSiderSubctrl::childLabelStyle(bool selected, bool confidence) const
{
    const QString colour = selected ? QStringLiteral("#3569F4")
                                    : (dark() ? QStringLiteral("rgba(255,255,255,0.70)") : QStringLiteral("rgba(0,0,0,0.70)"));
    // The size differs with the selection, so a name that fits at 12px may need shortening at
    // 14px.
    const QString font = selected ? QStringLiteral("font-size: 14px;font-weight:500;")
                                  : QStringLiteral("font-size: 12px;font-weight:400;");
    const QString separator = selected ? QStringLiteral(" ") : QString();
    // For a selected name the pieces join to "color: #3569F4; font-size:
    // 14px;font-weight:500;border-radius: 4px;". Unselected, the separator is empty and the colour
    // follows the colon directly.
    return (confidence ? QStringLiteral("AILabel{padding-left:20px;background: transparent; color:%1%2; %3border-radius: 4px;}")
                       : QStringLiteral("AILabel{background: transparent; color:%1%2; %3border-radius: 4px;}"))
        .arg(separator, colour, font);
}

QString MarkSiderSubctrl::childFrameStyle(bool selected)
{
    return selected ? QStringLiteral("QFrame{background: rgba(53,105,244,0.08); border-radius: 4px;}")
                    : QStringLiteral("QFrame{background: transparent; border-radius: 4px;}");
}

// Selecting by name keeps the background on the row itself. A QFrame selector would also match the
// labels inside, as QLabel derives from QFrame.
QString MarkSiderSubctrl::childHoverStyle(bool hovered) const
{
    if (!hovered)
        return QStringLiteral("#TagFrame{background: transparent; border-radius: 4px;}");
    return dark() ? QStringLiteral("#TagFrame{background: rgba(255,255,255,0.04); border-radius: 4px;}")
                  : QStringLiteral("#TagFrame{background: rgba(0,0,0,0.04); border-radius: 4px;}");
}

void MarkSiderSubctrl::setRootTitleLooks(bool selected)
{
    // A heavier font may shorten the title differently.
    if (setLook(m_titleLabel, rootTitleStyle(selected)))
        m_titleLabel->elideText(m_titleLabel->fullText());
    if (m_headerConfidence)
        setLook(m_headerConfidence, rootConfidenceStyle(selected));
}

void MarkSiderSubctrl::setRootSelectStyle(bool selected)
{
    if (!m_headerFrame || !m_titleLabel)
        return;
    setLook(m_headerFrame, rootFrameStyle(selected));
    setRootTitleLooks(selected);
    // Only a selection moves the mark. eventFilter can thus select one frame and then take the
    // look off the others without losing track of the new one.
    if (selected)
        m_currentSelected = m_headerFrame;
}

void MarkSiderSubctrl::setChildLabelLooks(ChildRow &row, bool selected)
{
    setRowIconLook(row, selected ? QStringLiteral("ContrastMark.svg") : rowIconFile(dark()));
    for (AILabel *name : qAsConst(row.names)) {
        // Shortens from fullText, since the text on show may already be cut and would never grow
        // back.
        if (setLook(name, childLabelStyle(selected, false)))
            name->elideText(name->fullText());
    }
    for (AILabel *confidence : qAsConst(row.confidences)) {
        if (setLook(confidence, childLabelStyle(selected, true)))
            confidence->elideText(confidence->fullText());
    }
}

void MarkSiderSubctrl::setChildSelectStyle(QWidget *row, bool selected)
{
    // A widget that is not a row of this group, null included, is ignored here.
    ChildRow *entry = childRow(row);
    if (!entry)
        return;
    setChildLabelLooks(*entry, selected);
    setLook(row, childFrameStyle(selected));
    if (selected)
        m_currentSelected = row;
}

void MarkSiderSubctrl::setRootHoverStyle(bool hovered)
{
    // Keeps the pointer from painting over the selection: entering or leaving a selected header
    // changes nothing in its look.
    if (!m_headerFrame || m_currentSelected == m_headerFrame)
        return;
    setLook(m_headerFrame, rootHoverStyle(hovered));
}

void MarkSiderSubctrl::setChildHoverStyle(QWidget *row, bool hovered)
{
    if (!row || m_currentSelected == row)
        return;
    setLook(row, childHoverStyle(hovered));
}

// Pass the header frame or a row. The search goes through all descendants, so with the group
// itself it could find the button of another part. While deleting is disabled nothing happens, and
// buttons stay hidden as they were created.
void MarkSiderSubctrl::setDeleteBtnVisible(QObject *owner, bool show)
{
    if (!owner || m_tagDeleteDisabled)
        return;
    if (auto *button = owner->findChild<QWidget *>(QStringLiteral("delBtn")))
        button->setVisible(show);
}

void MarkSiderSubctrl::removeChildRow(QObject *row, int id)
{
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (int i = m_childRows.size() - 1; i >= 0; --i) {
        if (m_childRows.at(i).id == id)
            m_childRows.removeAt(i);
    }
    // The row's place stays in the layout: a refill would show a gap.
    m_refillable = false;
    auto *rowWidget = qobject_cast<QWidget *>(row);
    // The list keys are plain pointers. Entries for the row and the widgets inside it must go
    // before the row does, or applyPendingBuiltLooks could restyle deleted widgets.
    for (auto it = m_pendingBuiltLooks.begin(); it != m_pendingBuiltLooks.end();) {
        if (rowWidget && (it.key() == rowWidget || rowWidget->isAncestorOf(it.key())))
            it = m_pendingBuiltLooks.erase(it);
        else
            ++it;
    }
    if (m_currentSelected == row)
        m_currentSelected = nullptr;
    // Deleted from the event loop rather than here, so the row's own pending calls can finish
    // first.
    if (row)
        row->deleteLater();
}

bool MarkSiderSubctrl::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Every other event leaves here, so in the code below an else after press and Enter means
    // Leave.
    if (type != QEvent::MouseButtonPress && type != QEvent::Enter && type != QEvent::Leave)
        return QFrame::eventFilter(watched, event);

    if (watched == m_headerFrame && m_headerFrame) {
        if (type == QEvent::MouseButtonPress) {
            // The header becomes the current selection before its rows are cleared. The rows lose
            // their look even with Ctrl held, unlike after a click on a row.
            setRootSelectStyle(true);
            emit rootSelect(m_groupIds);
            for (const ChildRow &entry : m_childRows)
                setChildSelectStyle(entry.frame, false);
        } else if (type == QEvent::Enter) {
            setDeleteBtnVisible(m_headerFrame, true);
            setRootHoverStyle(true);
            emit rootHover(m_groupIds);
        } else {
            setDeleteBtnVisible(m_headerFrame, false);
            setRootHoverStyle(false);
            emit leave();
        }
    }

    // Signals are emitted while entry refers into m_childRows. The side bar connects them queued,
    // so a row is removed only after this loop; a directly connected slot that removed one would
    // break it.
    for (const ChildRow &entry : m_childRows) {
        QFrame *row = entry.frame;
        if (type == QEvent::MouseButtonPress) {
            if (watched != row)
                continue;
            setRootSelectStyle(false);
            setChildSelectStyle(row, true);
            emit select(entry.id, true);
            // With Ctrl the rows selected earlier keep their look, while m_currentSelected names
            // only the latest.
            if (!isCtrlHeld()) {
                for (const ChildRow &other : m_childRows) {
                    if (other.frame != row)
                        setChildSelectStyle(other.frame, false);
                }
            }
            break;
        }
        if (type == QEvent::Enter) {
            if (watched == row) {
                setDeleteBtnVisible(row, true);
                setChildHoverStyle(row, true);
                emit hover(entry.id, true);
            } else {
                // An Enter anywhere in the group also ends the hover of the rows not entered.
                // Entering the second of three rows resets the first and third, even if their
                // Leave never came.
                setChildHoverStyle(row, false);
            }
        } else if (watched == row) {
            setDeleteBtnVisible(row, false);
            setChildHoverStyle(row, false);
            emit leave();
        }
    }

    if (watched == m_flexibleLabel) {
        // Only a press flips the state. Enter and Leave fall through to the loop and merely repeat
        // the visibility the rows already have.
        if (type == QEvent::MouseButtonPress)
            setExpandState(!m_expanded);
        for (const ChildRow &entry : m_childRows)
            entry.frame->setVisible(m_expanded);
    }
    // Events are observed, not consumed: the base filter lets them go on to the widget.
    return QFrame::eventFilter(watched, event);
}
