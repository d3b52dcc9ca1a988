#pragma once

// A paging bar: the total count, a page-size chooser ("10 条/页"), the full
// pager and a go-to box. Pages count from 0; the page size is the number of
// rows per page.

#include <QFrame>
#include <QList>

class QLabel;

namespace Lumafold {

class CBaseComboBox;
class CBasePagingCtrl;
class CLineEdit;
class CPushButton;

class CGoPagingCtrl : public QFrame
{
    Q_OBJECT

public:
    enum SubControl { TotalControl = 1, PageSizeControl = 2, GoToControl = 4 };

    explicit CGoPagingCtrl(QWidget *parent = nullptr);

    // Sets the total row count and the page sizes to offer. The chosen size
    // stays when the new list has it, else the first size is chosen. Goes to
    // page 0 and reports nothing.
    void setNumber(int total, const QList<int> &pageSizes);
    // Rows per page.
    int currentPageNumber() const { return m_pageSize; }
    int total() const { return m_total; }
    // As the pagers: out of range or the current page changes nothing.
    void setCurrrentPage(int page);
    int currentPage() const;
    int pageCount() const;
    // Which parts show: 1 total, 2 page-size chooser, 4 go-to box.
    void showSubControl(int flags);

signals:
    // The user chose another page size.
    void pageNumberChange(int rowsPerPage);
    void currentChange(int cur, int pre);

private:
    void onPageSizeActivated(int index);
    void onPagerChanged(int cur, int pre);
    void goToTypedPage();
    void updatePageCount();

    QLabel *m_totalLabel = nullptr;
    CBaseComboBox *m_sizeBox = nullptr;
    CBasePagingCtrl *m_pager = nullptr;
    QWidget *m_goToBox = nullptr;
    CLineEdit *m_goToEdit = nullptr;
    CPushButton *m_goToButton = nullptr;
    QList<int> m_pageSizes;
    int m_total = 0;
    int m_pageSize = 10;
    bool m_silent = false;
};

} // namespace Lumafold
