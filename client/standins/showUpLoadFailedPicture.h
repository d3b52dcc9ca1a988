#pragma once

#include "standins/StandInPage.h"

// Stand-in for the failed uploads of a data set until the real page replaces
// it: the operations the data set workspace calls, each recording its call in
// the page's view line.
class showUpLoadFailedPicture : public StandInPage
{
    Q_OBJECT
public:
    explicit showUpLoadFailedPicture(QWidget *parent = nullptr);

    bool showParticularPicInfo(int setID);

signals:
    void signalReloadClassfyPicture();
};
