/*
 * Keeps the mouse state of items in the model, so that the delegate itself holds none and can
 * serve many items. Events enter through the virtual slots, which pass them to the matching Source
 * methods; these write position, press and hover under the three roles and ask the view to
 * repaint. While painting, a subclass can read the state back with itemState. A mouse event also
 * returns the area that buttonRoleAt finds.
 */
#include "hub/widgets/NormalDelegate.h"

#include <QAbstractItemView>
#include <QHoverEvent>
#include <QMouseEvent>

NormalDelegate::NormalDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void NormalDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QSize NormalDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return QStyledItemDelegate::sizeHint(option, index);
}

// The base has no areas. NormalList takes -1 as a click on the item as a whole.
int NormalDelegate::buttonRoleAt(QPoint /*pos*/, QStyleOptionViewItem /*option*/, QModelIndex /*index*/) const
{
    return -1;
}

NormalItemState NormalDelegate::itemState(QStyleOptionViewItem option, QModelIndex index) const
{
    NormalItemState state;
    state.selected = option.state.testFlag(QStyle::State_Selected);
    state.mouseOver = option.state.testFlag(QStyle::State_MouseOver);
    // Selection and hover come from the option, press and position from the model. An item without
    // stored data reads as not pressed at (0, 0).
    state.pressed = index.data(MousePressedRole).toBool();
    const QPoint pos = index.data(MousePosRole).toPoint();
    state.x = pos.x();
    state.y = pos.y();
    return state;
}

QStyleOptionViewItem NormalDelegate::unselectedOption(QStyleOptionViewItem option) const
{
    // The option is a copy, so the caller's stays as it was; one that is not selected comes back
    // unchanged.
    if (option.state.testFlag(QStyle::State_Selected)) {
        option.state &= ~QStyle::State_Selected;
        option.state |= QStyle::State_MouseOver;
    }
    return option;
}

void NormalDelegate::onHoverEvent(QHoverEvent *pHoverEvent, QAbstractItemView *pView, QStyleOptionViewItem option,
                                  QModelIndex miIndex)
{
    // An override can still call the Source method to keep this bookkeeping.
    onHoverEventSource(pHoverEvent, pView, option, miIndex);
}

int NormalDelegate::onMouseEvent(QMouseEvent *pMouseEvent, QAbstractItemView *pView, QStyleOptionViewItem option,
                                 QModelIndex miIndex)
{
    return onMouseEventSource(pMouseEvent, pView, option, miIndex);
}

QRect NormalDelegate::getButtonRect(int role, QStyleOptionViewItem option, QModelIndex miIndex)
{
    return getButtonRectSource(role, option, miIndex);
}

void NormalDelegate::onHoverEventSource(QHoverEvent *pHoverEvent, QAbstractItemView *pView,
                                        QStyleOptionViewItem option, QModelIndex miIndex)
{
    // The index is invalid when the pointer is over no item, and there is nowhere to store the
    // state then.
    if (!pHoverEvent || !pView || !miIndex.isValid())
        return;
    QAbstractItemModel *model = pView->model();
    if (!model)
        return;
    const QPoint pos = pHoverEvent->pos();
    switch (pHoverEvent->type()) {
    case QEvent::HoverEnter:
        model->setData(miIndex, pos, MousePosRole);
        model->setData(miIndex, true, MouseHoverRole);
        break;
    case QEvent::HoverLeave:
        model->setData(miIndex, pos, MousePosRole);
        model->setData(miIndex, false, MousePressedRole);
        model->setData(miIndex, false, MouseHoverRole);
        break;
    case QEvent::HoverMove:
        model->setData(miIndex, pos, MousePosRole);
        // Rect and position must share one coordinate system; NormalList passes both in viewport
        // coordinates.
        model->setData(miIndex, option.rect.contains(pos), MouseHoverRole);
        break;
    default:
        break;
    }
    pView->update(miIndex);
}

int NormalDelegate::onMouseEventSource(QMouseEvent *pMouseEvent, QAbstractItemView *pView,
                                       QStyleOptionViewItem option, QModelIndex miIndex)
{
    // Bad input gives the same -1 as a click beside the areas.
    if (!pMouseEvent || !pView || !miIndex.isValid() || !pView->model())
        return -1;
    QAbstractItemModel *model = pView->model();
    const QPoint pos = pMouseEvent->pos();
    model->setData(miIndex, pos, MousePosRole);
    switch (pMouseEvent->type()) {
    case QEvent::MouseButtonPress:
        model->setData(miIndex, true, MousePressedRole);
        break;
    case QEvent::MouseButtonRelease:
        model->setData(miIndex, false, MousePressedRole);
        break;
    case QEvent::MouseMove:
        model->setData(miIndex, true, MouseHoverRole);
        break;
    // A double click ends here: its position is stored and the pressed flag stays, yet the hit
    // area is still returned below.
    default:
        break;
    }
    pView->update(miIndex);
    // Runs after the state is stored, so buttonRoleAt may read it from the model. For an item
    // covering y 40 to 79, a position at y = 85 gives -1 without asking.
    return option.rect.contains(pos) ? buttonRoleAt(pos, option, miIndex) : -1;
}

QRect NormalDelegate::getButtonRectSource(int /*role*/, QStyleOptionViewItem /*option*/, QModelIndex /*miIndex*/)
{
    // An empty rectangle contains no point, in line with the -1 of buttonRoleAt.
    return QRect(0, 0, 0, 0);
}
