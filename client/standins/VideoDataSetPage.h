#pragma once

#include "standins/StandInPage.h"

// Stand-in for the video page of a data set or one of its tags until the real
// page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class VideoDataSetPage : public StandInPage
{
    Q_OBJECT
public:
    explicit VideoDataSetPage(QWidget *parent = nullptr);

    bool showVideoInfo(int setID, QString setTipsID, QString setTipsName, QString Tagname, int state);

public slots:
    void clearTipsView();

signals:
    void signalMarkVideoBtnClicked(int DatasetID);
    void signalReturnToPrimaryWidget();
};
