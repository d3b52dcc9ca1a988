#include "data-set-management/PagedList.h"

#include "hub/widgets/CAIPagingCtrl.h"

#include "CGoPagingCtrl.h"

#include <QSignalBlocker>

int PagedListBar::pageSize() const
{
    if (m_aiBar)
        return m_aiBar->pageSize();
    return m_goBar ? m_goBar->currentPageNumber() : 0;
}

void PagedListBar::restart(int count)
{
    if (m_aiBar) {
        const QSignalBlocker quiet(m_aiBar);
        m_aiBar->setPageSizes(count, CAIPagingCtrl::defaultPageSizes());
        // Refilling the sizes keeps the page the bar stood on: a list drawn
        // from its start must not leave the bar on page 5.
        m_aiBar->setCurrentPage(0);
    } else if (m_goBar) {
        // This bar goes to page 0 by itself, and silently.
        m_goBar->setNumber(count, CAIPagingCtrl::defaultPageSizes());
    }
}

void PagedListBar::toFirstPage()
{
    if (m_aiBar) {
        const QSignalBlocker quiet(m_aiBar);
        m_aiBar->setCurrentPage(0);
    } else if (m_goBar) {
        const QSignalBlocker quiet(m_goBar);
        m_goBar->setCurrrentPage(0);
    }
}
