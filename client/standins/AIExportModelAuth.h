#pragma once

#include "standins/StandInPage.h"

// Stand-in for the model authorization export page (page 4 of the home window).
class AIExportModelAuth : public StandInPage
{
    Q_OBJECT
public:
    explicit AIExportModelAuth(QWidget *parent = nullptr);

public slots:
    // Refills the model chooser from the core's cached models that carry the
    // authorization flag.
    void slotReadData();
    // Back to the home cards (the return button).
    void returnToMainPage();

signals:
    void signalSwitchToMainPage();
};
