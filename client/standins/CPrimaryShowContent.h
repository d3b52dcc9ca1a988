#pragma once

#include "standins/StandInPage.h"

// Stand-in for the detection and mixed-detection creation and tag wizard until
// the real page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class CPrimaryShowContent : public StandInPage
{
    Q_OBJECT
public:
    explicit CPrimaryShowContent(QWidget *parent = nullptr);

    void showNewSet();

public slots:
    void ClearContent();
    void showWiddgetWithAlreadySet(int DatasetID);

signals:
    void signalModelCreateFinshed();
    void signalChangeToSecondLevelView(int index);
};
