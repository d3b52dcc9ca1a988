/*
 * Paints item view cells whose text, colours and picture come from item data roles, and handles
 * clicks, keys and tool tips on them. layoutCell reads the roles and divides the cell into text
 * and picture rectangles; paint draws from that result, while iconRect recomputes it for
 * editorEvent and helpEvent, so the clickable area matches the drawn picture as long as the option
 * is the same. No layout is stored between calls, so a change in the model shows at the next call.
 * A cell that layoutCell does not mark as custom goes to the base class.
 */
#include "CItemViewDelegate.h"
#include "CKeptText.h"

#include "CItemDataRole.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace Lumafold {

namespace {
constexpr int kIconGap = 4;
constexpr int kRunGap = 8;
// Added to the picture's height in sizeHint, so a picture 24 pixels high asks for a row of at
// least 32.
constexpr int kIconRowPadding = 8;
constexpr int kIconAfterText = 2;

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    // An option may come without a widget; the application's style then does the measuring and
    // drawing.
    return option.widget ? option.widget->style() : QApplication::style();
}

QSize logicalSize(const QPixmap &pixmap)
{
    // Layout works in logical pixels: a 32 by 32 pixmap with ratio 2 takes 16 by 16. A ratio of
    // zero or less counts as 1, which avoids dividing by zero.
    const qreal ratio = pixmap.devicePixelRatio() > 0 ? pixmap.devicePixelRatio() : 1.0;
    return (QSizeF(pixmap.size()) / ratio).toSize();
}

// The whole pixels a text needs: the rounded advance may fall short of its
// true width by a fraction, and the elision then cuts a text that fits.
int textRoom(const QFont &font, const QString &text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
} // namespace

CItemViewDelegate::CItemViewDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

bool CItemViewDelegate::isCheckRefused(const QModelIndex &index)
{
    const QVariant value = index.data(CheckDisableRole);
    return value.isValid() && value.toInt() == kCheckDisabledValue;
}

QColor CItemViewDelegate::colourFromVariant(const QVariant &value)
{
    if (value.userType() == QMetaType::QColor)
        return value.value<QColor>();
    if (value.userType() == QMetaType::QString)
        return QColor(value.toString());
    // An invalid colour is a usable answer: paint replaces it with the palette's text colour.
    return QColor();
}

// Settles what the cell shows and where. For a cell that is not custom it returns early with empty
// rectangles, so callers must test custom before using textRect.
CItemViewDelegate::CellLayout CItemViewDelegate::layoutCell(const QStyleOptionViewItem &option,
                                                            const QModelIndex &index) const
{
    CellLayout cell;
    const bool noText = index.data(NoTextRole).toBool();
    const QVariant statusText = index.data(StatusTextRole);
    const QVariant multiText = index.data(MultiTextRole);
    const QVariant pixmapValue = index.data(IconPixmapRole);
    if (pixmapValue.userType() == QMetaType::QPixmap)
        cell.pixmap = pixmapValue.value<QPixmap>();

    // Validity counts here, not content: an empty status text still makes the cell custom and so
    // hides the display text. A null pixmap does not.
    cell.custom = noText || statusText.isValid() || multiText.isValid() || !cell.pixmap.isNull();
    if (!cell.custom)
        return cell;

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The first source present wins: status text, then the list of texts, then the display text,
    // which is reached when only a picture made the cell custom.
    if (!noText) {
        if (statusText.isValid()) {
            cell.runs.append({statusText.toString(), colourFromVariant(index.data(StatusColorRole))});
        } else if (multiText.isValid()) {
            const QStringList texts = multiText.toStringList();
            const QVariantList colours = index.data(MultiColorRole).toList();
            // The colour list may be shorter than the text list; texts beyond its end get an
            // invalid colour.
            for (int i = 0; i < texts.size(); ++i)
                cell.runs.append({texts.at(i), i < colours.size() ? colourFromVariant(colours.at(i)) : QColor()});
        } else if (!opt.text.isEmpty()) {
            cell.runs.append({opt.text, QColor()});
        }
    }

    // Let the style place check box, decoration and text as usual, then share
    // the text's room between the texts and the picture.
    QStringList joined;
    for (const TextRun &run : cell.runs)
        joined << run.text;
    // The joined text serves only to measure the text rectangle. HasDisplay is set because an item
    // without display text would otherwise get no room for its texts.
    opt.text = joined.join(QLatin1Char(' '));
    opt.features |= QStyleOptionViewItem::HasDisplay;
    QRect textRect = styleOf(opt)->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);

    if (!cell.pixmap.isNull()) {
        const QSize size = logicalSize(cell.pixmap);
        const int top = textRect.top() + (textRect.height() - size.height()) / 2;
        if (index.data(IconPlacementRole).toInt() == kIconAfterText) {
            int textWidth = 0;
            for (const TextRun &run : cell.runs)
                textWidth += textRoom(opt.font, run.text);
            // Gaps lie only between texts: two texts of 20 and 30 pixels need 58.
            if (cell.runs.size() > 1)
                textWidth += kRunGap * (cell.runs.size() - 1);
            // Room for the picture is set aside first, so a long text is cut rather than the
            // picture pushed out. In a rectangle from 10, 100 wide, with a 16 pixel picture, room
            // is 80: a 30 pixel text puts the picture at 44, a 200 pixel text at 94.
            const int room = std::max(textRect.width() - size.width() - kIconGap, 0);
            const int left = textRect.left() + std::min(textWidth, room) + (textWidth > 0 ? kIconGap : 0);
            cell.iconRect = QRect(QPoint(left, top), size);
            // QRect's right edge is inclusive, hence the extra 1: with the picture at 44 the text
            // ends at 39 and keeps its 30 pixels.
            textRect.setRight(left - kIconGap - 1);
        } else {
            cell.iconRect = QRect(QPoint(textRect.left(), top), size);
            textRect.setLeft(cell.iconRect.right() + 1 + kIconGap);
        }
    }
    cell.textRect = textRect;
    return cell;
}

void CItemViewDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const CellLayout cell = layoutCell(option, index);
    if (!cell.custom) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // With its text cleared, the style draws the rest of the item, such as background and check
    // box; the texts follow on top.
    opt.text.clear();
    styleOf(opt)->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = opt.state.testFlag(QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    const QColor paletteText = opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    const Qt::Alignment vertical = opt.displayAlignment & Qt::AlignVertical_Mask;
    // Right and centre alignment apply to a single text only; several texts run from the left.
    // Centring is also dropped beside a picture, so that the text stays next to it.
    const bool fromRight = cell.runs.size() == 1 && (opt.displayAlignment & Qt::AlignRight);

    QRect room = cell.textRect;
    for (const TextRun &run : cell.runs) {
        // Each text uses up part of the room, and once none is left the remaining texts are not
        // drawn.
        if (room.width() <= 0)
            break;
        const QString shown = opt.fontMetrics.elidedText(run.text, opt.textElideMode, room.width());
        painter->setPen(run.colour.isValid() ? run.colour : paletteText);
        if (cell.runs.size() == 1) {
            const Qt::Alignment horizontal = fromRight ? Qt::AlignRight
                : (opt.displayAlignment & Qt::AlignHCenter) && cell.pixmap.isNull() ? Qt::AlignHCenter
                                                                                    : Qt::AlignLeft;
            drawKeptText(painter, room, int(horizontal | (vertical ? vertical : Qt::AlignVCenter)), shown);
        } else {
            drawKeptText(painter, room, int(Qt::AlignLeft | (vertical ? vertical : Qt::AlignVCenter)), shown);
            // Advances by the width of the elided text, not the full one: from 10, a text 30 wide
            // puts the next at 48.
            room.setLeft(room.left() + textRoom(opt.font, shown) + kRunGap);
        }
    }
    if (!cell.pixmap.isNull())
        painter->drawPixmap(cell.iconRect, cell.pixmap);
    painter->restore();
}

QSize CItemViewDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QVariant pixmapValue = index.data(IconPixmapRole);
    if (pixmapValue.userType() == QMetaType::QPixmap) {
        const QSize icon = logicalSize(pixmapValue.value<QPixmap>());
        size.setHeight(std::max(size.height(), icon.height() + kIconRowPadding));
        size.setWidth(size.width() + icon.width() + kIconGap);
    }
    // The base hint measures the display text, which the status text replaces, so the status text
    // has to be measured separately.
    const QVariant statusText = index.data(StatusTextRole);
    if (statusText.isValid())
        size.setWidth(std::max(size.width(), option.fontMetrics.horizontalAdvance(statusText.toString()) + 2 * kRunGap));
    return size;
}

QRect CItemViewDelegate::iconRect(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    return layoutCell(option, index).iconRect;
}

// Emitting iconClicked does not consume the release; the event goes on to the check box handling
// below and to the base class.
bool CItemViewDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const QRect icon = iconRect(option, index);
            if (!icon.isEmpty() && icon.contains(mouse->pos()))
                emit iconClicked(index, icon);
        }
    }

    if (isCheckRefused(index) && (index.flags() & Qt::ItemIsUserCheckable)) {
        // Clicks beside the check box return false here without reaching the base class, so the
        // view sees them as unhandled.
        if (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick
            || type == QEvent::MouseButtonPress) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            const QRect check = styleOf(opt)->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, opt.widget);
            // Swallow the click on the check box, so the state stays.
            return check.contains(static_cast<QMouseEvent *>(event)->pos());
        }
        // Space and Select are the keys with which the base class toggles a check, so they are
        // consumed; other keys pass on.
        if (type == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Select)
                return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

bool CItemViewDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString tip = index.data(IconTipRole).toString();
        if (!tip.isEmpty()) {
            const QRect icon = iconRect(option, index);
            // A cell without a picture has an empty rectangle, which contains no point, so it
            // falls through to the ordinary tool tip.
            if (icon.contains(event->pos())) {
                // The icon rectangle is in viewport coordinates, hence the viewport as the widget;
                // Qt hides the tip once the cursor leaves that rectangle.
                QToolTip::showText(event->globalPos(), tip, view ? view->viewport() : nullptr, icon);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace Lumafold
