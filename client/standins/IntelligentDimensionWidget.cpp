/*
 * Writes the set id into the view line; nothing else is stored.
 */
#include "standins/IntelligentDimensionWidget.h"

IntelligentDimensionWidget::IntelligentDimensionWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("智能标注"), parent)
{
}

void IntelligentDimensionWidget::showAlreadySet(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
}
