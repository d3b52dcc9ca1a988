/*
 * Entering the button starts a single-shot timer, and leaving it or switching the option off stops
 * the timer, so a pointer passing quickly opens nothing.
 */
#include "CDropDownTextButton.h"

#include <QMenu>
#include <QTimer>

namespace Lumafold {

CDropDownTextButton::CDropDownTextButton(QWidget *parent)
    : CPushButton(parent)
    , m_autoShowTimer(new QTimer(this))
{
    m_autoShowTimer->setSingleShot(true);
    m_autoShowTimer->setInterval(kAutoShowDelayMs);
    connect(m_autoShowTimer, &QTimer::timeout, this, [this] {
        // Checked again on timeout, because during the delay the button may have been disabled or
        // hidden, or its menu opened by a click.
        if (m_autoShow && isEnabled() && isVisible() && underMouse() && menu() && !menu()->isVisible())
            showMenu();
    });
}

CDropDownTextButton::CDropDownTextButton(const QString &text, QWidget *parent)
    : CDropDownTextButton(parent)
{
    setText(text);
}

void CDropDownTextButton::SetDropListAutoShow(bool on)
{
    m_autoShow = on;
    if (!on)
        m_autoShowTimer->stop();
}

void CDropDownTextButton::enterEvent(QEvent *event)
{
    CPushButton::enterEvent(event);
    if (m_autoShow)
        m_autoShowTimer->start();
}

void CDropDownTextButton::leaveEvent(QEvent *event)
{
    CPushButton::leaveEvent(event);
    m_autoShowTimer->stop();
}

} // namespace Lumafold
