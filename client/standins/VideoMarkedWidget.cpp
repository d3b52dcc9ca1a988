/*
 * Shows the last request and counts list resets; showSetInfo replaces the line, leaves the count
 * and returns 0.
 */
#include "standins/VideoMarkedWidget.h"

VideoMarkedWidget::VideoMarkedWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("行为标注"), parent)
{
}

void VideoMarkedWidget::resetVideoList()
{
    ++m_resetCount;
    setViewText(QStringLiteral("reset"));
}

int VideoMarkedWidget::showSetInfo(int setID, int state)
{
    setViewText(QStringLiteral("set %1 state %2").arg(setID).arg(state));
    return 0;
}
