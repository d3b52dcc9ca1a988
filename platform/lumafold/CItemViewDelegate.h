#pragma once

// The delegate of the Lumafold item views. It paints a cell from the roles of
// CItemDataRole: the text of role 362 in the colour of role 363, or the texts
// of role 567 in the colours of role 568, or the display text; no text when
// role 570 is true; the clickable picture of role 436 before the text, or
// after it when role 432 is 2, with the tool tip of role 466. It refuses a
// user's check of an item that holds 3 under role 360. Cells without any of
// these roles are painted exactly as QStyledItemDelegate paints them.

#include <QColor>
#include <QStyledItemDelegate>
#include <QVector>

namespace Lumafold {

class CItemViewDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CItemViewDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the role-436 picture of the cell painted in option.rect lies;
    // an empty rectangle when the cell has none.
    QRect iconRect(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    // True when the item holds 3 under role 360.
    static bool isCheckRefused(const QModelIndex &index);
    // A colour from a QColor or a colour name; invalid for anything else.
    static QColor colourFromVariant(const QVariant &value);

signals:
    // A left click released on the role-436 picture of index.
    void iconClicked(const QModelIndex &index, const QRect &iconRect);

private:
    struct TextRun {
        QString text;
        QColor colour; // invalid: the palette's text colour
    };
    struct CellLayout {
        bool custom = false;
        QVector<TextRun> runs;
        QRect textRect;
        QRect iconRect;
        QPixmap pixmap;
    };

    CellLayout layoutCell(const QStyleOptionViewItem &option, const QModelIndex &index) const;
};

} // namespace Lumafold
