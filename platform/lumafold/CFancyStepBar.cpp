/*
 * Draws a row of numbered steps from the list in m_steps. The setters for titles, messages, status
 * and selection change that state and request a repaint, and paintEvent reads it afresh each time.
 * stepSlot divides the width among the steps for both painting and clicks, so what is drawn and
 * what is hit stay aligned. Status and selection are independent: status decides circle, line and
 * title colour, selection only makes the title bold.
 */
#include "CFancyStepBar.h"
#include "CKeptText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace Lumafold {

namespace {
constexpr int kCircle = 24;
constexpr int kTop = 12;
const QColor kActive(0x35, 0x69, 0xF4);
const QColor kIdle(0xC4, 0xC8, 0xD6);
const QColor kTitle(0x1F, 0x23, 0x29);
const QColor kMuted(0x8F, 0x95, 0x9E);
} // namespace

CFancyStepBar::CFancyStepBar(QWidget *parent)
    : QFrame(parent)
{
}

// Returns the index of the new step, which the other setters take; the first call gives 0. The
// message starts as a copy of the title and does not follow later title changes.
int CFancyStepBar::addStep(const QString &text)
{
    Step step;
    step.title = text;
    step.message = text;
    m_steps.append(step);
    updateGeometry();
    update();
    return m_steps.size() - 1;
}

void CFancyStepBar::setStepTitle(int index, const QString &title)
{
    if (index < 0 || index >= m_steps.size())
        return;
    m_steps[index].title = title;
    update();
}

QString CFancyStepBar::stepTitle(int index) const
{
    return index >= 0 && index < m_steps.size() ? m_steps.at(index).title : QString();
}

void CFancyStepBar::setStepStatus(int index, int status)
{
    // A bad index or a status outside StepNotReached to StepFinished leaves the step as it was.
    if (index < 0 || index >= m_steps.size() || status < StepNotReached || status > StepFinished)
        return;
    m_steps[index].status = status;
    update();
}

int CFancyStepBar::stepStatus(int index) const
{
    // An unknown index reads as StepNotReached, so the caller cannot tell it from a real step in
    // that state.
    return index >= 0 && index < m_steps.size() ? m_steps.at(index).status : StepNotReached;
}

void CFancyStepBar::setSelectedStep(int index)
{
    // -1 is allowed and clears the selection, since it matches no step when painting.
    if (index < -1 || index >= m_steps.size())
        return;
    m_selected = index;
    update();
}

void CFancyStepBar::setStepClickable(bool clickable)
{
    m_clickable = clickable;
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void CFancyStepBar::setStepMessageVisible(bool visible)
{
    m_messageVisible = visible;
    update();
}

void CFancyStepBar::setStepMessage(int index, const QString &message)
{
    if (index < 0 || index >= m_steps.size())
        return;
    m_steps[index].message = message;
    update();
}

void CFancyStepBar::setStepDirection(int direction)
{
    m_direction = direction;
}

void CFancyStepBar::setStepOrderMode(int mode)
{
    m_orderMode = mode;
}

void CFancyStepBar::setStepWidth(int width)
{
    // A step is at least as wide as its circle: a width of 10 becomes 24.
    m_stepWidth = std::max(width, kCircle);
    updateGeometry();
}

void CFancyStepBar::setStepSpacing(int spacing)
{
    m_stepSpacing = std::max(spacing, 0);
    updateGeometry();
}

QSize CFancyStepBar::sizeHint() const
{
    // An empty bar asks for the room of one step. Three steps of width 100 with spacing 20 ask for
    // 3 * 100 + 2 * 20 = 340.
    const int count = std::max(int(m_steps.size()), 1);
    return QSize(count * m_stepWidth + (count - 1) * m_stepSpacing, 100);
}

QRect CFancyStepBar::stepSlot(int index) const
{
    // Counting at least one step avoids a division by zero on an empty bar.
    const int count = std::max(int(m_steps.size()), 1);
    const QRect area = contentsRect();
    // Slots share the real width; step width and spacing only affect the size hint. The division
    // rounds down, so 302 pixels for three steps give 100 each and leave 2 at the right that
    // belong to no slot.
    const int slotWidth = area.width() / count;
    return QRect(area.left() + index * slotWidth, area.top(), slotWidth, area.height());
}

void CFancyStepBar::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int y = contentsRect().top() + kTop + kCircle / 2;

    for (int i = 0; i < m_steps.size(); ++i) {
        const QRect slot = stepSlot(i);
        const QPoint centre(slot.center().x(), y);
        const Step &step = m_steps.at(i);
        const bool reached = step.status != StepNotReached;

        // The line towards the next step, coloured once this step is done.
        if (i + 1 < m_steps.size()) {
            const int nextX = stepSlot(i + 1).center().x();
            painter.setPen(QPen(step.status == StepFinished ? kActive : kIdle, 1));
            // Leaves 8 pixels free beside each circle: with centres at 49 and 149 the line runs
            // from 69 to 129.
            painter.drawLine(centre.x() + kCircle / 2 + 8, y, nextX - kCircle / 2 - 8, y);
        }

        const QRectF circle(centre.x() - kCircle / 2.0, y - kCircle / 2.0, kCircle, kCircle);
        painter.setPen(QPen(reached ? kActive : kIdle, 1.5));
        // Only the current step is filled, which is why its number is drawn in white below.
        painter.setBrush(step.status == StepCurrent ? kActive : QColor(Qt::white));
        painter.drawEllipse(circle);
        if (step.status == StepFinished) {
            QPainterPath tick;
            // Measured from the circle's top left corner, the tick runs from (7, 12) down to (11,
            // 16) and up to (18, 8).
            tick.moveTo(circle.left() + 7, circle.center().y());
            tick.lineTo(circle.center().x() - 1, circle.bottom() - 8);
            tick.lineTo(circle.right() - 6, circle.top() + 8);
            painter.setPen(QPen(kActive, 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(tick);
        } else {
            painter.setPen(step.status == StepCurrent ? QColor(Qt::white) : kMuted);
            drawKeptText(&painter, circle, Qt::AlignCenter, QString::number(i + 1));
        }

        QFont titleFont = font();
        titleFont.setBold(i == m_selected);
        painter.setFont(titleFont);
        painter.setPen(reached ? kTitle : kMuted);
        // The title starts 8 pixels below the circle and spans the slot, so a long one is elided
        // instead of running into its neighbour.
        const QRect titleRect(slot.left(), y + kCircle / 2 + 8, slot.width(), fontMetrics().height() + 4);
        drawKeptText(&painter, titleRect, Qt::AlignHCenter | Qt::AlignTop,
                         fontMetrics().elidedText(step.title, Qt::ElideRight, slot.width()));
        if (m_messageVisible && !step.message.isEmpty()) {
            painter.setFont(font());
            painter.setPen(kMuted);
            // Moved down by exactly the title's height, so the message sits directly under it.
            drawKeptText(&painter, titleRect.translated(0, titleRect.height()), Qt::AlignHCenter | Qt::AlignTop,
                             fontMetrics().elidedText(step.message, Qt::ElideRight, slot.width()));
        }
    }
}

void CFancyStepBar::mousePressEvent(QMouseEvent *event)
{
    if (m_clickable && event->button() == Qt::LeftButton) {
        for (int i = 0; i < m_steps.size(); ++i) {
            // The whole slot reacts, not just the circle. Selecting leaves the step's status
            // alone.
            if (stepSlot(i).contains(event->pos())) {
                setSelectedStep(i);
                break;
            }
        }
    }
    QFrame::mousePressEvent(event);
}

} // namespace Lumafold
