/*
 * Shows the part, the set and the number of pictures; the list itself is not kept.
 */
#include "standins/confirmAutoMarkResult.h"

confirmAutoMarkResult::confirmAutoMarkResult(QWidget *parent)
    : StandInPage(QString::fromUtf8("确认自动标注"), parent)
{
}

void confirmAutoMarkResult::showAutoMarkResult(int clickPartID, QList<DownloadPicInfo> pictures, int setID)
{
    setViewText(QStringLiteral("part %1 pictures %2 set %3").arg(clickPartID).arg(pictures.size()).arg(setID));
}
