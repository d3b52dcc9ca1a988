/*
 * Holds the keyboard for the page while it is shown and turns key events into actions of the page
 * and its pane. The event filter takes the keyboard on show and gives it up on hide, and the
 * signal station is told who owns it. Each key event first passes the modifier state to the pane;
 * a press is then mapped to an action by markkeys, and the hand key is handled apart from that
 * because it acts for as long as it is held.
 */
#include "picture-marking/CActiveLearnMarkWidget.h"

#include "hub/AISignalStation.h"
#include "hub/CDataCenter.h"
#include "hub/ClientConstants.h"
#include "mark-editing/CActiveLearnCutPictureWidget.h"
#include "picture-marking/MarkPageKeys.h"

#include "Tarnet.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

// ---- Keyboard ------------------------------------------------------------------------------

void CActiveLearnMarkWidget::takeKeyboard()
{
    // A page shown while the client is locked must not pull the keyboard away from the lock.
    if (CDataCenter::instance()->getLockState() != LOCK_STATE_UNLOCKED)
        return;
    grabKeyboardFocus();
    if (m_signalStation)
        m_signalStation->setKeyboardOwner(this);
}

void CActiveLearnMarkWidget::giveUpKeyboard()
{
    releaseKeyboardFocus();
    // Another widget may have registered itself in the meantime; its entry has to stay.
    if (m_signalStation && m_signalStation->keyboardOwner() == this)
        m_signalStation->setKeyboardOwner(nullptr);
}

void CActiveLearnMarkWidget::sendModifierState(Qt::KeyboardModifiers modifiers)
{
    const markkeys::Case keyCase = markkeys::caseOf(modifiers);
    if (keyCase == markkeys::Case::Ctrl)
        TARNET_LOG(TARNET_INFO, kModule, "Press Ctrl");
    else
        TARNET_LOG(TARNET_INFO, kModule, "Release Ctrl");
    // Both flags are sent on each key event, so at most one is set, and a state that went stale
    // while keys went elsewhere is put right by the next key.
    pane()->setPressCtrl(keyCase == markkeys::Case::Ctrl);
    pane()->setPressKey(keyCase == markkeys::Case::Shift);
}

void CActiveLearnMarkWidget::keyPressEvent(QKeyEvent *event)
{
    sendModifierState(event->modifiers());
    QClipboard *clipboard = QGuiApplication::clipboard();
    QString error;
    switch (markkeys::pressAction(event->key(), event->modifiers())) {
    case markkeys::Action::CopyMarks: {
        QString text;
        // Marks travel as text through the system clipboard. When copying fails the clipboard
        // keeps what it held.
        if (!pane()->copyMark(text, error))
            showErrorTip(error);
        else if (clipboard)
            clipboard->setText(text, QClipboard::Clipboard);
        break;
    }
    case markkeys::Action::PasteMarks:
        if (clipboard && !pane()->pasteMark(clipboard->text(QClipboard::Clipboard), error))
            showErrorTip(error);
        break;
    case markkeys::Action::ResetZoom:
        pane()->resetZoom();
        break;
    case markkeys::Action::PreviousPicture:
        emit signalCatPrePic();
        break;
    case markkeys::Action::NextPicture:
        emit signalCatNextPic();
        break;
    case markkeys::Action::DeleteSelected:
        pane()->deleteSelectMarks();
        break;
    case markkeys::Action::CancelDrawing:
        pane()->cancelMark();
        break;
    case markkeys::Action::SelectTool:
        SlotClickMove();
        break;
    case markkeys::Action::MarkTool:
        SlotClickMark();
        break;
    case markkeys::Action::None:
        break;
    }
    // m_handMode makes the pane hear of the drag mode once per press, however many press events
    // arrive before the release.
    if (markkeys::isHandKey(event->key(), event->modifiers(), event->isAutoRepeat()) && !m_handMode) {
        m_handMode = true;
        pane()->setDragPicture(true);
    }
    // Accepted even when no action matched, so that the key does not travel on to the parent
    // widgets.
    event->accept();
}

void CActiveLearnMarkWidget::keyReleaseEvent(QKeyEvent *event)
{
    sendModifierState(event->modifiers());
    if (markkeys::isHandKey(event->key(), event->modifiers(), event->isAutoRepeat()) && m_handMode) {
        m_handMode = false;
        pane()->setDragPicture(false);
    }
    event->accept();
}

bool CActiveLearnMarkWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Takes effect only when the page is installed as an event filter on itself.
    if (watched == this && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        if (event->type() == QEvent::Show)
            takeKeyboard();
        else
            giveUpKeyboard();
        // Ctrl may be released while another widget has the keyboard, and the page would never see
        // it; the pane therefore starts without it.
        pane()->setPressCtrl(false);
        m_handMode = false;
    }
    return QWidget::eventFilter(watched, event);
}
