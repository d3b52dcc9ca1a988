#pragma once

#include <QFrame>
#include <QList>
#include <QStringList>

namespace Lumafold {
class CBaseComboBox;
class CBasePagingCtrl;
class CLabel;
class CLineEdit;
class CPushButton;
class CSimplePagingCtrl;
}

// The paging bar under the client's lists: total count, page-size chooser,
// page buttons (a full pager, or a compact one when the bar is narrow) and a
// go-to box. Pages are 0-based in the bar's calls and signals and shown
// 1-based in the go-to box. The owner fetches the data on the signals.
class CAIPagingCtrl : public QFrame
{
    Q_OBJECT

public:
    // Which optional parts setShowParts shows.
    enum ShowPart { ShowTotal = 1, ShowPageSize = 2, ShowGoto = 4 };

    explicit CAIPagingCtrl(QWidget *parent = nullptr);

    // "共%1条", "%1 条/页", "/%1页", "跳转", in this order.
    static const QStringList &displayTexts();
    // The page-size choices the client's lists offer: 10, 20, 30, 40.
    static const QList<int> &defaultPageSizes();
    // Pages needed for total items at size items a page; size 0 gives 0.
    static int pageCountFor(int total, int size);

    void setPageSizes(int total, const QList<int> &sizes);
    void setTotalCount(int total);
    int totalCount() const { return m_total; }
    void setPageSizeIndex(int index);
    int pageSizeIndex() const;
    int pageSize() const;
    void setPageCount(int count);
    int pageCount() const;
    void setCurrentPage(int page);
    void setCurrentPageSilent(int page);
    int currentPage() const;
    void setShowParts(int flags);
    int showParts() const { return m_showFlags; }
    void setMaxCount(int count);

signals:
    void currentChange(int cur, int pre);
    // The chosen page size (not a page number); 0 when the chooser emptied.
    void pageNumberChange(int pageNumber);

protected slots:
    void onCurrentChange(int cur, int pre);
    void onSingleCurrentChange(int cur, int pre);
    void onPageNumberChange(int index);
    void onGotoButtonClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTotal();
    void writeGotoPage(int page);
    void adaptLayout();

    int m_total = -1;
    Lumafold::CLabel *m_totalLabel = nullptr;
    Lumafold::CBaseComboBox *m_sizeChooser = nullptr;
    Lumafold::CBasePagingCtrl *m_fullPager = nullptr;
    Lumafold::CSimplePagingCtrl *m_compactPager = nullptr;
    Lumafold::CLineEdit *m_gotoEdit = nullptr;
    Lumafold::CLabel *m_pageCountLabel = nullptr;
    Lumafold::CPushButton *m_gotoButton = nullptr;
    int m_showFlags = ShowGoto;
};
