#pragma once

#include "standins/StandInPage.h"

#include "CoreEnums.h"

// Stand-in for the set-up of smart marking until the real page replaces it:
// the operations the data set workspace calls, each recording its call in the
// page's view line.
class IntelligentDimensionWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit IntelligentDimensionWidget(QWidget *parent = nullptr);

    void showAlreadySet(int setID);

signals:
    void signalsCancelBtnClicked();
    void skipToMarkResultShowWidget(QString qstrDataSetName, int qInteSetID, SmartMarkType enSmartMarkType);
};
