/*
 * Waits for its table to be polished and then lays it out, unless a layout exists.
 */
#include "CFreezeTableView.h"

#include "CFreezeParentTableView.h"

#include <QChildEvent>
#include <QVBoxLayout>

namespace Lumafold {

CFreezeTableView::CFreezeTableView(QWidget *parent)
    : QFrame(parent)
{
}

void CFreezeTableView::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    if (event->type() != QEvent::ChildPolished || layout())
        return;
    // When a child is added it may still be under construction and this cast would fail; by
    // polishing its type is complete.
    if (auto *table = qobject_cast<CFreezeParentTableView *>(event->child())) {
        auto *hostLayout = new QVBoxLayout(this);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->setSpacing(0);
        hostLayout->addWidget(table);
    }
}

} // namespace Lumafold
