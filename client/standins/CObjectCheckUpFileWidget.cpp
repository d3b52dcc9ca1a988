/*
 * Replaces the view line with "clear" or the given set id, and stores nothing else.
 */
#include "standins/CObjectCheckUpFileWidget.h"

CObjectCheckUpFileWidget::CObjectCheckUpFileWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("上传标注文件"), parent)
{
}

void CObjectCheckUpFileWidget::ClearContent()
{
    setViewText(QStringLiteral("clear"));
}

void CObjectCheckUpFileWidget::showWithAlreadySet(int DatasetID)
{
    setViewText(QStringLiteral("set %1").arg(DatasetID));
}
