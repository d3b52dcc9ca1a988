/*
 * Turns the key events of a read-only line edit into one hot key, kept as a Qt key code and as
 * text. The event filter passes each press and release to its handler: a press builds the pending
 * key and its text, the release decides whether they are committed, dropped or ignored. The
 * committed pair changes only on such a release, on Backspace or through SetHotKey, and refusals
 * fall back to it. A new combination is announced by signal before it is committed, so that a
 * listener can still call OnKeyConflict.
 */
#include "CHotKeyEdit.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegExp>
#include <QRegExpValidator>
#include <QTimerEvent>
#include <QToolTip>

namespace {

const int kTipMs = 3000;

QString conflictText()
{
    return QStringLiteral("快捷键冲突");
}

bool isModifierKey(int key)
{
    // The Meta key is not counted here, so pressing it ends in the branch for unsupported keys.
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt;
}

// The name a key adds to the typed text; empty for keys the table does not
// name (digits, Backspace and unnamed keys are decided by the caller).
QString keyName(int key)
{
    // The spelling matters beyond display, since a release compares the typed text with the
    // committed text to see whether anything changed.
    switch (key) {
    case Qt::Key_Return: return QStringLiteral("Return");
    case Qt::Key_Escape: return QStringLiteral("Esc");
    case Qt::Key_Home: return QStringLiteral("Home");
    case Qt::Key_End: return QStringLiteral("End");
    case Qt::Key_Insert: return QStringLiteral("Ins");
    case Qt::Key_Delete: return QStringLiteral("Del");
    case Qt::Key_PageUp: return QStringLiteral("PageUp");
    case Qt::Key_PageDown: return QStringLiteral("PageDown");
    case Qt::Key_Left: return QStringLiteral("Left");
    case Qt::Key_Right: return QStringLiteral("Right");
    case Qt::Key_Up: return QStringLiteral("Up");
    case Qt::Key_Down: return QStringLiteral("Down");
    default: break;
    }
    // Qt's codes for A to Z are the character codes of the capital letters, so the key converts
    // directly and the text is upper case whether or not Shift is held.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return QString(QChar(key));
    // The function keys have consecutive codes: Key_F5 - Key_F1 + 1 is 5, which gives "F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
    return QString();
}

} // namespace

CHotKeyEdit::CHotKeyEdit(QWidget *parent)
    : QWidget(parent)
    , m_pLineEdit(new QLineEdit(this))
{
    m_pLineEdit->setObjectName(QStringLiteral("m_pLineEdit"));
    // The text changes only through setText; typed characters must not get in by themselves.
    m_pLineEdit->setReadOnly(true);
    m_pLineEdit->setContextMenuPolicy(Qt::NoContextMenu);
    m_pLineEdit->setValidator(new QRegExpValidator(
        QRegExp(QStringLiteral("^[0-9a-zA-Z,.?:;!-s][0-9a-zA-Z,.?:;!-s_]{1,64}[0-9a-zA-Z,.?:;!-s]$"), Qt::CaseSensitive),
        m_pLineEdit));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pLineEdit);
    // The line edit has the keyboard focus, so its key events have to be caught before it handles
    // them.
    m_pLineEdit->installEventFilter(this);
}

// Sets the committed, pending and shown state together, so a later release has nothing left over
// to commit. Key 0 gives an empty text and thus an empty field. No signal is sent.
void CHotKeyEdit::SetHotKey(int nKey)
{
    m_nCommittedKey = nKey;
    m_nPendingKey = nKey;
    m_strCommittedText = QKeySequence(nKey).toString(QKeySequence::NativeText);
    m_strTypedText = m_strCommittedText;
    m_strShownText = m_strCommittedText;
    m_pLineEdit->setText(m_strCommittedText);
}

// Meant to be called from a listener of Sig_NewHotKey, while the release that sent the signal is
// still being handled.
bool CHotKeyEdit::OnKeyConflict()
{
    RevertToCommitted();
    m_pLineEdit->setText(m_strCommittedText);
    ShowTip(conflictText(), true);
    return true;
}

QChar CHotKeyEdit::DigitOfScanCode(quint32 nativeScanCode)
{
    // evdev numbers the top row KEY_1 = 2 ... KEY_9 = 10, KEY_0 = 11; X11 and
    // Wayland key codes are those plus 8. Platforms without scan codes give 0.
    if (nativeScanCode < 8)
        return QChar();
    // The test above keeps this unsigned subtraction from wrapping round.
    const quint32 evdev = nativeScanCode - 8;
    // Scan code 10 becomes 2 and gives '1', 18 becomes 10 and gives '9'; zero follows nine on the
    // keyboard and so needs its own case.
    if (evdev >= 2 && evdev <= 10)
        return QChar('1' + static_cast<int>(evdev - 2));
    if (evdev == 11)
        return QChar('0');
    return QChar();
}

bool CHotKeyEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pLineEdit) {
        if (event->type() == QEvent::KeyPress) {
            OnKeyPress(static_cast<QKeyEvent *>(event));
            // Returning true stops the event here, so even Tab is taken as a key to capture and
            // does not move the focus.
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            OnKeyRelease(static_cast<QKeyEvent *>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CHotKeyEdit::timerEvent(QTimerEvent *event)
{
    // Other timers of this object belong to the base class and must still reach it.
    if (event->timerId() != m_nTipTimerId) {
        QWidget::timerEvent(event);
        return;
    }
    QToolTip::hideText();
    // A timer started with startTimer repeats until it is killed; the id then goes back to 0,
    // which stands for no running timer.
    killTimer(m_nTipTimerId);
    m_nTipTimerId = 0;
}

// Rebuilds the combination from nothing on every press, using the modifiers the event reports, so
// no state from an earlier press is carried on. Each refusal that restores the committed text and
// key makes the following release do nothing.
void CHotKeyEdit::OnKeyPress(QKeyEvent *event)
{
    qDebug().noquote() << QStringLiteral("evKey->key()=%1; evKey->modifiers()=%2; evKey->text()=%3; "
                                         "evKey->nativeModifiers()=%4; evKey->count()=%5; evKey->nativeVirtualKey()=%6")
                              .arg(QString::number(event->key(), 16),
                                   QString::number(static_cast<int>(event->modifiers()), 16), event->text(),
                                   QString::number(event->nativeModifiers(), 16), QString::number(event->count(), 16),
                                   QString::number(event->nativeVirtualKey(), 16));
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    m_nPendingKey = 0;
    m_strTypedText.clear();
    // The fixed order Ctrl, Alt, Shift gives a combination the same text however its modifiers
    // were pressed. Ctrl+Shift+S becomes "Ctrl+Shift+S" with the code Qt::CTRL + Qt::SHIFT +
    // Qt::Key_S.
    if (modifiers & Qt::ControlModifier) {
        m_strTypedText += QStringLiteral("Ctrl+");
        m_nPendingKey += Qt::CTRL;
    }
    if (modifiers & Qt::AltModifier) {
        m_strTypedText += QStringLiteral("Alt+");
        m_nPendingKey += Qt::ALT;
    }
    if (modifiers & Qt::ShiftModifier) {
        m_strTypedText += QStringLiteral("Shift+");
        m_nPendingKey += Qt::SHIFT;
    }
    m_nPendingKey += key;

    // The test for Z and Y compares the whole modifier text, so only plain Ctrl+Z and Ctrl+Y are
    // refused; Ctrl+Shift+Z goes on to the last branch and is accepted.
    if (isModifierKey(key)) {
        // Only the modifiers so far.
    } else if (key == Qt::Key_Space
               || (m_strTypedText == QLatin1String("Ctrl+") && (key == Qt::Key_Z || key == Qt::Key_Y))) {
        // Space drags the picture, Ctrl+Z and Ctrl+Y undo and redo.
        ShowTip(conflictText(), true);
    } else if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // A digit needs at least one modifier: Ctrl+5 is accepted, 5 alone is not.
        if (!m_strTypedText.isEmpty()) {
            m_strTypedText += QChar(key);
        } else {
            m_strTypedText = m_strCommittedText;
            m_nPendingKey = m_nCommittedKey;
            ShowTip(QStringLiteral("不能是单纯的数字"), false);
        }
    } else if (key == Qt::Key_Backspace) {
        // Clearing takes effect on the press. Typed and committed text are then both empty, so the
        // release finds no change and sends no signal.
        m_strTypedText.clear();
        m_strCommittedText.clear();
        m_nPendingKey = 0;
        m_nCommittedKey = 0;
        m_pLineEdit->setText(QString());
    } else {
        QString name = keyName(key);
        if (name.isEmpty()) {
            // With Shift held, a top-row key can arrive as its symbol, such as '!' for 1, which
            // the table does not name. The scan code still tells the digit, so the text reads
            // "Shift+1", while the pending code keeps the key Qt reported.
            const QChar digit = DigitOfScanCode(event->nativeScanCode());
            if (!digit.isNull())
                name = digit;
        }
        if (!name.isEmpty()) {
            m_strTypedText += name;
        } else {
            m_strTypedText = m_strCommittedText;
            m_nPendingKey = m_nCommittedKey;
            ShowTip(QStringLiteral("不支持该快捷键"), true);
        }
    }
    // The release works on this copy; until then the line edit goes on showing its former text.
    m_strShownText = m_strTypedText;
}

void CHotKeyEdit::OnKeyRelease(QKeyEvent *event)
{
    // This also runs when Ctrl is let go after S in Ctrl+S. By then the combination is committed,
    // so reverting changes nothing.
    if (isModifierKey(event->key())) {
        // A modifier let go before the main key abandons the combination.
        RevertToCommitted();
    } else if (m_strShownText == m_strCommittedText) {
        return;
    } else if (m_strShownText.isEmpty()) {
        // A bare Space left nothing to show: the committed key stays.
        RevertToCommitted();
    } else {
        // A directly connected listener may call OnKeyConflict before this returns. Shown text and
        // pending key are then the committed ones again, and the lines below merely store the old
        // values once more.
        emit Sig_NewHotKey(this, m_nPendingKey, m_nCommittedKey);
        if (m_strShownText.endsWith(QLatin1Char('+'))) {
            // Modifiers only, as after a refused Ctrl+Space or Ctrl+Z.
            RevertToCommitted();
        } else {
            m_strCommittedText = m_strShownText;
            m_nCommittedKey = m_nPendingKey;
            m_strTypedText = m_strCommittedText;
        }
    }
    m_pLineEdit->setText(m_strShownText);
}

void CHotKeyEdit::RevertToCommitted()
{
    m_nPendingKey = m_nCommittedKey;
    m_strTypedText = m_strCommittedText;
    m_strShownText = m_strCommittedText;
}

void CHotKeyEdit::ShowTip(const QString &text, bool timed)
{
    // The tip is placed at the left edge of the field, half its height down.
    QToolTip::showText(m_pLineEdit->mapToGlobal(QPoint(0, m_pLineEdit->height() / 2)), text, m_pLineEdit);
    if (!timed)
        return;
    // The timer of an earlier tip must go first, or it would hide the new tip too soon.
    if (m_nTipTimerId != 0)
        killTimer(m_nTipTimerId);
    m_nTipTimerId = startTimer(kTipMs, Qt::CoarseTimer);
}
