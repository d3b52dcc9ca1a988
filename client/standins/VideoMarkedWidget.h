#pragma once

#include "standins/StandInPage.h"

// Stand-in for video behaviour marking until the real page replaces it: the
// operations the data set workspace calls, each recording its call in the
// page's view line.
class VideoMarkedWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit VideoMarkedWidget(QWidget *parent = nullptr);

    void resetVideoList();
    int showSetInfo(int setID, int state);
    int resetCount() const { return m_resetCount; }

private:
    int m_resetCount = 0;
};
