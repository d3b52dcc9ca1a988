#pragma once

#include "standins/StandInPage.h"

// Stand-in for the tag list of a classification or video classification data
// set until the real page replaces it: the operations the data set workspace
// calls, each recording its call in the page's view line.
class CDataSetTipsView : public StandInPage
{
    Q_OBJECT
public:
    explicit CDataSetTipsView(QWidget *parent = nullptr);

    bool refreshSetInfo();

public slots:
    bool showParticularSetInfo(int DataType, int DatasetID);

signals:
    void signAddDataSetTipsViewClicked(int iDataSetId);
    void signalsingleSetViewed(int SetID, QString setTipsID, QString setTipsName, QString Tagname);
    void signalClassfyVideoSetViewed(int setID, QString setTipsID, QString setName, QString Tagname);
};
