/*
 * Lays a set height and width over the tab size that the style suggests.
 */
#include "CFancyTabBar.h"

#include <algorithm>

namespace Lumafold {

CFancyTabBar::CFancyTabBar(QWidget *parent)
    : QTabBar(parent)
{
    setDrawBase(false);
    setExpanding(false);
}

void CFancyTabBar::setTabHeight(int height)
{
    m_tabHeight = std::max(height, 0);
    updateGeometry();
    update();
}

void CFancyTabBar::setTabWidth(int width)
{
    m_tabWidth = std::max(width, 0);
    updateGeometry();
    update();
}

QSize CFancyTabBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    if (m_tabHeight > 0)
        size.setHeight(m_tabHeight);
    // For closable tabs the set width is only a minimum: with 80 set and a hint of 95, the tab is
    // 95 wide; otherwise it is 80.
    if (m_tabWidth > 0)
        size.setWidth(std::max(m_tabWidth, tabsClosable() ? size.width() : 0));
    return size;
}

} // namespace Lumafold
