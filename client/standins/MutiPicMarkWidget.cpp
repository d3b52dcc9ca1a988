/*
 * Shows the last marking request and counts list resets, which later requests do not clear. For
 * any arguments showPicMarkAtIndex returns true and showPicMarkWithAlreadySet returns 0.
 */
#include "standins/MutiPicMarkWidget.h"

MutiPicMarkWidget::MutiPicMarkWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("标注"), parent)
{
}

void MutiPicMarkWidget::resetPictureList()
{
    ++m_resetCount;
    setViewText(QStringLiteral("reset"));
}

bool MutiPicMarkWidget::showPicMarkAtIndex(int setID, int picIndex, int state)
{
    setViewText(QStringLiteral("set %1 picture %2 state %3").arg(setID).arg(picIndex).arg(state));
    return true;
}

int MutiPicMarkWidget::showPicMarkWithAlreadySet(int setID, int state)
{
    setViewText(QStringLiteral("set %1 state %2").arg(setID).arg(state));
    return 0;
}
