#pragma once

// The Lumafold tree: check boxes, grid lines and role painting of the item
// views, plus expanding a whole branch (also the rows added to it later).

#include "CAbstractItemView.h"

#include <QPersistentModelIndex>

namespace Lumafold {

class CTreeView : public CAbstractItemView
{
    Q_OBJECT

public:
    explicit CTreeView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

    // On (the default): only a click on the check box toggles it. Off: a
    // click anywhere on a checkable item toggles it.
    void setCheckBoxSeparation(bool on);
    bool checkBoxSeparation() const { return m_checkBoxSeparation; }

    // How ticks spread between parents and children is the caller's: the
    // view keeps the mode and changes no other item's tick itself.
    void setCheckboxConnect(int mode) { m_checkboxConnect = mode; }
    int checkboxConnect() const { return m_checkboxConnect; }

    // Expands everything below root now and every row added below it later.
    void ExpandAll(const QModelIndex &root);

    // Sizes the column to its contents, now or as soon as the model has it.
    void setColumnResizeToContents(int column);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onRowsInserted(const QModelIndex &parent, int first, int last);
    bool isBelowExpandRoot(QModelIndex index) const;
    void applyColumnResize();

    QPersistentModelIndex m_expandRoot;
    QMetaObject::Connection m_rowsInsertedConnection;
    bool m_expandAllActive = false;
    bool m_checkBoxSeparation = true;
    int m_checkboxConnect = 0;
    int m_resizeToContentsColumn = -1;
};

} // namespace Lumafold
