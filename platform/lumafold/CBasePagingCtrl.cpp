/*
 * Draws a pager as a row of numbered buttons and ellipses between two arrows. Clicks go to
 * setCurrrentPage in the base class, which checks the range, stores the page and calls refresh()
 * here. refresh() asks visiblePages for the entries and lays the row out anew if they or the
 * current page changed. Buttons and labels are kept and reused by their position in the row, so a
 * button's page is held in a property.
 */
#include "CBasePagingCtrl.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include <algorithm>

namespace Lumafold {

namespace {
// Five entries is the least that works: first page, ellipsis, current page, ellipsis, last page.
constexpr int kMinimumMaxCount = 5;
constexpr int kButtonSize = 32;
const char *const kPageProperty = "lumafoldPage";

QPushButton *makeArrowButton(QWidget *parent, const char *objectName, const QString &iconPath)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setIcon(QIcon(iconPath));
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
} // namespace

CBasePagingCtrl::CBasePagingCtrl(QWidget *parent)
    : CAbstractPagingCtrl(parent)
{
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(4);
    m_preButton = makeArrowButton(this, "m_pPrePageBtn", QStringLiteral(":/GuiPublic/Common/common_angle_left_sm.svg"));
    m_nextButton = makeArrowButton(this, "m_pNextPageBtn", QStringLiteral(":/GuiPublic/Common/common_angle_right_sm.svg"));
    connect(m_preButton, &QPushButton::clicked, this, [this] { setCurrrentPage(currentPage() - 1); });
    connect(m_nextButton, &QPushButton::clicked, this, [this] { setCurrrentPage(currentPage() + 1); });
    // Lays out the row for the first time, so the arrows are there before a page count is set.
    refresh();
}

void CBasePagingCtrl::setMaxCount(int count)
{
    m_maxCount = std::max(count, kMinimumMaxCount);
    refresh();
}

// Returns page numbers from 0, with -1 standing for an ellipsis. Once there are more pages than
// slots, the result has exactly slotCount entries, so the row keeps its length while the user
// pages through.
QVector<int> CBasePagingCtrl::visiblePages(int pageCount, int currentPage, int maxCount)
{
    QVector<int> pages;
    if (pageCount <= 0)
        return pages;
    const int slotCount = std::max(maxCount, kMinimumMaxCount);
    const int current = std::clamp(currentPage, 0, pageCount - 1);
    const int last = pageCount - 1;
    if (pageCount <= slotCount) {
        for (int page = 0; page < pageCount; ++page)
            pages.append(page);
        return pages;
    }
    // Near an end only one ellipsis is needed; in the middle two, around a
    // window of slotCount - 4 pages centred on the current page.
    const int edgeRun = slotCount - 2;
    // With 20 pages and 7 slots, edgeRun is 5: pages 0 to 3 give 0 1 2 3 4 -1 19, and pages 16 to
    // 19 give 0 -1 15 16 17 18 19.
    if (current < edgeRun - 1) {
        for (int page = 0; page < edgeRun; ++page)
            pages.append(page);
        pages << -1 << last;
    } else if (current > last - (edgeRun - 1)) {
        pages << 0 << -1;
        for (int page = pageCount - edgeRun; page < pageCount; ++page)
            pages.append(page);
    } else {
        const int window = slotCount - 4;
        // With 7 slots the window is 3, so page 10 of 20 gives 0 -1 9 10 11 -1 19. An even window
        // has its extra page on the right.
        const int first = current - (window - 1) / 2;
        pages << 0 << -1;
        for (int page = first; page < first + window; ++page)
            pages.append(page);
        pages << -1 << last;
    }
    return pages;
}

QPushButton *CBasePagingCtrl::pageButton(int slot)
{
    while (m_pageButtons.size() <= slot) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("m_pPageBtn"));
        button->setCheckable(true);
        button->setFixedSize(kButtonSize, kButtonSize);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        // The page is read from the property at the time of the click, since refresh() gives the
        // same button other pages.
        connect(button, &QPushButton::clicked, this, [this, button] {
            // A click on the current page must not uncheck it.
            button->setChecked(button->property(kPageProperty).toInt() == currentPage());
            setCurrrentPage(button->property(kPageProperty).toInt());
        });
        m_pageButtons.append(button);
    }
    return m_pageButtons.at(slot);
}

QLabel *CBasePagingCtrl::ellipsisLabel(int slot)
{
    while (m_ellipses.size() <= slot) {
        auto *label = new QLabel(QStringLiteral("…"), this);
        label->setObjectName(QStringLiteral("m_pEllipsisLabel"));
        label->setAlignment(Qt::AlignCenter);
        label->setFixedSize(kButtonSize, kButtonSize);
        m_ellipses.append(label);
    }
    return m_ellipses.at(slot);
}

void CBasePagingCtrl::refresh()
{
    if (!m_layout)
        return; // called from the base before construction finished
    m_preButton->setEnabled(currentPage() > 0);
    m_nextButton->setEnabled(currentPage() < pageCount() - 1);
    // The same entries as shown stay as laid out: a list that starts again
    // sets its page count more than once, and a rebuilt row of buttons is
    // laid out and drawn again for nothing.
    const QVector<int> pages = visiblePages(pageCount(), currentPage(), m_maxCount);
    // The count check lets the first call through: with no pages yet, the empty list could equal
    // the one remembered.
    if (m_layout->count() > 0 && pages == m_shownPages && currentPage() == m_shownCurrent)
        return;
    m_shownPages = pages;
    m_shownCurrent = currentPage();
    // takeAt hands over the layout item, which must be deleted. The widgets remain children of the
    // pager and are added again below.
    while (m_layout->count() > 0)
        delete m_layout->takeAt(0);

    m_layout->addWidget(m_preButton);
    int buttonSlot = 0;
    int ellipsisSlot = 0;
    for (int page : pages) {
        if (page < 0) {
            QLabel *label = ellipsisLabel(ellipsisSlot++);
            m_layout->addWidget(label);
            label->show();
            continue;
        }
        QPushButton *button = pageButton(buttonSlot++);
        button->setProperty(kPageProperty, page);
        // Pages count from 0 but are shown from 1: page 4 reads "5".
        button->setText(QString::number(page + 1));
        button->setChecked(page == currentPage());
        m_layout->addWidget(button);
        // The button may be new or hidden by an earlier, shorter row.
        button->show();
    }
    // Leftover buttons are no longer in the layout and would stay visible at their old place.
    for (int slot = buttonSlot; slot < m_pageButtons.size(); ++slot)
        m_pageButtons.at(slot)->hide();
    for (int slot = ellipsisSlot; slot < m_ellipses.size(); ++slot)
        m_ellipses.at(slot)->hide();
    m_layout->addWidget(m_nextButton);
    updateGeometry();
}

} // namespace Lumafold
