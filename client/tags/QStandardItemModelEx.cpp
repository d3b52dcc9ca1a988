/*
 * Adds moving rows to the standard item model, by taking them out of one parent and inserting them
 * under another.
 */
#include "tags/QStandardItemModelEx.h"

QStandardItemModelEx::QStandardItemModelEx(QObject *parent)
    : QStandardItemModel(parent)
{
}

bool QStandardItemModelEx::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                    const QModelIndex &destinationParent, int destinationChild)
{
    if (count <= 0)
        return false;
    QStandardItem *from = sourceParent.isValid() ? itemFromIndex(sourceParent) : invisibleRootItem();
    QStandardItem *to = destinationParent.isValid() ? itemFromIndex(destinationParent) : invisibleRootItem();
    if (!from || !to || sourceRow < 0 || sourceRow + count > from->rowCount() || destinationChild < 0
        || destinationChild > to->rowCount())
        return false;
    if (from == to && destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return false;
    QList<QList<QStandardItem *>> rows;
    // Taking a row shifts the next one up to sourceRow, so the index stays the same.
    for (int i = 0; i < count; ++i)
        rows.append(from->takeRow(sourceRow));
    // The target was counted before the rows left. Moving A of A B C D from row 0 to 3 inserts at
    // 2, giving B C A D.
    if (from == to && destinationChild > sourceRow)
        destinationChild -= count;
    for (int i = 0; i < rows.size(); ++i)
        to->insertRow(destinationChild + i, rows.at(i));
    return true;
}
