#pragma once

#include "standins/StandInPage.h"

// Stand-in for the object detection wizard frame for mark files until the real
// page replaces it: the operations the data set workspace calls, each
// recording its call in the page's view line.
class CObjectCheckUpFileWidget : public StandInPage
{
    Q_OBJECT
public:
    explicit CObjectCheckUpFileWidget(QWidget *parent = nullptr);

    void showWithAlreadySet(int DatasetID);

public slots:
    void ClearContent();

signals:
    void signalObjectCheckCreateFinshed();
};
