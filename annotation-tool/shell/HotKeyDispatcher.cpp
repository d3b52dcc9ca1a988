#include "HotKeyDispatcher.h"

#include "SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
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

namespace {

// Widgets that take typed text: a key there is a character, not a command.
// Subclasses count too (a combo box's editor is a QLineEdit of its own).
bool takesText(const QWidget *widget)
{
    if (!widget)
        return false;
    if (widget->inherits("QLineEdit") || widget->inherits("QTextEdit") || widget->inherits("QPlainTextEdit")
        || widget->inherits("QAbstractSpinBox") || widget->inherits("QKeySequenceEdit"))
        return true;
    const auto *combo = qobject_cast<const QComboBox *>(widget);
    return combo && combo->isEditable();
}

} // namespace

bool HotKeyDispatcher::typingInTextField() const
{
    // Keys of another window than the main window are that window's: a path
    // typed into the file chooser must not delete, lock or switch tools.
    // Modal boxes and dialogs (file choosers, settings, the ID editor) and
    // open popups have the keys; floating docks and the template list (a
    // tool window beside the canvases) belong to the main window.
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return true;
    const QWidget *active = QApplication::activeWindow();
    if (qobject_cast<const QDialog *>(active) && active->windowType() != Qt::Tool)
        return true;
    if (takesText(QApplication::focusWidget()))
        return true;
    // The main window's last focused widget, as it keeps it while another
    // top-level window of the tool is active.
    return takesText(m_mainWindow ? m_mainWindow->focusWidget() : nullptr);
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
