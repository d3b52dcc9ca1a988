#pragma once

// Page logic shared by the full and the compact pager: pages count from 0,
// a request for a page outside the range or for the current page changes
// nothing and reports nothing, every other change (by code or by a click)
// is reported through currentChange.

#include <QWidget>

namespace Lumafold {

class CAbstractPagingCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CAbstractPagingCtrl(QWidget *parent = nullptr);

    // A negative count counts as 0. The current page is clamped into the new
    // range without a signal.
    void setPageCount(int count);
    int pageCount() const { return m_pageCount; }

    // Spelling kept: callers call it by this name.
    void setCurrrentPage(int page);
    int currentPage() const { return m_currentPage; }

signals:
    void currentChange(int cur, int pre);

protected:
    // Rebuilds the buttons after the page count or the current page changed.
    virtual void refresh() = 0;

private:
    int m_pageCount = 0;
    int m_currentPage = 0;
};

} // namespace Lumafold
