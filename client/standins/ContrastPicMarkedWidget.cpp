/*
 * Counts resets as well as showing them, so the count remains after setDataSetInfo overwrites the
 * line.
 */
#include "standins/ContrastPicMarkedWidget.h"

ContrastPicMarkedWidget::ContrastPicMarkedWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("行为标注"), parent)
{
}

void ContrastPicMarkedWidget::resetPictureList()
{
    ++m_resetCount;
    setViewText(QStringLiteral("reset"));
}

int ContrastPicMarkedWidget::setDataSetInfo(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
    return 0;
}
