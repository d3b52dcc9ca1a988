/*
 * Shows set and state in one line and returns 0 whatever the arguments.
 */
#include "standins/CSingleCheckActiveLearnConfirm.h"

CSingleCheckActiveLearnConfirm::CSingleCheckActiveLearnConfirm(QWidget *parent)
    : StandInPage(QString::fromUtf8("确认图片"), parent)
{
}

int CSingleCheckActiveLearnConfirm::showSetInfo(int setID, int state)
{
    setViewText(QStringLiteral("set %1 state %2").arg(setID).arg(state));
    return 0;
}
