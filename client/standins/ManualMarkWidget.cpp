/*
 * Shows the set id it was last given in the view line.
 */
#include "standins/ManualMarkWidget.h"

ManualMarkWidget::ManualMarkWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("标注文件上传"), parent)
{
}

void ManualMarkWidget::showSet(int setid)
{
    setViewText(QStringLiteral("set %1").arg(setid));
}
