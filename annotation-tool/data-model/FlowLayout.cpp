/*
 * Places items from left to right and starts a new row when the next one would pass the right
 * edge. DoLayout does the work for both users: heightForWidth runs it as a dry run to learn the
 * height, and setGeometry runs it to move the items. Sharing one pass keeps the reported height in
 * step with the real placement. The layout owns its items until takeAt hands them out.
 */
#include "FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent)
    , m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing)
    : m_hSpacing(hSpacing)
    , m_vSpacing(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return Qt::Orientations();
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // The height of 0 does not matter, since rows break on width alone.
    return DoLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect &rect)
{
    // The base class remembers the rectangle for geometry().
    QLayout::setGeometry(rect);
    DoLayout(rect, false);
}

QSize FlowLayout::sizeHint() const
{
    return minimumSize();
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const int margin = contentsMargins().left();
    size += QSize(2 * margin, 2 * margin);
    return size;
}

int FlowLayout::HorizontalGap() const
{
    // A negative spacing means none was set, so the parent is asked.
    return m_hSpacing >= 0 ? m_hSpacing : SmartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::VerticalGap() const
{
    return m_vSpacing >= 0 ? m_vSpacing : SmartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int FlowLayout::DoLayout(const QRect &rect, bool testOnly) const
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect area = rect.adjusted(left, top, -right, -bottom);
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;

    for (QLayoutItem *item : m_items) {
        const QWidget *widget = item->widget();
        int spaceX = HorizontalGap();
        if (spaceX == -1 && widget)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                     Qt::Horizontal);
        int spaceY = VerticalGap();
        if (spaceY == -1 && widget)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                     Qt::Vertical);
        // An item without a widget (a spacer) has no style to ask.
        spaceX = qMax(spaceX, 0);
        spaceY = qMax(spaceY, 0);

        const QSize hint = item->sizeHint();
        int nextX = x + hint.width() + spaceX;
        // The trailing gap does not count against the width. With width 100, gap 10 and items 40
        // wide, the second ends at 90 and stays; the third would end at 140 and wraps. The
        // lineHeight test keeps an item wider than the area from wrapping off a row that is still
        // empty.
        if (nextX - spaceX > area.right() && lineHeight > 0) {
            x = area.x();
            y = y + lineHeight + spaceY;
            nextX = x + hint.width() + spaceX;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x = nextX;
        lineHeight = qMax(lineHeight, hint.height());
    }
    // y already includes the top margin; taking off rect.y() leaves a height independent of
    // position.
    return y + lineHeight - rect.y() + bottom;
}

int FlowLayout::SmartSpacing(QStyle::PixelMetric metric) const
{
    QObject *parentObject = parent();
    // The -1 makes DoLayout ask each widget's own style.
    if (!parentObject)
        return -1;
    if (parentObject->isWidgetType()) {
        auto *parentWidget = static_cast<QWidget *>(parentObject);
        return parentWidget->style()->pixelMetric(metric, nullptr, parentWidget);
    }
    // A parent that is no widget is the enclosing layout, whose spacing is taken over.
    return static_cast<QLayout *>(parentObject)->spacing();
}
