#pragma once

#include "standins/StandInPage.h"

// Stand-in for the pictures of one scene set until the real page replaces it:
// the operations the data set workspace calls, each recording its call in the
// page's view line.
class ShowContrastPicPage : public StandInPage
{
    Q_OBJECT
public:
    explicit ShowContrastPicPage(QWidget *parent = nullptr);

    int showContrastPicInfo(int setID, QString sceneID, QString sceneName, int first, int second);

public slots:
    void clearTipsView();

signals:
    void skipTocontrastMarkWidget(int setID);
    void signalReturnToPrimaryWidget();
};
