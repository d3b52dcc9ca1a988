#include "hub/AISignalStation.h"

#include "hub/CDataCenter.h"
#include "hub/CMarkBaseWidget.h"
#include "hub/ShowMessageTip.h"

#include "TalveroCore.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Whether a modal dialog keeps input from the pane's window: an application
// modal one blocks every other window, a window modal one its owners' windows.
bool blockedByModalDialog(const QWidget *pane)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !pane)
        return false;
    const QWidget *paneWindow = pane->window();
    if (modal == paneWindow)
        return false;
    if (modal->windowModality() != Qt::WindowModal)
        return true;
    for (QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner->window() == paneWindow)
            return true;
    }
    return false;
}

// Whether another window of the client than the pane's has the focus (a
// native child of the pane's window counts as that window).
bool focusElsewhere(const QWidget *pane, const QWindow *focus)
{
    if (!focus)
        return false;
    const QWindow *paneWindow = pane->window()->windowHandle();
    for (const QWindow *w = focus; w; w = w->parent()) {
        if (w == paneWindow)
            return false;
    }
    return true;
}

// Whether the pane may hold the keyboard now: the client is unlocked, the
// pane is on screen, no modal dialog keeps input from its window, and no
// other window of the client has the focus (a dialog that is not modal, the
// lock screen). With no focus window at all the client is in the background.
bool mayHoldKeyboard(const QWidget *pane)
{
    if (!pane || !pane->isVisible() || CDataCenter::instance()->getLockState() != LOCK_STATE_UNLOCKED)
        return false;
    return !blockedByModalDialog(pane) && !focusElsewhere(pane, QGuiApplication::focusWindow());
}

} // namespace

AISignalStation::AISignalStation()
    : QObject(nullptr)
{
    // A deletion announced off the GUI thread reaches its screens queued.
    qRegisterMetaType<DeletedTag>("DeletedTag");
    connectCore();
    // A grab sends every key to the pane, whatever window has the focus: so
    // the pane yields it while another window of the client has the focus
    // and takes it back when its own window has it again.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &AISignalStation::onFocusWindowChanged);
}

void AISignalStation::connectCore()
{
    TalveroCore *core = CDataCenter::instance()->getCore();
    if (!core || m_connectedCore == core)
        return;
    connect(core, &TalveroCore::signalFinishExportData, this, &AISignalStation::onFinishExportData,
            Qt::QueuedConnection);
    m_connectedCore = core;
}

void AISignalStation::setKeyboardOwner(CMarkBaseWidget *pane)
{
    QObject *paneObject = dynamic_cast<QObject *>(pane);
    if (m_keyboardOwnerGuard && m_keyboardOwnerGuard != paneObject)
        m_keyboardOwnerGuard->removeEventFilter(this);
    m_keyboardOwner = pane;
    m_keyboardOwnerGuard = paneObject;
    if (!paneObject)
        return;
    paneObject->installEventFilter(this);
    // A pane that takes the keyboard under an open dialog (shown behind it,
    // or from one of the dialog's answers) gives the grab back at once and
    // takes it when the dialog closes. (A pane that is not shown yet takes
    // the keyboard when it is.)
    auto *paneWidget = qobject_cast<QWidget *>(paneObject);
    if (paneWidget && paneWidget->isVisible() && !mayHoldKeyboard(paneWidget))
        pane->releaseKeyboardFocus();
}

CMarkBaseWidget *AISignalStation::keyboardOwner() const
{
    // A pane that was destroyed while stored is gone from the guard.
    return m_keyboardOwnerGuard ? m_keyboardOwner : nullptr;
}

void AISignalStation::regrabKeyboard()
{
    CMarkBaseWidget *pane = keyboardOwner();
    if (!pane)
        return;
    // Called by the unlock before the lock state returns to unlocked: only
    // the dialogs and the focus count here.
    auto *paneWidget = qobject_cast<QWidget *>(m_keyboardOwnerGuard.data());
    if (paneWidget && paneWidget->isVisible()
        && (blockedByModalDialog(paneWidget) || focusElsewhere(paneWidget, QGuiApplication::focusWindow())))
        return;
    pane->grabKeyboardFocus();
}

void AISignalStation::releaseKeyboard()
{
    if (CMarkBaseWidget *pane = keyboardOwner())
        pane->releaseKeyboardFocus();
}

bool AISignalStation::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_keyboardOwnerGuard && m_keyboardOwner) {
        if (event->type() == QEvent::WindowBlocked) {
            m_keyboardOwner->releaseKeyboardFocus();
        } else if (event->type() == QEvent::WindowUnblocked) {
            // The lock screen is such a dialog too: after it the unlock
            // gives the keyboard back, not its close.
            if (mayHoldKeyboard(qobject_cast<QWidget *>(watched)))
                m_keyboardOwner->grabKeyboardFocus();
        }
    }
    return QObject::eventFilter(watched, event);
}

void AISignalStation::onFocusWindowChanged(QWindow *focus)
{
    CMarkBaseWidget *pane = keyboardOwner();
    auto *paneWidget = qobject_cast<QWidget *>(m_keyboardOwnerGuard.data());
    if (!pane || !paneWidget || !focus)
        return;
    if (focusElsewhere(paneWidget, focus))
        pane->releaseKeyboardFocus();
    else if (mayHoldKeyboard(paneWidget))
        pane->grabKeyboardFocus();
}

void AISignalStation::onFinishExportData(bool IsSucc, QString msg)
{
    ShowMessageTip::instance()->showMessage(IsSucc ? 0 : 1, msg);
}
