#include "CUserInputInWaits.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace {

thread_local int g_allowed = 0;

} // namespace

CUserInputInWaits::CUserInputInWaits()
{
    ++g_allowed;
}

CUserInputInWaits::~CUserInputInWaits()
{
    --g_allowed;
}

int CUserInputInWaits::loopFlags()
{
    return g_allowed > 0 ? int(QEventLoop::AllEvents) : int(QEventLoop::ExcludeUserInputEvents);
}

void CUserInputInWaits::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::ProcessEventsFlags(loopFlags()));
}
