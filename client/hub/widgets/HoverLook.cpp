#include "hub/widgets/HoverLook.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

HoverLook::HoverLook(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    widget->installEventFilter(this);
}

namespace {

// The leave a widget missed, as HoverLook posts it.
class MissedLeave : public QEvent
{
public:
    MissedLeave()
        : QEvent(QEvent::Leave)
    {
    }
};

} // namespace

HoverLook *HoverLook::sendMissingLeaves(QWidget *widget)
{
    auto *look = new HoverLook(widget);
    look->m_sendLeaves = true;
    return look;
}

bool HoverLook::pointerIsOver() const
{
    if (!m_widget || !m_widget->isVisible())
        return false;
    // Under a modal dialog of another window the widget takes no input.
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->window() != m_widget->window())
        return false;
    const QPoint at = QCursor::pos();
    if (!m_widget->rect().contains(m_widget->mapFromGlobal(at)))
        return false;
    QWidget *top = QApplication::widgetAt(at);
    return top && (top == m_widget || m_widget->isAncestorOf(top));
}

void HoverLook::refresh()
{
    const bool over = pointerIsOver();
    // A widget with its own enter handler takes its look on its enter only;
    // the watch only takes away a look whose leave never came.
    if (over && m_sendLeaves)
        return;
    setHovered(over);
}

void HoverLook::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    // While the look is on, every move of the pointer may be the one that
    // leaves the widget without a leave event.
    if (hovered)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    if (!hovered && m_sendLeaves && !m_inLeave && m_widget && !m_leavePending) {
        m_leavePending = true;
        QCoreApplication::postEvent(m_widget, new MissedLeave);
    }
    emit hoveredChanged(hovered);
}

bool HoverLook::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget) {
        switch (event->type()) {
        case QEvent::Enter:
            // The pointer came: the event says so (a test sends it too).
            m_leavePending = false;
            setHovered(true);
            break;
        case QEvent::Leave:
            if (dynamic_cast<MissedLeave *>(event)) {
                // Stale when a leave or an enter came in between, or when
                // the pointer is back over the widget.
                const bool stale = !m_leavePending || pointerIsOver();
                m_leavePending = false;
                if (stale) {
                    if (pointerIsOver())
                        setHovered(true);
                    return true;
                }
            } else {
                m_leavePending = false;
            }
            m_inLeave = true;
            setHovered(false);
            m_inLeave = false;
            break;
        case QEvent::Hide:
            setHovered(false);
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            refresh();
            break;
        default:
            break;
        }
    } else if (m_hovered && event->type() == QEvent::MouseMove && event->spontaneous() && !pointerIsOver()) {
        setHovered(false);
    }
    return QObject::eventFilter(watched, event);
}
