#pragma once

#include "standins/StandInPage.h"

#include <QPointer>

class QWidget;

// Stand-in for the enterprise data service window (page 2 of the home window).
class AIEDSCS : public StandInPage
{
    Q_OBJECT
public:
    explicit AIEDSCS(QWidget *parent = nullptr);

    // Hides the instruction dialog when one is open.
    void closeEDSIntroduceDia();

public slots:
    // Shows area Index of the window.
    void changeTitleBarText(int Index);
    // Back to the home cards (the return button).
    void returnToMainPage();

signals:
    void signalSwitchToMainPage();
    void signalFromEDSToHome();

private:
    QPointer<QWidget> m_introduceDialog;
};
