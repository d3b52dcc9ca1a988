/*
 * Keeps one tree row's values by column and role; reading a cell that holds nothing gives an
 * invalid QVariant.
 */
#include "CTreeViewItem.h"

namespace Lumafold {

void CTreeViewItem::SetText(int column, const QString &text)
{
    SetData(column, Qt::DisplayRole, text);
}

void CTreeViewItem::SetData(int column, int role, const QVariant &value)
{
    if (column < 0)
        return;
    m_data[column][role] = value;
}

QVariant CTreeViewItem::data(int column, int role) const
{
    return m_data.value(column).value(role);
}

int CTreeViewItem::columnCount() const
{
    // Keys are sorted: data in column 2 alone gives 3.
    return m_data.isEmpty() ? 0 : m_data.lastKey() + 1;
}

} // namespace Lumafold
