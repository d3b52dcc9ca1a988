#pragma once

// One row of a CTreeViewModel: data per column and role, turned into one
// QStandardItem per column when the row is inserted.

#include <QMap>
#include <QVariant>

namespace Lumafold {

class CTreeViewItem
{
public:
    CTreeViewItem() = default;

    void SetText(int column, const QString &text);
    void SetData(int column, int role, const QVariant &value);

    QVariant data(int column, int role) const;
    // Highest column that holds data, plus one.
    int columnCount() const;
    QMap<int, QVariant> columnData(int column) const { return m_data.value(column); }

private:
    QMap<int, QMap<int, QVariant>> m_data;
};

} // namespace Lumafold
