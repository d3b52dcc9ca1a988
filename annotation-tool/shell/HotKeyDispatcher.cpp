#include "HotKeyDispatcher.h"

#include "SettingsStore.h"

#include <QKeyEvent>
#include <QWidget>

HotKeyDispatcher::HotKeyDispatcher(QWidget *mainWindow, QObject *parent)
    : QObject(parent)
    , m_mainWindow(mainWindow)
{
}

bool HotKeyDispatcher::On_ReadHotKeyConfig()
{
    clsHotKeyValues hotKeys;
    {
        LockedSettingValues settings;
        hotKeys = settings->stHotKey;
    }
    m_table = BuildHotKeyCodeTable(hotKeys);
    return true;
}

bool HotKeyDispatcher::typingInTextField() const
{
    const QWidget *focus = m_mainWindow ? m_mainWindow->focusWidget() : nullptr;
    if (!focus)
        return false;
    // Exactly these classes: their subclasses do not stop the hot keys.
    const char *className = focus->metaObject()->className();
    return qstrcmp(className, "QLineEdit") == 0 || qstrcmp(className, "QTextEdit") == 0;
}

int HotKeyDispatcher::On_KeyPress(QKeyEvent *event)
{
    if (!event || typingInTextField())
        return -1;
    DispatchHotKey(event->modifiers(), event->key());
    return 1;
}

int HotKeyDispatcher::On_KeyRelease(QKeyEvent *event)
{
    if (!event || typingInTextField())
        return -1;
    emit Sig_KeyRelease(event->key());
    return 1;
}

void HotKeyDispatcher::DispatchHotKey(Qt::KeyboardModifiers modifiers, int key)
{
    const int code = int(modifiers) + key;
    int index = kHotKeyCount;
    for (int i = 0; i < kHotKeyCount; ++i) {
        if (m_table[size_t(i)] == code) {
            index = i;
            break;
        }
    }
    if (index == kPrevFileIndex)
        emit Sig_PlayPrevFile();
    else if (index == kNextFileIndex)
        emit Sig_PlayNextFile();
    else if (index < kHotKeyCount)
        emit Sig_CalibHotKey(index);

    // Alternate keys, whatever the table gave: the first that fits counts once more.
    // In 64 bits: a saturated entry plus a modifier must not overflow.
    const qint64 wide = code;
    const qint64 shift = Qt::ShiftModifier;
    const qint64 alt = Qt::AltModifier;
    auto entry = [this](int i) { return qint64(m_table[size_t(i)]); };
    if (wide == entry(0) + alt || wide == entry(0) + shift)
        emit Sig_CalibHotKey(0);
    else if (wide == entry(27) + shift)
        emit Sig_CalibHotKey(27);
    else if (wide == entry(6) + shift)
        emit Sig_CalibHotKey(6);
    else if (wide == entry(26) + shift || wide == entry(26) + alt || wide == qint64(Qt::Key_F9))
        emit Sig_CalibHotKey(26);

    if (index >= 26)
        emit Sig_KeyPress(key);
}
