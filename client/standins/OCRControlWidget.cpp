/*
 * Overwrites one view line with "clear" or "new", so the last call wins.
 */
#include "standins/OCRControlWidget.h"

OCRControlWidget::OCRControlWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("创建数据集"), parent)
{
}

void OCRControlWidget::ClearContent()
{
    setViewText(QStringLiteral("clear"));
}

void OCRControlWidget::showNewSet()
{
    setViewText(QStringLiteral("new"));
}
