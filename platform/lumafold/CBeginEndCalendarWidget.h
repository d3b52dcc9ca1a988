#pragma once

// A begin/end date picker over two months side by side. The first click
// picks the begin, the second the end (the two swap when the end comes
// first); confirming reports the range.

#include <QDate>
#include <QWidget>

class QCalendarWidget;

namespace Lumafold {

class CLabel;
class CPrimaryButton;
class CPushButton;

class CBeginEndCalendarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CBeginEndCalendarWidget(QWidget *parent = nullptr);

    // Shows the range and its months. Invalid dates clear the choice.
    void SetDate(const QDate &begin, const QDate &end);
    QDate beginDate() const { return m_begin; }
    QDate endDate() const { return m_end; }

    // Picks a date as a click on either month does.
    void pickDate(const QDate &date);
    // Confirms the picked range: emits SignalDateChanged when both ends are set.
    void confirm();

    QCalendarWidget *beginCalendar() const { return m_leftCalendar; }
    QCalendarWidget *endCalendar() const { return m_rightCalendar; }
    CPrimaryButton *confirmButton() const { return m_confirmButton; }
    CPushButton *cancelButton() const { return m_cancelButton; }

signals:
    void SignalDateChanged(const QDate &begin, const QDate &end);

private:
    void showRange();
    void syncPages(QCalendarWidget *moved, int year, int month);

    QCalendarWidget *m_leftCalendar = nullptr;
    QCalendarWidget *m_rightCalendar = nullptr;
    CLabel *m_rangeLabel = nullptr;
    CPushButton *m_cancelButton = nullptr;
    CPrimaryButton *m_confirmButton = nullptr;
    QDate m_begin;
    QDate m_end;
    QDate m_shownBegin;
    QDate m_shownEnd;
};

} // namespace Lumafold
