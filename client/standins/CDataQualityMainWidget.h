#pragma once

#include "standins/StandInPage.h"

// Stand-in for the quality analysis of a data set until the real page replaces
// it: the operations the data set workspace calls, each recording its call in
// the page's view line.
class CDataQualityMainWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit CDataQualityMainWidget(QWidget *parent = nullptr);

    void showSetInfo(int setID);
};
