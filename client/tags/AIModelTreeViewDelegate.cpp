/*
 * An empty paint override keeps the base delegate's drawing from running.
 */
#include "tags/AIModelTreeViewDelegate.h"

AIModelTreeViewDelegate::AIModelTreeViewDelegate(QObject *parent)
    : Lumafold::CColorLineTreeDelegate(parent)
{
}

void AIModelTreeViewDelegate::paint(QPainter *, const QStyleOptionViewItem &, const QModelIndex &) const
{
}
