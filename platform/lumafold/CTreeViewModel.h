#pragma once

// A QStandardItemModel that also takes whole rows as CTreeViewItem objects.

#include <QStandardItemModel>

namespace Lumafold {

class CTreeViewItem;

class CTreeViewModel : public QStandardItemModel
{
    Q_OBJECT

public:
    explicit CTreeViewModel(QObject *parent = nullptr);

    using QStandardItemModel::insertRow;
    // Inserts the row described by item at row under parent and takes
    // ownership of item. Returns false (and still frees item) when row or
    // parent is not valid here.
    bool insertRow(int row, CTreeViewItem *item, const QModelIndex &parent = QModelIndex());
};

} // namespace Lumafold
