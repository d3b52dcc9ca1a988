/*
 * Passes viewport events to the delegate of the item under the cursor and turns mouse releases and
 * double clicks into signals. The base class handles an event first; then the delegate's slot is
 * called, and for a release the role it returns picks the signal overload. The list creates its
 * own QStandardItemModel, and standardModel keeps returning that one even after setModel has
 * installed another.
 */
#include "hub/widgets/NormalList.h"

#include "hub/widgets/NormalDelegate.h"

#include <QHoverEvent>
#include <QMouseEvent>
#include <QStandardItemModel>

NormalList::NormalList(QWidget *parent)
    : Lumafold::CListView(parent)
{
    m_model = new QStandardItemModel(this);
    setModel(m_model);
    // Qt sends hover events only to widgets with this attribute; the hover cases in viewportEvent
    // depend on it.
    viewport()->setAttribute(Qt::WA_Hover, true);
}

void NormalList::setModel(QAbstractItemModel *model)
{
    Lumafold::CListView::setModel(model);
    emit signalModelChanged();
}

void NormalList::setListDelegate(QAbstractItemDelegate *delegate)
{
    setItemDelegate(delegate);
}

QStyleOptionViewItem NormalList::optionFor(const QModelIndex &index) const
{
    QStyleOptionViewItem option = viewOptions();
    // Only the rect belongs to the item; the state flags are the view's general ones. An invalid
    // index gives an empty rect.
    option.rect = visualRect(index);
    return option;
}

bool NormalList::viewportEvent(QEvent *event)
{
    const bool result = Lumafold::CListView::viewportEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Invalid over empty space. The signals below are sent all the same, so receivers have to
        // check the index.
        const QModelIndex index = indexAt(mouse->pos());
        const QStyleOptionViewItem option = optionFor(index);
        // Stays -1 when the delegate is not a NormalDelegate.
        int role = -1;
        // By name, so that a subclass's override of the slot runs.
        if (auto *delegate = qobject_cast<NormalDelegate *>(itemDelegate(index))) {
            // The call must be direct to bring back the role. Slot name and argument types are
            // matched at run time, so a changed signature still compiles but leaves the role at
            // -1.
            QMetaObject::invokeMethod(delegate, "onMouseEvent", Qt::DirectConnection, Q_RETURN_ARG(int, role),
                                      Q_ARG(QMouseEvent *, mouse), Q_ARG(QAbstractItemView *, this),
                                      Q_ARG(QStyleOptionViewItem, option), Q_ARG(QModelIndex, index));
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
            // One overload is sent per release, so a receiver of the plain one does not hear of
            // clicks on areas.
            if (role == -1)
                emit signalClicked(index);
            else
                emit signalClicked(index, role);
        } else if (event->type() == QEvent::MouseButtonDblClick && mouse->button() == Qt::LeftButton) {
            // Qt delivers press, release, double click, release, so a clicked signal comes both
            // before and after this one.
            emit signalDoubleClicked(index);
        } else if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
            if (role == -1)
                emit signalRightBtnClicked(index);
            else
                emit signalRightBtnClicked(index, role);
        }
        break;
    }
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove: {
        auto *hover = static_cast<QHoverEvent *>(event);
        const QModelIndex index = indexAt(hover->pos());
        const QStyleOptionViewItem option = optionFor(index);
        if (auto *delegate = qobject_cast<NormalDelegate *>(itemDelegate(index))) {
            QMetaObject::invokeMethod(delegate, "onHoverEvent", Qt::DirectConnection, Q_ARG(QHoverEvent *, hover),
                                      Q_ARG(QAbstractItemView *, this), Q_ARG(QStyleOptionViewItem, option),
                                      Q_ARG(QModelIndex, index));
        }
        break;
    }
    default:
        break;
    }
    return result;
}
