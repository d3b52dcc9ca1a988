/*
 * Clearing, starting a new set and opening an existing one overwrite the same view line, so just
 * the last call is visible.
 */
#include "standins/CMixedModelAddTipsPrimaryContent.h"

CMixedModelAddTipsPrimaryContent::CMixedModelAddTipsPrimaryContent(QWidget *parent)
    : StandInPage(QString::fromUtf8("创建数据集"), parent)
{
}

void CMixedModelAddTipsPrimaryContent::ClearContent()
{
    setViewText(QStringLiteral("clear"));
}

void CMixedModelAddTipsPrimaryContent::showNewSet()
{
    setViewText(QStringLiteral("new"));
}

void CMixedModelAddTipsPrimaryContent::showWiddgetWithAlreadySet(int DatasetID)
{
    // Data set 7 shows as "set 7".
    setViewText(QStringLiteral("set %1").arg(DatasetID));
}
