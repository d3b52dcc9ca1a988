/*
 * Shows a QStandardItemModel as a scrolling column of MarkSiderSubctrl groups, one per top-level
 * row, and turns their clicks, hovers and deletions into signals that carry IDs. A fill leaves the
 * address of the group and row widgets in the model, and later lookups go from a model row to its
 * widget through that address. The group signals arrive queued, so a slot may delete the very
 * group that sent one. m_model is null before the first fill and after a clear, and m_selectedIds
 * gathers the IDs picked so far. Style and delete settings reach the groups on the next fill.
 */
#include "tags/MarkSideBar.h"
#include "tags/MarkSiderSubctrl.h"

#include "CScrollArea.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

// Gives null when the role holds no group. Callers allow for that, and removeGroup relies on
// deleting null being harmless.
MarkSiderSubctrl *groupWidget(const QModelIndex &index)
{
    const QVariant value = index.data(SideBarRoles::SideBarWidgetRole);
    return value.canConvert<MarkSiderSubctrl *>() ? value.value<MarkSiderSubctrl *>() : nullptr;
}

QFrame *rowFrame(const QModelIndex &index)
{
    const QVariant value = index.data(SideBarRoles::SideBarWidgetRole);
    return value.canConvert<QFrame *>() ? value.value<QFrame *>() : nullptr;
}

// Tells a real ID of 0 from a missing one through the return value. *id is written even on
// failure, so read it only after true.
bool childId(const QModelIndex &index, int *id)
{
    bool ok = false;
    *id = index.data(SideBarRoles::SideBarIdRole).toInt(&ok);
    return ok && index.data(SideBarRoles::SideBarIdRole).isValid();
}

} // namespace

MarkSideBar::MarkSideBar(QWidget *parent)
    : QWidget(parent)
{
    qRegisterMetaType<MarkSiderSubctrl *>();
    qRegisterMetaType<QFrame *>();
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("MarkSideBar"));
    resize(257, 383);
    setWindowTitle(QStringLiteral("MarkSideBar"));

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new Lumafold::CScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("scrollArea"));
    m_scrollArea->setMinimumSize(0, 0);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollArea->setWidgetResizable(true);
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_contents = new QWidget();
    m_contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    m_contents->setGeometry(0, 0, 255, 381);
    m_contents->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_contents->setStyleSheet(QStringLiteral("background-color: transparent;"));
    auto *column = new QVBoxLayout(m_contents);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    m_rowList = new QVBoxLayout();
    m_rowList->setObjectName(QStringLiteral("vboxlayout"));
    m_rowList->setSpacing(4);
    column->addLayout(m_rowList);
    // This stretching spacer below m_rowList takes the spare height, so a few groups stay packed
    // at the top.
    column->addItem(new QSpacerItem(20, 427, QSizePolicy::Minimum, QSizePolicy::Expanding));
    column->setStretch(1, 1);
    m_scrollArea->setWidget(m_contents);
    grid->addWidget(m_scrollArea, 0, 0);
}

// Collected from the object tree, so the order need not be that of the model's rows: a refilled
// group keeps its old place among the children.
QList<MarkSiderSubctrl *> MarkSideBar::groups() const
{
    return findChildren<MarkSiderSubctrl *>();
}

void MarkSideBar::initSideBarItems(QAbstractItemModel *model, int minWidth)
{
    // Any other kind of model, or null, leaves the bar as it was, with its old groups and
    // selection.
    auto *standardModel = qobject_cast<QStandardItemModel *>(model);
    if (!standardModel)
        return;
    // Stepping through pictures refills the bar again and again with groups
    // that mostly look alike. The groups already built show the new ones
    // wherever they are made alike, so a step builds and styles widgets only
    // for the difference.
    QList<MarkSiderSubctrl *> spare;
    while (QLayoutItem *item = m_rowList->takeAt(0)) {
        if (auto *group = qobject_cast<MarkSiderSubctrl *>(item->widget()))
            spare << group;
        // A layout item does not own its widget: the group lives on in spare, and only its place
        // in the layout goes. A spacer has no widget and ends here.
        delete item;
    }
    m_model = standardModel;
    m_selectedIds.clear();
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        if (!index.isValid())
            continue;
        MarkSiderSubctrl *group = refilledGroup(spare, index, minWidth);
        if (!group)
            group = newGroup(index, minWidth);
        m_rowList->addWidget(group);
    }
    // Groups that no item could use go only now, after every row has had the chance to take one.
    qDeleteAll(spare);
    m_rowList->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

// First fit: the first spare that accepts the item leaves the list, so no two rows can share a
// group. A refusal changes nothing the group shows, which keeps it usable for a later row. The
// style is set before the attempt because refillSubctrl compares it with the one the group was
// built in.
MarkSiderSubctrl *MarkSideBar::refilledGroup(QList<MarkSiderSubctrl *> &spare, const QModelIndex &index, int minWidth)
{
    for (int i = 0; i < spare.size(); ++i) {
        MarkSiderSubctrl *group = spare.at(i);
        group->setSideBarStyle(m_styleType);
        group->setTagDeleteDisabled(m_tagDeleteDisabled);
        if (group->refillSubctrl(index, m_model, minWidth)) {
            spare.removeAt(i);
            return group;
        }
    }
    return nullptr;
}

MarkSiderSubctrl *MarkSideBar::newGroup(const QModelIndex &index, int minWidth)
{
    // Made right under the list it joins: adding a widget built under
    // another parent to the layout would move it there and restyle all of
    // its children a second time.
    auto *group = new MarkSiderSubctrl(m_contents);
    // Style and delete flag come before initSubctrl, which picks colours and icons while it
    // builds.
    group->setSideBarStyle(m_styleType);
    group->setTagDeleteDisabled(m_tagDeleteDisabled);
    group->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    group->initSubctrl(index, m_model, minWidth);
    // Queued delivery lets the group finish its event handling before a slot runs, which matters
    // when onDeleteTag deletes it. For one click onSubctrlSelect is posted ahead of onSelect, so
    // the other groups lose their look before the new selection is announced.
    connect(group, &MarkSiderSubctrl::select, this, &MarkSideBar::onSubctrlSelect, Qt::QueuedConnection);
    connect(group, &MarkSiderSubctrl::select, this, &MarkSideBar::onSelect, Qt::QueuedConnection);
    connect(group, &MarkSiderSubctrl::hover, this, &MarkSideBar::onHover, Qt::QueuedConnection);
    connect(group, &MarkSiderSubctrl::leave, this, &MarkSideBar::onLeave, Qt::QueuedConnection);
    connect(group, &MarkSiderSubctrl::rootSelect, this, &MarkSideBar::onRootSelected, Qt::QueuedConnection);
    connect(group, &MarkSiderSubctrl::rootHover, this, &MarkSideBar::onRootHover, Qt::QueuedConnection);
    connect(group, &MarkSiderSubctrl::tagdelete, this, &MarkSideBar::onDeleteTag, Qt::QueuedConnection);
    return group;
}

void MarkSideBar::clearSideBar()
{
    qDeleteAll(findChildren<MarkSiderSubctrl *>());
    // The trailing spacer of the last fill goes too, so fills never pile up.
    while (QLayoutItem *item = m_rowList->takeAt(0))
        delete item;
    // Queued group signals that arrive after this find no model and are dropped by their slots,
    // except leave, which needs none.
    m_model = nullptr;
    m_selectedIds.clear();
}

// Needs a model; callers check. With ID 7 in the first and third group the result is 7, 7: the
// break stops a group from adding it twice, and an ID found nowhere gives an empty list.
QVector<int> MarkSideBar::idsInGroups(int id) const
{
    QVector<int> ids;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex group = m_model->index(row, 0);
        for (int c = 0; c < m_model->rowCount(group); ++c) {
            int value = 0;
            if (childId(m_model->index(c, 0, group), &value) && value == id) {
                ids << id;
                break;
            }
        }
    }
    return ids;
}

// Needs a model. When the sender is null, all groups that have a widget are returned.
QList<MarkSiderSubctrl *> MarkSideBar::otherGroups(QObject *sender) const
{
    QList<MarkSiderSubctrl *> others;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        MarkSiderSubctrl *group = groupWidget(m_model->index(row, 0));
        if (group && group != sender)
            others << group;
    }
    return others;
}

void MarkSideBar::onSubctrlSelect()
{
    if (!m_model || !qobject_cast<MarkSiderSubctrl *>(sender()))
        return;
    if (!MarkSiderSubctrl::isCtrlHeld()) {
        for (MarkSiderSubctrl *group : otherGroups(sender()))
            group->clearSelectState();
    }
}

void MarkSideBar::onSelect(int qstrlabelID, bool IsChildTag)
{
    if (!m_model)
        return;
    // A plain click starts a new selection, while Ctrl keeps the earlier IDs and adds to them.
    if (!MarkSiderSubctrl::isCtrlHeld())
        m_selectedIds.clear();
    if (IsChildTag)
        m_selectedIds += idsInGroups(qstrlabelID);
    // The signal takes non-const references, so even an empty list has to be a named variable.
    QVector<int> hovered;
    emit select(m_selectedIds, hovered);
}

void MarkSideBar::onHover(int qstrlabelID, bool IsChildTag)
{
    if (!m_model)
        return;
    QVector<int> hovered;
    if (IsChildTag)
        hovered = idsInGroups(qstrlabelID);
    QVector<int> selected;
    emit hover(selected, hovered);
}

void MarkSideBar::onLeave()
{
    emit leave();
}

void MarkSideBar::onRootSelected(QList<int> IdList)
{
    // A header without IDs leaves the selection and the other groups as they are.
    if (!m_model || IdList.isEmpty())
        return;
    if (MarkSiderSubctrl::isCtrlHeld()) {
        m_selectedIds += IdList.toVector();
    } else {
        for (MarkSiderSubctrl *group : otherGroups(sender())) {
            group->clearSelectState();
            group->clearHoverState();
        }
        m_selectedIds = IdList.toVector();
    }
    QVector<int> hovered;
    emit select(m_selectedIds, hovered);
}

void MarkSideBar::onRootHover(QList<int> IdList)
{
    if (!m_model || IdList.isEmpty())
        return;
    if (!MarkSiderSubctrl::isCtrlHeld()) {
        m_selectedIds.clear();
        for (MarkSiderSubctrl *group : otherGroups(sender()))
            group->clearHoverState();
    }
    QVector<int> hovered = IdList.toVector();
    emit select(m_selectedIds, hovered);
}

// Needs a model. The widget goes first because its address is read from the row that is removed
// last; the children are removed while index is still valid.
void MarkSideBar::removeGroup(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    delete groupWidget(index);
    m_model->removeRows(0, m_model->rowCount(index), index);
    m_model->removeRow(row);
}

// The pointer is only compared as a number and never followed, so an address that matches no
// widget does nothing. A header button sends the address of its group, a row's button that of its
// row frame.
void MarkSideBar::onDeleteTag(quintptr pointer)
{
    auto *group = qobject_cast<MarkSiderSubctrl *>(sender());
    if (!group || !m_model)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row, 0);
        MarkSiderSubctrl *widget = groupWidget(index);
        if (widget && reinterpret_cast<quintptr>(widget) == pointer) {
            // Read before removeGroup, which takes the item and its data away.
            QVector<int> ids = index.data(SideBarRoles::SideBarIdRole).value<QList<int>>().toVector();
            removeGroup(row);
            emit rootTagDelete(ids);
            return;
        }
        const int children = m_model->rowCount(index);
        for (int c = 0; c < children; ++c) {
            const QModelIndex child = m_model->index(c, 0, index);
            QFrame *frame = rowFrame(child);
            if (!frame || reinterpret_cast<quintptr>(frame) != pointer)
                continue;
            const int id = child.data(SideBarRoles::SideBarIdRole).toInt();
            // A group does not outlive its last child: with two rows the first deletion removes a
            // row, the second the whole group. Either way Tagdelete carries the child's ID, and it
            // is emitted once the model is up to date.
            if (children == 1) {
                removeGroup(row);
            } else {
                if (widget)
                    widget->removeChildRow(frame, id);
                m_model->removeRow(c, index);
            }
            emit Tagdelete(id);
            return;
        }
    }
}

// Sets looks from outside without emitting a signal or touching m_selectedIds. Two empty lists
// clear everything; otherwise a non-empty list first clears the looks of its own kind, then its
// IDs are marked in all groups that hold them.
void MarkSideBar::setSideBarSelectState(const QVector<int> &selected, QVector<int> highlighted)
{
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        MarkSiderSubctrl *group = groupWidget(m_model->index(row, 0));
        if (!group)
            continue;
        if (selected.isEmpty() && highlighted.isEmpty()) {
            group->clearStates();
        } else {
            if (!selected.isEmpty())
                group->clearSelectState();
            if (!highlighted.isEmpty())
                group->clearHoverState();
        }
    }
    const auto show = [this, rows](const QVector<int> &ids, bool asSelected) {
        for (int id : ids) {
            for (int row = 0; row < rows; ++row) {
                const QModelIndex index = m_model->index(row, 0);
                MarkSiderSubctrl *group = groupWidget(index);
                if (!group)
                    continue;
                const int children = m_model->rowCount(index);
                // A group without children is matched by its own ID list and marked on the header.
                // With children only the rows are compared, so the header stays unmarked.
                if (children == 0) {
                    const QVariant value = index.data(SideBarRoles::SideBarIdRole);
                    if (!value.canConvert<QList<int>>())
                        continue;
                    for (int member : value.value<QList<int>>()) {
                        if (member != id)
                            continue;
                        if (asSelected)
                            group->setRootSelectStyle(true);
                        else
                            group->setRootHoverStyle(true);
                    }
                    continue;
                }
                for (int c = 0; c < children; ++c) {
                    const QModelIndex child = m_model->index(c, 0, index);
                    int value = 0;
                    QFrame *frame = rowFrame(child);
                    if (!frame || !childId(child, &value) || value != id)
                        continue;
                    if (asSelected)
                        group->setChildSelectStyle(frame, true);
                    else
                        group->setChildHoverStyle(frame, true);
                }
            }
        }
    };
    // Selection goes first: a frame that has become the group's current selection then ignores the
    // hover look.
    show(selected, true);
    show(highlighted, false);
}

void MarkSideBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A fixed width holds the contents to the bar even where the groups' size hints ask for more.
    m_contents->setFixedWidth(width());
}
