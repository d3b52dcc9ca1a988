/*
 * Turns mouse events in hand mode into picture movement and chooses the cursor for the overlay.
 * Press stores the global position, each drag passes on the step since then, and release ends the
 * drag. Outside hand mode these three return false and leave the event untouched, so the caller
 * can handle it itself.
 */
#include "mark-editing/MarkOverlayPointer.h"

#include <QMouseEvent>
#include <QWidget>

bool MarkOverlayPointer::pressHand(QMouseEvent *event)
{
    if (!m_handMode)
        return false;
    if (event->button() == Qt::LeftButton) {
        m_lastGlobal = event->globalPos();
        m_handDragging = true;
        showPointerCursor(Qt::ClosedHandCursor);
    }
    // Ignoring the event lets Qt offer it to the parent widget, although true reports it as
    // handled here.
    event->ignore();
    return true;
}

bool MarkOverlayPointer::dragHand(QMouseEvent *event)
{
    if (!m_handMode)
        return false;
    if (m_handDragging) {
        movePicture(event->globalPos() - m_lastGlobal);
        // Moving the reference point keeps steps incremental: x going 100, 107, 110 yields 7, then
        // 3, not 10.
        m_lastGlobal = event->globalPos();
    }
    event->ignore();
    return true;
}

bool MarkOverlayPointer::releaseHand(QMouseEvent *event)
{
    if (!m_handMode)
        return false;
    if (event->button() == Qt::LeftButton) {
        showPointerCursor(Qt::OpenHandCursor);
        m_handDragging = false;
    }
    event->ignore();
    return true;
}

Qt::CursorShape MarkOverlayPointer::restingCursor(int tool) const
{
    if (m_handMode)
        return Qt::OpenHandCursor;
    return tool == 1 ? Qt::CrossCursor : Qt::SizeAllCursor;
}

void MarkOverlayPointer::pointerEntered(int tool)
{
    showPointerCursor(restingCursor(tool));
    if (m_handMode) {
        m_hintShown = false;
        m_overlay->update();
    }
}

void MarkOverlayPointer::pointerLeft(int tool)
{
    if (tool == 2)
        showPointerCursor(Qt::ArrowCursor);
    m_hintShown = false;
    m_skipCrosshair = true;
    m_overlay->update();
}

Qt::CursorShape MarkOverlayPointer::anchorCursor(int anchor)
{
    // Opposite anchors lie four apart and share a shape, such as 2 and 6; index 0 and anything out
    // of range give the arrow.
    static const Qt::CursorShape shapes[9] = {Qt::ArrowCursor,     Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                              Qt::SizeBDiagCursor, Qt::SizeHorCursor,   Qt::SizeFDiagCursor,
                                              Qt::SizeVerCursor,   Qt::SizeBDiagCursor, Qt::SizeHorCursor};
    return anchor >= 0 && anchor < 9 ? shapes[anchor] : Qt::ArrowCursor;
}
