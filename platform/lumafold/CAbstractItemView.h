#pragma once

// Common base of the Lumafold tables and trees: a QTreeView (so that tables
// can nest child rows and style sheets can use ::branch) with mouse-move
// reports, grid lines of its own and the item delegate that paints the roles
// of CItemDataRole.
//
// A view whose style sheet draws a background that covers it whole (no
// rounded corner, margin or see-through colour in its present state) draws
// that background itself and tells Qt it is opaque: Qt then leaves out the
// window's own backgrounds under it, which a table covers anyway.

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

    // QTreeView::setHeader, with the view's own answers to the header's changes
    // (see answerHeaderChanges).
    void setHeader(QHeaderView *header);

    void showGridLine(bool show);
    bool isGridLineShown() const { return m_gridLineShown; }
    void setGridLineColor(const QColor &colour);
    QColor gridLineColor() const { return m_gridLineColor; }

    // Roles the owner keeps on items for its own reading (ids, counts) that
    // no cell draws: a change of only these repaints nothing, so that a cell
    // widget over the item (a row's buttons) is not drawn again for it.
    void setUndrawnRoles(const QVector<int> &roles) { m_undrawnRoles = roles; }

    // Whether the view draws its own styled background (it covers the
    // view) and Qt leaves out what lies under it.
    bool drawsOwnBackground() const { return m_ownBackground; }

    // The delegate installed at construction.
    CItemViewDelegate *itemDelegateOfRoles() const { return m_delegate; }

signals:
    // The index under the mouse while it moves over the view; an invalid
    // index over empty space.
    void signalMouseMove(const QModelIndex &index);

protected:
    bool event(QEvent *event) override;
    // Whether the view's styled background, in its present state, covers
    // every pixel of the view opaquely.
    virtual bool backgroundCoversView() const;
    void mouseMoveEvent(QMouseEvent *event) override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QVector<int> &roles = QVector<int>()) override;
    void updateGeometries() override;

private:
    struct BackgroundLook
    {
        QByteArray key;
        bool covers = false;
    };

    void answerHeaderChanges();
    void noteColumnResized(int column, int oldSize, int newSize);
    void noteHeaderGeometries();
    // What the background's look depends on besides the style sheet.
    QByteArray backgroundKey() const;
    // Decides anew whether the view draws its own background (a look not
    // seen yet after the present event).
    void noteBackground();
    void decideBackground();
    void setOwnBackground(bool own);
    const BackgroundLook *lookOf(const QByteArray &key) const;

    CItemViewDelegate *m_delegate = nullptr;
    bool m_placing = false;
    // The header asked for the parts placed while the view was hidden.
    bool m_placingOwed = false;
    QColor m_gridLineColor = QColor(230, 231, 232);
    bool m_gridLineShown = false;
    QVector<int> m_undrawnRoles;
    bool m_ownBackground = false;
    bool m_decidingBackground = false;
    // The background's key when last decided, and what was decided for
    // each key seen lately; a new style sheet forgets them.
    QByteArray m_backgroundKey;
    QVector<BackgroundLook> m_backgroundLooks;
};

} // namespace Lumafold
