/*
 * Adds two separate mechanisms to QPushButton. For icons, setStateIcon() fills a table by checked
 * flag and state, and updateStateIcon() picks from it after press, release, toggle, enter, leave
 * and enabled changes. For width, applyExpand() pins the button to its padded size hint after a
 * change of text, padding, font or style. Each mechanism does nothing until its setter has
 * switched it on, so a button that uses neither behaves like a plain one.
 */
#include "CPushButton.h"

#include <QEvent>
#include <QHash>

namespace Lumafold {

namespace {

// An icon of the program's resources, read once: lists of tags make hundreds
// of buttons with the same few pictures, and each new icon decodes its file.
// Files on disk are read each time, as they may change.
QIcon stateIcon(const QString &path)
{
    // A null icon marks a state without a picture, which updateStateIcon() then replaces with a
    // fallback.
    if (path.isEmpty())
        return QIcon();
    if (!path.startsWith(QLatin1Char(':')))
        return QIcon(path);
    // Shared by all buttons and never emptied. There is no lock, so it relies on widgets being
    // used in the GUI thread only.
    static QHash<QString, QIcon> resourceIcons;
    auto found = resourceIcons.constFind(path);
    if (found == resourceIcons.constEnd())
        found = resourceIcons.insert(path, QIcon(path));
    return *found;
}

} // namespace

CPushButton::CPushButton(QWidget *parent)
    : QPushButton(parent)
{
    // Icon swapping follows the button's state however it changes (mouse,
    // keyboard or code), so it listens to the state signals, not the handlers.
    connect(this, &QAbstractButton::pressed, this, &CPushButton::updateStateIcon);
    connect(this, &QAbstractButton::released, this, &CPushButton::updateStateIcon);
    connect(this, &QAbstractButton::toggled, this, &CPushButton::updateStateIcon);
}

CPushButton::CPushButton(const QString &text, QWidget *parent)
    : CPushButton(parent)
{
    QPushButton::setText(text);
}

void CPushButton::showHoverCursor(bool on)
{
    if (on)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

// Limits are put in order first: a negative minimum becomes 0, a maximum of 0 or less means no
// limit, and a maximum below the minimum is raised to it. So 80 and 50 give exactly 80, and
// qBound() in applyExpand() gets a valid range.
void CPushButton::setExpand(bool on, int minWidth, int maxWidth)
{
    m_expand = on;
    m_expandMinWidth = qMax(0, minWidth);
    m_expandMaxWidth = maxWidth > 0 ? qMax(maxWidth, m_expandMinWidth) : QWIDGETSIZE_MAX;
    applyExpand();
}

void CPushButton::setLayoutExpand(bool on)
{
    // Without this check a second call with true would save the Fixed policy as the one to
    // restore, and the original would be lost.
    if (on == m_layoutExpand)
        return;
    m_layoutExpand = on;
    if (on) {
        m_policyBeforeLayoutExpand = sizePolicy();
        // Fixed makes a layout use the width of sizeHint(), padding included. The vertical policy
        // is kept.
        setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    } else {
        setSizePolicy(m_policyBeforeLayoutExpand);
    }
}

void CPushButton::SetTextPadding(int px)
{
    m_textPadding = qMax(0, px);
    // Tells the layout that the size hint has changed; applyExpand() below acts only on expanding
    // buttons.
    updateGeometry();
    applyExpand();
}

// The base setText() is not virtual, so a call through a QPushButton or QAbstractButton pointer
// does not get here and leaves the width as it was.
void CPushButton::setText(const QString &text)
{
    QPushButton::setText(text);
    applyExpand();
}

void CPushButton::SetText(const QString &text)
{
    setText(text);
}

void CPushButton::SetNormalIcon(const QString &path) { setStateIcon(false, Normal, path); }
void CPushButton::SetHoverIcon(const QString &path) { setStateIcon(false, Hover, path); }
void CPushButton::SetPressedIcon(const QString &path) { setStateIcon(false, Pressed, path); }
void CPushButton::SetDisabledIcon(const QString &path) { setStateIcon(false, Disabled, path); }
void CPushButton::SetCheckedNormalIcon(const QString &path) { setStateIcon(true, Normal, path); }
void CPushButton::SetCheckedHoverIcon(const QString &path) { setStateIcon(true, Hover, path); }
void CPushButton::SetCheckedPressedIcon(const QString &path) { setStateIcon(true, Pressed, path); }
void CPushButton::SetCheckedDisabledIcon(const QString &path) { setStateIcon(true, Disabled, path); }

QSize CPushButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    // The padding counts on both sides: a hint of 60 with a padding of 12 becomes 84.
    // applyExpand() and layouts both see this widened value.
    hint.rwidth() += 2 * m_textPadding;
    return hint;
}

QSize CPushButton::minimumSizeHint() const
{
    QSize hint = QPushButton::minimumSizeHint();
    hint.rwidth() += 2 * m_textPadding;
    return hint;
}

bool CPushButton::event(QEvent *event)
{
    const bool result = QPushButton::event(event);
    switch (event->type()) {
    case QEvent::Enter:
        // Qt updates underMouse() before it delivers Enter and Leave, so the icon chosen here
        // already fits the new state.
        updateStateIcon();
        break;
    case QEvent::Leave:
        updateStateIcon();
        emit SignalMouseLeave();
        break;
    default:
        break;
    }
    return result;
}

void CPushButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    switch (event->type()) {
    case QEvent::EnabledChange:
        updateStateIcon();
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // Font and style both enter into the size hint, so the pinned width has to be measured
        // again.
        applyExpand();
        break;
    default:
        break;
    }
}

void CPushButton::setStateIcon(bool checked, IconState state, const QString &path)
{
    m_icons[checked ? 1 : 0][state] = stateIcon(path);
    // From here on the table decides the icon, and one set with plain setIcon() is replaced at the
    // next state change.
    m_hasStateIcons = true;
    updateStateIcon();
}

void CPushButton::updateStateIcon()
{
    // Without this check a button given its picture through setIcon() would lose it to an empty
    // table entry at the first hover or click.
    if (!m_hasStateIcons)
        return;
    // The order of the tests is the priority: a disabled button shows the disabled picture even
    // under the mouse, and a pressed one shows pressed rather than hover.
    IconState state = Normal;
    if (!isEnabled())
        state = Disabled;
    else if (isDown())
        state = Pressed;
    else if (underMouse())
        state = Hover;
    const int checked = isChecked() ? 1 : 0;
    QIcon icon = m_icons[checked][state];
    // For a checked button under the mouse the search runs from checked hover to checked normal to
    // unchecked normal. If all three are null, the button shows no icon.
    if (icon.isNull())
        icon = m_icons[checked][Normal];
    if (icon.isNull())
        icon = m_icons[0][Normal];
    setIcon(icon);
}

void CPushButton::applyExpand()
{
    if (!m_expand)
        return;
    // With limits of 60 and 120, a hint of 150 gives 120 and a hint of 40 gives 60. The hint does
    // not depend on the limits set below, so a shorter text makes the button narrower again.
    const int wanted = qBound(m_expandMinWidth, sizeHint().width(), m_expandMaxWidth);
    setMinimumWidth(wanted);
    setMaximumWidth(wanted);
}

} // namespace Lumafold
