/*
 * Turns a CTreeViewItem into a row of read-only QStandardItem cells, copying every role of every
 * column.
 */
#include "CTreeViewModel.h"

#include "CTreeViewItem.h"

#include <algorithm>
#include <memory>

namespace Lumafold {

CTreeViewModel::CTreeViewModel(QObject *parent)
    : QStandardItemModel(parent)
{
}

bool CTreeViewModel::insertRow(int row, CTreeViewItem *item, const QModelIndex &parent)
{
    // Takes item over before any check, so the early returns free it too.
    const std::unique_ptr<CTreeViewItem> owned(item);
    if (!owned)
        return false;
    QStandardItem *parentItem = parent.isValid() ? itemFromIndex(parent) : invisibleRootItem();
    if (!parentItem || row < 0 || row > parentItem->rowCount())
        return false;

    // Pads to the parent's width: data in columns 0 and 1 under a parent with 3 columns gives 3
    // cells, the last one without values.
    const int columns = std::max({owned->columnCount(), columnCount(parent), 1});
    QList<QStandardItem *> items;
    items.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        auto *cell = new QStandardItem;
        cell->setEditable(false);
        const QMap<int, QVariant> values = owned->columnData(column);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            cell->setData(it.value(), it.key());
        items.append(cell);
    }
    parentItem->insertRow(row, items);
    return true;
}

} // namespace Lumafold
