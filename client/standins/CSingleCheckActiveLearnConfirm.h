#pragma once

#include "standins/StandInPage.h"

// Stand-in for the confirmation of smart-marked pictures until the real page
// replaces it: the operations the data set workspace calls, each recording its
// call in the page's view line.
class CSingleCheckActiveLearnConfirm : public StandInPage
{
    Q_OBJECT
public:
    explicit CSingleCheckActiveLearnConfirm(QWidget *parent = nullptr);

    int showSetInfo(int setID, int state);

signals:
    void SignalConfirmAllMark(int setID, QString setName);
    void SignalFinishMark(int setID, QString setName);
};
