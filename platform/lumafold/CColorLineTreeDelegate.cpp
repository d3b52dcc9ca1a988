/*
 * Passes painting on to CItemViewDelegate unchanged, so a derived paint can call this one for the
 * standard look.
 */
#include "CColorLineTreeDelegate.h"

namespace Lumafold {

CColorLineTreeDelegate::CColorLineTreeDelegate(QObject *parent)
    : CItemViewDelegate(parent)
{
}

void CColorLineTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    CItemViewDelegate::paint(painter, option, index);
}

} // namespace Lumafold
