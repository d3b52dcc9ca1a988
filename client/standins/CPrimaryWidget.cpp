/*
 * Writes either the data set list or the creation view into the page's line.
 */
#include "standins/CPrimaryWidget.h"

#include "hub/CDataCenter.h"

CPrimaryWidget::CPrimaryWidget(QWidget *parent)
    : StandInPage(QString::fromUtf8("数据集管理"), parent)
{
}

void CPrimaryWidget::slotSelectedTypeChanged()
{
    // A later change of type shows only once this slot runs again.
    setViewText(QString::fromUtf8("数据集列表，应用类型 %1").arg(CDataCenter::instance()->getApplicationType()));
}

void CPrimaryWidget::slotsCreateDataSetBtnClicked()
{
    setViewText(QString::fromUtf8("创建数据集"));
}
