#pragma once

#include <QObject>
#include <QSet>

#include <mutex>

class QEvent;

// Which keys the user holds down right now, for decisions taken at a mouse
// press ("Shift held: delete in later frames too", "the match-point key
// held: search near points"). Keys are Qt key codes, so any key can be a
// hot key. The application feeds it every key press and release it sees;
// Shift, Ctrl and Alt are asked of the window system at the moment of the
// question, so a modifier pressed outside the tool still counts. Losing the
// focus forgets every held key: their releases go to another program.
class KeyStateTracker : public QObject
{
public:
    static KeyStateTracker *Instance();

    // Watches the application's key events and focus (installed once by the
    // program or a test; harmless when repeated).
    static void Install();

    // Feed by hand (the application's notify, tests).
    void KeyPressed(int key);
    void KeyReleased(int key);
    void Clear();

    // Held now: a Qt key code (Qt::Key_Space, Qt::Key_F9 ...). Qt::Key_Shift,
    // Qt::Key_Control and Qt::Key_Alt ask the window system.
    bool IsKeyDown(int key) const;
    static bool IsShiftDown() { return Instance()->IsKeyDown(Qt::Key_Shift); }
    static bool IsControlDown() { return Instance()->IsKeyDown(Qt::Key_Control); }
    static bool IsAltDown() { return Instance()->IsKeyDown(Qt::Key_Alt); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyStateTracker() = default;

    mutable std::mutex m_mutex;
    QSet<int> m_held;
    bool m_installed = false;
};
