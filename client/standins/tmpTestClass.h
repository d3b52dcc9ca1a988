#pragma once

#include "standins/StandInPage.h"

// Stand-in for the sample screens page of the data set workspace until the
// real page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class tmpTestClass : public StandInPage
{
    Q_OBJECT
public:
    explicit tmpTestClass(QWidget *parent = nullptr);

};
