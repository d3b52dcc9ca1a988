/*
 * Shows a placeholder statistics page that writes the requested set's ID into its view line.
 */
#include "standins/CDataQualityMainWidget.h"

CDataQualityMainWidget::CDataQualityMainWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("查看统计面板"), parent)
{
}

void CDataQualityMainWidget::showSetInfo(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
}
