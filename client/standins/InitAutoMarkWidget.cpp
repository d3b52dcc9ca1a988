/*
 * Writes the set id into the view line and returns true for any id.
 */
#include "standins/InitAutoMarkWidget.h"

InitAutoMarkWidget::InitAutoMarkWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("自动标注"), parent)
{
}

bool InitAutoMarkWidget::initDataSet(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
    return true;
}
