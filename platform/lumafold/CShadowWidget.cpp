/*
 * Draws a soft border around another widget from a separate top-level window. setWidget() installs
 * this object as an event filter on the target and on the target's window; the events it picks
 * out, and setAutoShow(), lead to follow(), which hides the shadow or places it at
 * shadowGeometry() and shows it. paintEvent() then strokes the margin around the target ring by
 * ring. Whether the window system blends is kept in g_blends, which all shadows of the process
 * share.
 */
#include "CShadowWidget.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

namespace Lumafold {

namespace {

// 1 or 0 once known.
int g_blends = -1;

// On X11 blending takes a compositing manager (the owner of _NET_WM_CM_S<n>);
// without one the shadow's soft edge would show as a black band.
bool askWindowSystem()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    int screen = 0;
    // xcb_connect returns an object even when it fails, so the error is asked for separately and
    // xcb_disconnect runs on both paths.
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    bool owned = false;
    if (!xcb_connection_has_error(connection)) {
        const std::string name = "_NET_WM_CM_S" + std::to_string(screen);
        // The 1 is only_if_exists: a name nobody has interned comes back as XCB_ATOM_NONE instead
        // of being created, and then there can be no owner to ask for.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.c_str()), nullptr);
        if (atom && atom->atom != XCB_ATOM_NONE) {
            xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
                connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
            owned = owner && owner->owner != XCB_NONE;
            std::free(owner);
        }
        std::free(atom);
    }
    xcb_disconnect(connection);
    return owned;
}

} // namespace

bool CShadowWidget::windowSystemBlends()
{
    if (g_blends < 0)
        g_blends = askWindowSystem() ? 1 : 0;
    return g_blends == 1;
}

void CShadowWidget::setWindowSystemBlends(bool blends)
{
    g_blends = blends ? 1 : 0;
}

CShadowWidget::CShadowWidget(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                          | Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
}

CShadowWidget::~CShadowWidget()
{
    // Both pointers are QPointers and turn null when their widget is destroyed, so only living
    // widgets are touched here.
    if (m_target)
        m_target->removeEventFilter(this);
    if (m_targetWindow && m_targetWindow != m_target)
        m_targetWindow->removeEventFilter(this);
}

void CShadowWidget::setWidget(QWidget *target, int shadowWidth)
{
    if (m_target)
        m_target->removeEventFilter(this);
    if (m_targetWindow && m_targetWindow != m_target)
        m_targetWindow->removeEventFilter(this);
    m_target = target;
    // window() returns the widget itself when the target is top-level; the inequality tests then
    // keep the second install and removal from running on the same object.
    m_targetWindow = target ? target->window() : nullptr;
    m_shadowWidth = qMax(0, shadowWidth);
    if (m_target)
        m_target->installEventFilter(this);
    // A child target moves with its window, which the shadow must hear of too.
    if (m_targetWindow && m_targetWindow != m_target)
        m_targetWindow->installEventFilter(this);
    follow();
}

void CShadowWidget::setShadowMode(int mode)
{
    m_mode = mode;
    update();
}

void CShadowWidget::setAutoShow(bool on)
{
    m_autoShow = on;
    follow();
}

QRect CShadowWidget::shadowGeometry() const
{
    if (!m_target)
        return QRect();
    const QRect target(m_target->mapToGlobal(QPoint(0, 0)), m_target->size());
    // A target at (100, 100) of 200 x 50 with a shadow width of 10 gives (90, 90) of 220 x 70.
    return target.adjusted(-m_shadowWidth, -m_shadowWidth, m_shadowWidth, m_shadowWidth);
}

bool CShadowWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_target || watched == m_targetWindow) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            follow();
            break;
        default:
            break;
        }
    }
    // The filter only observes: the event is passed on, so the target still handles it.
    return QWidget::eventFilter(watched, event);
}

void CShadowWidget::follow()
{
    if (!m_autoShow)
        return;
    // isVisible() stays true for a minimized window, hence the separate test.
    if (!m_target || !m_target->isVisible() || m_target->isMinimized() || !windowSystemBlends()) {
        hide();
        return;
    }
    setGeometry(shadowGeometry());
    if (!isVisible()) {
        // Owners may have replaced the flags (a tool window that ignores
        // input); without the frameless hint the window manager would give
        // the shadow a title bar and a frame of its own.
        const Qt::WindowFlags bare = Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
        // setWindowFlags() hides a visible widget, so the flags are settled while the shadow is
        // still hidden, before show().
        if ((windowFlags() & bare) != bare)
            setWindowFlags(windowFlags() | bare);
        show();
        // Stay just below the target's window.
        if (m_targetWindow && m_targetWindow->isWindow())
            m_targetWindow->raise();
    }
}

void CShadowWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    if (m_shadowWidth <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = QRectF(rect()).adjusted(m_shadowWidth, m_shadowWidth, -m_shadowWidth, -m_shadowWidth);
    // Rings from the target's edge outwards, fading to nothing.
    for (int i = 0; i < m_shadowWidth; ++i) {
        // With mode 1 and a width of 10, ring 0 has fade 1 and alpha 0.12, ring 5 has fade 0.5 and
        // alpha 0.03.
        const qreal fade = m_mode == 0 ? 1.0 : 1.0 - qreal(i) / m_shadowWidth;
        QColor colour = m_colour;
        colour.setAlphaF(0.12 * fade * fade);
        painter.setPen(QPen(colour, 1.0));
        // The half pixel centres the one-pixel pen, so ring i covers the distance from i to i + 1
        // and the last ring ends at the widget's border.
        const qreal grow = i + 0.5;
        painter.drawRoundedRect(inner.adjusted(-grow, -grow, grow, grow), 2 + i, 2 + i);
    }
}

} // namespace Lumafold
