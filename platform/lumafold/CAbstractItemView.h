#pragma once

// Common base of the Lumafold tables and trees: a QTreeView (so that tables
// can nest child rows and style sheets can use ::branch) with mouse-move
// reports, grid lines of its own and the item delegate that paints the roles
// of CItemDataRole.

#include <QColor>
#include <QTreeView>
#include <QVector>

namespace Lumafold {

class CItemViewDelegate;

class CAbstractItemView : public QTreeView
{
    Q_OBJECT

public:
    explicit CAbstractItemView(QWidget *parent = nullptr);

    // QTreeView::setHeader, with the view's own answer to a column's resize
    // (see answerColumnResizes).
    void setHeader(QHeaderView *header);

    void showGridLine(bool show);
    bool isGridLineShown() const { return m_gridLineShown; }
    void setGridLineColor(const QColor &colour);
    QColor gridLineColor() const { return m_gridLineColor; }

    // Roles the owner keeps on items for its own reading (ids, counts) that
    // no cell draws: a change of only these repaints nothing, so that a cell
    // widget over the item (a row's buttons) is not drawn again for it.
    void setUndrawnRoles(const QVector<int> &roles) { m_undrawnRoles = roles; }

    // The delegate installed at construction.
    CItemViewDelegate *itemDelegateOfRoles() const { return m_delegate; }

signals:
    // The index under the mouse while it moves over the view; an invalid
    // index over empty space.
    void signalMouseMove(const QModelIndex &index);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void updateGeometries() override;

private:
    void answerColumnResizes();
    void noteColumnResized(int column, int oldSize, int newSize);

    CItemViewDelegate *m_delegate = nullptr;
    bool m_placing = false;
    QColor m_gridLineColor = QColor(230, 231, 232);
    bool m_gridLineShown = false;
    QVector<int> m_undrawnRoles;
};

} // namespace Lumafold
