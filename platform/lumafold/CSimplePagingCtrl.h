#pragma once

// The compact pager: first, previous, "current / count", next and last.

#include "CAbstractPagingCtrl.h"

class QLabel;
class QPushButton;

namespace Lumafold {

class CSimplePagingCtrl : public CAbstractPagingCtrl
{
    Q_OBJECT

public:
    explicit CSimplePagingCtrl(QWidget *parent = nullptr);

    // Shows or hides the first-page and last-page buttons (shown at first).
    void showHeadTailButton(bool show);

protected:
    void refresh() override;

private:
    QPushButton *m_firstButton = nullptr;
    QPushButton *m_preButton = nullptr;
    QLabel *m_pageLabel = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_lastButton = nullptr;
};

} // namespace Lumafold
