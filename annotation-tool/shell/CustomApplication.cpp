/*
 * Lets the hot keys or the canvas repaint react to key and resize events of top-level windows
 * before Qt delivers them unchanged, and saves the settings on destruction unless that is switched
 * off.
 */
#include "CustomApplication.h"

#include "HotKeyDispatcher.h"
#include "SettingsStore.h"

#include <QKeyEvent>

CustomApplication::CustomApplication(int &argc, char **argv, const QString &applicationName)
    : QApplication(argc, argv)
    , m_applicationName(applicationName)
{
    setApplicationName(applicationName);
}

// This body runs before the QApplication base is destroyed, so the saving still has an application
// object.
CustomApplication::~CustomApplication()
{
    if (m_saveSettings)
        SaveSettingValues();
}

void RouteToolWindowEvent(HotKeyDispatcher *hotKeys, const std::function<void()> &repaint, QObject *receiver,
                          QEvent *event)
{
    // Without a dispatcher a resize does not repaint either.
    if (!hotKeys || !receiver || !event)
        return;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::Resize)
        return;
    // Every top-level window of the tool gets its events through one of
    // these first, so each key reaches the hot keys exactly once.
    if (qstrcmp(receiver->metaObject()->className(), "QWidgetWindow") != 0)
        return;
    if (type == QEvent::KeyPress)
        hotKeys->On_KeyPress(static_cast<QKeyEvent *>(event));
    else if (type == QEvent::KeyRelease)
        hotKeys->On_KeyRelease(static_cast<QKeyEvent *>(event));
    else if (repaint)
        repaint();
}

bool CustomApplication::notify(QObject *receiver, QEvent *event)
{
    // Routed first because delivery may delete the receiver. The dispatcher's QPointer reads null
    // once it is destroyed.
    RouteToolWindowEvent(m_hotKeys, m_repaint, receiver, event);
    return QApplication::notify(receiver, event);
}
