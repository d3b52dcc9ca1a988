#pragma once

#include "standins/StandInPage.h"

#include "PictureDefine.h"

// Stand-in for the confirmation of auto-marked pictures until the real page
// replaces it: the operations the data set workspace calls, each recording its
// call in the page's view line.
class confirmAutoMarkResult : public StandInPage
{
    Q_OBJECT
public:
    explicit confirmAutoMarkResult(QWidget *parent = nullptr);

    void showAutoMarkResult(int clickPartID, QList<DownloadPicInfo> pictures, int setID);
};
