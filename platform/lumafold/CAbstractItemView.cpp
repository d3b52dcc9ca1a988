#include "CAbstractItemView.h"

#include "CItemViewDelegate.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>

namespace Lumafold {

CAbstractItemView::CAbstractItemView(QWidget *parent)
    : QTreeView(parent)
    , m_delegate(new CItemViewDelegate(this))
{
    setMouseTracking(true);
    setItemDelegate(m_delegate);
    answerColumnResizes();
}

void CAbstractItemView::setHeader(QHeaderView *header)
{
    QTreeView::setHeader(header);
    answerColumnResizes();
}

// The tree answers a column's resize on a timer of no delay: a draw of the
// window waiting in the queue comes first, and everything right of the
// column is drawn again after it. The view's own width changing (with the
// window, or with the scroll bar coming and going) resizes the stretched
// column inside the view's placing of its parts, which places the cells'
// widgets too: then the resized columns are marked for the draw at once and
// the table is drawn once. Other resizes (by code, or dragged) go the tree's
// way, which places the cells first.
void CAbstractItemView::answerColumnResizes()
{
    QHeaderView *head = header();
    if (!head)
        return;
    disconnect(head, SIGNAL(sectionResized(int,int,int)), this, SLOT(columnResized(int,int,int)));
    connect(head, &QHeaderView::sectionResized, this, &CAbstractItemView::noteColumnResized, Qt::UniqueConnection);
}

void CAbstractItemView::noteColumnResized(int column, int oldSize, int newSize)
{
    if (!m_placing) {
        QTreeView::columnResized(column, oldSize, newSize);
        return;
    }
    const int x = columnViewportPosition(column);
    const int width = viewport()->width();
    const int height = viewport()->height();
    viewport()->update(isRightToLeft() ? QRect(0, 0, x + columnWidth(column), height)
                                       : QRect(x, 0, width - x, height));
}

void CAbstractItemView::updateGeometries()
{
    const QScopedValueRollback<bool> placing(m_placing, true);
    QTreeView::updateGeometries();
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

    // One-pixel lines along the pixel grid, filled as rectangles: the same
    // pixels as a cosmetic pen's lines, which the raster engine draws a pixel
    // at a time (a table's lines took a screen change a tenth of its time).
    // Under a scaling transform the pen's lines keep their one pixel.
    const bool alongPixels = painter->transform().type() <= QTransform::TxTranslate;
    painter->save();
    painter->setPen(QPen(m_gridLineColor, 0));
    const auto line = [&](int x1, int y1, int x2, int y2) {
        if (alongPixels)
            painter->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), m_gridLineColor);
        else
            painter->drawLine(x1, y1, x2, y2);
    };
    const QRect row = option.rect;
    line(row.left(), row.bottom(), row.right(), row.bottom());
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
                line(x, row.top(), x, row.bottom());
        }
    }
    painter->restore();
}

} // namespace Lumafold
