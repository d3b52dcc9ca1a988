/*
 * Shows a placeholder page whose view line names the current area, with a return button that leads
 * through returnToMainPage to the two signals for leaving.
 */
#include "standins/AIEDSCS.h"

#include "CIconPushButton.h"

#include <QLayout>

AIEDSCS::AIEDSCS(QWidget *parent)
    : StandInPage(QString::fromUtf8("企业数据服务"), parent)
{
    auto *returnButton = new Lumafold::CIconPushButton(this);
    returnButton->setObjectName(QStringLiteral("returnbtn"));
    returnButton->setFixedSize(32, 32);
    returnButton->setIcon(QIcon(QStringLiteral(":/picture/Resources/picture/return.svg")));
    returnButton->setIconSize(QSize(32, 32));
    returnButton->showHoverCursor(true);
    // Relies on the StandInPage constructor having installed a layout.
    layout()->addWidget(returnButton);
    connect(returnButton, &QPushButton::clicked, this, &AIEDSCS::returnToMainPage);
}

void AIEDSCS::closeEDSIntroduceDia()
{
    if (m_introduceDialog)
        m_introduceDialog->hide();
}

void AIEDSCS::changeTitleBarText(int Index)
{
    setViewText(QString::fromUtf8("区域 %1").arg(Index));
}

void AIEDSCS::returnToMainPage()
{
    // Hidden before the signals, because directly connected slots run inside emit and would switch
    // the page with the dialog still up.
    closeEDSIntroduceDia();
    emit signalSwitchToMainPage();
    emit signalFromEDSToHome();
}
