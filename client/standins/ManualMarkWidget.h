#pragma once

#include "standins/StandInPage.h"

// Stand-in for the mark-file upload page until the real page replaces it: the
// operations the data set workspace calls, each recording its call in the
// page's view line.
class ManualMarkWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit ManualMarkWidget(QWidget *parent = nullptr);

    void showSet(int setid);

signals:
    void signalReturnToPrimaryWidget();
    void signalReturnToPreviousWidget();
};
