/*
 * Emits the stored index when the pointer enters, and accepts presses so that they go no further
 * than the label.
 */
#include "media-viewer/CTagLabel.h"

#include <QMouseEvent>

CTagLabel::CTagLabel(QWidget *parent)
    : QLabel(parent)
{
}

void CTagLabel::enterEvent(QEvent *event)
{
    QLabel::enterEvent(event);
    emit clickTag(m_index);
}

void CTagLabel::mousePressEvent(QMouseEvent *event)
{
    // Hovering chooses; a press is swallowed.
    event->accept();
}
