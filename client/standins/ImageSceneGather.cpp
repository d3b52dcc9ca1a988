/*
 * Both operations overwrite one view line and return true, for any set id.
 */
#include "standins/ImageSceneGather.h"

ImageSceneGather::ImageSceneGather(QWidget *parent)
    : StandInPage(QString::fromUtf8("场景集"), parent)
{
}

bool ImageSceneGather::refreshSetInfo()
{
    setViewText(QStringLiteral("refresh"));
    return true;
}

bool ImageSceneGather::showParticularSetInfo(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
    return true;
}
