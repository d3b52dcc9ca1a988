/*
 * Shows a placeholder page whose two operations only write their call into the view line and
 * return true.
 */
#include "standins/BlendClafSetView.h"

BlendClafSetView::BlendClafSetView(QWidget *parent)
    : StandInPage(QString::fromUtf8("标签"), parent)
{
}

bool BlendClafSetView::refreshSetInfo()
{
    setViewText(QStringLiteral("refresh"));
    return true;
}

bool BlendClafSetView::showParticularSetInfo(int setID)
{
    setViewText(QStringLiteral("set %1").arg(setID));
    return true;
}
