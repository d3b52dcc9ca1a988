/*
 * Shows the last request in one line and counts picture list resets. The other operations leave
 * that count alone and return true for any arguments.
 */
#include "standins/CSingleCheckMarkPictureWidget.h"

CSingleCheckMarkPictureWidget::CSingleCheckMarkPictureWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("标注图片"), parent)
{
}

bool CSingleCheckMarkPictureWidget::refreshSetInfo()
{
    setViewText(QStringLiteral("refresh"));
    return true;
}

void CSingleCheckMarkPictureWidget::resetPictureList()
{
    ++m_resetCount;
    setViewText(QStringLiteral("reset"));
}

bool CSingleCheckMarkPictureWidget::showSetInfo(int setID, int state)
{
    setViewText(QStringLiteral("set %1 state %2").arg(setID).arg(state));
    return true;
}

bool CSingleCheckMarkPictureWidget::showSetInfo(int setID, int picIndex, int tagIndex, int state)
{
    // Set 7, picture 3, tag 1 and state 2 give "set 7 picture 3 tag 1 state 2".
    setViewText(QStringLiteral("set %1 picture %2 tag %3 state %4").arg(setID).arg(picIndex).arg(tagIndex).arg(state));
    return true;
}
