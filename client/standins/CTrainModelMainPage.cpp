/*
 * Shows the training records for the application type that CDataCenter reports during the call, or
 * the view for creating a training.
 */
#include "standins/CTrainModelMainPage.h"

#include "hub/CDataCenter.h"

CTrainModelMainPage::CTrainModelMainPage(QWidget *parent)
    : StandInPage(QString::fromUtf8("训练模型"), parent)
{
}

void CTrainModelMainPage::slotSelectedTypeChanged()
{
    setViewText(QString::fromUtf8("训练记录，应用类型 %1").arg(CDataCenter::instance()->getApplicationType()));
}

void CTrainModelMainPage::slotsSkipToCreateModelMainPage()
{
    setViewText(QString::fromUtf8("创建模型训练"));
}
