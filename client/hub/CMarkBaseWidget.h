#pragma once

// Implemented by every marking pane (a QWidget first, this interface second)
// so that the client can take the keyboard away from the pane while the idle
// lock screen is up and give it back afterwards.
class CMarkBaseWidget
{
public:
    virtual ~CMarkBaseWidget() = default;

    // The pane grabs the keyboard (QWidget::grabKeyboard on itself).
    virtual void grabKeyboardFocus() = 0;
    // The pane releases the keyboard (QWidget::releaseKeyboard on itself).
    virtual void releaseKeyboardFocus() = 0;
};
