#pragma once

#include "standins/StandInPage.h"

// Stand-in for image-comparison marking until the real page replaces it: the
// operations the data set workspace calls, each recording its call in the
// page's view line.
class ContrastPicMarkedWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit ContrastPicMarkedWidget(QWidget *parent = nullptr);

    void resetPictureList();
    int setDataSetInfo(int setID);
    int resetCount() const { return m_resetCount; }

private:
    int m_resetCount = 0;
};
