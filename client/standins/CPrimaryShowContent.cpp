/*
 * Keeps no wizard state: clearing, a new set and an existing set just overwrite the same view
 * line.
 */
#include "standins/CPrimaryShowContent.h"

CPrimaryShowContent::CPrimaryShowContent(QWidget *parent)
    : StandInPage(QString::fromUtf8("创建数据集"), parent)
{
}

void CPrimaryShowContent::ClearContent()
{
    setViewText(QStringLiteral("clear"));
}

void CPrimaryShowContent::showNewSet()
{
    setViewText(QStringLiteral("new"));
}

void CPrimaryShowContent::showWiddgetWithAlreadySet(int DatasetID)
{
    setViewText(QStringLiteral("set %1").arg(DatasetID));
}
