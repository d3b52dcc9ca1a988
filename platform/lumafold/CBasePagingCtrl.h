#pragma once

// The full pager: previous and next buttons around one button per page, with
// the pages far from the current one folded into an ellipsis.

#include "CAbstractPagingCtrl.h"

#include <QVector>

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace Lumafold {

class CBasePagingCtrl : public CAbstractPagingCtrl
{
    Q_OBJECT

public:
    explicit CBasePagingCtrl(QWidget *parent = nullptr);

    // Most page buttons shown at once (the first and last page included);
    // values below 5 count as 5.
    void setMaxCount(int count);
    int maxCount() const { return m_maxCount; }

    // The entries to show for the given state: page indexes, with -1 where
    // an ellipsis stands for the folded pages.
    static QVector<int> visiblePages(int pageCount, int currentPage, int maxCount);

protected:
    void refresh() override;

private:
    QPushButton *pageButton(int slot);
    QLabel *ellipsisLabel(int slot);

    QHBoxLayout *m_layout = nullptr;
    QPushButton *m_preButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QVector<QPushButton *> m_pageButtons;
    QVector<QLabel *> m_ellipses;
    int m_maxCount = 7;
    // What the buttons show now.
    QVector<int> m_shownPages;
    int m_shownCurrent = -1;
};

} // namespace Lumafold
