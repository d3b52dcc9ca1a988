#pragma once

#include "standins/StandInPage.h"

#include "CoreEnums.h"

// Stand-in for the set-up of auto marking until the real page replaces it: the
// operations the data set workspace calls, each recording its call in the
// page's view line.
class InitAutoMarkWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit InitAutoMarkWidget(QWidget *parent = nullptr);

    bool initDataSet(int setID);

signals:
    void signalsCancelBtnClicked();
    void signalMarkConfirmBtnClicked(QString qstrDataSetName, int qInteSetID, SmartMarkType enSmartMarkType);
};
