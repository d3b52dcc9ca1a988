/*
 * Shows either the application type that CDataCenter reports at that moment or a chosen model and
 * version; the later call replaces the earlier line.
 */
#include "standins/CModelExportAndPublish.h"

#include "hub/CDataCenter.h"

CModelExportAndPublish::CModelExportAndPublish(QWidget *parent)
    : StandInPage(QString::fromUtf8("发布/导出模型"), parent)
{
}

void CModelExportAndPublish::slotSelectedTypeChanged()
{
    setViewText(QString::fromUtf8("导出，应用类型 %1").arg(CDataCenter::instance()->getApplicationType()));
}

void CModelExportAndPublish::selectModelVersion(int modelID, int verID)
{
    setViewText(QString::fromUtf8("导出，模型 %1 版本 %2").arg(modelID).arg(verID));
}
