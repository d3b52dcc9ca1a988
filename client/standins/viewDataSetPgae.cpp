/*
 * Shows the last picture request, and showPicInfo also passes on the result of looking up the set
 * in CDataCenter.
 */
#include "standins/viewDataSetPgae.h"

#include "hub/CDataCenter.h"

viewDataSetPgae::viewDataSetPgae(QWidget *parent)
    : StandInPage(QString::fromUtf8("查看图片"), parent)
{
}

void viewDataSetPgae::clearTipsView()
{
    setViewText(QStringLiteral("clear"));
}

void viewDataSetPgae::ReloadPic()
{
    setViewText(QStringLiteral("reload"));
}

bool viewDataSetPgae::showPicInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int picState)
{
    setViewText(QStringLiteral("set %1 tag %2 %3 %4 state %5").arg(setID).arg(setTipsID, setTipsName, Tagname).arg(picState));
    // The record just receives the lookup's output and is dropped. The view line is already set,
    // so it changes even when the lookup returns false.
    _DataSetVerInfo_ record;
    return CDataCenter::instance()->getDataSetByID(setID, record);
}
