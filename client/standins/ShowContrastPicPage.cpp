/*
 * Shows which scene of which set was last asked for, until clearTipsView overwrites it.
 */
#include "standins/ShowContrastPicPage.h"

ShowContrastPicPage::ShowContrastPicPage(QWidget *parent)
    : StandInPage(QString::fromUtf8("查看场景集"), parent)
{
}

void ShowContrastPicPage::clearTipsView()
{
    setViewText(QStringLiteral("clear"));
}

int ShowContrastPicPage::showContrastPicInfo(int setID, QString sceneID, QString sceneName, int first, int second)
{
    // Set 7, scene "a1" named "yard", 3 and 5 give "set 7 scene a1 yard 3 5".
    setViewText(QStringLiteral("set %1 scene %2 %3 %4 %5").arg(setID).arg(sceneID, sceneName).arg(first).arg(second));
    return 0;
}
