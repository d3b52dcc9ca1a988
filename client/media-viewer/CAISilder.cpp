/*
 * Moves the handle to the pressed point before QSlider handles the press, so that the base class
 * finds the handle under the pointer and begins a normal drag. The value from before the press is
 * remembered, and the release compares against it to report a change.
 */
#include "media-viewer/CAISilder.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

CAISilder::CAISilder(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{
    setMinimumSize(22, 22);
}

int CAISilder::valueFromPosition(int position) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    int first = 0;
    int last = 0;
    if (orientation() == Qt::Horizontal) {
        first = groove.x();
        last = groove.right() - handle.width() + 1;
    } else {
        first = groove.y();
        last = groove.bottom() - handle.height() + 1;
    }
    // The handle's leading edge can travel only the groove length less the handle. With a groove
    // from 0 to 99 and a handle of 20, last is 80, so position 40 in a range of 0 to 100 gives 50.
    return QStyle::sliderValueFromPosition(minimum(), maximum(), position - first, last - first,
                                           option.upsideDown);
}

void CAISilder::mousePressEvent(QMouseEvent *event)
{
    const Qt::MouseButtons pageButtons =
        static_cast<Qt::MouseButtons>(style()->styleHint(QStyle::SH_Slider_PageSetButtons, nullptr, this));
    if (minimum() == maximum() || (event->buttons() ^ event->button()) != Qt::NoButton
        || !(pageButtons & event->button())) {
        event->ignore();
        return;
    }
    // Taken before the handle jumps, so that a mere click on the groove counts as a change on
    // release.
    m_pressedValue = value();
    emit SignalPressed();

    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    // Shifts the pointer by half a handle, which centres the handle under it.
    const QPoint corner = event->pos() - handle.center() + handle.topLeft();
    setSliderPosition(valueFromPosition(orientation() == Qt::Horizontal ? corner.x() : corner.y()));
    QSlider::mousePressEvent(event);
}

void CAISilder::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    if (value() != m_pressedValue)
        emit SignalValueChangedReleased(value());
    emit SignalReleased();
}
