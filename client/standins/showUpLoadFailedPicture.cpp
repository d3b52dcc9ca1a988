/*
 * Writes the set id into the view line and returns true for any id.
 */
#include "standins/showUpLoadFailedPicture.h"

showUpLoadFailedPicture::showUpLoadFailedPicture(QWidget *parent)
    : StandInPage(QString::fromUtf8("上传失败"), parent)
{
}

bool showUpLoadFailedPicture::showParticularPicInfo(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
    return true;
}
