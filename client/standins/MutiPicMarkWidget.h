#pragma once

#include "standins/StandInPage.h"

// Stand-in for multi-label classification marking until the real page replaces
// it: the operations the data set workspace calls, each recording its call in
// the page's view line.
class MutiPicMarkWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit MutiPicMarkWidget(QWidget *parent = nullptr);

    void resetPictureList();
    bool showPicMarkAtIndex(int setID, int picIndex, int state);
    int showPicMarkWithAlreadySet(int setID, int state);
    int resetCount() const { return m_resetCount; }

private:
    int m_resetCount = 0;
};
