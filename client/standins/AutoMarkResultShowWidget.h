#pragma once

#include "standins/StandInPage.h"

#include "CoreEnums.h"

// Stand-in for the progress and result of auto or smart marking until the real
// page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class AutoMarkResultShowWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit AutoMarkResultShowWidget(QWidget *parent = nullptr);

    bool setSmartMarkInfo(int setID, SmartMarkType kind, bool reviewed);

signals:
    void signalReturnMainWidget();
    void signalConfirmMarkedPicture(int setID, SmartMarkType enSmartMarkType);
    void signalReturnSetWidget(int setID, QString setName);
};
