/*
 * Keeps the current page inside the page count and has the subclass redraw through refresh()
 * before a page change is announced.
 */
#include "CAbstractPagingCtrl.h"

#include <algorithm>

namespace Lumafold {

CAbstractPagingCtrl::CAbstractPagingCtrl(QWidget *parent)
    : QWidget(parent)
{
}

void CAbstractPagingCtrl::setPageCount(int count)
{
    m_pageCount = std::max(count, 0);
    // With no pages the upper bound is 0, so the page becomes 0.
    m_currentPage = std::clamp(m_currentPage, 0, std::max(m_pageCount - 1, 0));
    refresh();
}

void CAbstractPagingCtrl::setCurrrentPage(int page)
{
    if (page < 0 || page >= m_pageCount || page == m_currentPage)
        return;
    const int previous = m_currentPage;
    m_currentPage = page;
    refresh();
    emit currentChange(m_currentPage, previous);
}

} // namespace Lumafold
