/*
 * Turns a key and its modifier set into a page action by way of caseOf, without keeping any state.
 * H is absent from pressAction, which gives None for it, so a caller has to ask isHandKey
 * separately.
 */
#include "picture-marking/MarkPageKeys.h"

namespace markkeys {

Case caseOf(Qt::KeyboardModifiers modifiers)
{
    if (modifiers == Qt::ControlModifier)
        return Case::Ctrl;
    if (modifiers == Qt::ShiftModifier)
        return Case::Shift;
    // Ctrl+Shift equals neither set above, so Ctrl+Shift+V lands here and gives SelectTool, not
    // PasteMarks.
    return Case::Plain;
}

Action pressAction(int key, Qt::KeyboardModifiers modifiers)
{
    switch (caseOf(modifiers)) {
    case Case::Ctrl:
        switch (key) {
        case Qt::Key_C:
            return Action::CopyMarks;
        case Qt::Key_V:
            return Action::PasteMarks;
        case Qt::Key_R:
            return Action::ResetZoom;
        default:
            return Action::None;
        }
    // Shift alone blocks the plain keys too: Shift+Delete removes nothing.
    case Case::Shift:
        return Action::None;
    case Case::Plain:
        break;
    }
    switch (key) {
    case Qt::Key_A:
    case Qt::Key_W:
    case Qt::Key_Up:
    case Qt::Key_Left:
        return Action::PreviousPicture;
    case Qt::Key_S:
    case Qt::Key_D:
    case Qt::Key_Down:
    case Qt::Key_Right:
        return Action::NextPicture;
    case Qt::Key_Delete:
        return Action::DeleteSelected;
    case Qt::Key_Escape:
        return Action::CancelDrawing;
    case Qt::Key_V:
        return Action::SelectTool;
    case Qt::Key_T:
        return Action::MarkTool;
    default:
        return Action::None;
    }
}

bool isHandKey(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // Qt also sends repeated events while a key is held; without this test they would toggle the
    // hand mode.
    return !autoRepeat && key == Qt::Key_H && caseOf(modifiers) == Case::Plain;
}

}  // namespace markkeys
