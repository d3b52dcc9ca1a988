/*
 * Shows the last request as one line; both operations return true whatever they are given.
 */
#include "standins/CDataSetTipsView.h"

CDataSetTipsView::CDataSetTipsView(QWidget *parent)
    : StandInPage(QString::fromUtf8("标签列表"), parent)
{
}

bool CDataSetTipsView::refreshSetInfo()
{
    setViewText(QStringLiteral("refresh"));
    return true;
}

bool CDataSetTipsView::showParticularSetInfo(int DataType, int DatasetID)
{
    setViewText(QStringLiteral("type %1 set %2").arg(DataType).arg(DatasetID));
    return true;
}
