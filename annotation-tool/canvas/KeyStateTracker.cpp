/*
 * Answers whether a key is down from two sources: a set of held keys, filled by an
 * application-wide event filter, and for modifiers the window system's present state. Install
 * connects the filter and the focus handling to the single instance. A mutex guards the set and
 * the installed flag.
 */
#include "KeyStateTracker.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

KeyStateTracker *KeyStateTracker::Instance()
{
    static KeyStateTracker *tracker = new KeyStateTracker;
    return tracker;
}

// Without an application object it returns before the flag is set, so a later call can still
// install. The flag is tested and set under one lock, so a repeated call adds no second filter or
// connection.
void KeyStateTracker::Install()
{
    KeyStateTracker *tracker = Instance();
    QCoreApplication *application = QCoreApplication::instance();
    if (!application)
        return;
    {
        std::lock_guard<std::mutex> lock(tracker->m_mutex);
        if (tracker->m_installed)
            return;
        tracker->m_installed = true;
    }
    application->installEventFilter(tracker);
    if (auto *gui = qobject_cast<QGuiApplication *>(application)) {
        QObject::connect(gui, &QGuiApplication::applicationStateChanged, tracker, [tracker](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                tracker->Clear();
        });
    }
}

void KeyStateTracker::KeyPressed(int key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.insert(key);
}

void KeyStateTracker::KeyReleased(int key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.remove(key);
}

void KeyStateTracker::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held.clear();
}

// The held set is asked first; a modifier not found there is then looked up in the window system,
// after the lock is released. Key 0 is never down, so an unset hot key matches nothing.
bool KeyStateTracker::IsKeyDown(int key) const
{
    if (key == 0)
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_held.contains(key))
            return true;
    }
    Qt::KeyboardModifier modifier = Qt::NoModifier;
    switch (key) {
    case Qt::Key_Shift:
        modifier = Qt::ShiftModifier;
        break;
    case Qt::Key_Control:
        modifier = Qt::ControlModifier;
        break;
    case Qt::Key_Alt:
        modifier = Qt::AltModifier;
        break;
    case Qt::Key_Meta:
        modifier = Qt::MetaModifier;
        break;
    default:
        return false;
    }
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(modifier);
}

// Auto-repeat events are ignored, since a repeated release would drop a key that is still held.
// The filter only listens: the base class returns false and the event goes on to its receiver.
bool KeyStateTracker::eventFilter(QObject *watched, QEvent *event)
{
    // Every key event passes the application's filter once per receiver on
    // its way up; counting it once per event is enough for a held set.
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!keyEvent->isAutoRepeat())
            KeyPressed(keyEvent->key());
        break;
    }
    case QEvent::KeyRelease: {
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        if (!keyEvent->isAutoRepeat())
            KeyReleased(keyEvent->key());
        break;
    }
    case QEvent::ApplicationDeactivate:
        Clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
