/*
 * Extends the base item view with expansion that also covers rows inserted later, a column resize
 * mode that waits for its column, and check toggling by clicks beside the box. ExpandAll() expands
 * what is there and records its root; onRowsInserted() goes by that record until setModel() clears
 * it.
 */
#include "CTreeView.h"

#include "CItemViewDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace Lumafold {

CTreeView::CTreeView(QWidget *parent)
    : CAbstractItemView(parent)
{
    // A model without columns yet (or emptied by clear()) has no section to
    // size: the mode is applied once the column is there.
    connect(header(), &QHeaderView::sectionCountChanged, this, &CTreeView::applyColumnResize);
}

void CTreeView::setModel(QAbstractItemModel *newModel)
{
    // Without this, rows added to the former model would still reach onRowsInserted().
    disconnect(m_rowsInsertedConnection);
    m_expandAllActive = false;
    m_expandRoot = QPersistentModelIndex();
    CAbstractItemView::setModel(newModel);
    if (newModel)
        m_rowsInsertedConnection = connect(newModel, &QAbstractItemModel::rowsInserted, this, &CTreeView::onRowsInserted);
}

void CTreeView::setCheckBoxSeparation(bool on)
{
    m_checkBoxSeparation = on;
}

void CTreeView::ExpandAll(const QModelIndex &root)
{
    m_expandRoot = root;
    m_expandAllActive = true;
    if (root.isValid()) {
        expand(root);
        expandRecursively(root);
    } else {
        expandAll();
    }
}

void CTreeView::setColumnResizeToContents(int column)
{
    m_resizeToContentsColumn = column;
    applyColumnResize();
}

void CTreeView::applyColumnResize()
{
    // setSectionResizeMode() needs an existing section. A negative column means none is chosen;
    // one past the end waits for the next sectionCountChanged.
    if (m_resizeToContentsColumn >= 0 && m_resizeToContentsColumn < header()->count())
        header()->setSectionResizeMode(m_resizeToContentsColumn, QHeaderView::ResizeToContents);
}

bool CTreeView::isBelowExpandRoot(QModelIndex index) const
{
    if (!m_expandRoot.isValid())
        return true;
    // Walks up from index, which itself counts: for rows inserted under C in A/B/C with root A, it
    // passes C and B and matches at A. A top-level insertion has an invalid parent and is not
    // below a valid root.
    for (; index.isValid(); index = index.parent()) {
        if (index == m_expandRoot)
            return true;
    }
    return false;
}

void CTreeView::onRowsInserted(const QModelIndex &parent, int first, int last)
{
    if (!m_expandAllActive || !isBelowExpandRoot(parent))
        return;
    if (parent.isValid())
        expand(parent);
    // Inserted rows can arrive with children of their own, so each is expanded in depth.
    for (int row = first; row <= last; ++row)
        expandRecursively(model()->index(row, 0, parent));
}

void CTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_checkBoxSeparation && event->button() == Qt::LeftButton && model()) {
        const QModelIndex index = indexAt(event->pos());
        const Qt::ItemFlags flags = index.flags();
        // Comparing with the current item keeps a press on one item and a release on another from
        // toggling the second.
        if (index.isValid() && index == currentIndex() && (flags & Qt::ItemIsUserCheckable)
            && (flags & Qt::ItemIsEnabled) && !CItemViewDelegate::isCheckRefused(index)) {
            QStyleOptionViewItem option = viewOptions();
            option.rect = visualRect(index);
            // The style reserves room for the box only when this feature is set; without it no
            // click would count as on the box.
            option.features |= QStyleOptionViewItem::HasCheckIndicator;
            const QRect check = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
            // A click on the box itself is the delegate's; elsewhere on the
            // item the view toggles, before clicked() is emitted.
            if (!check.contains(event->pos())) {
                const auto state = static_cast<Qt::CheckState>(index.data(Qt::CheckStateRole).toInt());
                // A partially checked item becomes checked.
                model()->setData(index, state == Qt::Checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
            }
        }
    }
    CAbstractItemView::mouseReleaseEvent(event);
}

} // namespace Lumafold
