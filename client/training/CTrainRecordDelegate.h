#pragma once

#include "CItemViewDelegate.h"

#include <QPersistentModelIndex>

class QAbstractItemView;
class QMovie;

namespace Lumafold {
class CLinkButton;
}

// Paints the training records' cells that would otherwise each need a widget:
// the waiting animation of a training that has no task id yet, and a link
// (the data set's name, "终止训练" of a running training). A page of rows then
// costs its texts, not a few widgets a row with their style sheets and layouts.
// Links look and answer as the link buttons do: the link colours of the style
// sheet, the pointing hand over them, a left click released over the link
// reports it. Every other cell is painted by the Lumafold delegate it extends.
class CTrainRecordDelegate : public Lumafold::CItemViewDelegate
{
    Q_OBJECT

public:
    // bool true: the cell shows the waiting animation instead of its text.
    static constexpr int WaitingRole = Qt::UserRole + 1101;
    // QString: the cell's link text; none without it.
    static constexpr int LinkTextRole = Qt::UserRole + 1102;
    // int: how the link sits in its cell.
    static constexpr int LinkPlacementRole = Qt::UserRole + 1103;
    enum LinkPlacement {
        LinkFillsCell = 0,  // the whole cell is the link, its text on the left
        LinkAsButton = 1    // a button of the text's width on the cell's left, centred in height
    };

    // Installs itself on the view's viewport for the pointer and clicks.
    explicit CTrainRecordDelegate(QAbstractItemView *view);
    ~CTrainRecordDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A waiting cell keeps the room its animation had: its row is as tall.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the link of the cell lies in the viewport; empty without one.
    QRect linkRect(const QModelIndex &index) const;

signals:
    // A left click released over the link it was pressed on.
    void linkClicked(const QModelIndex &index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect linkRectIn(const QRect &cell, const QModelIndex &index) const;
    QModelIndex linkAt(const QPoint &pos) const;
    void paintLink(QPainter *painter, const QRect &cell, const QModelIndex &index) const;
    void onFrameChanged();

    QAbstractItemView *m_view;
    Lumafold::CLinkButton *m_stamp;  // hidden: gives the links the look the style sheet gives its buttons
    QMovie *m_waiting;
    QPersistentModelIndex m_hovered;
    QPersistentModelIndex m_pressed;
};
