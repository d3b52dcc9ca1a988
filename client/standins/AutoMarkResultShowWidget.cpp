/*
 * Shows a placeholder result page that writes the arguments of setSmartMarkInfo into its view line
 * and reports success for any input.
 */
#include "standins/AutoMarkResultShowWidget.h"

AutoMarkResultShowWidget::AutoMarkResultShowWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("智能标注结果"), parent)
{
}

bool AutoMarkResultShowWidget::setSmartMarkInfo(int setID, SmartMarkType kind, bool reviewed)
{
    setViewText(QStringLiteral("set %1 kind %2 reviewed %3").arg(setID).arg(int(kind)).arg(int(reviewed)));
    return true;
}
