#pragma once

#include <QStandardItemModel>

// The item model of the three-level tag tree (roles in AIBlendTips). No view
// is attached: the screens show the tree through their own chips.
class QStandardItemModelEx : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit QStandardItemModelEx(QObject *parent = nullptr);

    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;
};
