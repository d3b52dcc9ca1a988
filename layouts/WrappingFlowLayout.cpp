/*
 * Arranges items in lines within the rectangle it is given and works out how high they stand at a
 * given width. Both run through doLayout: heightForWidth makes a dry run and setGeometry places
 * the items, so measuring and placing share the same arithmetic. When the width is to be filled,
 * doLayout hands over to doColumnLayout, which works with a grid of equal cells. Gaps come from
 * the layout's own spacing, then from its parent, then from the item's style.
 */
#include "WrappingFlowLayout.h"

#include <QStyle>
#include <QWidget>

namespace {

// The spacing a layout without one of its own takes from where it sits: the
// style of its parent widget, or the spacing of its parent layout; -1 when it
// sits nowhere yet.
int smartSpacing(const QLayout *layout, QStyle::PixelMetric metric)
{
    QObject *parentObject = layout->parent();
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType()) {
        auto *parentWidget = static_cast<QWidget *>(parentObject);
        return parentWidget->style()->pixelMetric(metric, nullptr, parentWidget);
    }
    // A layout's parent is either a widget or another layout, so the cast needs no check here.
    return static_cast<QLayout *>(parentObject)->spacing();
}

} // namespace

WrappingFlowLayout::WrappingFlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing,
                                       MinimumMargins minimumMargins)
    : QLayout(parent)
    , m_hSpace(hSpacing)
    , m_vSpace(vSpacing)
    , m_minimumMargins(minimumMargins)
{
    setContentsMargins(margin, margin, margin, margin);
}

WrappingFlowLayout::~WrappingFlowLayout()
{
    // The layout owns its items and Qt leaves freeing them to the subclass; the widgets they wrap
    // belong to their parent widget and stay.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void WrappingFlowLayout::addItem(QLayoutItem *item)
{
    m_itemList.append(item);
}

int WrappingFlowLayout::count() const
{
    return m_itemList.size();
}

QLayoutItem *WrappingFlowLayout::itemAt(int index) const
{
    return m_itemList.value(index);
}

QLayoutItem *WrappingFlowLayout::takeAt(int index)
{
    if (index >= 0 && index < m_itemList.size())
        return m_itemList.takeAt(index);
    return nullptr;
}

Qt::Orientations WrappingFlowLayout::expandingDirections() const
{
    return {};
}

bool WrappingFlowLayout::hasHeightForWidth() const
{
    return true;
}

int WrappingFlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), true);
}

void WrappingFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize WrappingFlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize WrappingFlowLayout::minimumSize() const
{
    // The largest single item decides, not the sum, since the others can wrap below it. With a
    // left margin of 10 and 4 on the other sides, EachSide adds 14 by 8 and LeftTwice 20 by 20.
    QSize size;
    for (const QLayoutItem *item : m_itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    if (m_minimumMargins == MinimumMargins::LeftTwice)
        size += QSize(2 * m.left(), 2 * m.left());
    else
        size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return size;
}

int WrappingFlowLayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(this, QStyle::PM_LayoutHorizontalSpacing);
}

int WrappingFlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(this, QStyle::PM_LayoutVerticalSpacing);
}

void WrappingFlowLayout::clearItems()
{
    while (QLayoutItem *item = takeAt(0)) {
        // Deleting an item does not delete its widget. Without a parent the widget is hidden and
        // no longer freed with the panel, so the caller has to keep track of it.
        if (QWidget *widget = item->widget())
            widget->setParent(nullptr);
        delete item;
    }
}

void WrappingFlowLayout::setFillsWidth(bool fills)
{
    m_fillsWidth = fills;
    invalidate();
}

int WrappingFlowLayout::itemSpacing(QLayoutItem *item, Qt::Orientation orientation) const
{
    int space = orientation == Qt::Horizontal ? horizontalSpacing() : verticalSpacing();
    const QWidget *widget = item ? item->widget() : nullptr;
    if (space == -1 && widget)
        space = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, orientation);
    // An item without a widget (a spacer) has no style to ask: no spacing then.
    return qMax(space, 0);
}

int WrappingFlowLayout::doLayout(const QRect &rect, bool testOnly) const
{
    int left = 0, top = 0, right = 0, bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    // doColumnLayout returns a position, not a height. With rect at y 100, margins of 5 and one
    // line of 20 it returns 125, which gives 125 - 100 + 5 = 30.
    if (m_fillsWidth)
        return doColumnLayout(effective, testOnly) - rect.y() + bottom;
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_itemList) {
        const int spaceX = itemSpacing(item, Qt::Horizontal);
        const int spaceY = itemSpacing(item, Qt::Vertical);
        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // lineHeight is still 0 at the start of a line, so an item too wide for the rectangle
        // stays there instead of leaving an empty gap above itself.
        if (x + hint.width() > effective.right() && lineHeight > 0) {
            x = effective.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y() + bottom;
}

// Returns the bottom of the last line.
int WrappingFlowLayout::doColumnLayout(const QRect &effective, bool testOnly) const
{
    QList<QLayoutItem *> shown;
    int cellWidth = 0;
    for (QLayoutItem *item : m_itemList) {
        if (item->isEmpty())
            continue;
        shown.append(item);
        cellWidth = qMax(cellWidth, item->sizeHint().width());
    }
    if (shown.isEmpty())
        return effective.y();
    const int spaceX = itemSpacing(shown.first(), Qt::Horizontal);
    const int spaceY = itemSpacing(shown.first(), Qt::Vertical);
    // The spacing is added once to the width because the last column has none after it. Width 500,
    // cells of 120 and spacing 10 give 510 / 130 = 3 columns and 140 free; the columns start at 0,
    // 190 and 380, and the last ends at 500. The inner maximum prevents a division by zero.
    const int columns = qMax(1, (effective.width() + spaceX) / qMax(1, cellWidth + spaceX));
    const int freeWidth = effective.width() - columns * cellWidth;
    int y = effective.y();
    int lineHeight = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int column = i % columns;
        if (column == 0 && i > 0) {
            y += lineHeight + spaceY;
            lineHeight = 0;
        }
        // The free width shared out between the gaps, the rounding spread
        // over them, so that the last column ends at the right edge.
        const int x = effective.x() + column * cellWidth + (columns > 1 ? freeWidth * column / (columns - 1) : 0);
        const QSize hint = shown[i]->sizeHint();
        if (!testOnly)
            shown[i]->setGeometry(QRect(QPoint(x, y), hint));
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight;
}
