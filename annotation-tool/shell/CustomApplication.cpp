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

CustomApplication::~CustomApplication()
{
    if (m_saveSettings)
        SaveSettingValues();
}

bool CustomApplication::notify(QObject *receiver, QEvent *event)
{
    if (m_hotKeys && receiver && event) {
        const QEvent::Type type = event->type();
        if ((type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::Resize)
            && qstrcmp(receiver->metaObject()->className(), "QWidgetWindow") == 0) {
            if (type == QEvent::KeyPress)
                m_hotKeys->On_KeyPress(static_cast<QKeyEvent *>(event));
            else if (type == QEvent::KeyRelease)
                m_hotKeys->On_KeyRelease(static_cast<QKeyEvent *>(event));
            else if (m_repaint)
                m_repaint();
        }
    }
    return QApplication::notify(receiver, event);
}
