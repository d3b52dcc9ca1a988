#pragma once

#include "CColorLineTreeDelegate.h"

// A tree delegate that paints no item content; every other operation is the
// library delegate's.
class AIModelTreeViewDelegate : public Lumafold::CColorLineTreeDelegate
{
    Q_OBJECT

public:
    explicit AIModelTreeViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
