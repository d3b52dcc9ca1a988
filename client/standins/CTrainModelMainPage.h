#pragma once

#include "standins/StandInPage.h"

// Stand-in for the training page (area 2 of the workspace).
class CTrainModelMainPage : public StandInPage
{
    Q_OBJECT
public:
    explicit CTrainModelMainPage(QWidget *parent = nullptr);

public slots:
    void slotSelectedTypeChanged();
    void slotsSkipToCreateModelMainPage();

signals:
    // The user asked to create a data set.
    void skipToCreateSetTipsView();
    // The user asked to create a model.
    void SwitchToModelCreateWidget();
};
