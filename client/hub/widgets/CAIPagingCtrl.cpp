/*
 * Joins a total label, a page size chooser, two pagers and a go-to box into one paging bar. Pages
 * count from 0 in the code and from 1 in the go-to box. The full pager holds the page and page
 * count that the getters return; a change made in the compact pager is passed to it and reaches
 * the owner through its signal. A new page size or total recomputes the page count, and
 * adaptLayout picks the pager that fits the width.
 */
#include "hub/widgets/CAIPagingCtrl.h"

#include "hub/widgets/CAIPageIntValidator.h"

#include "CBaseComboBox.h"
#include "CBasePagingCtrl.h"
#include "CLabel.h"
#include "CLineEdit.h"
#include "CPushButton.h"
#include "CSimplePagingCtrl.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>

#include <algorithm>

namespace {
// The values are positions in displayTexts(), so both must keep the same order.
enum TextIndex { TotalText = 0, PageSizeText = 1, PageCountText = 2, GotoText = 3 };

constexpr int kChooserWidth = 112;
constexpr int kGotoEditWidth = 72;
constexpr int kGotoButtonWidth = 56;
constexpr int kGotoButtonHeight = 32;
// Room the layout needs besides the children: spacing and the fixed gaps.
constexpr int kLayoutAllowance = 72;

QString filled(TextIndex index, int number)
{
    // Field width 0 means no padding: 57 in the first text gives "共57条".
    return CAIPagingCtrl::displayTexts().at(index).arg(number, 0, 10, QLatin1Char(' '));
}
} // namespace

const QStringList &CAIPagingCtrl::displayTexts()
{
    static const QStringList texts = {QStringLiteral("共%1条"), QStringLiteral("%1 条/页"),
                                      QStringLiteral("/%1页"), QStringLiteral("跳转")};
    return texts;
}

const QList<int> &CAIPagingCtrl::defaultPageSizes()
{
    static const QList<int> sizes = {10, 20, 30, 40};
    return sizes;
}

int CAIPagingCtrl::pageCountFor(int total, int size)
{
    // Without a page size there is nothing to divide by, so the count is 0.
    if (size == 0)
        return 0;
    // A remainder needs one more page: 57 entries at 10 a page give 5 + 1 = 6, and 60 give 6. A
    // total of 0 gives 0, which setPageCount raises to 1.
    return total % size < 1 ? total / size : total / size + 1;
}

CAIPagingCtrl::CAIPagingCtrl(QWidget *parent)
    : QFrame(parent)
{
    m_totalLabel = new Lumafold::CLabel(this);
    m_totalLabel->setObjectName(QStringLiteral("pagingTotalLabel"));
    m_totalLabel->hide();
    m_sizeChooser = new Lumafold::CBaseComboBox(this);
    m_sizeChooser->setObjectName(QStringLiteral("pagingSizeChooser"));
    m_sizeChooser->setFixedWidth(kChooserWidth);
    m_sizeChooser->hide();
    m_fullPager = new Lumafold::CBasePagingCtrl(this);
    m_fullPager->setObjectName(QStringLiteral("pagingFullPager"));
    m_compactPager = new Lumafold::CSimplePagingCtrl(this);
    m_compactPager->setObjectName(QStringLiteral("pagingCompactPager"));
    m_compactPager->showHeadTailButton(true);
    m_compactPager->hide();
    m_gotoEdit = new Lumafold::CLineEdit(this);
    m_gotoEdit->setObjectName(QStringLiteral("pagingGotoEdit"));
    m_gotoEdit->setFixedWidth(kGotoEditWidth);
    // This pattern matches only an empty text, so nothing can be typed until setPageCount installs
    // a validator with a real range.
    m_gotoEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^$")), m_gotoEdit));
    m_pageCountLabel = new Lumafold::CLabel(filled(PageCountText, 1), this);
    m_pageCountLabel->setObjectName(QStringLiteral("pagingPageCountLabel"));
    m_gotoButton = new Lumafold::CPushButton(displayTexts().at(GotoText), this);
    m_gotoButton->setObjectName(QStringLiteral("pagingGotoButton"));
    m_gotoButton->setFixedSize(kGotoButtonWidth, kGotoButtonHeight);

    // Connected for changes made by code as well as by the user, so setPageSizes and
    // setPageSizeIndex also pass through onPageNumberChange.
    connect(m_sizeChooser, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CAIPagingCtrl::onPageNumberChange);
    connect(m_fullPager, &Lumafold::CBasePagingCtrl::currentChange, this, &CAIPagingCtrl::onCurrentChange);
    connect(m_compactPager, &Lumafold::CSimplePagingCtrl::currentChange, this, &CAIPagingCtrl::onSingleCurrentChange);
    connect(m_gotoButton, &QPushButton::clicked, this, &CAIPagingCtrl::onGotoButtonClicked);
    m_gotoEdit->installEventFilter(this);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_totalLabel);
    layout->addWidget(m_sizeChooser);
    layout->addStretch();
    // The pagers sit side by side in the layout, but adaptLayout shows one at a time and a hidden
    // widget takes no room.
    layout->addWidget(m_fullPager, 0, Qt::AlignRight);
    layout->addWidget(m_compactPager, 0, Qt::AlignRight);
    layout->addSpacing(16);
    layout->addWidget(m_gotoEdit);
    layout->addWidget(m_pageCountLabel);
    layout->addSpacing(8);
    layout->addWidget(m_gotoButton);
}

void CAIPagingCtrl::setPageSizes(int total, const QList<int> &sizes)
{
    if (total < 0)
        return;
    // Stored before the chooser is refilled, because onPageNumberChange computes the page count
    // from m_total during the refill.
    m_total = total;
    if (!sizes.isEmpty() && m_sizeChooser) {
        // Clearing and refilling runs onPageNumberChange through the
        // chooser's own index changes: first with -1, then with 0.
        m_sizeChooser->clear();
        for (int size : sizes)
            m_sizeChooser->addItem(filled(PageSizeText, size), size);
        if (sizes.first() != 0)
            setPageCount(pageCountFor(total, sizes.first()));
    }
    showTotal();
}

void CAIPagingCtrl::setTotalCount(int total)
{
    if (total < 0)
        return;
    m_total = total;
    const int size = pageSize();
    // While the chooser has no usable size the page count stays as it is, and only the total shown
    // changes.
    if (size > 0)
        setPageCount(pageCountFor(total, size));
    showTotal();
}

void CAIPagingCtrl::showTotal()
{
    if (!m_totalLabel || !m_sizeChooser)
        return;
    m_totalLabel->setText(filled(TotalText, m_total));
    m_totalLabel->show();
    m_sizeChooser->show();
}

void CAIPagingCtrl::setPageSizeIndex(int index)
{
    if (index < 0 || !m_sizeChooser)
        return;
    m_sizeChooser->setCurrentIndex(index);
}

int CAIPagingCtrl::pageSizeIndex() const
{
    return m_sizeChooser ? m_sizeChooser->currentIndex() : -1;
}

int CAIPagingCtrl::pageSize() const
{
    // With no entry chosen the data is invalid and converts to 0, which callers take as no page
    // size.
    return m_sizeChooser ? m_sizeChooser->currentData().toInt() : 0;
}

void CAIPagingCtrl::setPageCount(int count)
{
    // An empty list is one empty page, the page its empty state shows on:
    // "0 /0页" would name a page that does not exist.
    const bool empty = count < 1;
    count = std::max(count, 1);
    if (m_fullPager) {
        m_fullPager->setPageCount(count);
        m_compactPager->setPageCount(count);
    }
    if (m_gotoEdit) {
        // The box owns its validator; the one it held before goes.
        QObject *previous = const_cast<QValidator *>(m_gotoEdit->validator());
        // The replacement is installed before the old validator is deleted, so the box never
        // refers to a deleted one. A number already in the box stays even if it now exceeds the
        // count; onGotoButtonClicked limits it when it is used.
        m_gotoEdit->setValidator(new CAIPageIntValidator(1, count, m_gotoEdit));
        delete previous;
        if (empty)
            m_gotoEdit->setText(QStringLiteral("1"));
    }
    if (m_pageCountLabel)
        m_pageCountLabel->setText(filled(PageCountText, count));
}

int CAIPagingCtrl::pageCount() const
{
    return m_fullPager ? m_fullPager->pageCount() : 0;
}

void CAIPagingCtrl::writeGotoPage(int page)
{
    // Page 4 is written as "5" if there are at least five pages; a page outside the range leaves
    // the box alone.
    if (m_gotoEdit && page >= 0 && page < pageCount())
        m_gotoEdit->setText(QString::number(page + 1));
}

void CAIPagingCtrl::setCurrentPage(int page)
{
    if (m_fullPager) {
        m_fullPager->setCurrrentPage(page);
        writeGotoPage(page);
    }
    if (m_compactPager)
        m_compactPager->setCurrrentPage(page);
    adaptLayout();
}

void CAIPagingCtrl::setCurrentPageSilent(int page)
{
    if (!m_fullPager)
        return;
    {
        // The full pager reports changes made by code; this one must reach
        // neither the compact pager nor the owner.
        const QSignalBlocker blocker(m_fullPager);
        m_fullPager->setCurrrentPage(page);
    }
    // With the pager's signal blocked onCurrentChange does not run, so the box is updated here.
    writeGotoPage(page);
}

int CAIPagingCtrl::currentPage() const
{
    return m_fullPager ? m_fullPager->currentPage() : 0;
}

void CAIPagingCtrl::setShowParts(int flags)
{
    // Remembered because adaptLayout hides the total and the chooser in a narrow bar and needs to
    // know which of them may come back.
    m_showFlags = flags;
    if (m_totalLabel)
        m_totalLabel->setVisible(flags & ShowTotal);
    if (m_sizeChooser)
        m_sizeChooser->setVisible(flags & ShowPageSize);
    if (m_gotoEdit && m_pageCountLabel && m_gotoButton) {
        const bool show = flags & ShowGoto;
        m_gotoEdit->setVisible(show);
        m_pageCountLabel->setVisible(show);
        m_gotoButton->setVisible(show);
    }
}

void CAIPagingCtrl::setMaxCount(int count)
{
    if (m_fullPager)
        m_fullPager->setMaxCount(count);
}

void CAIPagingCtrl::onCurrentChange(int cur, int pre)
{
    if (m_gotoEdit)
        m_gotoEdit->setText(QString::number(cur + 1));
    m_fullPager->setCurrrentPage(cur);
    // The hidden pager follows too, so that a resize which swaps the pagers shows the same page.
    m_compactPager->setCurrrentPage(cur);
    // Sent last, when the box and both pagers have been given the new page.
    emit currentChange(cur, pre);
}

void CAIPagingCtrl::onSingleCurrentChange(int cur, int /*pre*/)
{
    if (m_gotoEdit)
        m_gotoEdit->setText(QString::number(cur + 1));
    // The full pager reports this change itself, and so reaches the owner.
    m_fullPager->setCurrrentPage(cur);
    m_compactPager->setCurrrentPage(cur);
}

void CAIPagingCtrl::onPageNumberChange(int index)
{
    // Index -1, sent when the chooser is emptied, has no data and gives size 0: the page count is
    // then kept, but the signal still goes out with 0.
    const int size = m_sizeChooser->itemData(index).toInt();
    if (size != 0)
        setPageCount(pageCountFor(m_total, size));
    // Carries the page size, not the index, and follows the new page count, so a slot that reads
    // pageCount() gets the updated value.
    emit pageNumberChange(size);
}

void CAIPagingCtrl::onGotoButtonClicked()
{
    if (!m_fullPager || !m_gotoEdit)
        return;
    bool ok = false;
    uint wanted = m_gotoEdit->text().toUInt(&ok, 10);
    if (!ok)
        wanted = 0;
    const int count = pageCount();
    // With 8 pages, "12" becomes 8, the box is corrected to "8" and page index 7 is opened. The
    // box can hold such a number after the page count has shrunk.
    if (wanted > uint(std::max(count, 0))) {
        wanted = uint(std::max(count, 0));
        m_gotoEdit->setText(count > 0 ? QString::number(count) : QString());
    }
    // An empty box (or one that names no page) asks for nothing.
    if (wanted == 0)
        return;
    setCurrentPage(int(wanted) - 1);
}

void CAIPagingCtrl::resizeEvent(QResizeEvent *event)
{
    adaptLayout();
    QFrame::resizeEvent(event);
}

bool CAIPagingCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_gotoEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The key is acted on but not consumed, so the box still gets its own Enter handling.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            onGotoButtonClicked();
    }
    return QFrame::eventFilter(watched, event);
}

void CAIPagingCtrl::adaptLayout()
{
    if (!m_totalLabel || !m_sizeChooser || !m_fullPager || !m_compactPager || !m_gotoEdit || !m_pageCountLabel
        || !m_gotoButton)
        return;
    // Hidden children keep no meaningful width, so the widths they need count.
    const int fixed = m_totalLabel->sizeHint().width() + m_sizeChooser->width() + m_gotoEdit->width()
                      + m_pageCountLabel->sizeHint().width() + m_gotoButton->width() + kLayoutAllowance;
    // The chooser, box, button and allowance take 112 + 72 + 56 + 72 = 312. With label hints of 60
    // and 40 that makes 412, so a bar 900 wide leaves 488: a full pager of 480 fits, one of 500
    // gives way to the compact pager.
    const bool fullFits = m_fullPager->sizeHint().width() <= width() - fixed;
    m_fullPager->setVisible(fullFits);
    m_compactPager->setVisible(!fullFits);
    // The last step for a narrow bar: with 412 fixed and a compact pager of 200, the total and the
    // chooser go below a width of 612. Their widths stay in the sum while they are hidden, so
    // hiding them cannot make the next pass bring them back.
    if (!fullFits && width() < fixed + m_compactPager->sizeHint().width()) {
        m_totalLabel->hide();
        m_sizeChooser->hide();
        return;
    }
    // Once there is room again, only the parts that setShowParts allows return.
    if (m_showFlags & ShowTotal)
        m_totalLabel->show();
    if (m_showFlags & ShowPageSize)
        m_sizeChooser->show();
}
