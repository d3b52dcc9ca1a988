/*
 * Lays out arrow buttons around a "current / count" label on top of the paging base class. A click
 * works out a zero-based page and hands it to setCurrrentPage(); refresh() reads currentPage() and
 * pageCount() back into the label and the enabled state of the buttons. The constructor calls
 * refresh() last, once the widgets it writes to exist.
 */
#include "CSimplePagingCtrl.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace Lumafold {

namespace {
constexpr int kPageButtonSize = 32;

QPushButton *makeButton(QWidget *parent, const char *objectName, const char *iconPath)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(QIcon(QLatin1String(iconPath)));
    button->setFixedSize(kPageButtonSize, kPageButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    // A click on a button leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

CSimplePagingCtrl::CSimplePagingCtrl(QWidget *parent)
    : CAbstractPagingCtrl(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_firstButton = makeButton(this, "m_pFirstPageBtn", ":/GuiPublic/Common/common_angle_double_left_sm.svg");
    m_preButton = makeButton(this, "m_pPrePageBtn", ":/GuiPublic/Common/common_angle_left_sm.svg");
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("m_pPageLabel"));
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_nextButton = makeButton(this, "m_pNextPageBtn", ":/GuiPublic/Common/common_angle_right_sm.svg");
    m_lastButton = makeButton(this, "m_pLastPageBtn", ":/GuiPublic/Common/common_angle_double_right_sm.svg");
    // The order of this list is the order on screen; the casts give the braced list a single
    // element type.
    for (QWidget *w : {static_cast<QWidget *>(m_firstButton), static_cast<QWidget *>(m_preButton),
                       static_cast<QWidget *>(m_pageLabel), static_cast<QWidget *>(m_nextButton),
                       static_cast<QWidget *>(m_lastButton)})
        layout->addWidget(w);

    connect(m_firstButton, &QPushButton::clicked, this, [this] { setCurrrentPage(0); });
    connect(m_preButton, &QPushButton::clicked, this, [this] { setCurrrentPage(currentPage() - 1); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { setCurrrentPage(currentPage() + 1); });
    connect(m_lastButton, &QPushButton::clicked, this, [this] { setCurrrentPage(pageCount() - 1); });
    refresh();
}

void CSimplePagingCtrl::showHeadTailButton(bool show)
{
    m_firstButton->setVisible(show);
    m_lastButton->setVisible(show);
}

void CSimplePagingCtrl::refresh()
{
    // The label is null until the constructor has made it; an earlier call ends here.
    if (!m_pageLabel)
        return;
    // Pages count from 0 inside and from 1 in the label: page 2 of 5 reads "3 / 5", and no pages
    // at all read "0 / 0".
    const int shownPage = pageCount() > 0 ? currentPage() + 1 : 0;
    m_pageLabel->setText(QStringLiteral("%1 / %2").arg(shownPage).arg(pageCount()));
    const bool canGoBack = currentPage() > 0;
    // On page 4 of 5 this is 4 < 4, and with no pages 0 < -1, so the forward buttons are off in
    // both cases.
    const bool canGoOn = currentPage() < pageCount() - 1;
    m_firstButton->setEnabled(canGoBack);
    m_preButton->setEnabled(canGoBack);
    m_nextButton->setEnabled(canGoOn);
    m_lastButton->setEnabled(canGoOn);
}

} // namespace Lumafold
