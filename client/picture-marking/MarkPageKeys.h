#pragma once

// The fixed key map of the picture marking page. The modifier set of a key
// event is compared whole: Ctrl alone and Shift alone are cases of their
// own, every other set (none, keypad, Ctrl+Shift, Alt) is the plain case.

#include <Qt>

namespace markkeys {

enum class Case
{
    Ctrl,
    Shift,
    Plain
};

enum class Action
{
    None,
    CopyMarks,        // Ctrl+C
    PasteMarks,       // Ctrl+V
    ResetZoom,        // Ctrl+R
    PreviousPicture,  // A, W, Up, Left
    NextPicture,      // S, D, Down, Right
    DeleteSelected,   // Delete
    CancelDrawing,    // Escape
    SelectTool,       // V
    MarkTool          // T
};

Case caseOf(Qt::KeyboardModifiers modifiers);
// What a key press does (the hand mode of H aside).
Action pressAction(int key, Qt::KeyboardModifiers modifiers);
// Whether a press or release of this key in this case starts or ends the
// hand mode (H in the plain case, automatic repeats excluded).
bool isHandKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

}  // namespace markkeys
