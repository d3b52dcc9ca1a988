#include "CAbstractItemView.h"

#include "CItemViewDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace Lumafold {

CAbstractItemView::CAbstractItemView(QWidget *parent)
    : QTreeView(parent)
    , m_delegate(new CItemViewDelegate(this))
{
    setMouseTracking(true);
    setItemDelegate(m_delegate);
}

void CAbstractItemView::showGridLine(bool show)
{
    m_gridLineShown = show;
    viewport()->update();
}

void CAbstractItemView::setGridLineColor(const QColor &colour)
{
    m_gridLineColor = colour;
    viewport()->update();
}

void CAbstractItemView::mouseMoveEvent(QMouseEvent *event)
{
    QTreeView::mouseMoveEvent(event);
    emit signalMouseMove(indexAt(event->pos()));
}

void CAbstractItemView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                    const QVector<int> &roles)
{
    // No roles named: anything may have changed.
    const bool drawn = roles.isEmpty() || std::any_of(roles.cbegin(), roles.cend(), [this](int role) {
                           return !m_undrawnRoles.contains(role);
                       });
    if (drawn)
        QTreeView::dataChanged(topLeft, bottomRight, roles);
}

void CAbstractItemView::drawRow(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
    if (!m_gridLineShown)
        return;

    painter->save();
    painter->setPen(QPen(m_gridLineColor, 0));
    const QRect row = option.rect;
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    // A row whose first column spans the width (a nested widget) has no
    // column separators.
    if (!isFirstColumnSpanned(index.row(), index.parent())) {
        const QHeaderView *head = header();
        for (int visual = 0; visual < head->count(); ++visual) {
            const int logical = head->logicalIndex(visual);
            if (head->isSectionHidden(logical))
                continue;
            const int x = head->sectionViewportPosition(logical) + head->sectionSize(logical) - 1;
            if (x >= row.left() && x <= row.right())
                painter->drawLine(x, row.top(), x, row.bottom());
        }
    }
    painter->restore();
}

} // namespace Lumafold
