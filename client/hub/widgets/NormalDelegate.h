#pragma once

#include <QPoint>
#include <QRect>
#include <QStyledItemDelegate>

class QAbstractItemView;
class QHoverEvent;
class QMouseEvent;

// What the delegate knows of one item's mouse state.
struct NormalItemState
{
    bool selected = false;
    bool mouseOver = false;
    bool pressed = false;
    int x = 0;
    int y = 0;
};

// Base of delegates whose items carry clickable areas. The list hands it
// every mouse and hover event of its viewport; it keeps the item's mouse
// state in the model under three roles and says which area was hit. A
// subclass draws its areas and answers buttonRoleAt.
class NormalDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum Role {
        MousePosRole = Qt::UserRole + 30000,
        MousePressedRole = Qt::UserRole + 30001,
        MouseHoverRole = Qt::UserRole + 30002
    };

    explicit NormalDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The role of the clickable area at pos, -1 for none.
    virtual int buttonRoleAt(QPoint pos, QStyleOptionViewItem option, QModelIndex index) const;
    virtual NormalItemState itemState(QStyleOptionViewItem option, QModelIndex index) const;
    // The option with a selection turned into a hover, for subclasses that
    // paint the selection themselves.
    virtual QStyleOptionViewItem unselectedOption(QStyleOptionViewItem option) const;

public slots:
    virtual void onHoverEvent(QHoverEvent *pHoverEvent, QAbstractItemView *pView, QStyleOptionViewItem option,
                              QModelIndex miIndex);
    virtual int onMouseEvent(QMouseEvent *pMouseEvent, QAbstractItemView *pView, QStyleOptionViewItem option,
                             QModelIndex miIndex);
    virtual QRect getButtonRect(int role, QStyleOptionViewItem option, QModelIndex miIndex);

    void onHoverEventSource(QHoverEvent *pHoverEvent, QAbstractItemView *pView, QStyleOptionViewItem option,
                            QModelIndex miIndex);
    int onMouseEventSource(QMouseEvent *pMouseEvent, QAbstractItemView *pView, QStyleOptionViewItem option,
                           QModelIndex miIndex);
    QRect getButtonRectSource(int role, QStyleOptionViewItem option, QModelIndex miIndex);
};
