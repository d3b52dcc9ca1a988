/*
 * Presents a tree view as a flat table and adds to it. A widget can be nested under a row, as a
 * real child row inserted into the caller's model; a press on the expand arrow can be reported as
 * a click; and a text is painted while there are no rows. Clicks on a cell's picture come from the
 * delegate and leave through onIconClicked().
 */
#include "CTableView.h"

#include "CHeaderView.h"
#include "CItemViewDelegate.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Lumafold {

CTableView::CTableView(QWidget *parent)
    : CAbstractItemView(parent)
    , m_headerView(new CHeaderView(Qt::Horizontal, this))
{
    qRegisterMetaType<Lumafold::CItemDataRole>("Lumafold::CItemDataRole");
    setHeader(m_headerView);
    setRootIsDecorated(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Uniform heights would give all rows one height, while a nested widget needs a taller row.
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    connect(itemDelegateOfRoles(), &CItemViewDelegate::iconClicked, this, &CTableView::onIconClicked);
}

void CTableView::setDefaultText(const QString &text)
{
    m_defaultText = text;
    viewport()->update();
}

void CTableView::InsertChildTabWidget(const QModelIndex &row, QWidget *widget)
{
    QAbstractItemModel *itemModel = model();
    if (!itemModel || !widget || !row.isValid())
        return;
    // Child rows hang off column 0, so a cell from another column is mapped to it first.
    const QModelIndex parentIndex = row.sibling(row.row(), 0);
    // A parent may have no columns for its children yet, and without one index(childRow, 0,
    // parentIndex) is invalid. It gets as many as the top level, at least 1; if the model refuses,
    // nothing is added.
    if (itemModel->columnCount(parentIndex) == 0
        && !itemModel->insertColumns(0, std::max(itemModel->columnCount(), 1), parentIndex))
        return;
    const int childRow = itemModel->rowCount(parentIndex);
    if (!itemModel->insertRow(childRow, parentIndex))
        return;
    const QModelIndex child = itemModel->index(childRow, 0, parentIndex);
    const int height = widget->minimumHeight() == widget->maximumHeight() ? widget->height()
                                                                           : widget->sizeHint().height();
    itemModel->setData(child, QSize(widget->width(), height), Qt::SizeHintRole);
    setFirstColumnSpanned(childRow, parentIndex, true);
    setIndexWidget(child, widget);
    expand(parentIndex);
}

void CTableView::setEmitClickedOnArrowPressed(bool on)
{
    m_emitClickedOnArrow = on;
}

void CTableView::onIconClicked(const QModelIndex &index, const QRect &iconRect)
{
    emit signalClickedPixmapRect(index, IconPixmapRole, iconRect);
    emit signalClickedPixmap(index, IconPixmapRole);
}

bool CTableView::isOnExpandArrow(const QModelIndex &index, const QPoint &pos) const
{
    if (!index.isValid() || !model() || !model()->hasChildren(index.sibling(index.row(), 0)))
        return false;
    // With an indentation of 20 and column 0 starting at x = 20, x from 0 to 19 counts as the
    // arrow.
    const QRect cell = visualRect(index.sibling(index.row(), 0));
    // The branch area lies in the indentation just left of column 0's text.
    return pos.x() < cell.left() && pos.x() >= cell.left() - indentation();
}

void CTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    // Decided before the base class handles the press, which may expand or collapse the row and
    // move the cells.
    const bool onArrow = m_emitClickedOnArrow && event->button() == Qt::LeftButton
        && isOnExpandArrow(index, event->pos());
    CAbstractItemView::mousePressEvent(event);
    if (onArrow)
        emit clicked(index);
}

void CTableView::paintEvent(QPaintEvent *event)
{
    CAbstractItemView::paintEvent(event);
    // A missing model counts as empty too.
    if (m_defaultText.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextWordWrap, m_defaultText);
}

} // namespace Lumafold
