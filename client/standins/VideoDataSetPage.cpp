/*
 * Shows the last video request until clearTipsView overwrites it.
 */
#include "standins/VideoDataSetPage.h"

VideoDataSetPage::VideoDataSetPage(QWidget *parent)
    : StandInPage(QString::fromUtf8("查看视频"), parent)
{
}

void VideoDataSetPage::clearTipsView()
{
    setViewText(QStringLiteral("clear"));
}

bool VideoDataSetPage::showVideoInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int state)
{
    // Set 7, "12", "cat", "pets" and state 1 give "set 7 tag 12 cat pets state 1"; empty strings
    // leave just their spaces.
    setViewText(QStringLiteral("set %1 tag %2 %3 %4 state %5").arg(setID).arg(setTipsID, setTipsName, Tagname).arg(state));
    return true;
}
