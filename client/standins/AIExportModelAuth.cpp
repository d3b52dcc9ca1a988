/*
 * Shows a placeholder page that counts the models carrying the authorization flag and offers a
 * return button. The constructor does not count, so the number appears only after slotReadData has
 * been called, and it stays as it was until the next call.
 */
#include "standins/AIExportModelAuth.h"

#include "hub/CDataCenter.h"

#include "CIconPushButton.h"

#include <QLayout>

#include <vector>

AIExportModelAuth::AIExportModelAuth(QWidget *parent)
    : StandInPage(QString::fromUtf8("导出模型授权"), parent)
{
    auto *returnButton = new Lumafold::CIconPushButton(this);
    returnButton->setObjectName(QStringLiteral("returnbtn"));
    returnButton->setFixedSize(32, 32);
    returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    returnButton->setIconSize(QSize(32, 32));
    returnButton->showHoverCursor(true);
    layout()->addWidget(returnButton);
    connect(returnButton, &QPushButton::clicked, this, &AIExportModelAuth::returnToMainPage);
}

void AIExportModelAuth::slotReadData()
{
    std::vector<_ModelInfo_> models;
    CDataCenter::instance()->GetAllModelList(models);
    int authorised = 0;
    // Counts models, not versions: three models of which two are flagged show 2, and an empty list
    // shows 0.
    for (const _ModelInfo_ &model : models)
        authorised += model.authorized ? 1 : 0;
    setViewText(QString::fromUtf8("可导出授权的模型 %1 个").arg(authorised));
}

void AIExportModelAuth::returnToMainPage()
{
    emit signalSwitchToMainPage();
}
