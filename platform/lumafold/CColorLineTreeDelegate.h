#pragma once

// Tree delegate that client delegates derive from and whose paint they
// override; it paints the item as the Lumafold views do.

#include "CItemViewDelegate.h"

namespace Lumafold {

class CColorLineTreeDelegate : public CItemViewDelegate
{
    Q_OBJECT

public:
    explicit CColorLineTreeDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace Lumafold
