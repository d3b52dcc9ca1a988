/*
 * Keeps two values: the state m_on, which changes at once, and m_knobPosition, which slides after
 * it. Clicks and the space key go through setToggle(), which sets the state, starts the slide or
 * jumps to its end, and emits toggled. The track takes its colour from the state and the knob its
 * place from the position, so the colour switches while the knob is still moving.
 */
#include "CSwitchControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace Lumafold {

CSwitchControl::CSwitchControl(QWidget *parent)
    : QFrame(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_knobPosition = value.toReal();
        update();
    });
}

void CSwitchControl::setToggle(bool on)
{
    // Setting the state it already has emits nothing, so two switches connected to each other do
    // not loop.
    if (on == m_on)
        return;
    m_on = on;
    m_animation->stop();
    const qreal target = on ? 1.0 : 0.0;
    if (m_durationMs > 0 && isVisible()) {
        m_animation->setDuration(m_durationMs);
        // The slide starts from where the knob is now: a switch turned off at 0.6 goes from 0.6 to
        // 0 without a jump.
        m_animation->setStartValue(m_knobPosition);
        m_animation->setEndValue(target);
        m_animation->start();
    } else {
        m_knobPosition = target;
        update();
    }
    emit toggled(on);
}

void CSwitchControl::setCloseOpenTime(int ms)
{
    m_durationMs = qMax(0, ms);
}

void CSwitchControl::setSizetype(int type)
{
    m_sizeType = type;
    updateGeometry();
    update();
}

void CSwitchControl::setOnColor(const QColor &colour)
{
    m_onColour = colour;
    update();
}

void CSwitchControl::setOffColor(const QColor &colour)
{
    m_offColour = colour;
    update();
}

QSize CSwitchControl::sizeHint() const
{
    return m_sizeType == 1 ? QSize(28, 16) : QSize(40, 22);
}

void CSwitchControl::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The track never exceeds the widget, and in a larger widget it keeps its hinted size and is
    // centred.
    const QSize track = sizeHint().boundedTo(size());
    const QRectF trackRect(QPointF((width() - track.width()) / 2.0, (height() - track.height()) / 2.0),
                           QSizeF(track));
    const qreal radius = trackRect.height() / 2.0;
    QColor trackColour = m_on ? m_onColour : m_offColour;
    if (!isEnabled())
        trackColour.setAlphaF(0.4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(trackColour);
    painter.drawRoundedRect(trackRect, radius, radius);

    const qreal margin = 2.0;
    const qreal knob = trackRect.height() - 2 * margin;
    // For the 40 x 22 track the knob is 18 wide and travels 18, so its left edge goes from 2 to 20
    // and leaves 2 on the right.
    const qreal travel = trackRect.width() - 2 * margin - knob;
    const QRectF knobRect(trackRect.left() + margin + travel * m_knobPosition, trackRect.top() + margin, knob,
                          knob);
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

void CSwitchControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Dragging off the switch before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->pos())) {
        setToggle(!m_on);
        event->accept();
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void CSwitchControl::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space) {
        setToggle(!m_on);
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace Lumafold
