#pragma once

#include "HotKeyCodes.h"

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

// The main window's hot keys: the key table read from the settings and the
// matching of every key press of the tool's top-level windows against it.
// A match becomes Sig_CalibHotKey(index) for the canvas, except the two
// file-stepping keys, which go to the task list; keys outside the table (or
// from row 26 on) also go out as Sig_KeyPress with the bare key code.
class HotKeyDispatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPrevFileIndex = 21;
    static constexpr int kNextFileIndex = 22;

    // The main window: its last focused widget, like the focus of the
    // whole application, decides whether a key is typed into a text field.
    explicit HotKeyDispatcher(QWidget *mainWindow, QObject *parent = nullptr);

    void SetHotKeyTable(const HotKeyCodeTable &table) { m_table = table; }
    const HotKeyCodeTable &HotKeyTable() const { return m_table; }

    // -1 for no event or a key typed into a text field, a combo box's editor,
    // a dialog or a popup; else dispatches and gives 1.
    int On_KeyPress(QKeyEvent *event);
    // -1 for no event or a text field, else Sig_KeyRelease(bare key) and 1.
    int On_KeyRelease(QKeyEvent *event);
    void DispatchHotKey(Qt::KeyboardModifiers modifiers, int key);

public slots:
    // Copies the hot keys out of the global settings under the settings
    // lock and rebuilds the table; always true.
    bool On_ReadHotKeyConfig();

signals:
    void Sig_CalibHotKey(int nKey);
    void Sig_KeyPress(int nKey);
    void Sig_KeyRelease(int nKey);
    void Sig_PlayPrevFile();
    void Sig_PlayNextFile();

private:
    bool typingInTextField() const;

    QPointer<QWidget> m_mainWindow;
    HotKeyCodeTable m_table{};
};
