#pragma once

#include "standins/StandInPage.h"

// Stand-in for the two-level classification tag tree of a data set until the
// real page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class BlendClafSetView : public StandInPage
{
    Q_OBJECT
public:
    explicit BlendClafSetView(QWidget *parent = nullptr);

    bool refreshSetInfo();
    bool showParticularSetInfo(int setID);
};
