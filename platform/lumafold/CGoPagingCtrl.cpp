/*
 * Turns a row total and a page size into a page count and lets a pager move within it. The go-to
 * box and the size chooser act through the pager, whose currentChange is passed on unless m_silent
 * is set. A new total or page size raises that flag while it updates the pager, so page moves that
 * follow from it are not reported as the user's.
 */
#include "CGoPagingCtrl.h"

#include "CBaseComboBox.h"
#include "CBasePagingCtrl.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CPushButton.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QSignalBlocker>

#include <algorithm>

namespace Lumafold {

namespace {
constexpr int kDefaultPageSize = 10;

// Reports nothing while a change made by the bar itself passes the pager.
class SilentScope
{
public:
    explicit SilentScope(bool &flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    // Puts back the earlier value instead of false, so that an inner scope does not end the
    // silence of an outer one.
    ~SilentScope() { m_flag = m_previous; }
    SilentScope(const SilentScope &) = delete;
    SilentScope &operator=(const SilentScope &) = delete;

private:
    bool &m_flag;
    bool m_previous;
};
} // namespace

CGoPagingCtrl::CGoPagingCtrl(QWidget *parent)
    : QFrame(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    m_totalLabel = new CLabel(this);
    m_totalLabel->setObjectName(QStringLiteral("m_pTotalLabel"));
    m_sizeBox = new CBaseComboBox(this);
    m_sizeBox->setObjectName(QStringLiteral("m_pPageSizeBox"));
    m_pager = new CBasePagingCtrl(this);
    m_pager->setObjectName(QStringLiteral("m_pPager"));

    m_goToBox = new QWidget(this);
    m_goToBox->setObjectName(QStringLiteral("m_pGoToBox"));
    auto *goToLayout = new QHBoxLayout(m_goToBox);
    goToLayout->setContentsMargins(0, 0, 0, 0);
    goToLayout->setSpacing(6);
    m_goToEdit = new CLineEdit(m_goToBox);
    m_goToEdit->setObjectName(QStringLiteral("m_pGoToEdit"));
    m_goToEdit->setValidator(new QIntValidator(1, 999999, m_goToEdit));
    m_goToEdit->setFixedWidth(56);
    m_goToButton = new CPushButton(QStringLiteral("跳转"), m_goToBox);
    m_goToButton->setObjectName(QStringLiteral("m_pGoToBtn"));
    m_goToButton->showHoverCursor(true);
    goToLayout->addWidget(new CLabel(QStringLiteral("前往"), m_goToBox));
    goToLayout->addWidget(m_goToEdit);
    goToLayout->addWidget(new CLabel(QStringLiteral("页"), m_goToBox));
    goToLayout->addWidget(m_goToButton);

    layout->addWidget(m_totalLabel);
    layout->addStretch(1);
    layout->addWidget(m_sizeBox);
    layout->addWidget(m_pager);
    layout->addWidget(m_goToBox);

    // activated comes only from a choice by the user, not from setCurrentIndex in setNumber.
    connect(m_sizeBox, QOverload<int>::of(&QComboBox::activated), this, &CGoPagingCtrl::onPageSizeActivated);
    connect(m_pager, &CAbstractPagingCtrl::currentChange, this, &CGoPagingCtrl::onPagerChanged);
    // With a validator set, Return is reported only for acceptable text, but the button works with
    // any text, so goToTypedPage checks again.
    connect(m_goToEdit, &QLineEdit::returnPressed, this, &CGoPagingCtrl::goToTypedPage);
    connect(m_goToButton, &QPushButton::clicked, this, &CGoPagingCtrl::goToTypedPage);

    // Fills the chooser and the total label for the first time; m_pageSize starts at 10, which the
    // list has, so it stays chosen.
    setNumber(0, {kDefaultPageSize, 20, 30, 40});
}

void CGoPagingCtrl::setNumber(int total, const QList<int> &pageSizes)
{
    m_total = std::max(total, 0);
    QList<int> sizes;
    // Keeps positive sizes once each in the given order: {20, 0, 20, 50} becomes {20, 50}.
    for (int size : pageSizes) {
        if (size > 0 && !sizes.contains(size))
            sizes.append(size);
    }
    // With no usable size the present one is offered alone. This keeps m_pageSize above 0, which
    // the division in updatePageCount needs.
    if (sizes.isEmpty())
        sizes.append(m_pageSize);
    if (!sizes.contains(m_pageSize))
        m_pageSize = sizes.first();
    if (sizes != m_pageSizes) {
        m_pageSizes = sizes;
        const QSignalBlocker blocker(m_sizeBox);
        m_sizeBox->clear();
        for (int size : m_pageSizes)
            m_sizeBox->addItem(QStringLiteral("%1 条/页").arg(size), size);
    }
    {
        const QSignalBlocker blocker(m_sizeBox);
        // Items stand in the order of m_pageSizes, so a position in the list is also the item's
        // index.
        m_sizeBox->setCurrentIndex(m_pageSizes.indexOf(m_pageSize));
    }
    m_totalLabel->setText(QStringLiteral("共 %1 条").arg(m_total));

    const SilentScope silent(m_silent);
    updatePageCount();
    m_pager->setCurrrentPage(0);
}

void CGoPagingCtrl::setCurrrentPage(int page)
{
    m_pager->setCurrrentPage(page);
}

int CGoPagingCtrl::currentPage() const
{
    return m_pager->currentPage();
}

int CGoPagingCtrl::pageCount() const
{
    return m_pager->pageCount();
}

void CGoPagingCtrl::showSubControl(int flags)
{
    // The flags are bits to combine: 5 shows the total and the go-to box and hides the chooser.
    // The pager has no flag and is not touched.
    m_totalLabel->setVisible(flags & TotalControl);
    m_sizeBox->setVisible(flags & PageSizeControl);
    m_goToBox->setVisible(flags & GoToControl);
}

void CGoPagingCtrl::updatePageCount()
{
    // Rounds up so that a part-filled last page counts: 41 rows at 20 a page give 60 / 20 = 3, and
    // 0 rows give 19 / 20 = 0.
    m_pager->setPageCount((m_total + m_pageSize - 1) / m_pageSize);
}

void CGoPagingCtrl::onPageSizeActivated(int index)
{
    const int size = m_sizeBox->itemData(index).toInt();
    if (size <= 0 || size == m_pageSize)
        return;
    m_pageSize = size;
    {
        // The silence ends before pageNumberChange goes out, so page moves that a slot makes in
        // answer are reported as usual.
        const SilentScope silent(m_silent);
        updatePageCount();
    }
    emit pageNumberChange(m_pageSize);
}

void CGoPagingCtrl::onPagerChanged(int cur, int pre)
{
    if (!m_silent)
        emit currentChange(cur, pre);
}

void CGoPagingCtrl::goToTypedPage()
{
    bool ok = false;
    // Typed pages count from 1 and the pager's from 0, so "3" asks for page 2.
    const int typed = m_goToEdit->text().toInt(&ok);
    // An empty or unusable box asks for no page at all.
    m_pager->setCurrrentPage(ok ? typed - 1 : -1);
}

} // namespace Lumafold
