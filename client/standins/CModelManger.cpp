/*
 * Switches one line between the model list, with the application type read from CDataCenter during
 * the call, and model creation.
 */
#include "standins/CModelManger.h"

#include "hub/CDataCenter.h"

CModelManger::CModelManger(QWidget *parent)
    : StandInPage(QString::fromUtf8("模型管理"), parent)
{
}

void CModelManger::slotSelectedTypeChanged()
{
    setViewText(QString::fromUtf8("模型列表，应用类型 %1").arg(CDataCenter::instance()->getApplicationType()));
}

void CModelManger::slotsCreateModelBtnClicked()
{
    setViewText(QString::fromUtf8("创建模型"));
}
