#pragma once

// The Lumafold table: a tree view without root decoration that looks like a
// table, paints its cells from the roles of CItemDataRole, reports clicks on
// a cell's picture, shows a text while it has no rows, and can nest a widget
// under a row.

#include "CAbstractItemView.h"
#include "CItemDataRole.h"

namespace Lumafold {

class CHeaderView;

class CTableView : public CAbstractItemView
{
    Q_OBJECT

public:
    explicit CTableView(QWidget *parent = nullptr);

    CHeaderView *getHeaderView() const { return m_headerView; }

    // Painted centred in the view while the model has no rows.
    void setDefaultText(const QString &text);
    QString defaultText() const { return m_defaultText; }

    // Adds one child row under row (column 0 of the caller's model) that holds
    // widget across the whole width, at the widget's height, and expands row.
    // The view owns the widget from then on.
    void InsertChildTabWidget(const QModelIndex &row, QWidget *widget);

    // A press on a row's expand arrow also emits clicked(index).
    void setEmitClickedOnArrowPressed(bool on);

signals:
    // A click on the role-436 picture of a cell; role is IconPixmapRole. The
    // role type is written out in full so that string connections match.
    void signalClickedPixmapRect(QModelIndex index, Lumafold::CItemDataRole role, QRect rect);
    void signalClickedPixmap(const QModelIndex &index, Lumafold::CItemDataRole role);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void onIconClicked(const QModelIndex &index, const QRect &iconRect);
    bool isOnExpandArrow(const QModelIndex &index, const QPoint &pos) const;

    CHeaderView *m_headerView = nullptr;
    QString m_defaultText;
    bool m_emitClickedOnArrow = false;
};

} // namespace Lumafold
