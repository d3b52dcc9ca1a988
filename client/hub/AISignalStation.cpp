#include "hub/AISignalStation.h"

#include "hub/CDataCenter.h"
#include "hub/CMarkBaseWidget.h"
#include "hub/ShowMessageTip.h"

#include "TalveroCore.h"

AISignalStation::AISignalStation()
    : QObject(nullptr)
{
    // A deletion announced off the GUI thread reaches its screens queued.
    qRegisterMetaType<DeletedTag>("DeletedTag");
    connectCore();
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
    m_keyboardOwner = pane;
    m_keyboardOwnerGuard = dynamic_cast<QObject *>(pane);
}

CMarkBaseWidget *AISignalStation::keyboardOwner() const
{
    // A pane that was destroyed while stored is gone from the guard.
    return m_keyboardOwnerGuard ? m_keyboardOwner : nullptr;
}

void AISignalStation::regrabKeyboard()
{
    if (CMarkBaseWidget *pane = keyboardOwner())
        pane->grabKeyboardFocus();
}

void AISignalStation::releaseKeyboard()
{
    if (CMarkBaseWidget *pane = keyboardOwner())
        pane->releaseKeyboardFocus();
}

void AISignalStation::onFinishExportData(bool IsSucc, QString msg)
{
    ShowMessageTip::instance()->showMessage(IsSucc ? 0 : 1, msg);
}
