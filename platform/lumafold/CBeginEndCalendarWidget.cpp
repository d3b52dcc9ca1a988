/*
 * Works on two pairs of dates: the shown pair is the choice in progress, the other pair is the
 * last range set or confirmed. Clicks in either month go through pickDate, which changes only the
 * shown pair and lets showRange redraw both months, the label and the confirm button. Confirming
 * copies the shown pair over the stored one and emits the signal, while cancelling loads the
 * stored pair back. Paging either month runs syncPages, which keeps the two months adjacent.
 */
#include "CBeginEndCalendarWidget.h"

#include "CLabel.h"
#include "CPrimaryButton.h"
#include "CPushButton.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <utility>

namespace Lumafold {

namespace {
const QColor kRangeBackground(0xEB, 0xF0, 0xFE);
const QColor kEdgeBackground(0x35, 0x69, 0xF4);

QCalendarWidget *makeCalendar(QWidget *parent, const char *name)
{
    auto *calendar = new QCalendarWidget(parent);
    calendar->setObjectName(QLatin1String(name));
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(false);
    calendar->setFirstDayOfWeek(Qt::Monday);
    return calendar;
}
} // namespace

CBeginEndCalendarWidget::CBeginEndCalendarWidget(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto *months = new QHBoxLayout;
    months->setSpacing(16);
    m_leftCalendar = makeCalendar(this, "m_pBeginCalendar");
    m_rightCalendar = makeCalendar(this, "m_pEndCalendar");
    months->addWidget(m_leftCalendar);
    months->addWidget(m_rightCalendar);

    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    m_rangeLabel = new CLabel(this);
    m_rangeLabel->setObjectName(QStringLiteral("m_pRangeLabel"));
    m_cancelButton = new CPushButton(QStringLiteral("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("m_pCancelBtn"));
    m_confirmButton = new CPrimaryButton(QStringLiteral("确定"), this);
    m_confirmButton->setObjectName(QStringLiteral("m_pConfirmBtn"));
    bottom->addWidget(m_rangeLabel, 1);
    bottom->addWidget(m_cancelButton);
    bottom->addWidget(m_confirmButton);
    layout->addLayout(months);
    layout->addLayout(bottom);

    const QDate today = QDate::currentDate();
    m_leftCalendar->setCurrentPage(today.addMonths(-1).year(), today.addMonths(-1).month());
    m_rightCalendar->setCurrentPage(today.year(), today.month());

    connect(m_leftCalendar, &QCalendarWidget::clicked, this, &CBeginEndCalendarWidget::pickDate);
    connect(m_rightCalendar, &QCalendarWidget::clicked, this, &CBeginEndCalendarWidget::pickDate);
    connect(m_leftCalendar, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { syncPages(m_leftCalendar, year, month); });
    connect(m_rightCalendar, &QCalendarWidget::currentPageChanged, this,
            [this](int year, int month) { syncPages(m_rightCalendar, year, month); });
    connect(m_confirmButton, &QPushButton::clicked, this, &CBeginEndCalendarWidget::confirm);
    // The arguments refer to the very fields that SetDate assigns. This works because the stored
    // pair is already in order, so min and max give back the same two dates.
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { SetDate(m_begin, m_end); });
    showRange();
}

void CBeginEndCalendarWidget::SetDate(const QDate &begin, const QDate &end)
{
    // Both dates must be valid, or both become null; a half-set range is not stored. Swapped
    // arguments are put in order: the 10th and the 3rd are kept as the 3rd to the 10th.
    m_begin = begin.isValid() && end.isValid() ? std::min(begin, end) : QDate();
    m_end = begin.isValid() && end.isValid() ? std::max(begin, end) : QDate();
    m_shownBegin = m_begin;
    m_shownEnd = m_end;
    if (m_end.isValid()) {
        // Only the left page is set; its page change makes syncPages bring the right one to the
        // month of the end date. addMonths clamps the day, so 31 March leads to the end of
        // February.
        const QDate left = m_end.addMonths(-1);
        m_leftCalendar->setCurrentPage(left.year(), left.month());
    }
    showRange();
}

void CBeginEndCalendarWidget::pickDate(const QDate &date)
{
    if (!date.isValid())
        return;
    // A click starts a new range when none is begun or the last one is complete; otherwise it
    // closes the open one. Clicking the 10th, the 5th and the 20th gives an open 10th, then 5th to
    // 10th, then an open 20th.
    if (!m_shownBegin.isValid() || m_shownEnd.isValid()) {
        m_shownBegin = date;
        m_shownEnd = QDate();
    } else {
        m_shownEnd = date;
        if (m_shownEnd < m_shownBegin)
            std::swap(m_shownBegin, m_shownEnd);
    }
    showRange();
}

void CBeginEndCalendarWidget::confirm()
{
    // The button is disabled for a half-picked range, but confirm can also be called directly, so
    // it checks again.
    if (!m_shownBegin.isValid() || !m_shownEnd.isValid())
        return;
    // Stored before the signal goes out, so a slot that reads beginDate or endDate gets the new
    // range.
    m_begin = m_shownBegin;
    m_end = m_shownEnd;
    emit SignalDateChanged(m_begin, m_end);
}

void CBeginEndCalendarWidget::syncPages(QCalendarWidget *moved, int year, int month)
{
    // The right month always follows the left one.
    const QDate shown(year, month, 1);
    QCalendarWidget *other = moved == m_leftCalendar ? m_rightCalendar : m_leftCalendar;
    const QDate wanted = moved == m_leftCalendar ? shown.addMonths(1) : shown.addMonths(-1);
    // Setting the other page fires its own page change and comes back here, so this test ends the
    // exchange. Left moves to March, right is set to April, and the call for April finds March
    // already on the left.
    if (other->yearShown() != wanted.year() || other->monthShown() != wanted.month())
        other->setCurrentPage(wanted.year(), wanted.month());
}

void CBeginEndCalendarWidget::showRange()
{
    for (QCalendarWidget *calendar : {m_leftCalendar, m_rightCalendar}) {
        // A null date clears the formats of all days, which removes the previous range before the
        // new one is drawn.
        calendar->setDateTextFormat(QDate(), QTextCharFormat());
        if (m_shownBegin.isValid()) {
            // With only the begin picked, the range is that single day, drawn as an edge.
            const QDate last = m_shownEnd.isValid() ? m_shownEnd : m_shownBegin;
            QTextCharFormat inside;
            inside.setBackground(kRangeBackground);
            QTextCharFormat edge;
            edge.setBackground(kEdgeBackground);
            edge.setForeground(Qt::white);
            // Each calendar gets the whole range, whichever month it shows, so paging needs no
            // redraw here. For the 3rd to the 6th, the 3rd and 6th are edges and the 4th and 5th
            // lie inside.
            for (QDate day = m_shownBegin; day <= last; day = day.addDays(1))
                calendar->setDateTextFormat(day, day == m_shownBegin || day == last ? edge : inside);
        }
    }
    const QString format = QStringLiteral("yyyy-MM-dd");
    m_rangeLabel->setText(QStringLiteral("%1 ~ %2")
                              .arg(m_shownBegin.isValid() ? m_shownBegin.toString(format) : QString(),
                                   m_shownEnd.isValid() ? m_shownEnd.toString(format) : QString()));
    m_confirmButton->setEnabled(m_shownBegin.isValid() && m_shownEnd.isValid());
}

} // namespace Lumafold
