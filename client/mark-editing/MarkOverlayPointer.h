#pragma once

#include "mark-editing/CMarkWidgetTransParent.h"

#include <QPoint>
#include <Qt>

class QMouseEvent;
class QWidget;

// What the mark overlays of a picture and of a video frame share about the
// pointer: the hand that drags the picture (while it is on, the overlay makes
// no marks and leaves the mouse to the picture's widget), the hint beside the
// pointer, the crosshair that is skipped once after the pointer left, and the
// cursors over a box's handles. Each overlay shows its own cursors and moves
// the picture through its own signal.
class MarkOverlayPointer : public CMarkWidgetTransParent
{
protected:
    explicit MarkOverlayPointer(QWidget *overlay)
        : m_overlay(overlay)
    {
    }
    ~MarkOverlayPointer() override = default;

    virtual void showPointerCursor(Qt::CursorShape shape) = 0;
    virtual void movePicture(const QPoint &offset) = 0;

    // In hand mode the hand takes the mouse: a left press takes hold of the
    // picture, a move drags it, a left release lets it go. Each gives true
    // when the hand took the event (then ignored, so that the picture's
    // widget gets it); false outside hand mode.
    bool pressHand(QMouseEvent *event);
    bool dragHand(QMouseEvent *event);
    bool releaseHand(QMouseEvent *event);
    // The cursor while no mark is under the pointer: the open hand in hand
    // mode, else the tool's (1 draws, 2 selects and moves).
    Qt::CursorShape restingCursor(int tool) const;
    // The pointer came over the overlay, or left it, with tool `tool`.
    void pointerEntered(int tool);
    void pointerLeft(int tool);
    // The cursor over handle `anchor` of a box: 1 to 8 clockwise from the
    // top-left corner.
    static Qt::CursorShape anchorCursor(int anchor);

    bool m_handMode = false;
    bool m_handDragging = false;
    QPoint m_lastGlobal;
    bool m_hintShown = false;
    bool m_skipCrosshair = false;

private:
    QWidget *m_overlay;
};
