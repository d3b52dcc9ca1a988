/*
 * Holds two child buttons in an array indexed by side. Each change of picture or visibility, and
 * each resize, ends in relayoutButtons, which hands both buttons to placeSideWidgets. The setters
 * look the button up through button(), so an unknown side is ignored.
 */
#include "CFancyLineEdit.h"

#include "CIconPushButton.h"
#include "LumafoldGlobal.h"

#include <QIcon>

namespace Lumafold {

CFancyLineEdit::CFancyLineEdit(QWidget *parent)
    : CLineEdit(parent)
{
    const char *names[2] = {"leftButton", "rightButton"};
    for (int side = LeftSide; side <= RightSide; ++side) {
        auto *button = new CIconPushButton(this);
        button->setObjectName(QString::fromLatin1(names[side]));
        // Keeps the keyboard focus in the text when a button is clicked.
        button->setFocusPolicy(Qt::NoFocus);
        // Otherwise the button would take over the text cursor shape of the line edit.
        button->setCursor(Qt::ArrowCursor);
        button->setFlat(true);
        button->setFixedSize(24, 24);
        button->setIconSize(QSize(24, 24));
        button->hide();
        m_buttons[side] = button;
    }
    // Only the right button has a signal of its own; clicks on the left one are reached through
    // button().
    connect(m_buttons[RightSide], &QAbstractButton::clicked, this, &CFancyLineEdit::SignalRightButtonClicked);
}

void CFancyLineEdit::SetButtonPixmap(int side, const QString &picturePath, const QSize &size)
{
    if (CIconPushButton *b = button(side)) {
        b->setIcon(QIcon(picturePath));
        b->setIconSize(size);
        b->setFixedSize(size);
        relayoutButtons();
    }
}

void CFancyLineEdit::SetButtonPixmap(int side, const QPixmap &picture, const QSize &size)
{
    if (CIconPushButton *b = button(side)) {
        b->setIcon(QIcon(picture));
        b->setIconSize(size);
        b->setFixedSize(size);
        relayoutButtons();
    }
}

void CFancyLineEdit::SetButtonVisible(int side, bool visible)
{
    if (CIconPushButton *b = button(side)) {
        b->setVisible(visible);
        relayoutButtons();
    }
}

bool CFancyLineEdit::isButtonVisible(int side) const
{
    const CIconPushButton *b = button(side);
    // isHidden reads the button's own state. isVisible would be false for a shown button as long
    // as the window is not on screen.
    return b && !b->isHidden();
}

CIconPushButton *CFancyLineEdit::button(int side) const
{
    return (side == LeftSide || side == RightSide) ? m_buttons[side] : nullptr;
}

void CFancyLineEdit::resizeEvent(QResizeEvent *event)
{
    CLineEdit::resizeEvent(event);
    relayoutButtons();
}

void CFancyLineEdit::relayoutButtons()
{
    placeSideWidgets({m_buttons[LeftSide]}, {m_buttons[RightSide]});
}

} // namespace Lumafold
