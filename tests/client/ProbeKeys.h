#pragma once

// A key the user presses while the client waits for the platform, queued as
// the window system queues a real press; the filter notes each first
// delivery of it. No widget of the client acts on the key.

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QSet>
#include <qpa/qwindowsysteminterface.h>

#include <functional>
#include <utility>

class ProbeKeys : public QObject
{
public:
    explicit ProbeKeys(std::function<void()> delivered) : m_delivered(std::move(delivered)) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F35
            && !m_seen.contains(event)) {
            m_seen.insert(event);
            m_delivered();
        }
        return QObject::eventFilter(watched, event);
    }
    static void press(QWindow *window)
    {
        // Queued as the window system queues a real press.
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
        QWindowSystemInterface::handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_F35, Qt::NoModifier);
    }

private:
    std::function<void()> m_delivered;
    QSet<QEvent *> m_seen;
};
